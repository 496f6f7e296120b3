#pragma once

#include "platform/time/Clock.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace TestSupport {

// A clock that stands still until the test moves it, and counts how often it has been read, so a
// test can wait until another thread has reached a step that reads the time.
class FakeClock final : public Time::Clock {
public:
    explicit FakeClock(Time::Instant start) : now_(start) {}

    [[nodiscard]] Time::Instant now() const override {
        const std::lock_guard lock(mutex_);
        ++reads_;
        read_.notify_all();
        return now_;
    }

    void set(Time::Instant instant) {
        const std::lock_guard lock(mutex_);
        now_ = instant;
    }
    void advance(std::chrono::milliseconds step) {
        const std::lock_guard lock(mutex_);
        now_ += step;
    }

    [[nodiscard]] std::size_t reads() const {
        const std::lock_guard lock(mutex_);
        return reads_;
    }
    // Waits until the clock has been read `count` times in all; false when that takes too long.
    [[nodiscard]] bool waitForReads(std::size_t count, std::chrono::seconds patience = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        return read_.wait_for(lock, patience, [&] { return reads_ >= count; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable read_;
    mutable std::size_t reads_ = 0;
    Time::Instant now_;
};

}  // namespace TestSupport
