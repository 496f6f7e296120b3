#pragma once

#include "client/contract/Headers.hpp"
#include "client/contract/ProblemRecords.hpp"
#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/json/StructuralEquality.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// Reusable responses. They have no JSON coding of their own: their header values are read into
// the header enumerations and their bodies decode as Problem.
//
// A tagged union (an error response's Body here, and likewise an operation's Output and its bodies)
// is a struct over one std::variant `value` whose alternative index is the case's position in
// declaration order. It is built from its case's payload and has one accessor per case, named after
// the case, that yields a copy of the payload and fails on a value of another case; a union of a
// single case can never fail.
namespace Components::Responses {

// The headers of an answer that carries a validator and "Cache-Control" "private" (a 304, a
// read's 200), and of one that carries "Cache-Control" "private, no-store" (an error, an
// authentication 200). `Owner` is the response they belong to, so no two responses share a
// headers type even where the shapes agree.
template <class Owner>
struct ValidatorHeaders {
    // Declared by each such response and equal in form to the reusable header, but no member has
    // this type. The member below shares its name and hides it, so it is named `enum
    // Headers::Cache_hyphen_Control`.
    enum class Cache_hyphen_Control { _private };
    friend constexpr auto enumerationCases(enum Cache_hyphen_Control) {
        return std::to_array<Json::EnumCase<enum Cache_hyphen_Control, std::string_view>>(
            {{Cache_hyphen_Control::_private, "private"}});
    }

    std::string ETag;  // as received, quotes and all
    Components::Headers::Cache_hyphen_Control Cache_hyphen_Control{};

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&ValidatorHeaders::ETag, "ETag"),
                           Json::field(&ValidatorHeaders::Cache_hyphen_Control, "Cache-Control"));
    }
    friend bool operator==(const ValidatorHeaders& left, const ValidatorHeaders& right) {
        return Json::recordsEqual(left, right);
    }
    friend void hashInto(Json::Hasher& hasher, const ValidatorHeaders& value) { Json::feedRecord(hasher, value); }
};

template <class Owner>
struct NoStoreHeaders {
    enum class Cache_hyphen_ControlPayload { private_comma__space_no_hyphen_store };
    friend constexpr auto enumerationCases(Cache_hyphen_ControlPayload) {
        return std::to_array<Json::EnumCase<Cache_hyphen_ControlPayload, std::string_view>>(
            {{Cache_hyphen_ControlPayload::private_comma__space_no_hyphen_store, "private, no-store"}});
    }

    Cache_hyphen_ControlPayload Cache_hyphen_Control{};

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&NoStoreHeaders::Cache_hyphen_Control, "Cache-Control"));
    }
    friend bool operator==(const NoStoreHeaders& left, const NoStoreHeaders& right) {
        return Json::recordsEqual(left, right);
    }
    friend void hashInto(Json::Hasher& hasher, const NoStoreHeaders& value) { Json::feedRecord(hasher, value); }
};

// 304: the held data is still current.
struct NotModified {
    using Headers = ValidatorHeaders<NotModified>;

    Headers headers;

    static constexpr auto memberShape() { return Json::keyed(Json::field(&NotModified::headers, "headers")); }
    friend bool operator==(const NotModified& left, const NotModified& right) {
        return Json::recordsEqual(left, right);
    }
    friend void hashInto(Json::Hasher& hasher, const NotModified& value) { Json::feedRecord(hasher, value); }
};

// The family of error responses: each status its own type, with its own header payload
// enumeration and body union, all of one shape.
template <std::int64_t status>
struct ProblemResponse {
    using Headers = NoStoreHeaders<ProblemResponse>;

    struct Body {
        std::variant<Schemas::Problem> value;

        [[nodiscard]] Schemas::Problem application_problem_plus_json() const { return std::get<0>(value); }

        static constexpr auto memberShape() { return Json::keyed(Json::field(&Body::value, "value")); }
        friend bool operator==(const Body& left, const Body& right) { return Json::recordsEqual(left, right); }
        friend void hashInto(Json::Hasher& hasher, const Body& content) { Json::feedRecord(hasher, content); }
    };

    Headers headers;
    Body body;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&ProblemResponse::headers, "headers"),
                           Json::field(&ProblemResponse::body, "body"));
    }
    friend bool operator==(const ProblemResponse& left, const ProblemResponse& right) {
        return Json::recordsEqual(left, right);
    }
    friend void hashInto(Json::Hasher& hasher, const ProblemResponse& value) { Json::feedRecord(hasher, value); }
};

using BadRequest = ProblemResponse<400>;
using Unauthorized = ProblemResponse<401>;
using NotFound = ProblemResponse<404>;
using CursorGone = ProblemResponse<410>;
using RateLimited = ProblemResponse<429>;
using Unavailable = ProblemResponse<503>;

}  // namespace Components::Responses
