/*
 * Checks that secrets stay inside the keyring. The first test writes an enrolment record, a
 * refresh token and a device key into a throwaway keyring, then searches every file below its root
 * for those values, the key scalar's base64url form and the run's random tag. The table-driven
 * test makes storage and decoding fail while a marked secret is in play, and requires that no
 * failure text contains it. Failures are provoked by corrupt items in an in-memory backend or by
 * injected backend errors.
 */
#include "client/session/ClientFailure.hpp"
#include "client/session/DeviceKeys.hpp"
#include "client/session/KeychainCredentials.hpp"
#include "client/session/StoredCredentials.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/keychain/MemoryBackend.hpp"

#include "tests/client/session/FakeBiometrics.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/ThrowawayKeyring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

// Secrets (gateway secret, refresh token, key material) stay inside the keyring: not on disk in
// the clear and not in any failure text.
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Reads every regular file below root into a map from path to contents. Directories it may not
// enter are skipped rather than ending the walk.
std::map<fs::path, std::string> filesBelow(const fs::path& root) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

TEST(SecretsAtRest, StayEncryptedInTheKeyringFiles) {
    TestSupport::requireThrowawayKeyring();
    // The keyring directory comes from the environment, after requireThrowawayKeyring has run.
    const fs::path root = std::getenv("TALLOWMAR_TEST_KEYRING");
    const auto before = filesBelow(root);

    // A random tag makes every secret unique to this run, so a match in the files cannot come from
    // an earlier run. The tag also appears in the service name, which is why it is searched for as
    // well.
    const std::string tag = Crypto::randomUUIDString();
    const std::string gatewaySecret = "gateway-secret-" + tag;
    const std::string refreshToken = "refresh-token-" + tag;
    KeychainCredentials credentials("tallowmar.test.atRest." + tag);
    credentials.write(EnrolmentRecord{"device-" + tag, "client-" + tag, gatewaySecret}.encodedJSON(), "enrolment",
                      false);
    credentials.write(bytes(refreshToken), "refreshToken", false);
    (void)DeviceKeys::load(credentials);
    // The key material is read back as the "enclaveKey" item that DeviceKeys::load is expected to
    // have stored.
    const auto envelope = credentials.read("enclaveKey");
    ASSERT_TRUE(envelope);
    // The private scalar follows the 5-byte envelope head.
    const std::string scalar(envelope->begin() + 5, envelope->begin() + 37);

    const auto after = filesBelow(root);
    // If no file changed, the searches below would pass without having proved anything.
    EXPECT_NE(after, before) << "the keyring wrote nothing below " << root;
    for (const auto& [path, content] : after) {
        SCOPED_TRACE(path.string());
        for (const std::string& secret : {gatewaySecret, refreshToken, scalar, Crypto::base64url(bytes(scalar))}) {
            EXPECT_EQ(content.find(secret), std::string::npos);
        }
        EXPECT_EQ(content.find(tag), std::string::npos);
    }
}

// The fixed "hunter2" prefix is searched for in failure texts, and a random suffix keeps the whole
// secret unique to the run.
const std::string secretText = "hunter2-" + Crypto::randomUUIDString();

struct Failing {
    const char* name;
    std::function<void()> action;
};

class FailureTexts : public testing::TestWithParam<Failing> {};

// Only std::exception is caught, so a throw of any other type escapes and fails the test.
TEST_P(FailureTexts, NeverCarryTheSecret) {
    try {
        GetParam().action();
        FAIL() << "no failure";
    } catch (const std::exception& failure) {
        const std::string text = failure.what();
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        EXPECT_EQ(text.find(Crypto::base64url(bytes(secretText))), std::string::npos) << text;
    }
}

// A store holding the given items.
std::shared_ptr<KeychainCredentials> storeWith(const std::vector<std::pair<const char*, Bytes>>& items,
                                               const std::function<void(Keychain::MemoryBackend&)>& inject = nullptr) {
    // The store is seeded through its normal write path first. inject runs afterwards so that
    // injected failures affect only the operations the case performs later.
    auto backend = std::make_shared<Keychain::MemoryBackend>();
    auto store =
        std::make_shared<KeychainCredentials>("tallowmar.test", backend, TestSupport::FakeBiometrics::faceID());
    for (const auto& [account, data] : items) {
        store->write(data, account, false);
    }
    if (inject) {
        inject(*backend);
    }
    return store;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureTexts,
    testing::Values(
        Failing{"recordWithSecretInWrongPlace",
                [] {
                    (void)EnrolmentRecord::decodedJSON(
                        bytes(R"({"deviceID":")" + secretText + R"(","serviceClientID":5})"));
                }},
        Failing{"recordCutShort",
                [] { (void)EnrolmentRecord::decodedJSON(bytes(R"({"serviceSecret":")" + secretText)); }},
        Failing{"recordSecretNotUTF8",
                [] {
                    (void)EnrolmentRecord{"d", "c", secretText + "\xFF"}.encodedJSON();
                }},
        Failing{
            "loadOfBrokenRecord",
            [] {
                (void)loadEnrolment(*storeWith({{"enrolment", bytes(R"({"serviceSecret":")" + secretText + "\"}")}}));
            }},
        Failing{"tokenNotUTF8",
                [] {
                    (void)readSecret(*storeWith({{"refreshToken", bytes(secretText + "\xC0")}}), "refreshToken");
                }},
        Failing{"corruptStoredKey",
                [] {
                    (void)DeviceKeys::load(*storeWith({{"enclaveKey", bytes(secretText)}}));
                }},
        Failing{"failedWrite",
                [] {
                    auto store = storeWith({}, [](Keychain::MemoryBackend& backend) {
                        // The backend's add for "refreshToken" is made to fail, so the write below
                        // throws while holding the secret.
                        backend.failOperation(Keychain::MemoryBackend::Operation::add, "refreshToken",
                                              Keychain::Status::failed);
                    });
                    store->write(bytes(secretText), "refreshToken", false);
                }}),
    TestSupport::CaseName{});

}  // namespace
