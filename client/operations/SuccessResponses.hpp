#pragma once

#include "client/contract/Headers.hpp"
#include "client/operations/MemberShapeEquality.hpp"
#include "platform/json/Enumeration.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// The 200 records of the operations under "/app/v1". Each is parameterised by its operation's
// tag, so no two operations share one even where the shapes agree.
namespace Operations::Common {

// A response body of the one content type "application/json", carrying its decoded record.
template <class Owner, class Record>
struct JSONBody {
    using jsonPayload = Record;  // the name of a record composed for this body alone

    std::variant<Record> value;

    // The record in place; a single case, so this never fails.
    [[nodiscard]] const Record& json() const& { return std::get<0>(value); }
    [[nodiscard]] Record json() && { return std::get<0>(std::move(value)); }

    static constexpr auto memberShape() { return Json::keyed(Json::field(&JSONBody::value, "value")); }
};

// A read's 200: its validator, "Cache-Control" "private", and the record.
template <class Tag, class Record>
struct ReadOk {
    struct Headers {
        // Declared with the response but the type of no member (which uses the reusable header);
        // the member below hides it, so it is named `enum Headers::Cache_hyphen_Control`.
        enum class Cache_hyphen_Control { _private };
        friend constexpr std::array<Json::EnumCase<enum Cache_hyphen_Control, std::string_view>, 1> enumerationCases(
            enum Cache_hyphen_Control) {
            return {{{Cache_hyphen_Control::_private, "private"}}};
        }

        std::string ETag;  // as received, quotes and all
        Components::Headers::Cache_hyphen_Control Cache_hyphen_Control{};

        static constexpr auto memberShape() {
            return Json::keyed(Json::field(&Headers::ETag, "ETag"),
                               Json::field(&Headers::Cache_hyphen_Control, "Cache-Control"));
        }
    };
    using Body = JSONBody<ReadOk, Record>;

    Headers headers;
    Body body;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&ReadOk::headers, "headers"), Json::field(&ReadOk::body, "body"));
    }
};

// An authentication operation's 200: "Cache-Control" "private, no-store" and the record; no
// validator.
template <class Tag, class Record>
struct AuthOk {
    struct Headers {
        enum class Cache_hyphen_ControlPayload { private_comma__space_no_hyphen_store };
        friend constexpr std::array<Json::EnumCase<Cache_hyphen_ControlPayload, std::string_view>, 1> enumerationCases(
            Cache_hyphen_ControlPayload) {
            return {{{Cache_hyphen_ControlPayload::private_comma__space_no_hyphen_store, "private, no-store"}}};
        }

        Cache_hyphen_ControlPayload Cache_hyphen_Control{};

        static constexpr auto memberShape() {
            return Json::keyed(Json::field(&Headers::Cache_hyphen_Control, "Cache-Control"));
        }
    };
    using Body = JSONBody<AuthOk, Record>;

    Headers headers;
    Body body;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&AuthOk::headers, "headers"), Json::field(&AuthOk::body, "body"));
    }
};

}  // namespace Operations::Common
