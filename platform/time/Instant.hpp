#pragma once

#include <chrono>

namespace Time {

// A point in time as a whole count of milliseconds since 1970-01-01T00:00:00Z. The wire carries
// milliseconds at most, so two texts of one instant give equal values.
using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

inline Instant instantFromMilliseconds(std::int64_t milliseconds) {
    return Instant{std::chrono::milliseconds{milliseconds}};
}

inline std::int64_t millisecondsSinceEpoch(Instant instant) { return instant.time_since_epoch().count(); }

}  // namespace Time
