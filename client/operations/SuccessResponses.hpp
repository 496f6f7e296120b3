#pragma once

#include "client/contract/Responses.hpp"
#include "client/operations/MemberShapeEquality.hpp"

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

// A 200: its headers (made for it alone) and the record.
template <class Tag, class Record, template <class Owner> class HeadersOf>
struct OkResponse {
    using Headers = HeadersOf<OkResponse>;
    using Body = JSONBody<OkResponse, Record>;

    Headers headers;
    Body body;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&OkResponse::headers, "headers"), Json::field(&OkResponse::body, "body"));
    }
};

// A read's 200: its validator, "Cache-Control" "private", and the record.
template <class Tag, class Record>
using ReadOk = OkResponse<Tag, Record, Components::Responses::ValidatorHeaders>;

// An authentication operation's 200: "Cache-Control" "private, no-store" and the record; no
// validator.
template <class Tag, class Record>
using AuthOk = OkResponse<Tag, Record, Components::Responses::NoStoreHeaders>;

}  // namespace Operations::Common
