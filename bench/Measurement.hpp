#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Bench {

// One thing to time: `prepare` runs before each timed run and `finish` after it, both untimed
// (making inputs, dropping results).
struct Contender {
    std::function<void()> prepare = [] {};
    std::function<void()> run;
    std::function<void()> finish = [] {};
};

// Median milliseconds of each contender over `rounds` rounds; a round runs every contender once,
// in turn, so a change of machine load falls on all of them alike.
[[nodiscard]] std::vector<double> interleavedMedians(const std::vector<Contender>& contenders, int rounds);

// How far the resident memory's high-water mark rises while `run` runs, in bytes: measured in a
// child process of its own, after `prepare` has run there (what it makes is the baseline). The
// median of `rounds` children.
[[nodiscard]] std::size_t peakResidentGrowth(const std::function<void()>& prepare, const std::function<void()>& run,
                                             int rounds);

}  // namespace Bench
