#pragma once

#include "bench/Measurement.hpp"

#include <string>
#include <vector>

namespace Bench {

// A contender that makes `calls` calls in a row.
template <class Call>
[[nodiscard]] Contender repeated(int calls, Call call) {
    return {.run = [calls, call] {
        for (int i = 0; i < calls; ++i) {
            call();
        }
    }};
}

// The contender, also recording the processor time the whole process spent in each of its runs
// (every thread's, the loopback server's too), in milliseconds.
[[nodiscard]] Contender recordingProcessorTime(Contender contender, std::vector<double>& milliseconds);

[[nodiscard]] double median(std::vector<double> samples);

// The figures of the call-path rows: a timed batch of calls as time per call and as calls per
// second.
[[nodiscard]] inline double microsecondsPerCall(double batchMilliseconds, int calls) {
    return batchMilliseconds * 1000 / calls;
}
[[nodiscard]] inline double callsPerSecond(double batchMilliseconds, int calls) {
    return calls * 1000 / batchMilliseconds;
}

[[nodiscard]] std::string microseconds(double value);
[[nodiscard]] std::string perSecond(double value);

}  // namespace Bench
