#pragma once

#include "client/contract/ProblemRecords.hpp"
#include "client/operations/AcceptableContentType.hpp"
#include "client/operations/OperationInputs.hpp"
#include "client/operations/OperationOutput.hpp"
#include "client/operations/SuccessResponses.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/json/Value.hpp"
#include "platform/time/Instant.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <variant>

// The service's health check: GET "/health", outside "/app/v1". It knows only "application/json",
// and its 200 and 503 answers are both health reports with no documented header.
namespace Operations::getHealth {

using Operations::operator==;
using Operations::hashInto;

inline constexpr std::string_view operationId = "getHealth";
struct Tag;
using AcceptableContentType = Common::AcceptableContentTypeOf<Tag, Common::JSONContentTypes>;
using Input = Common::HeadersInput<Common::AcceptHeaders<AcceptableContentType>>;

// A 200 report (`Output::Ok::Body::jsonPayload`): the report read strictly over the whole
// object, then its status and collection time read again, loosely, from the same object.
struct OkReport {
    struct Value2Payload {
        std::optional<Json::Value> status;
        std::optional<Time::Instant> collectedAt;

        static constexpr auto jsonShape() {
            return Json::keyedIgnoringUnknownKeys(Json::field(&Value2Payload::status, "status"),
                                                  Json::field(&Value2Payload::collectedAt, "collectedAt"));
        }
    };

    Components::Schemas::Health value1;
    Value2Payload value2;

    static constexpr auto jsonShape() { return Json::allOf(&OkReport::value1, &OkReport::value2); }
};
JSON_DECLARE_RECORD(OkReport::Value2Payload);
JSON_DECLARE_RECORD(OkReport);

// A 503 report (`Output::ServiceUnavailable::Body::jsonPayload`): its status read again.
struct UnavailableReport {
    struct Value2Payload {
        std::optional<Json::Value> status;

        static constexpr auto jsonShape() {
            return Json::keyedIgnoringUnknownKeys(Json::field(&Value2Payload::status, "status"));
        }
    };

    Components::Schemas::Health value1;
    Value2Payload value2;

    static constexpr auto jsonShape() { return Json::allOf(&UnavailableReport::value1, &UnavailableReport::value2); }
};
JSON_DECLARE_RECORD(UnavailableReport::Value2Payload);
JSON_DECLARE_RECORD(UnavailableReport);

struct Output {
    struct Ok {
        using Body = Common::JSONBody<Ok, OkReport>;
        Body body;

        static constexpr auto memberShape() { return Json::keyed(Json::field(&Ok::body, "body")); }
    };

    // The operation's own 503: a health report, not a problem, and no "Cache-Control".
    struct ServiceUnavailable {
        using Body = Common::JSONBody<ServiceUnavailable, UnavailableReport>;
        Body body;

        static constexpr auto memberShape() { return Json::keyed(Json::field(&ServiceUnavailable::body, "body")); }
    };

    std::variant<Ok, ServiceUnavailable, Undocumented> value;

    static constexpr std::array<std::string_view, 3> caseNames{"ok", "serviceUnavailable", "undocumented"};

    [[nodiscard]] const Ok& ok() const& { return Common::caseOf<0>(*this, "ok"); }
    [[nodiscard]] Ok ok() && { return Common::takeCase<0>(*this, "ok"); }
    [[nodiscard]] const ServiceUnavailable& serviceUnavailable() const& {
        return Common::caseOf<1>(*this, "serviceUnavailable");
    }
    [[nodiscard]] ServiceUnavailable serviceUnavailable() && {
        return Common::takeCase<1>(*this, "serviceUnavailable");
    }

    static constexpr auto memberShape() { return Json::keyed(Json::field(&Output::value, "value")); }
};

}  // namespace Operations::getHealth
