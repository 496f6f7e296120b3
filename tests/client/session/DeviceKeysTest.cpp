/*
 * Tests how DeviceKeys::load obtains the device signing key from a credential store. A first load
 * looks for syntheticKey and enclaveKey items, then creates a key through the key factory and
 * stores its data. Later loads restore that stored data. A memory backend records every keychain
 * call and a counting fake factory records key creation, so a failure table can check the error
 * and that a stored key is never changed or replaced. The last part uses the system keyring,
 * reloading through new store objects and through child processes started from this same program.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/DeviceKeys.hpp"
#include "client/session/EnclaveSigningKey.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/enclave/KeyError.hpp"
#include "platform/enclave/SoftwareKeyFactory.hpp"
#include "platform/keychain/MemoryBackend.hpp"

#include "tests/client/session/FakeBiometrics.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/ThrowawayKeyring.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

// Passed to posix_spawn so the child gets this process's environment, including the service
// variable set just before the spawn.
extern char** environ;

namespace {

using Keychain::MemoryBackend;
using Operation = MemoryBackend::Operation;
using Bytes = std::vector<std::uint8_t>;

// The device's own key facility, with the answers a test needs and a count of what it was asked.
class FakeKeyFactory final : public Enclave::KeyFactory {
public:
    bool available = true;
    bool failCreation = false;
    // These counters and records are mutable because the factory methods are const, and the tests
    // read them after a load.
    mutable int created = 0;
    mutable int restored = 0;
    mutable std::optional<Keychain::AccessControl> accessControl;
    mutable bool compact = false;

    [[nodiscard]] bool isAvailable() const override { return available; }
    [[nodiscard]] Enclave::P256SigningKey createKey(bool compactRepresentable,
                                                    const Keychain::AccessControl& control) const override {
        ++created;
        compact = compactRepresentable;
        accessControl = control;
        if (failCreation) {
            throw Enclave::KeyError(Enclave::KeyError::Kind::creationFailed);
        }
        // Creation and restoration both go to the software factory, so restoreKey accepts the data
        // that createKey's keys produce.
        return real.createKey(compactRepresentable, control);
    }
    [[nodiscard]] Enclave::P256SigningKey restoreKey(std::span<const std::uint8_t> data) const override {
        ++restored;
        return real.restoreKey(data);
    }

private:
    Enclave::SoftwareKeyFactory real;
};

class DeviceKeysLoad : public testing::Test {
protected:
    // Every fixture gets a fresh memory backend, and any store built over it sees what another
    // store wrote.
    std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
    KeychainCredentials credentials{"tallowmar.test", backend, TestSupport::FakeBiometrics::faceID()};
    FakeKeyFactory keys;

    // Each pair becomes a call carrying the base query the credentials build for that account, in
    // a form comparable with backend->calls().
    [[nodiscard]] std::vector<MemoryBackend::Call> calls(
        std::initializer_list<std::pair<Operation, const char*>> list) const {
        std::vector<MemoryBackend::Call> expected;
        for (const auto& [operation, account] : list) {
            expected.push_back({operation, credentials.baseQuery(account)});
        }
        return expected;
    }
    [[nodiscard]] std::optional<Bytes> stored(const char* account) const {
        const auto item = backend->item("tallowmar.test", account);
        return item ? std::optional(item->data) : std::nullopt;
    }
};

TEST_F(DeviceKeysLoad, CreatesAndStoresTheKeyOnceThenRestoresTheSameKey) {
    const auto first = DeviceKeys::load(credentials, keys);
    // The first load reads syntheticKey, then enclaveKey, finds neither, and removes under
    // enclaveKey before adding the new item.
    EXPECT_EQ(backend->calls(), calls({{Operation::copyMatching, "syntheticKey"},
                                       {Operation::copyMatching, "enclaveKey"},
                                       {Operation::remove, "enclaveKey"},
                                       {Operation::add, "enclaveKey"}}));
    EXPECT_EQ(keys.created, 1);
    EXPECT_TRUE(keys.compact);
    EXPECT_EQ(keys.accessControl->protection(), Keychain::Accessibility::whenUnlockedThisDeviceOnly);
    EXPECT_EQ(keys.accessControl->flags(), 0x40000000U);
    const auto item = backend->item("tallowmar.test", "enclaveKey");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->protection, Keychain::Protection(Keychain::Accessibility::whenUnlockedThisDeviceOnly));
    // The stored bytes are the key's data representation, which is what restoreKey is later
    // handed.
    EXPECT_EQ(item->data, dynamic_cast<const EnclaveSigningKey&>(*first).signer.dataRepresentation());

    backend->clearCalls();
    // A new store object over the same backend shows that the second key comes from the stored
    // item, not from state held by the first object.
    KeychainCredentials later("tallowmar.test", backend, TestSupport::FakeBiometrics::faceID());
    const auto second = DeviceKeys::load(later, keys);
    EXPECT_EQ(backend->calls(),
              calls({{Operation::copyMatching, "syntheticKey"}, {Operation::copyMatching, "enclaveKey"}}));
    EXPECT_EQ(second->publicKey(), first->publicKey());
    EXPECT_EQ(keys.created, 1);
    // The second load restores once and creates nothing, so created stays at 1.
    EXPECT_EQ(keys.restored, 1);
}

// What a failed load leaves behind, and what it fails with.
struct LoadFailure {
    const char* name;
    // Runs before the loads to store items, inject backend failures or switch the fake factory.
    std::function<void(MemoryBackend&, KeychainCredentials&, FakeKeyFactory&)> prepare;
    std::function<void(const std::exception_ptr&)> expectFailure;
    std::optional<Bytes> enclaveKeyAfterwards;  // the item under "enclaveKey" afterwards
    // Keys the factory is asked to create in one load attempt.
    int keysCreated;
};

class DeviceKeysLoadFails : public DeviceKeysLoad, public testing::WithParamInterface<LoadFailure> {};

// Each case loads twice, so created is compared with twice the per-attempt count. No call may
// update an item, and a case that creates no key may not add or remove one either.
TEST_P(DeviceKeysLoadFails, AndLeavesTheStoreAsItWas) {
    const LoadFailure& failure = GetParam();
    failure.prepare(*backend, credentials, keys);
    backend->clearCalls();
    // A stored key that cannot be restored fails the same way every time and is never replaced.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::exception_ptr thrown;
        try {
            (void)DeviceKeys::load(credentials, keys);
        } catch (...) {
            thrown = std::current_exception();
        }
        ASSERT_TRUE(thrown) << "loaded";
        failure.expectFailure(thrown);
    }
    // Injected failures are cleared first, so stored() can read the item the loads left.
    backend->clearInjections();
    EXPECT_EQ(stored("enclaveKey"), failure.enclaveKeyAfterwards);
    EXPECT_EQ(keys.created, 2 * failure.keysCreated);
    for (const auto& call : backend->calls()) {
        EXPECT_NE(call.operation, Operation::update);
        if (!failure.keysCreated) {
            EXPECT_NE(call.operation, Operation::add);
            EXPECT_NE(call.operation, Operation::remove);
        }
    }
}

// Builds a checker that rethrows the captured exception and accepts only a ClientFailure equal to
// expected.
auto failsWith(const ClientFailure& expected) {
    return [expected](const std::exception_ptr& thrown) {
        try {
            std::rethrow_exception(thrown);
        } catch (const ClientFailure& failure) {
            EXPECT_EQ(failure, expected);
        } catch (...) {
            ADD_FAILURE() << "not a ClientFailure";
        }
    };
}
auto failsWithKeyError(Enclave::KeyError::Kind kind) {
    return [kind](const std::exception_ptr& thrown) {
        try {
            std::rethrow_exception(thrown);
        } catch (const Enclave::KeyError& error) {
            EXPECT_EQ(error.kind(), kind);
        } catch (...) {
            ADD_FAILURE() << "not the key facility's error";
        }
    };
}

// validKey comes from a separate generate call, so the factory never created it yet it still
// restores. corruptKey is the same data without its last byte.
const Bytes validKey = Enclave::P256SigningKey::generate(true).dataRepresentation();
const Bytes corruptKey(validKey.begin(), validKey.end() - 1);

// The items are written straight through the credential store during prepare, before the fixture
// clears the recorded calls.
auto storing(const std::vector<std::pair<const char*, Bytes>>& items) {
    return [items](MemoryBackend&, KeychainCredentials& store, FakeKeyFactory&) {
        for (const auto& [account, data] : items) {
            store.write(data, account, false);
        }
    };
}

// Any syntheticKey item, even an empty one, fails the load with secureEnclaveUnavailable, even
// beside a valid enclaveKey. Corrupt or empty stored keys fail in restore with
// invalidDataRepresentation and stay in place. Unreadable items fail with credentialStore.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceKeysLoadFails,
    testing::Values(
        LoadFailure{"syntheticKeyBesideAValidKey", storing({{"syntheticKey", {}}, {"enclaveKey", validKey}}),
                    failsWith(ClientFailure::secureEnclaveUnavailable), validKey, 0},
        LoadFailure{"syntheticKeyAlone", storing({{"syntheticKey", {'x'}}}),
                    failsWith(ClientFailure::secureEnclaveUnavailable), std::nullopt, 0},
        LoadFailure{"noKeyHardware",
                    [](MemoryBackend&, KeychainCredentials&, FakeKeyFactory& keys) { keys.available = false; },
                    failsWith(ClientFailure::secureEnclaveUnavailable), std::nullopt, 0},
        LoadFailure{"corruptStoredKey", storing({{"enclaveKey", corruptKey}}),
                    failsWithKeyError(Enclave::KeyError::Kind::invalidDataRepresentation), corruptKey, 0},
        LoadFailure{"emptyStoredKey", storing({{"enclaveKey", {}}}),
                    failsWithKeyError(Enclave::KeyError::Kind::invalidDataRepresentation), Bytes{}, 0},
        LoadFailure{"syntheticKeyUnreadable",
                    [](MemoryBackend& backend, KeychainCredentials& store, FakeKeyFactory&) {
                        store.write(validKey, "enclaveKey", false);
                        backend.failOperation(Operation::copyMatching, "syntheticKey", Keychain::Status::locked);
                    },
                    failsWith(ClientFailure::credentialStore), validKey, 0},
        LoadFailure{"enclaveKeyUnreadable",
                    [](MemoryBackend& backend, KeychainCredentials&, FakeKeyFactory&) {
                        backend.failOperation(Operation::copyMatching, "enclaveKey", Keychain::Status::failed);
                    },
                    failsWith(ClientFailure::credentialStore), std::nullopt, 0},
        LoadFailure{"keyCreationFails",
                    [](MemoryBackend&, KeychainCredentials&, FakeKeyFactory& keys) { keys.failCreation = true; },
                    failsWithKeyError(Enclave::KeyError::Kind::creationFailed), std::nullopt, 1},
        // The new key is dropped: no item remains, and the next load makes another key.
        LoadFailure{"storingTheNewKeyFails",
                    [](MemoryBackend& backend, KeychainCredentials&, FakeKeyFactory&) {
                        backend.failOperation(Operation::add, "enclaveKey", Keychain::Status::failed);
                    },
                    failsWith(ClientFailure::credentialStore), std::nullopt, 1}),
    TestSupport::CaseName{});

// ---- Over the system keyring, across store objects and processes ----

constexpr const char* serviceVariable = "TALLOWMAR_TEST_KEY_SERVICE";

// The X9.63 public key bytes are written as base64url, so keys from different objects and
// processes compare as text.
std::string publicKeyText(const DeviceSigningKey& key) {
    return Crypto::base64url(key.publicKey().x963Representation());
}

// Runs this test program again, alone with the child test below, and returns what it printed.
std::string publicKeyFromAnotherProcess(const std::string& service) {
    int output[2];
    if (pipe(output) != 0) {
        return "no pipe";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end. The read end is closed in the
    // child, so only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=DeviceKeyInAnotherProcess.DISABLED_PrintsItsPublicKey";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* arguments[] = {program.data(), filter.data(), disabled.data(), nullptr};
    // The service reaches the child only through this variable, which is set just for the spawn
    // and removed right after.
    setenv(serviceVariable, service.c_str(), 1);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
    unsetenv(serviceVariable);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read reaches end of file once the child exits.
    close(output[1]);
    std::string printed;
    char buffer[512];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    close(output[0]);
    int status = 0;
    // A failed spawn, failed wait, abnormal end or non-zero exit returns diagnostic text instead
    // of a key, which then fails the caller's comparison.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child failed: " + printed;
    }
    const auto marker = printed.find("public key: ");
    if (marker == std::string::npos) {
        return "no key printed: " + printed;
    }
    // 12 is the length of "public key: ", and the key runs from there to the end of that line.
    return printed.substr(marker + 12, printed.find('\n', marker) - marker - 12);
}

// The DISABLED_ prefix keeps this out of ordinary runs. It runs only in the child, selected by the
// filter and the also-run-disabled flag.
TEST(DeviceKeyInAnotherProcess, DISABLED_PrintsItsPublicKey) {
    const char* service = std::getenv(serviceVariable);
    ASSERT_NE(service, nullptr);
    KeychainCredentials credentials(service);
    std::printf("public key: %s\n", publicKeyText(*DeviceKeys::load(credentials)).c_str());
}

TEST(DeviceKeyInTheKeyring, PersistsAcrossStoreObjectsAndProcesses) {
    TestSupport::requireThrowawayKeyring();
    // A random UUID in the service name means each run starts with no enclaveKey item, as the next
    // assertion checks.
    const std::string service = "tallowmar.test." + Crypto::randomUUIDString();
    KeychainCredentials credentials(service);
    ASSERT_EQ(credentials.read("enclaveKey"), std::nullopt);
    const std::string created = publicKeyText(*DeviceKeys::load(credentials));
    ASSERT_TRUE(credentials.read("enclaveKey"));

    KeychainCredentials again(service);
    EXPECT_EQ(publicKeyText(*DeviceKeys::load(again)), created);
    // Each child is a fresh process that must restore the stored key rather than create another;
    // two runs show the second restore finds the same item.
    EXPECT_EQ(publicKeyFromAnotherProcess(service), created);
    EXPECT_EQ(publicKeyFromAnotherProcess(service), created);

    // Another server's service name gets a key of its own.
    KeychainCredentials other(service + ".other");
    EXPECT_NE(publicKeyText(*DeviceKeys::load(other)), created);
}

}  // namespace
