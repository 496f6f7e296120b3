#pragma once

#include "app/models/FixtureMeta.hpp"
#include "platform/json/RecordShape.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Models {

// The state of one data source. `state` keeps whatever text the service wrote; `observedAt` is
// the date text the payload conversion wrote, not the service's own.
struct SourceStatus {
    std::string source;  // a path-like name
    std::string scope;
    std::string settingsLabel;
    std::string state;
    std::string stateReason;
    std::optional<std::string> observedAt;

    // The row's identity: source, scope and settings label joined by "|", nothing escaped.
    [[nodiscard]] std::string id() const;
    // The last non-empty "/" piece of `source` with every ".json" removed; a source with no such
    // piece (empty, or only "/") stays as it is.
    [[nodiscard]] std::string sourceDisplayName() const;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
            Json::field(&SourceStatus::source, "source"), Json::field(&SourceStatus::scope, "scope"),
            Json::field(&SourceStatus::settingsLabel, "settingsLabel"), Json::field(&SourceStatus::state, "state"),
            Json::field(&SourceStatus::stateReason, "stateReason"),
            Json::field(&SourceStatus::observedAt, "observedAt"));
    }
};
void jsonDecode(const Json::Decoder& decoder, SourceStatus& status);

// The data status payload.
struct StatusFixture {
    // Only the source of an outside claim is read; the screen does not show claims.
    struct OutsideClaim {
        std::string source;

        static constexpr auto jsonShape() {
            return Json::keyedIgnoringUnknownKeys(Json::field(&OutsideClaim::source, "source"));
        }
    };

    FixtureMeta meta;
    std::vector<SourceStatus> sources;
    std::int64_t heldBack = 0;
    std::int64_t excluded = 0;
    std::vector<OutsideClaim> outsideClaim;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
            Json::field(&StatusFixture::meta, "meta"), Json::field(&StatusFixture::sources, "sources"),
            Json::field(&StatusFixture::heldBack, "heldBack"), Json::field(&StatusFixture::excluded, "excluded"),
            Json::field(&StatusFixture::outsideClaim, "outsideClaim"));
    }
};
void jsonDecode(const Json::Decoder& decoder, StatusFixture::OutsideClaim& claim);
void jsonDecode(const Json::Decoder& decoder, StatusFixture& fixture);

}  // namespace Models
