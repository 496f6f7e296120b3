/*
 * Tests the software P-256 signing key, checking its signatures with OpenSSL's own verifier rather
 * than the key's code. Its signatures must verify with its own public key, and its stored form
 * must restore the same key and refuse each kind of damage. Keys made with the compact flag must
 * have the smaller of the two possible Y coordinates, and signing must work from many threads at
 * once. The last test checks that the software key factory makes and restores plain signing keys
 * but throws for an access control that asks for biometrics.
 */
#include "platform/enclave/KeyError.hpp"
#include "platform/enclave/P256SigningKey.hpp"
#include "platform/enclave/SoftwareKeyFactory.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Enclave::KeyError;
using Enclave::P256SigningKey;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

// OpenSSL's own verification of a raw ES256 signature against an X9.63 public key.
bool verifies(const Enclave::P256PublicKey& publicKey, std::span<const std::uint8_t> data,
              const P256SigningKey::Signature& raw) {
    // The public key arrives as an uncompressed X9.63 point: 0x04, then X and Y of 32 bytes each.
    const auto& point = publicKey.x963Representation();
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(build, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
    OSSL_PARAM_BLD_push_octet_string(build, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size());
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
    // Builds an EC public key from the curve name and the point; a failed build leaves key null,
    // which makes the result false.
    EVP_PKEY_CTX* keyContext = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_fromdata_init(keyContext);
    EVP_PKEY_fromdata(keyContext, &key, EVP_PKEY_PUBLIC_KEY, params);

    // The raw signature is r then s, 32 bytes each. OpenSSL verifies the DER form, so both halves
    // become numbers and are re-encoded.
    ECDSA_SIG* signature = ECDSA_SIG_new();
    ECDSA_SIG_set0(signature, BN_bin2bn(raw.data(), 32, nullptr), BN_bin2bn(raw.data() + 32, 32, nullptr));
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(signature, &der);

    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    // EVP_DigestVerify hashes the data with SHA-256 itself, so the data is passed unhashed.
    const bool good = key != nullptr && EVP_DigestVerifyInit(digest, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                      EVP_DigestVerify(digest, der, static_cast<std::size_t>(derLength), data.data(), data.size()) == 1;
    // Frees everything built above, in reverse order, whatever the result.
    EVP_MD_CTX_free(digest);
    OPENSSL_free(der);
    ECDSA_SIG_free(signature);
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(keyContext);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    return good;
}

TEST(P256SigningKey, SignaturesVerifyWithItsPublicKey) {
    const P256SigningKey key = P256SigningKey::generate(false);
    const auto& point = key.publicKey().x963Representation();
    // 0x04 marks an uncompressed point.
    EXPECT_EQ(point[0], 0x04);
    // The inputs are empty, one byte, a short text and 4096 bytes. Each signature must also fail
    // for the same data with one zero byte appended.
    for (const Bytes& data : {Bytes{}, bytes("a"), bytes("header.claims"), Bytes(4096, 0xA5)}) {
        SCOPED_TRACE(data.size());
        const auto signature = key.signature(data);
        EXPECT_TRUE(verifies(key.publicKey(), data, signature));
        Bytes altered = data;
        altered.push_back(0);
        EXPECT_FALSE(verifies(key.publicKey(), altered, signature));
    }
}

TEST(P256SigningKey, DataRepresentationRestoresTheSameKey) {
    const P256SigningKey original = P256SigningKey::generate(true);
    // Restoring must give the same public key and serialise back to identical bytes. A signature
    // from the restored key must verify under the original key's public key.
    const Bytes stored = original.dataRepresentation();
    const P256SigningKey restored = P256SigningKey::fromDataRepresentation(stored);
    EXPECT_EQ(restored.publicKey(), original.publicKey());
    EXPECT_EQ(restored.dataRepresentation(), stored);
    const Bytes data = bytes("signed after a restart");
    EXPECT_TRUE(verifies(original.publicKey(), data, restored.signature(data)));
}

TEST(P256SigningKey, CompactRepresentableKeysHaveTheSmallerY) {
    const std::unique_ptr<EC_GROUP, decltype(&EC_GROUP_free)> group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1),
                                                                    EC_GROUP_free);
    // prime is the field prime p; the other curve point with the same X has Y equal to p minus Y.
    BIGNUM* prime = BN_new();
    EC_GROUP_get_curve(group.get(), prime, nullptr, nullptr, nullptr);
    int largerWithoutOption = 0;
    for (int i = 0; i < 32; ++i) {
        for (const bool compact : {true, false}) {
            // Y is the 32 bytes after the 0x04 marker and X, starting at offset 33.
            const auto& point = P256SigningKey::generate(compact).publicKey().x963Representation();
            BIGNUM* y = BN_bin2bn(point.data() + 33, 32, nullptr);
            BIGNUM* otherY = BN_new();
            BN_sub(otherY, prime, y);
            // larger means Y exceeds p − Y; keys made with the flag must never have it.
            const bool larger = BN_cmp(y, otherY) > 0;
            if (compact) {
                EXPECT_FALSE(larger);
            } else if (larger) {
                ++largerWithoutOption;
            }
            BN_free(y);
            BN_free(otherY);
        }
    }
    BN_free(prime);
    // Without the option about half the keys have the larger Y; none at all would mean the test
    // could not tell the option from its absence.
    EXPECT_GT(largerWithoutOption, 0);
}

