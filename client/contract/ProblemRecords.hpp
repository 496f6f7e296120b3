#pragma once

#include "client/contract/Meta.hpp"
#include "platform/json/Enumeration.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/time/Instant.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Components::Schemas {

// The service's error body: the problem details members plus its own `requestId` and `meta`.
// `status` repeats the response status and is not compared with it here.
struct Problem {
    std::string _type;  // the JSON key "type"
    std::string title;
    std::int64_t status{};
    std::optional<std::string> detail;
    std::optional<std::string> instance;
    std::string requestId;
    std::optional<Meta> meta;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Problem::_type, "type"), Json::field(&Problem::title, "title"),
                           Json::field(&Problem::status, "status"), Json::field(&Problem::detail, "detail"),
                           Json::field(&Problem::instance, "instance"), Json::field(&Problem::requestId, "requestId"),
                           Json::field(&Problem::meta, "meta"));
    }
};
JSON_DECLARE_RECORD(Problem);

// The service's health report. Read strictly, also where it is the first part of a larger body:
// its keys bound that whole object.
struct Health {
    enum class statusPayload { ok, unavailable };
    friend constexpr auto enumerationCases(statusPayload) {
        return std::to_array<Json::EnumCase<statusPayload, std::string_view>>(
            {{statusPayload::ok, "ok"}, {statusPayload::unavailable, "unavailable"}});
    }

    statusPayload status{};
    std::string commit;
    std::optional<Time::Instant> collectedAt;
    std::int64_t minimumAppBuild{};

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Health::status, "status"), Json::field(&Health::commit, "commit"),
                           Json::field(&Health::collectedAt, "collectedAt"),
                           Json::field(&Health::minimumAppBuild, "minimumAppBuild"));
    }
};
JSON_DECLARE_RECORD(Health);

}  // namespace Components::Schemas
