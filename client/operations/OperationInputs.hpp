#pragma once

#include "client/operations/MemberShapeEquality.hpp"
#include "platform/openapi/AcceptEntry.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

// The inputs of the operations, by the parts they have (path, query, headers, body, in that
// order). Each part is parameterised by its operation (its tag or its content type), so no two
// operations share a type. Headers default to no "If-None-Match" and the default accept list.
namespace Operations::Common {

template <class ContentType>
using AcceptList = std::vector<OpenAPIRuntime::AcceptEntry<ContentType>>;

template <class Tag>
struct PortfolioPath {
    std::string id;

    static constexpr auto memberShape() { return Json::keyed(Json::field(&PortfolioPath::id, "id")); }
};

template <class Tag>
struct HoldingPath {
    std::string id;
    std::string holdingId;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&HoldingPath::id, "id"), Json::field(&HoldingPath::holdingId, "holdingId"));
    }
};

// A page of trades or payouts: absent cursor, the first page; absent holding, the whole portfolio.
template <class Tag>
struct PageQuery {
    std::optional<std::string> cursor;
    std::optional<std::string> holdingId;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&PageQuery::cursor, "cursor"), Json::field(&PageQuery::holdingId, "holdingId"));
    }
};

template <class ContentType>
struct ReadHeaders {
    std::optional<std::string> If_hyphen_None_hyphen_Match;
    AcceptList<ContentType> accept = OpenAPIRuntime::defaultAcceptList<ContentType>();

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&ReadHeaders::If_hyphen_None_hyphen_Match, "If-None-Match"),
                           Json::field(&ReadHeaders::accept, "accept"));
    }
};

template <class ContentType>
struct AcceptHeaders {
    AcceptList<ContentType> accept = OpenAPIRuntime::defaultAcceptList<ContentType>();

    static constexpr auto memberShape() { return Json::keyed(Json::field(&AcceptHeaders::accept, "accept")); }
};

// A request body of the one content type "application/json".
template <class Tag, class Record>
struct JSONRequestBody {
    std::variant<Record> value;

    static constexpr auto memberShape() { return Json::keyed(Json::field(&JSONRequestBody::value, "value")); }
};

template <class HeadersPart>
struct HeadersInput {
    using Headers = HeadersPart;
    Headers headers;

    static constexpr auto memberShape() { return Json::keyed(Json::field(&HeadersInput::headers, "headers")); }
};

template <class PathPart, class HeadersPart>
struct PathInput {
    using Path = PathPart;
    using Headers = HeadersPart;
    Path path;
    Headers headers;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&PathInput::path, "path"), Json::field(&PathInput::headers, "headers"));
    }
};

template <class PathPart, class QueryPart, class HeadersPart>
struct PageInput {
    using Path = PathPart;
    using Query = QueryPart;
    using Headers = HeadersPart;
    Path path;
    Query query;
    Headers headers;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&PageInput::path, "path"), Json::field(&PageInput::query, "query"),
                           Json::field(&PageInput::headers, "headers"));
    }
};

template <class HeadersPart, class BodyPart>
struct BodyInput {
    using Headers = HeadersPart;
    using Body = BodyPart;
    Headers headers;
    Body body;

    static constexpr auto memberShape() {
        return Json::keyed(Json::field(&BodyInput::headers, "headers"), Json::field(&BodyInput::body, "body"));
    }
};

// The parts of an input in its member order: what its aggregate initialisation takes.
template <class Shape>
struct MemberTypes;
template <class Owner, class NotOnTheWire, class... Fields>
struct MemberTypes<Json::KeyedShape<Owner, NotOnTheWire, Fields...>> {
    using type = std::tuple<typename Fields::MemberType...>;
};
template <class Input>
using InputParts = typename MemberTypes<decltype(Input::memberShape())>::type;

}  // namespace Operations::Common
