#pragma once

#include "client/contract/Responses.hpp"
#include "client/operations/MemberShapeEquality.hpp"
#include "platform/openapi/UndocumentedPayload.hpp"
#include "platform/openapi/UnexpectedResponseStatus.hpp"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Operations {

// The last case of every output: a status the operation does not document, with what came with
// it, unread.
struct Undocumented {
    std::int64_t statusCode{};
    OpenAPIRuntime::UndocumentedPayload payload;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&Undocumented::statusCode, "statusCode"),
                           Json::field(&Undocumented::payload, "payload"));
    }
};

namespace Common {

namespace Responses = Components::Responses;

// An output is a struct over one std::variant `value` (alternative index = case position) with a
// `caseNames` table. Reading a case it does not hold fails with the unexpected-status failure,
// which carries a copy of the whole output; the output itself is left as it was.
template <class Output>
[[noreturn]] void failUnexpected(const Output& output, std::string_view expected) {
    const auto* undocumented = std::get_if<Undocumented>(&output.value);
    throw OpenAPIRuntime::UnexpectedResponseStatus(
        std::string(expected), std::any(output), Output::caseNames[output.value.index()],
        undocumented ? std::optional<std::int64_t>(undocumented->statusCode) : std::nullopt);
}

// The payload of case I in place: reading a page never copies it.
template <std::size_t I, class Output>
[[nodiscard]] const auto& caseOf(const Output& output, std::string_view expected) {
    if (output.value.index() != I) {
        failUnexpected(output, expected);
    }
    return std::get<I>(output.value);
}

// The payload of case I moved out of an output that is about to go.
template <std::size_t I, class Output>
[[nodiscard]] auto takeCase(Output& output, std::string_view expected) {
    if (output.value.index() != I) {
        failUnexpected(output, expected);
    }
    return std::get<I>(std::move(output.value));
}

// The reusable responses an output may document: the case's name (its accessor) and payload.
// clang-format off
#define TALLOWMAR_DOCUMENTED_RESPONSES(RESPONSE) \
    RESPONSE(notModified, NotModified)           \
    RESPONSE(badRequest, BadRequest)             \
    RESPONSE(unauthorized, Unauthorized)         \
    RESPONSE(notFound, NotFound)                 \
    RESPONSE(tooManyRequests, RateLimited)       \
    RESPONSE(serviceUnavailable, Unavailable)    \
    RESPONSE(gone, CursorGone)
// clang-format on

template <class Payload>
inline constexpr std::string_view caseName = "";
#define TALLOWMAR_CASE_NAME(name, Payload) \
    template <>                            \
    inline constexpr std::string_view caseName<Responses::Payload> = #name;
TALLOWMAR_DOCUMENTED_RESPONSES(TALLOWMAR_CASE_NAME)
#undef TALLOWMAR_CASE_NAME

template <class T, class... Ts>
constexpr std::size_t positionIn() {
    std::size_t position = 0;
    static_cast<void>(((std::is_same_v<T, Ts> ? false : (++position, true)) && ...));
    return position;
}

// The output of an operation under "/app/v1": `ok` with the operation's own 200 record, then the
// reusable responses it documents in the order given, then `undocumented`. A case accessor exists
// only for a documented case.
template <class OkPayload, class... Documented>
struct ServiceOutput {
    using Ok = OkPayload;

    std::variant<Ok, Documented..., Undocumented> value;

    static constexpr std::array<std::string_view, sizeof...(Documented) + 2> caseNames{"ok", caseName<Documented>...,
                                                                                       "undocumented"};
    template <class Payload>
    static constexpr bool documents = (std::is_same_v<Payload, Documented> || ...);

    [[nodiscard]] const Ok& ok() const& { return caseOf<0>(*this, "ok"); }
    [[nodiscard]] Ok ok() && { return takeCase<0>(*this, "ok"); }

#define TALLOWMAR_CASE_ACCESSORS(name, Payload)                                                    \
    [[nodiscard]] const Responses::Payload& name() const& requires documents<Responses::Payload> { \
        return held<Responses::Payload>();                                                         \
    }                                                                                              \
    [[nodiscard]] Responses::Payload name() && requires documents<Responses::Payload> {            \
        return taken<Responses::Payload>();                                                        \
    }
    TALLOWMAR_DOCUMENTED_RESPONSES(TALLOWMAR_CASE_ACCESSORS)
#undef TALLOWMAR_CASE_ACCESSORS

    static constexpr auto memberShape() { return Json::keyed(Json::field(&ServiceOutput::value, "value")); }

private:
    template <class Payload>
    static constexpr std::size_t position = positionIn<Payload, Ok, Documented..., Undocumented>();

    template <class Payload>
    [[nodiscard]] const Payload& held() const {
        return caseOf<position<Payload>>(*this, caseName<Payload>);
    }
    template <class Payload>
    [[nodiscard]] Payload taken() {
        return takeCase<position<Payload>>(*this, caseName<Payload>);
    }
};

}  // namespace Common

}  // namespace Operations

#undef TALLOWMAR_DOCUMENTED_RESPONSES
