/*
 * Decides whether a payload is stale from its collection time, and decodes the metadata record.
 */
#include "app/models/FixtureMeta.hpp"

#include "platform/json/Coding.hpp"

#include <chrono>

namespace Models {

bool FixtureMeta::isStale(Time::Instant now) const {
    constexpr double staleAfterSeconds = 7200.0;
    // Seconds are counted as a double, so 7200.5 s already counts as stale.
    return std::chrono::duration<double>(now - collectedAt).count() > staleAfterSeconds;
}

void jsonDecode(const Json::Decoder& decoder, FixtureMeta& meta) { Json::decodeRecord(decoder, meta); }

}  // namespace Models