// change receives a fresh stored form and returns a damaged copy of it.
struct Corruption {
    const char* name;
    std::function<Bytes(Bytes)> change;
};

class RestoreRefuses : public testing::TestWithParam<Corruption> {};

TEST_P(RestoreRefuses, WithInvalidDataRepresentation) {
    // Each case damages a freshly generated stored form.
    const Bytes stored = GetParam().change(P256SigningKey::generate(true).dataRepresentation());
    try {
        (void)P256SigningKey::fromDataRepresentation(stored);
        // Reaching this line means the damaged form was restored; an exception other than KeyError
        // also fails the test.
        FAIL() << "restored";
    } catch (const KeyError& error) {
        EXPECT_EQ(error.kind(), KeyError::Kind::invalidDataRepresentation);
    }
}

// Overwrites the bytes from offset 5 onward, the position these cases use for the scalar; stored
// must be at least 5 + scalar.size() bytes long.
Bytes withScalar(Bytes stored, const Bytes& scalar) {
    std::copy(scalar.begin(), scalar.end(), stored.begin() + 5);
    return stored;
}

// The order of P-256.
const Bytes curveOrder{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                       0xBC, 0xE6, 0xFA, 0xAD, 0xA7, 0x17, 0x9E, 0x84, 0xF3, 0xB9, 0xCA, 0xC2, 0xFC, 0x63, 0x25, 0x51};

// "otherMagic" flips one bit of byte 0 and "laterVersion" sets byte 4 to 2. The scalar cases put
// zero or the curve order at offset 5, "scalarChanged" flips a bit of byte 20, and
// "publicKeyChanged" flips the last byte. Every case must be refused with
// invalidDataRepresentation.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreRefuses,
    testing::Values(Corruption{"empty", [](const Bytes&) { return Bytes{}; }},
                    Corruption{"truncated",
                               [](Bytes b) {
                                   b.pop_back();
                                   return b;
                               }},
                    Corruption{"extended",
                               [](Bytes b) {
                                   b.push_back(0);
                                   return b;
                               }},
                    Corruption{"otherMagic",
                               [](Bytes b) {
                                   b[0] ^= 0x20;
                                   return b;
                               }},
                    Corruption{"laterVersion",
                               [](Bytes b) {
                                   b[4] = 2;
                                   return b;
                               }},
                    Corruption{"scalarZero", [](Bytes b) { return withScalar(std::move(b), Bytes(32, 0)); }},
                    Corruption{"scalarIsOrder", [](Bytes b) { return withScalar(std::move(b), curveOrder); }},
                    Corruption{"scalarChanged",
                               [](Bytes b) {
                                   b[20] ^= 0x01;
                                   return b;
                               }},
                    Corruption{"publicKeyChanged",
                               [](Bytes b) {
                                   b[b.size() - 1] ^= 0x01;
                                   return b;
                               }}),
    TestSupport::CaseName{});

TEST(P256SigningKey, SignsFromManyThreadsAtOnceWithPaddedHalves) {
    const P256SigningKey key = P256SigningKey::generate(true);
    // 8 threads of 250 signatures give 2000 signatures and 4000 halves.
    constexpr int threads = 8;
    constexpr int perThread = 250;
    std::atomic<int> failures{0};
    std::atomic<int> shortHalves{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value, so each thread signs its own texts; the counters are atomic
        // because every thread updates them.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const Bytes data = bytes("request " + std::to_string(t) + "/" + std::to_string(i));
                const auto signature = key.signature(data);
                if (!verifies(key.publicKey(), data, signature)) {
                    ++failures;
                }
                // A leading zero byte in r or s: the half was padded to 32 bytes.
                shortHalves += (signature[0] == 0) + (signature[32] == 0);
            }
        });
    }
    // All threads are joined before the counters are read.
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // 4000 halves: the chance that none is below 2^248 is about e^-15.
    EXPECT_GT(shortHalves.load(), 0);
}

TEST(SoftwareKeyFactory, RefusesAKeyThatWouldNeedBiometrics) {
    // The factory must report itself available.
    const Enclave::SoftwareKeyFactory factory;
    EXPECT_TRUE(factory.isAvailable());
    // Both controls use the same accessibility, with and without the biometry flag, so the flag
    // alone decides the outcome.
    const auto signing = Keychain::AccessControl::create(Keychain::Accessibility::whenUnlockedThisDeviceOnly,
                                                         Keychain::AccessControlFlags::privateKeyUsage);
    const auto biometric = Keychain::AccessControl::create(Keychain::Accessibility::whenUnlockedThisDeviceOnly,
                                                           Keychain::AccessControlFlags::privateKeyUsage |
                                                               Keychain::AccessControlFlags::biometryCurrentSet);
    ASSERT_TRUE(signing && biometric);
    // A key made with the plain control restores to the same public key, while creating one with
    // the biometric control throws KeyError.
    const P256SigningKey key = factory.createKey(true, *signing);
    EXPECT_EQ(factory.restoreKey(key.dataRepresentation()).publicKey(), key.publicKey());
    EXPECT_THROW((void)factory.createKey(true, *biometric), KeyError);
}

}  // namespace
