/*
 * Checks two behaviours of MemoryBackend. With CallLog::kept, calls() holds each operation with
 * its key in order, and with CallLog::none it holds nothing. It also checks that two copies of an
 * item guarded by biometrics run at the same time. The prompt blocks until both copies are inside
 * it, so both succeed only if the backend lets copies overlap.
 */
#include "platform/keychain/MemoryBackend.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// What the keyring held in memory adds to the item rules: its call log and how its copies share it.
namespace {

using namespace Keychain;

const ItemKey item{ItemClass::genericPassword, "test.memory", "enrolment", false};

CopyQuery copyOf(const ItemKey& key) { return CopyQuery{key, true, MatchLimit::one, nullptr}; }

struct LogCase {
    const char* name;
    MemoryBackend::CallLog log;
    std::vector<MemoryBackend::Call> calls;
};

class CallLogs : public testing::TestWithParam<LogCase> {};

TEST_P(CallLogs, HoldEveryCallOrNone) {
    MemoryBackend backend(GetParam().log);
    ASSERT_EQ(backend.add(AddAttributes{item, Accessibility::whenUnlockedThisDeviceOnly, {1}}), Status::success);
    (void)backend.copyMatching(copyOf(item));
    ASSERT_EQ(backend.update(item, UpdateAttributes{{2}}), Status::success);
    ASSERT_EQ(backend.remove(item), Status::success);

    EXPECT_EQ(backend.calls(), GetParam().calls);
}

using Operation = MemoryBackend::Operation;

INSTANTIATE_TEST_SUITE_P(Table, CallLogs,
                         testing::Values(LogCase{"kept",
                                                 MemoryBackend::CallLog::kept,
                                                 {{Operation::add, item},
                                                  {Operation::copyMatching, item},
                                                  {Operation::update, item},
                                                  {Operation::remove, item}}},
                                         LogCase{"none", MemoryBackend::CallLog::none, {}}),
                         TestSupport::CaseName{});

// Two copies of an item behind biometrics meet inside the prompt: with one copy at a time, the
// first would wait there for the second until it gave up.
TEST(MemoryBackendCopies, RunSideBySide) {
    MemoryBackend backend;
    // Requires biometrics, so each copy of the item passes through the prompt set below.
    const auto guarded =
        AccessControl::create(Accessibility::whenUnlockedThisDeviceOnly, AccessControlFlags::biometryCurrentSet);
    ASSERT_TRUE(guarded);
    ASSERT_EQ(backend.add(AddAttributes{item, *guarded, {7}}), Status::success);

    std::mutex mutex;
    std::condition_variable arrived;
    int inside = 0;
    // Each copy enters the prompt and waits up to 10 s for the other; the prompt returns false if
    // the other never arrives.
    backend.setBiometricPrompt([&](const std::string&) {
        std::unique_lock lock(mutex);
        ++inside;
        arrived.notify_all();
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return inside == 2; });
    });

    // These start as failed, so a thread that never assigns cannot pass.
    Status first = Status::failed;
    Status second = Status::failed;
    {
        std::jthread one([&] { first = backend.copyMatching(copyOf(item)).status; });
        std::jthread two([&] { second = backend.copyMatching(copyOf(item)).status; });
    }
    EXPECT_EQ(first, Status::success);
    EXPECT_EQ(second, Status::success);
}

}  // namespace
