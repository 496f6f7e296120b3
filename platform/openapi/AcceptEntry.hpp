#pragma once

#include "platform/json/Hasher.hpp"
#include "platform/json/UnicodeText.hpp"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OpenAPIRuntime {

// An operation's acceptable content types: each value has a raw text, and the type lists its
// known content types (every case but the open one) in declaration order.
template <class T>
concept AcceptableContentType = requires(const T& value) {
    { value.rawValue() } -> std::convertible_to<std::string_view>;
    {T::knownContentTypes()};
};

// The raw text, then "; q=" and the quality with three decimals unless it is 1.
[[nodiscard]] std::string acceptEntryText(std::string_view rawContentType, std::uint16_t quality);

// One entry of an "Accept" list: a content type and its quality in thousandths (1000 is 1.0).
template <AcceptableContentType ContentType>
struct AcceptEntry {
    ContentType contentType;
    std::uint16_t quality = 1000;

    [[nodiscard]] std::string headerText() const { return acceptEntryText(contentType.rawValue(), quality); }

    // Entries are the same when their header texts are: the case that made a text plays no part.
    friend bool operator==(const AcceptEntry& left, const AcceptEntry& right) {
        return Json::canonicallyEqual(left.headerText(), right.headerText());
    }
    // Agrees with ==: the header text alone.
    friend void hashInto(Json::Hasher& hasher, const AcceptEntry& entry) {
        hasher.feedText(Json::canonicalForm(entry.headerText()));
    }
};

// Every known content type of the operation, in order, at full quality.
template <AcceptableContentType ContentType>
[[nodiscard]] std::vector<AcceptEntry<ContentType>> defaultAcceptList() {
    std::vector<AcceptEntry<ContentType>> entries;
    for (const auto& contentType : ContentType::knownContentTypes()) {
        entries.push_back({contentType, 1000});
    }
    return entries;
}

}  // namespace OpenAPIRuntime
