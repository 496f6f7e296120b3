/*
 * Checks the credential store against keyring backends. The store-rules table runs one set of
 * tests over an in-memory backend and over the Secret Service backend, which first requires a
 * throwaway keyring. The failure table injects keyring errors into the memory backend and checks
 * that each becomes a credential-store failure, with the exact keyring calls and the bytes left
 * behind. Single tests pin the base query, update-versus-replace writes, biometric protection and
 * prompting, and the Face ID refusal that comes before any keyring call. The overlap table parks
 * one operation at its first keyring call through a holding backend and checks which second
 * operations may reach the keyring meanwhile.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "platform/keychain/MemoryBackend.hpp"
#include "platform/keychain/SecretServiceBackend.hpp"
#include "platform/localauth/DeviceContext.hpp"

#include "tests/client/session/FakeBiometrics.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/HoldingBackend.hpp"
#include "tests/support/ThrowawayKeyring.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace {

using Keychain::MemoryBackend;
using Keychain::Status;
using Operation = MemoryBackend::Operation;
using Bytes = std::vector<std::uint8_t>;

// Copies the characters unchanged into bytes with no terminator, so bytes("old") is three bytes.
Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

template <class Action>
void expectFailure(const ClientFailure& expected, Action action) {
    // Passes only if the action throws a ClientFailure equal to expected; a normal return is
    // recorded as a failure, and an exception of another type is not caught here and ends the
    // test.
    try {
        action();
        ADD_FAILURE() << "no failure, expected " << expected;
    } catch (const ClientFailure& failure) {
        EXPECT_EQ(failure, expected);
    }
}

// ---- The store's rules, over the memory backend and over the Secret Service alike ----

struct BackendKind {
    const char* name;
    std::function<std::shared_ptr<Keychain::Backend>()> make;
    // Set for a backend on the system keyring, which SetUp guards before building it.
    bool real;
};

class StoreRules : public testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        if (GetParam().real) {
            TestSupport::requireThrowawayKeyring();
        }
        // The factory lambdas build a new backend on each call, so memory-backend tests never
        // share items.
        backend = GetParam().make();
    }

    // A store of this machine's biometrics; the service name is this test's own.
    [[nodiscard]] KeychainCredentials store(const std::string& suffix = "") const {
        // The service name joins a fixed prefix, the running test's name and the suffix, so each
        // test and each suffix gets its own service on a shared keyring; the device factory
        // reports this machine's real biometrics, which the faceIDUnavailable test below depends
        // on.
        return KeychainCredentials(std::string("tallowmar.test.") +
                                       testing::UnitTest::GetInstance()->current_test_info()->name() + suffix,
                                   backend, std::make_shared<LocalAuth::DeviceContextFactory>());
    }

    std::shared_ptr<Keychain::Backend> backend;
};

// Removing an absent item must neither throw nor create one.
TEST_P(StoreRules, AnAccountNeverWrittenReadsAbsentAndDeletesWithoutFailure) {
    KeychainCredentials credentials = store();
    EXPECT_EQ(credentials.read("refreshToken"), std::nullopt);
    EXPECT_NO_THROW(credentials.remove("refreshToken"));
    EXPECT_EQ(credentials.read("refreshToken"), std::nullopt);
}

TEST_P(StoreRules, WritingTwiceLeavesOneItemWithTheSecondBytes) {
    KeychainCredentials credentials = store();
    // Enrolment is updated in place while the other accounts are deleted and re-added, so both
    // write paths must leave exactly the second bytes and then vanish on remove.
    for (const char* account : {"refreshToken", "enrolment", "faceID"}) {
        SCOPED_TRACE(account);
        credentials.write(bytes("first"), account, false);
        credentials.write(bytes("second"), account, false);
        EXPECT_EQ(credentials.read(account), bytes("second"));
        credentials.remove(account);
        EXPECT_EQ(credentials.read(account), std::nullopt);
    }
}

TEST_P(StoreRules, KeepsBinaryBytesExactly) {
    KeychainCredentials credentials = store();
    // Embedded NULs and high bytes must come back unaltered, and the length must survive the NULs.
    const Bytes binary{0x00, 0xFF, 0x80, 0x00, 0x0A};
    credentials.write(binary, "enclaveKey", false);
    EXPECT_EQ(credentials.read("enclaveKey"), binary);
    // An empty value still makes an item, so the read gives an empty vector and not std::nullopt.
    credentials.write({}, "faceID", false);
    EXPECT_EQ(credentials.read("faceID"), Bytes{});
}

TEST_P(StoreRules, WithoutFaceIDABiometricWriteFailsAndThePreviousItemStays) {
    KeychainCredentials credentials = store();
    credentials.write(bytes("plain token"), "refreshToken", false);
    // Checked for both an existing account and a fresh one: the refused write leaves the plain
    // item as it was and creates nothing new.
    expectFailure(ClientFailure::faceIDUnavailable, [&] { credentials.write(bytes("new"), "refreshToken", true); });
    EXPECT_EQ(credentials.read("refreshToken"), bytes("plain token"));
    expectFailure(ClientFailure::faceIDUnavailable, [&] { credentials.write(bytes("new"), "other", true); });
    EXPECT_EQ(credentials.read("other"), std::nullopt);
}

TEST_P(StoreRules, StoresOfOtherServicesNeverSeeEachOthersItems) {
    // The two services differ only by suffix; writes and removes under one must not reach the
    // other's item of the same account.
    KeychainCredentials first = store(".first");
    KeychainCredentials second = store(".second");
    first.write(bytes("one"), "refreshToken", false);
    EXPECT_EQ(second.read("refreshToken"), std::nullopt);
    second.write(bytes("two"), "refreshToken", false);
    second.remove("refreshToken");
    EXPECT_EQ(first.read("refreshToken"), bytes("one"));
}

TEST_P(StoreRules, ItemsOutliveTheStoreObject) {
    // Each store() call builds a separate object over the same backend and service, so the second
    // finds what the discarded first wrote.
    store().write(bytes("kept"), "enrolment", false);
    EXPECT_EQ(store().read("enrolment"), bytes("kept"));
}

TEST_P(StoreRules, ServesSeveralThreadsAtOnce) {
    KeychainCredentials credentials = store();
    credentials.write(bytes("record"), "enrolment", false);
    std::vector<std::future<void>> threads;
    // Eight threads each run five rounds on their own account while all reread the shared
    // enrolment item, mixing writes of different accounts with reads of another.
    for (int thread = 0; thread < 8; ++thread) {
        threads.push_back(std::async(std::launch::async, [&credentials, thread] {
            const std::string account = "account " + std::to_string(thread);
            for (int round = 0; round < 5; ++round) {
                EXPECT_EQ(credentials.read("enrolment"), bytes("record"));
                credentials.write(bytes(account + " " + std::to_string(round)), account, false);
                EXPECT_EQ(credentials.read(account), bytes(account + " " + std::to_string(round)));
            }
            credentials.remove(account);
        }));
    }
    for (auto& thread : threads) {
        // get waits for each thread and rethrows anything it threw, so a store exception fails the
        // test here.
        thread.get();
    }
    // Removed last so the real keyring keeps nothing from this test.
    credentials.remove("enrolment");
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StoreRules,
    testing::Values(
        BackendKind{"memory", [] { return std::make_shared<MemoryBackend>(); }, false},
        BackendKind{"secretService", [] { return std::make_shared<Keychain::SecretServiceBackend>(); }, true}),
    TestSupport::CaseName{});

// ---- How keyring outcomes become store outcomes (failures injected in memory) ----

class MemoryStore : public testing::Test {
protected:
    std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
    std::shared_ptr<TestSupport::FakeBiometrics> biometrics = TestSupport::FakeBiometrics::faceID();
    // Declared after backend and biometrics, so both are built before the store that takes them.
    KeychainCredentials credentials{"tallowmar.test", backend, biometrics};

    // Keeps only the operation of each recorded call, in order, dropping the keys.
    [[nodiscard]] std::vector<Operation> operations() const {
        std::vector<Operation> seen;
        for (const auto& call : backend->calls()) {
            seen.push_back(call.operation);
        }
        return seen;
    }
    [[nodiscard]] std::optional<Bytes> stored(const std::string& account) const {
        // Looked up straight in the backend rather than through the store; gives nullopt when the
        // backend holds no item.
        const auto item = backend->item("tallowmar.test", account);
        return item ? std::optional(item->data) : std::nullopt;
    }
};

struct Outcome {
    const char* name;
    const char* account;
    bool existing;  // "old" is stored before the action
    // Applied after the calls are cleared, so the setup write's calls never count.
    std::function<void(MemoryBackend&)> inject;
    std::function<void(KeychainCredentials&)> action;
    std::vector<Operation> calls;           // what reaches the keyring
    std::optional<std::string> afterwards;  // the bytes under the account then
};

class StoreFailures : public MemoryStore, public testing::WithParamInterface<Outcome> {};

TEST_P(StoreFailures, AreCredentialStoreFailures) {
    const Outcome& outcome = GetParam();
    // Seeds "old" with a plain write so the action meets an existing item.
    if (outcome.existing) {
        credentials.write(bytes("old"), outcome.account, false);
    }
    backend->clearCalls();
    outcome.inject(*backend);
    expectFailure(ClientFailure::credentialStore, [&] { outcome.action(credentials); });
    EXPECT_EQ(operations(), outcome.calls);
    backend->clearInjections();
    // No expected bytes means no item at all may remain under the account.
    EXPECT_EQ(stored(outcome.account), outcome.afterwards ? std::optional(bytes(*outcome.afterwards)) : std::nullopt);
}

auto copyAnswers(const Keychain::CopyResult& result) {
    // Makes copies for refreshToken answer with result instead of the stored item.
    return [result](MemoryBackend& backend) { backend.answerCopy("refreshToken", result); };
}
auto failing(Operation operation, const char* account, Status status) {
    // Makes operation on account fail with status; captures by value because the lambda runs after
    // this function returns.
    return [=](MemoryBackend& backend) { backend.failOperation(operation, account, status); };
}
// The value is discarded; only the throw matters.
void readToken(KeychainCredentials& store) { (void)store.read("refreshToken"); }
auto writeNew(const char* account) {
    return [account](KeychainCredentials& store) { store.write(bytes("new"), account, false); };
}

// A read whose success carries no bytes, or carries attributes instead of data, counts as a
// failure just like a locked or cancelled keyring. Enrolment writes try update first, so with no
// item the add follows it; other writes delete before adding. A failing delete stops the write
// before add, keeping "old", and a duplicateItem from add is still a credential-store failure with
// no retry, so the calls are exactly remove then add.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreFailures,
    testing::Values(Outcome{"readSuccessWithoutData",
                            "refreshToken",
                            true,
                            copyAnswers({Status::success, std::nullopt}),
                            readToken,
                            {Operation::copyMatching},
                            "old"},
                    Outcome{"readSuccessWithAttributes",
                            "refreshToken",
                            true,
                            copyAnswers({Status::success, Keychain::CopiedValue(Keychain::ItemKey{})}),
                            readToken,
                            {Operation::copyMatching},
                            "old"},
                    Outcome{"readLocked",
                            "refreshToken",
                            true,
                            failing(Operation::copyMatching, "refreshToken", Status::locked),
                            readToken,
                            {Operation::copyMatching},
                            "old"},
                    Outcome{"readPromptCancelled",
                            "refreshToken",
                            true,
                            failing(Operation::copyMatching, "refreshToken", Status::userCancelled),
                            readToken,
                            {Operation::copyMatching},
                            "old"},
                    Outcome{"readOfMissingItemInLockedKeyring",
                            "refreshToken",
                            false,
                            failing(Operation::copyMatching, "refreshToken", Status::locked),
                            readToken,
                            {Operation::copyMatching},
                            std::nullopt},
                    Outcome{"deleteFails",
                            "refreshToken",
                            true,
                            failing(Operation::remove, "refreshToken", Status::unavailable),
                            [](KeychainCredentials& store) { store.remove("refreshToken"); },
                            {Operation::remove},
                            "old"},
                    Outcome{"enrolmentUpdateFails",
                            "enrolment",
                            true,
                            failing(Operation::update, "enrolment", Status::locked),
                            writeNew("enrolment"),
                            {Operation::update},
                            "old"},
                    Outcome{"enrolmentAddFails",
                            "enrolment",
                            false,
                            failing(Operation::add, "enrolment", Status::failed),
                            writeNew("enrolment"),
                            {Operation::update, Operation::add},
                            std::nullopt},
                    Outcome{"oldItemDeleteFails",
                            "refreshToken",
                            true,
                            failing(Operation::remove, "refreshToken", Status::failed),
                            writeNew("refreshToken"),
                            {Operation::remove},
                            "old"},
                    // The old item is already gone when the add fails: nothing remains under the account.
                    Outcome{"addFailsAfterDelete",
                            "refreshToken",
                            true,
                            failing(Operation::add, "refreshToken", Status::failed),
                            writeNew("refreshToken"),
                            {Operation::remove, Operation::add},
                            std::nullopt},
                    Outcome{"addFindsDuplicate",
                            "faceID",
                            false,
                            failing(Operation::add, "faceID", Status::duplicateItem),
                            writeNew("faceID"),
                            {Operation::remove, Operation::add},
                            std::nullopt}),
    TestSupport::CaseName{});

// The fourth key field stays false, and every call, from the write's remove and add to the read's
// copy and the final remove, compares equal to this same key.
TEST_F(MemoryStore, EveryOperationStartsFromTheFourBaseAttributes) {
    const Keychain::ItemKey base{Keychain::ItemClass::genericPassword, "tallowmar.test", "refreshToken", false};
    EXPECT_EQ(credentials.baseQuery("refreshToken"), base);
    credentials.write(bytes("t"), "refreshToken", false);
    (void)credentials.read("refreshToken");
    credentials.remove("refreshToken");
    const std::vector<MemoryBackend::Call> expected{
        {Operation::remove, base}, {Operation::add, base}, {Operation::copyMatching, base}, {Operation::remove, base}};
    EXPECT_EQ(backend->calls(), expected);
}

TEST_F(MemoryStore, EnrolmentIsUpdatedInPlaceAndOtherAccountsReplaced) {
    credentials.write(bytes("record"), "enrolment", false);
    // The first enrolment write finds nothing to update and falls back to add; the second updates
    // only.
    EXPECT_EQ(operations(), (std::vector{Operation::update, Operation::add}));
    backend->clearCalls();
    credentials.write(bytes("record 2"), "enrolment", false);
    EXPECT_EQ(operations(), std::vector{Operation::update});
    EXPECT_EQ(stored("enrolment"), bytes("record 2"));
    backend->clearCalls();
    credentials.write(bytes("token"), "refreshToken", false);
    credentials.write(bytes("token 2"), "refreshToken", false);
    // Each refreshToken write deletes and re-adds, so two writes make four calls.
    EXPECT_EQ(operations(), (std::vector{Operation::remove, Operation::add, Operation::remove, Operation::add}));
    EXPECT_EQ(stored("refreshToken"), bytes("token 2"));
    // "Enrolment" is another account than "enrolment".
    backend->clearCalls();
    credentials.write(bytes("x"), "Enrolment", false);
    EXPECT_EQ(operations(), (std::vector{Operation::remove, Operation::add}));
}

TEST_F(MemoryStore, FaceIDChoiceSetsTheProtectionOfEachNewItem) {
    // Built with the same accessibility as the plain protection, so the two differ only by the
    // access control.
    const auto guarded = Keychain::AccessControl::create(Keychain::Accessibility::whenUnlockedThisDeviceOnly, 8);
    const Keychain::Protection plain = Keychain::Accessibility::whenUnlockedThisDeviceOnly;
    credentials.write(bytes("t1"), "refreshToken", false);
    EXPECT_EQ(backend->item("tallowmar.test", "refreshToken")->protection, plain);
    credentials.write(bytes("t2"), "refreshToken", true);
    EXPECT_EQ(backend->item("tallowmar.test", "refreshToken")->protection, Keychain::Protection(*guarded));
    // A plain write after a guarded one drops the guard, since a replacing write deletes the item
    // and adds a new one.
    credentials.write(bytes("t3"), "refreshToken", false);
    EXPECT_EQ(backend->item("tallowmar.test", "refreshToken")->protection, plain);
    // The enrolment record keeps the protection it was first written with.
    credentials.write(bytes("r1"), "enrolment", true);
    credentials.write(bytes("r2"), "enrolment", false);
    EXPECT_EQ(backend->item("tallowmar.test", "enrolment")->protection, Keychain::Protection(*guarded));
    // Only the bytes change on the in-place update.
    EXPECT_EQ(stored("enrolment"), bytes("r2"));
}

TEST_F(MemoryStore, AGuardedReadPromptsWithTheReasonAndARefusalIsAFailure) {
    credentials.write(bytes("token"), "refreshToken", true);
    std::vector<std::string> reasons;
    bool pass = false;
    // Stands in for the system prompt: it records each reason and allows the read only when pass
    // is set.
    backend->setBiometricPrompt([&](const std::string& reason) {
        reasons.push_back(reason);
        return pass;
    });
    // The refused prompt surfaces as a credential-store failure, not as an absent item.
    expectFailure(ClientFailure::credentialStore, [&] { (void)credentials.read("refreshToken"); });
    pass = true;
    EXPECT_EQ(credentials.read("refreshToken"), bytes("token"));
    // Each guarded read prompted once, both with the same reason text.
    EXPECT_EQ(reasons, (std::vector<std::string>{"Unlock your Tallowmar session", "Unlock your Tallowmar session"}));
    // An unguarded item prompts for nothing.
    credentials.write(bytes("yes"), "faceID", false);
    EXPECT_EQ(credentials.read("faceID"), bytes("yes"));
    EXPECT_EQ(reasons.size(), 2U);
}

struct Biometrics {
    const char* name;
    bool canEvaluate;
    LocalAuth::BiometryType type;
};

class FaceIDRefusal : public testing::TestWithParam<Biometrics> {};

// Each case lacks Face ID in one way, either biometrics not evaluable or another biometry type,
// and the refusal must come before any keyring call.
TEST_P(FaceIDRefusal, ComesBeforeAnyKeyringCall) {
    const auto backend = std::make_shared<MemoryBackend>();
    KeychainCredentials credentials(
        "tallowmar.test", backend,
        std::make_shared<TestSupport::FakeBiometrics>(GetParam().canEvaluate, GetParam().type));
    // Asking beforehand gives the write's answer without touching the keyring.
    EXPECT_FALSE(credentials.canRequireBiometry());
    // Creating the store and asking must not reach the backend.
    EXPECT_TRUE(backend->calls().empty());
    for (const char* account : {"refreshToken", "enrolment"}) {
        SCOPED_TRACE(account);
        // Covers both the replacing path and enrolment's update-in-place path; the old item is
        // seeded plainly, then the calls are cleared so only the refused write is judged.
        credentials.write(bytes("old"), account, false);
        backend->clearCalls();
        expectFailure(ClientFailure::faceIDUnavailable, [&] { credentials.write(bytes("new"), account, true); });
        EXPECT_TRUE(backend->calls().empty());
        EXPECT_EQ(credentials.read(account), bytes("old"));
    }
}

// MemoryStore's default, evaluable Face ID, is the one passing combination; each case here spoils
// exactly one of its two settings.
INSTANTIATE_TEST_SUITE_P(Table, FaceIDRefusal,
                         testing::Values(Biometrics{"notEvaluable", false, LocalAuth::BiometryType::faceID},
                                         Biometrics{"touchID", true, LocalAuth::BiometryType::touchID},
                                         Biometrics{"opticID", true, LocalAuth::BiometryType::opticID},
                                         Biometrics{"noBiometry", true, LocalAuth::BiometryType::none}),
                         TestSupport::CaseName{});

TEST_F(MemoryStore, WithFaceIDTheQuestionAgreesWithTheWriteAndTouchesNoItem) {
    // Answers yes without any keyring call, and the guarded write that follows succeeds.
    EXPECT_TRUE(credentials.canRequireBiometry());
    EXPECT_TRUE(backend->calls().empty());
    EXPECT_NO_THROW(credentials.write(bytes("t"), "refreshToken", true));
}

TEST_F(MemoryStore, EachReadUsesAFreshContext) {
    (void)credentials.read("a");
    (void)credentials.read("a");
    // The factory is asked once per read even for an account never written, so no context is
    // reused between reads.
    EXPECT_EQ(biometrics->contextsMade(), 2);
}

// ---- Which operations wait for each other ----

struct Overlap {
    const char* name;
    std::function<void(KeychainCredentials&)> first;  // on "refreshToken", held at its first keyring call
    // The keyring call of first that the holding backend parks.
    Operation firstCall;
    std::function<void(KeychainCredentials&)> second;  // started while the first is held
    // The call whose arrival on secondAccount shows the second operation reached the keyring.
    Operation secondCall;
    const char* secondAccount;
    bool alongside;  // whether the second reaches the keyring before the first has ended
};

class Overlaps : public testing::TestWithParam<Overlap> {
protected:
    std::shared_ptr<MemoryBackend> memory = std::make_shared<MemoryBackend>();
    std::shared_ptr<TestSupport::HoldingBackend> keyring = std::make_shared<TestSupport::HoldingBackend>(memory);
    // The store talks to the holding backend, which is built over memory and parks a call only
    // when told to hold it.
    KeychainCredentials credentials{"tallowmar.test", keyring, TestSupport::FakeBiometrics::faceID()};
};

TEST_P(Overlaps, OnlyOperationsThatConflictWaitForEachOther) {
    const Overlap& overlap = GetParam();
    // Seeds both accounts so the reads and deletes below find items to act on.
    credentials.write(bytes("old"), "refreshToken", false);
    credentials.write(bytes("old"), "faceID", false);
    // Counts from here, since the seeding writes have already reached the keyring.
    const std::size_t firstBefore = keyring->arrivals(overlap.firstCall, "refreshToken");
    // Held before first starts, so its call cannot slip past.
    keyring->hold(overlap.firstCall, "refreshToken");
    auto first = std::async(std::launch::async, [&] { overlap.first(credentials); });
    // Waits until first is parked inside the keyring; only then does second start.
    ASSERT_TRUE(keyring->waitForArrivals(overlap.firstCall, "refreshToken", firstBefore + 1));

    // Likewise counts the second call's earlier arrivals.
    const std::size_t secondBefore = keyring->arrivals(overlap.secondCall, overlap.secondAccount);
    auto second = std::async(std::launch::async, [&] { overlap.second(credentials); });
    if (overlap.alongside) {
        EXPECT_TRUE(keyring->waitForArrivals(overlap.secondCall, overlap.secondAccount, secondBefore + 1));
    } else {
        // What must not happen cannot be awaited: the second gets a while to reach the keyring.
        EXPECT_FALSE(keyring->waitForArrivals(overlap.secondCall, overlap.secondAccount, secondBefore + 1,
                                              std::chrono::milliseconds(200)));
    }
    keyring->release(overlap.firstCall, "refreshToken");
    // Releasing lets first finish; each get rethrows anything its operation threw.
    first.get();
    second.get();
    // The most calls inside the keyring at one moment: two only if second ran while first was
    // held, since the seeding writes ran one after the other.
    EXPECT_EQ(keyring->mostInsideAtOnce(), overlap.alongside ? 2U : 1U);
}

void readFaceID(KeychainCredentials& store) { (void)store.read("faceID"); }
void deleteToken(KeychainCredentials& store) { store.remove("refreshToken"); }

// Reads share with reads, and operations on different accounts run side by side; on the same
// account any write or delete excludes every other operation, in whichever order they start.
INSTANTIATE_TEST_SUITE_P(
    Table, Overlaps,
    testing::Values(Overlap{"twoReads", readToken, Operation::copyMatching, readToken, Operation::copyMatching,
                            "refreshToken", true},
                    Overlap{"aWriteAndAReadOfAnotherAccount", writeNew("refreshToken"), Operation::remove, readFaceID,
                            Operation::copyMatching, "faceID", true},
                    Overlap{"writesOfTwoAccounts", writeNew("refreshToken"), Operation::remove, writeNew("faceID"),
                            Operation::remove, "faceID", true},
                    Overlap{"twoWrites", writeNew("refreshToken"), Operation::remove, writeNew("refreshToken"),
                            Operation::remove, "refreshToken", false},
                    // A read between the write's delete and its add would find no item.
                    Overlap{"aWriteAndARead", writeNew("refreshToken"), Operation::remove, readToken,
                            Operation::copyMatching, "refreshToken", false},
                    Overlap{"aWriteAndADelete", writeNew("refreshToken"), Operation::remove, deleteToken,
                            Operation::remove, "refreshToken", false},
                    Overlap{"aReadAndAWrite", readToken, Operation::copyMatching, writeNew("refreshToken"),
                            Operation::remove, "refreshToken", false},
                    // A read during a delete would find the item or not as the keyring's timing has it.
                    Overlap{"aDeleteAndARead", deleteToken, Operation::remove, readToken, Operation::copyMatching,
                            "refreshToken", false},
                    Overlap{"aReadAndADelete", readToken, Operation::copyMatching, deleteToken, Operation::remove,
                            "refreshToken", false}),
    TestSupport::CaseName{});

}  // namespace
