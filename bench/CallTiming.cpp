/*
 * Wraps a contender so each of its runs records the whole process's user plus system CPU time,
 * takes medians of samples, and formats figures as text.
 */
#include "bench/CallTiming.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace Bench {

namespace {

double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto milliseconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

}  // namespace

Contender recordingProcessorTime(Contender contender, std::vector<double>& milliseconds) {
    auto run = std::move(contender.run);
    // The lambda holds the vector by reference, so the vector must outlive every run of the
    // returned contender.
    contender.run = [run = std::move(run), &milliseconds] {
        const double before = processorMilliseconds();
        run();
        milliseconds.push_back(processorMilliseconds() - before);
    };
    return contender;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    // Sorts a copy. Odd sizes take the middle value; even sizes average the two middle values, so
    // {4,1,3,2} gives (2+3)/2 = 2.5.
    return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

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
