#include "platform/keychain/SecretServiceBackend.hpp"

#include "tests/platform/keychain/GLibWarnings.hpp"
#include "tests/platform/keychain/HeapInUse.hpp"
#include "tests/platform/keychain/MainContextCount.hpp"
#include "tests/platform/keychain/PrivateKeyring.hpp"
#include "tests/platform/keychain/SubstituteDefaultKeyring.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/ThrowawayKeyring.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Keychain;

ItemKey key(std::string account) {
    return ItemKey{ItemClass::genericPassword, "test.secretService", std::move(account), false};
}
AddAttributes item(std::string account, Protection protection = Accessibility::whenUnlockedThisDeviceOnly) {
    return AddAttributes{key(std::move(account)), protection, {1, 2, 3}};
}

class SecretServiceBackendTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::requireThrowawayKeyring(); }

    // Each of the four operations, on an account that exists and on one that does not.
    void expectEveryOperation(Status expected) {
        for (const char* account : {"present", "absent"}) {
            SCOPED_TRACE(account);
            EXPECT_EQ(backend.copyMatching(CopyQuery{key(account), true, MatchLimit::one, nullptr}).status, expected);
            EXPECT_EQ(backend.add(item(account)), expected);
            EXPECT_EQ(backend.update(key(account), UpdateAttributes{{9}}), expected);
            EXPECT_EQ(backend.remove(key(account)), expected);
        }
    }

    SecretServiceBackend backend;
};

TEST_F(SecretServiceBackendTest, LockedDefaultKeyringFailsEveryOperationAndNeverAnswersNotFound) {
    TestSupport::SubstituteDefaultKeyring substitute;
    ASSERT_EQ(backend.add(item("present")), Status::success);
    substitute.lock();
    expectEveryOperation(Status::locked);
}

TEST_F(SecretServiceBackendTest, MissingDefaultKeyringIsUnavailable) {
    TestSupport::SubstituteDefaultKeyring substitute;
    ASSERT_EQ(backend.add(item("present")), Status::success);
    substitute.remove();
    expectEveryOperation(Status::unavailable);
}

TEST_F(SecretServiceBackendTest, ItemsLiveInTheDefaultKeyring) {
    ASSERT_EQ(backend.add(item("outside")), Status::success);
    {
        TestSupport::SubstituteDefaultKeyring substitute;
        EXPECT_EQ(backend.copyMatching(CopyQuery{key("outside"), true, MatchLimit::one, nullptr}).status,
                  Status::itemNotFound);
    }
    EXPECT_EQ(backend.copyMatching(CopyQuery{key("outside"), true, MatchLimit::one, nullptr}).status, Status::success);
    EXPECT_EQ(backend.remove(key("outside")), Status::success);
}

TEST_F(SecretServiceBackendTest, ItemsOutliveTheBackendObject) {
    ASSERT_EQ(SecretServiceBackend().add(item("lasting")), Status::success);
    const CopyResult copied =
        SecretServiceBackend().copyMatching(CopyQuery{key("lasting"), true, MatchLimit::one, nullptr});
    ASSERT_EQ(copied.status, Status::success);
    EXPECT_EQ(std::get<Data>(*copied.value), (Data{1, 2, 3}));
    EXPECT_EQ(backend.remove(key("lasting")), Status::success);
}

TEST_F(SecretServiceBackendTest, RefusesABiometricGateItCannotKeep) {
    const auto biometric =
        AccessControl::create(Accessibility::whenUnlockedThisDeviceOnly, AccessControlFlags::biometryCurrentSet);
    ASSERT_TRUE(biometric);
    EXPECT_EQ(backend.add(item("guarded", *biometric)), Status::unsupported);
    EXPECT_EQ(backend.copyMatching(CopyQuery{key("guarded"), true, MatchLimit::one, nullptr}).status,
              Status::itemNotFound);
}

TEST_F(SecretServiceBackendTest, RefusesNamesTheBusWouldChange) {
    // A NUL would cut the name short and address another item; D-Bus texts must be UTF-8.
    for (const std::string& account : {std::string("present\0suffix", 14), std::string("\xC3\x28")}) {
        EXPECT_EQ(backend.add(item(account)), Status::unsupported);
        EXPECT_EQ(backend.copyMatching(CopyQuery{key(account), true, MatchLimit::one, nullptr}).status,
                  Status::unsupported);
        EXPECT_EQ(backend.remove(key(account)), Status::unsupported);
    }
}

// ---- A host that runs no GLib main loop ----

