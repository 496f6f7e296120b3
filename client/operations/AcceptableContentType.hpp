#pragma once

#include "platform/json/Hasher.hpp"
#include "platform/json/UnicodeText.hpp"
#include "platform/openapi/AsciiCase.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Operations::Common {

// The response content types an operation declares, in declaration order, then the open case.
// Case i names known[i].
struct ServiceContentTypes {
    enum class Case { json, application_problem_plus_json, other };
    static constexpr std::array<std::string_view, 2> known{"application/json", "application/problem+json"};
};

struct JSONContentTypes {
    enum class Case { json, other };
    static constexpr std::array<std::string_view, 1> known{"application/json"};
};

template <class Derived>
struct ProblemJSONCase {
    static const Derived application_problem_plus_json;
};
struct NoFurtherCase {};

// An operation's acceptable content type: one of its known types, or `other` with any text.
// Values are the same when their raw texts are (`other("application/json")` equals `json`), so
// the case that produced a text plays no part in equality or hashing.
template <class Tag, class ContentTypes>
class AcceptableContentTypeOf
    : public std::conditional_t<std::is_same_v<ContentTypes, ServiceContentTypes>,
                                ProblemJSONCase<AcceptableContentTypeOf<Tag, ContentTypes>>, NoFurtherCase> {
public:
    using Case = typename ContentTypes::Case;

    static const AcceptableContentTypeOf json;
    // NOLINTNEXTLINE(performance-unnecessary-value-param): moved from; in a template the check misses the move
    [[nodiscard]] static AcceptableContentTypeOf other(std::string text) {
        AcceptableContentTypeOf value(Case::other);
        value.otherText_ = std::move(text);
        return value;
    }

    // A known type in any letter case gives its case; every other text, parameters and blanks
    // included, gives `other` carrying the text as given. Only the Kelvin sign lower-cases into
    // ASCII, and neither known type holds a "k", so folding ASCII letters decides exactly as
    // Unicode lower-casing would.
    explicit AcceptableContentTypeOf(std::string_view text) : case_(Case::other) {
        for (std::size_t i = 0; i < ContentTypes::known.size(); ++i) {
            if (OpenAPIRuntime::equalIgnoringAsciiCase(text, ContentTypes::known[i])) {
                case_ = static_cast<Case>(i);
                return;
            }
        }
        otherText_.emplace(text);
    }

    [[nodiscard]] Case which() const { return case_; }
    [[nodiscard]] std::string_view rawValue() const {
        return otherText_ ? std::string_view(*otherText_) : ContentTypes::known[static_cast<std::size_t>(case_)];
    }

    // Every case but `other`, in declaration order.
    [[nodiscard]] static std::array<AcceptableContentTypeOf, ContentTypes::known.size()> knownContentTypes() {
        return knownList(std::make_index_sequence<ContentTypes::known.size()>{});
    }

    friend bool operator==(const AcceptableContentTypeOf& left, const AcceptableContentTypeOf& right) {
        return Json::canonicallyEqual(left.rawValue(), right.rawValue());
    }
    friend void hashInto(Json::Hasher& hasher, const AcceptableContentTypeOf& value) {
        hasher.feedText(Json::canonicalForm(value.rawValue()));
    }

private:
    friend struct ProblemJSONCase<AcceptableContentTypeOf>;

    constexpr explicit AcceptableContentTypeOf(Case which) : case_(which) {}

    template <std::size_t... I>
    static std::array<AcceptableContentTypeOf, sizeof...(I)> knownList(std::index_sequence<I...>) {
        return {AcceptableContentTypeOf(static_cast<Case>(I))...};
    }

    Case case_;
    std::optional<std::string> otherText_;  // held by `other` alone, so a known case is a constant
};

// Constant-initialised, so tables built during static initialisation may use them.
template <class Tag, class ContentTypes>
constinit inline const AcceptableContentTypeOf<Tag, ContentTypes> AcceptableContentTypeOf<Tag, ContentTypes>::json{
    Case::json};

template <class Derived>
constinit inline const Derived ProblemJSONCase<Derived>::application_problem_plus_json{
    Derived::Case::application_problem_plus_json};

// The content types of the nine operations under "/app/v1".
template <class Tag>
using ServiceContentType = AcceptableContentTypeOf<Tag, ServiceContentTypes>;

}  // namespace Operations::Common
