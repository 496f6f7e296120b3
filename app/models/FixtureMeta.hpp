#pragma once

#include "platform/json/RecordShape.hpp"
#include "platform/time/Instant.hpp"

#include <string>

namespace Models {

// The metadata every screen payload carries: which tier, when the data was collected and which
// data set it belongs to. The tier is kept as the text the service wrote.
struct FixtureMeta {
    std::string dataTier;
    Time::Instant collectedAt{};
    std::string dataVersion;

    // True once more than two hours (7200 s) have passed since collection; exactly 7200 s, or a
    // collection time after `now`, is not stale.
    [[nodiscard]] bool isStale(Time::Instant now) const;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(Json::field(&FixtureMeta::dataTier, "dataTier"),
                                              Json::field(&FixtureMeta::collectedAt, "collectedAt"),
                                              Json::field(&FixtureMeta::dataVersion, "dataVersion"));
    }
};
void jsonDecode(const Json::Decoder& decoder, FixtureMeta& meta);

}  // namespace Models