// Nothing in this program iterates GLib's default main context, as in a command-line host. What
// GDBus hands to it to run later (each proxy's clean-up after its signal subscriptions) would stay
// there, and so would what libsecret's own search of a keyring keeps: together some 1.7 KB a read.
TEST_F(SecretServiceBackendTest, ReadsFromAHostWithoutAMainLoopKeepTheHeapFlat) {
    ASSERT_EQ(backend.add(item("read")), Status::success);
    const TestSupport::GLibWarnings warnings;
    std::atomic<int> wrongAnswers = 0;
    // Reads of an item and of a missing one, from several threads side by side.
    const auto read = [&](int rounds) {
        std::vector<std::jthread> readers;
        for (int thread = 0; thread < 4; ++thread) {
            readers.emplace_back([&] {
                for (int round = 0; round < rounds; ++round) {
                    const CopyResult found =
                        backend.copyMatching(CopyQuery{key("read"), true, MatchLimit::one, nullptr});
                    const CopyResult missing =
                        backend.copyMatching(CopyQuery{key("unread"), true, MatchLimit::one, nullptr});
                    if (found.status != Status::success || missing.status != Status::itemNotFound) {
                        ++wrongAnswers;
                    }
                }
            });
        }
    };
    read(25);  // the connection, GLib's type and quark tables, each thread's allocator arena
    const std::size_t before = TestSupport::heapInUse();
    read(150);
    const std::size_t after = TestSupport::heapInUse();

    EXPECT_EQ(wrongAnswers, 0);
    constexpr std::size_t bound = 128 * 1024;  // far below the 2 MB those would leave over 1,200 reads
    EXPECT_LT(after, before + bound) << "the heap grew by " << (after - before) / 1024 << " KiB";
    EXPECT_FALSE(g_main_context_pending(nullptr)) << "work was left for a main loop of the host";
    EXPECT_EQ(warnings.messages(), std::vector<std::string>{});
    EXPECT_EQ(backend.remove(key("read")), Status::success);
}

// ---- A keyring that goes away and comes back ----

struct Restart {
    const char* name;
    void (TestSupport::PrivateKeyring::*stop)();
    void (TestSupport::PrivateKeyring::*start)();
    bool usedWhileDown;
};

class KeyringRestart : public testing::TestWithParam<Restart> {
protected:
    // Stops the keyring or its bus and starts it again, using the backend meanwhile when the case
    // says so.
    void restartUnder(SecretServiceBackend& backend) {
        const Restart& restart = GetParam();
        (keyring.*restart.stop)();
        if (restart.usedWhileDown) {
            EXPECT_EQ(backend.copyMatching(CopyQuery{key("kept"), true, MatchLimit::one, nullptr}).status,
                      Status::unavailable);
        }
        (keyring.*restart.start)();
    }

    TestSupport::PrivateKeyring keyring;  // this test's own bus and keyring
};

TEST_P(KeyringRestart, TheNextOperationReconnectsWithoutAComplaint) {
    SecretServiceBackend backend;
    ASSERT_EQ(backend.add(item("kept")), Status::success);
    const TestSupport::GLibWarnings warnings;

    restartUnder(backend);

    const CopyResult copied = backend.copyMatching(CopyQuery{key("kept"), true, MatchLimit::one, nullptr});
    ASSERT_EQ(copied.status, Status::success);
    EXPECT_EQ(std::get<Data>(*copied.value), (Data{1, 2, 3}));
    EXPECT_EQ(backend.remove(key("kept")), Status::success);
    EXPECT_EQ(warnings.messages(), std::vector<std::string>{});
}

// A connection ends with its main context and what GDBus handed to it: its "closed" signal and
// the clean-ups of the service's subscriptions, each of which holds the connection or the context.
TEST_P(KeyringRestart, TheSpentConnectionLeavesNothingBehind) {
    const int contexts = TestSupport::mainContextsAlive();
    {
        SecretServiceBackend backend;
        ASSERT_EQ(backend.add(item("kept")), Status::success);
        restartUnder(backend);
        EXPECT_EQ(backend.remove(key("kept")), Status::success);
    }
    EXPECT_TRUE(TestSupport::mainContextsFallTo(contexts))
        << TestSupport::mainContextsAlive() << " main contexts, " << contexts << " before";
    EXPECT_FALSE(g_main_context_pending(nullptr)) << "work was left for a main loop of the host";
}

using TestSupport::PrivateKeyring;

// The session bus restarts with the user's session; the keyring daemon alone may restart on it.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyringRestart,
    testing::Values(Restart{"busRestarted", &PrivateKeyring::stopBus, &PrivateKeyring::startBus, false},
                    Restart{"busUsedWhileDown", &PrivateKeyring::stopBus, &PrivateKeyring::startBus, true},
                    Restart{"daemonRestarted", &PrivateKeyring::stopKeyring, &PrivateKeyring::startKeyring, false},
                    Restart{"daemonUsedWhileDown", &PrivateKeyring::stopKeyring, &PrivateKeyring::startKeyring, true}),
    TestSupport::CaseName{});

}  // namespace
