#pragma once

#include "client/contract/Meta.hpp"
#include "client/contract/State.hpp"
#include "platform/json/RecordShape.hpp"
#include "platform/time/Instant.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The service's data status: each source's state, what was held back or excluded, outside claims.
namespace Components::Schemas {

// One data source in one scope. `settingsLabel` follows the optional `observedAt` (absent when the
// source was never observed); it is not grouped with the other texts.
struct SourceStatus {
    std::string source;
    std::string scope;
    State state{};
    std::string stateReason;
    std::optional<Time::Instant> observedAt;
    std::string settingsLabel;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&SourceStatus::source, "source"), Json::field(&SourceStatus::scope, "scope"),
                           Json::field(&SourceStatus::state, "state"),
                           Json::field(&SourceStatus::stateReason, "stateReason"),
                           Json::field(&SourceStatus::observedAt, "observedAt"),
                           Json::field(&SourceStatus::settingsLabel, "settingsLabel"));
    }
};
JSON_DECLARE_RECORD(SourceStatus);

// One outside claim; it names the scope before the source, the reverse of SourceStatus.
struct OutsideClaim {
    std::string scope;
    std::string source;
    std::string settingsLabel;
    std::string field;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&OutsideClaim::scope, "scope"), Json::field(&OutsideClaim::source, "source"),
                           Json::field(&OutsideClaim::settingsLabel, "settingsLabel"),
                           Json::field(&OutsideClaim::field, "field"));
    }
};
JSON_DECLARE_RECORD(OutsideClaim);

// The body of the data status. `heldBack` and `excluded` are plain counts, not figures.
struct DataStatus {
    Meta meta;
    std::vector<SourceStatus> sources;
    std::int64_t heldBack{};
    std::int64_t excluded{};
    std::vector<OutsideClaim> outsideClaim;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&DataStatus::meta, "meta"), Json::field(&DataStatus::sources, "sources"),
                           Json::field(&DataStatus::heldBack, "heldBack"),
                           Json::field(&DataStatus::excluded, "excluded"),
                           Json::field(&DataStatus::outsideClaim, "outsideClaim"));
    }
};
JSON_DECLARE_RECORD(DataStatus);

}  // namespace Components::Schemas
