#include "bench/CallTiming.hpp"

#include <cstdio>

namespace Bench {

std::string microseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f us", value);
    return text;
}

std::string perSecond(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f/s", value);
    return text;
}

}  // namespace Bench
