#include "app/ui/WorkerThreads.hpp"

#include "tests/support/WidgetProbe.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Calls that each wait until `count` of them run at once, or give up.
class Meeting {
public:
    explicit Meeting(int count) : count_(count) {}

    // Whether all met before the wait ran out.
    bool attend() {
        std::unique_lock lock(mutex_);
        ++present_;
        met_.notify_all();
        return met_.wait_for(lock, 10s, [&] { return present_ >= count_; });
    }

private:
    const int count_;
    std::mutex mutex_;
    std::condition_variable met_;
    int present_ = 0;
};

// Runs `count` calls that must all run at once, and waits for their ends.
int metAtOnce(WorkerThreads& threads, int count) {
    Meeting meeting(count);
    std::atomic<int> met = 0;
    std::atomic<int> ended = 0;
    for (int call = 0; call < count; ++call) {
        threads.run([&] {
            met += meeting.attend() ? 1 : 0;
            ++ended;
        });
    }
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ended == count; }, 20000));
    return met;
}

std::thread::id threadOf(WorkerThreads& threads) {
    std::promise<std::thread::id> ran;
    threads.run([&] { ran.set_value(std::this_thread::get_id()); });
    return ran.get_future().get();
}

TEST(WorkerThreads, ACallRunsOnTheThreadTheCallBeforeLeftWaiting) {
    WorkerThreads threads;
    const std::thread::id first = threadOf(threads);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return threads.waiting() == 1; }));

    EXPECT_EQ(threadOf(threads), first);
    EXPECT_NE(first, std::this_thread::get_id());
}

TEST(WorkerThreads, CallsNeverWaitForEachOther) {
    WorkerThreads threads(2);
    EXPECT_EQ(metAtOnce(threads, 6), 6);
}

// One waiting thread and two calls handed over back to back: the second call gets a thread of its
// own rather than queue behind the first. Whether the waiting thread wakes between the two
// hand-overs is up to the scheduler, so the round is run many times.
TEST(WorkerThreads, TwoCallsHandedToOneWaitingThreadDoNotWaitForEachOther) {
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        WorkerThreads threads;
        threadOf(threads);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return threads.waiting() == 1; }));

        std::promise<void> release;
        std::promise<void> firstEnded;
        std::promise<void> secondRan;
        std::future<void> second = secondRan.get_future();
        threads.run([&, open = release.get_future().share()] {
            open.wait();
            firstEnded.set_value();
        });
        threads.run([&] { secondRan.set_value(); });
        const bool ranAlongside = second.wait_for(5s) == std::future_status::ready;
        // Both calls end before what they use goes.
        release.set_value();
        firstEnded.get_future().wait();
        second.wait();
        ASSERT_TRUE(ranAlongside);
    }
}

TEST(WorkerThreads, KeepsNoMoreThreadsWaitingThanItMayKeep) {
    WorkerThreads threads(2);
    ASSERT_EQ(metAtOnce(threads, 6), 6);

    EXPECT_TRUE(TestSupport::waitUntil([&] { return threads.waiting() == 2; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(threads.waiting(), 2U);
}

// Ends with the thread it was made on.
struct ThreadEnd {
    std::atomic<bool>* ended = nullptr;
    ~ThreadEnd() {
        if (ended != nullptr) {
            *ended = true;
        }
    }
};

TEST(WorkerThreads, GoingAwayJoinsTheWaitingThreadsAndLeavesARunningCallToItsEnd) {
    auto threads = std::make_unique<WorkerThreads>();
    std::promise<void> gate;
    std::promise<void> running;
    std::atomic<bool> callEnded = false;
    threads->run([&, open = gate.get_future().share()] {
        running.set_value();
        open.wait();
        callEnded = true;
    });
    running.get_future().wait();
    // The next call needs a thread of its own, which then waits.
    std::atomic<bool> waitingThreadEnded = false;
    threads->run([&] {
        thread_local ThreadEnd end;
        end.ended = &waitingThreadEnded;
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return threads->waiting() == 1; }));

    threads.reset();
    EXPECT_TRUE(waitingThreadEnded);
    EXPECT_FALSE(callEnded);
    gate.set_value();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return callEnded.load(); }));
}

TEST(WorkerThreads, ACallHandedOverJustBeforeTheEndStillRuns) {
    std::promise<void> ran;
    {
        WorkerThreads threads;
        threads.run([&] { ran.set_value(); });
    }
    EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
}

}  // namespace
