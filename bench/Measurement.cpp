/*
 * Times benchmark contenders and measures how far a run raises peak resident memory.
 * interleavedMedians runs every contender once per round, timing only `run` and leaving `prepare`
 * and `finish` untimed, then keeps each contender's median. peakResidentGrowth forks one child per
 * round. Each child runs `prepare`, lowers the kernel's high-water mark, reads VmHWM before and
 * after `run`, and sends the difference back over a pipe. The parent takes the median of those
 * differences.
 */
#include "bench/Measurement.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace Bench {

namespace {

// Sorts its own copy; an odd count takes the middle value and an even count averages the two
// middle ones, so {3,1,2,4} sorts to 1,2,3,4 and gives (2+3)/2 = 2.5.
double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// A line "Name:   1234 kB" of /proc/self/status, in bytes.
std::size_t statusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(name + ":")) {
            // The rest of "VmHWM:   1234 kB" is "   1234 kB"; stoull skips the spaces and stops
            // before " kB", giving 1234 * 1024 = 1,263,616 bytes.
            return std::stoull(line.substr(name.size() + 1)) * 1024;
        }
    }
    throw std::runtime_error("no " + name + " in /proc/self/status");
}

// Lowers the high-water mark to the present resident size (Linux 4.0 and later).
bool resetHighWaterMark() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    // Writing "5" asks the kernel to reset the peak resident size; a failed write leaves the
    // stream false, and then the child reports -1.
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

std::size_t growthInChild(const std::function<void()>& prepare, const std::function<void()>& run) {
    int channel[2];
    if (pipe(channel) != 0) {
        throw std::runtime_error("no pipe for a memory measurement");
    }
    // Flushes stdio before forking so text still buffered is not written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("no child process for a memory measurement");
    }
    if (child == 0) {
        close(channel[0]);
        long long growth = -1;
        try {
            // `prepare` runs before the reset, so whatever it allocates counts as baseline rather
            // than growth.
            prepare();
            if (resetHighWaterMark()) {
                const std::size_t before = statusBytes("VmHWM");
                run();
                growth = static_cast<long long>(statusBytes("VmHWM") - before);
            }
        } catch (...) {
            growth = -1;
        }
        const ssize_t written = write(channel[1], &growth, sizeof growth);
        // _exit leaves without running exit handlers or static destructors copied from the parent.
        _exit(written == sizeof growth ? 0 : 1);
    }
    // The parent must close its write end, or the read below would never see end-of-file if the
    // child dies without writing.
    close(channel[1]);
    long long growth = -1;
    const ssize_t received = read(channel[0], &growth, sizeof growth);
    close(channel[0]);
    int status = 0;
    // The child's exit status is not examined; only the eight bytes received decide success.
    waitpid(child, &status, 0);
    if (received != sizeof growth || growth < 0) {
        throw std::runtime_error("a memory measurement failed in its child process");
    }
    return static_cast<std::size_t>(growth);
}

}  // namespace

// With 15 rounds each contender collects 15 samples in milliseconds, and its median is the 8th
// smallest.
std::vector<double> interleavedMedians(const std::vector<Contender>& contenders, int rounds) {
    std::vector<std::vector<double>> samples(contenders.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            contenders[i].prepare();
            const auto start = std::chrono::steady_clock::now();
            contenders[i].run();
            const auto end = std::chrono::steady_clock::now();
            contenders[i].finish();
            samples[i].push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::vector<double> medians;
    for (auto& contender : samples) {
        medians.push_back(median(std::move(contender)));
    }
    return medians;
}

std::size_t peakResidentGrowth(const std::function<void()>& prepare, const std::function<void()>& run, int rounds) {
    std::vector<double> growths;
    for (int round = 0; round < rounds; ++round) {
        // Each round forks a fresh child, so rounds share no allocator state with each other or
        // with the parent's earlier work.
        growths.push_back(static_cast<double>(growthInChild(prepare, run)));
    }
    return static_cast<std::size_t>(median(std::move(growths)));
}

}  // namespace Bench
