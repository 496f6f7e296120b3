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

template <class Payload>
inline constexpr std::string_view caseName = "";
template <>
inline constexpr std::string_view caseName<Responses::NotModified> = "notModified";
template <>
inline constexpr std::string_view caseName<Responses::BadRequest> = "badRequest";
template <>
inline constexpr std::string_view caseName<Responses::Unauthorized> = "unauthorized";
template <>
inline constexpr std::string_view caseName<Responses::NotFound> = "notFound";
template <>
inline constexpr std::string_view caseName<Responses::RateLimited> = "tooManyRequests";
template <>
inline constexpr std::string_view caseName<Responses::Unavailable> = "serviceUnavailable";
template <>
inline constexpr std::string_view caseName<Responses::CursorGone> = "gone";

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

    [[nodiscard]] const Responses::NotModified& notModified() const& requires documents<Responses::NotModified> {
        return held<Responses::NotModified>();
    }
    [[nodiscard]] Responses::NotModified notModified() && requires documents<Responses::NotModified> {
        return taken<Responses::NotModified>();
    }
    [[nodiscard]] const Responses::BadRequest& badRequest() const& requires documents<Responses::BadRequest> {
        return held<Responses::BadRequest>();
    }
    [[nodiscard]] Responses::BadRequest badRequest() && requires documents<Responses::BadRequest> {
        return taken<Responses::BadRequest>();
    }
    [[nodiscard]] const Responses::Unauthorized& unauthorized() const& requires documents<Responses::Unauthorized> {
        return held<Responses::Unauthorized>();
    }
    [[nodiscard]] Responses::Unauthorized unauthorized() && requires documents<Responses::Unauthorized> {
        return taken<Responses::Unauthorized>();
    }
    [[nodiscard]] const Responses::NotFound& notFound() const& requires documents<Responses::NotFound> {
        return held<Responses::NotFound>();
    }
    [[nodiscard]] Responses::NotFound notFound() && requires documents<Responses::NotFound> {
        return taken<Responses::NotFound>();
    }
    [[nodiscard]] const Responses::RateLimited& tooManyRequests() const& requires documents<Responses::RateLimited> {
        return held<Responses::RateLimited>();
    }
    [[nodiscard]] Responses::RateLimited tooManyRequests() && requires documents<Responses::RateLimited> {
        return taken<Responses::RateLimited>();
    }
    [[nodiscard]] const Responses::Unavailable& serviceUnavailable() const& requires documents<Responses::Unavailable> {
        return held<Responses::Unavailable>();
    }
    [[nodiscard]] Responses::Unavailable serviceUnavailable() && requires documents<Responses::Unavailable> {
        return taken<Responses::Unavailable>();
    }
    [[nodiscard]] const Responses::CursorGone& gone() const& requires documents<Responses::CursorGone> {
        return held<Responses::CursorGone>();
    }
    [[nodiscard]] Responses::CursorGone gone() && requires documents<Responses::CursorGone> {
        return taken<Responses::CursorGone>();
    }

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
