/*
 * Implements a P-256 ECDSA key on OpenSSL. generate draws a nonzero scalar below the group order
 * and derives its public point; for a compact key it negates the scalar to get the smaller Y.
 * fromDataRepresentation rebuilds the key from a 102-byte envelope and proves the stored public
 * point against the scalar. Both paths end in keyFromScalar, which makes an EVP_PKEY, and in
 * State, which holds that key, the public key and a digest-sign context prepared once. signature
 * copies that context for each call and converts the DER result into raw r and s.
 */
#include "platform/enclave/P256SigningKey.hpp"

#include "platform/enclave/KeyError.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <array>

namespace Enclave {

namespace {

// Data representation, version 1: "TMEK", the version byte, the private scalar (32 bytes,
// big-endian) and the public key (65 bytes, X9.63). The public key lets a restore prove that the
// scalar is the one that was stored.
constexpr std::array<std::uint8_t, 4> envelopeMagic{'T', 'M', 'E', 'K'};
constexpr std::uint8_t envelopeVersion = 1;
constexpr std::size_t scalarSize = 32;
// Envelope layout: magic at bytes 0 to 3, version at 4, scalar at 5 to 36, public key at 37 to
// 101, which makes 102 bytes in all.
constexpr std::size_t scalarOffset = envelopeMagic.size() + 1;
constexpr std::size_t publicOffset = scalarOffset + scalarSize;
constexpr std::size_t envelopeSize = publicOffset + 65;
// A DER ECDSA P-256 signature: two INTEGERs of up to 33 bytes in a SEQUENCE.
constexpr std::size_t longestDerSignature = 72;

// Owns an OpenSSL object and frees it with its own function.
template <auto release>
struct Release {
    template <class T>
    void operator()(T* object) const {
        release(object);
    }
};
// A unique_ptr whose deleter calls release, so each OpenSSL object is freed on every exit,
// including a thrown KeyError.
template <class T, auto release>
using Owned = std::unique_ptr<T, Release<release>>;

using BignumPtr = Owned<BIGNUM, BN_clear_free>;
using KeyPtr = Owned<EVP_PKEY, EVP_PKEY_free>;

// Scratch bytes that held key material are wiped before they are released.
template <std::size_t N>
struct SecretBytes {
    std::array<std::uint8_t, N> bytes{};
    SecretBytes() = default;
    // Copying is deleted so the secret exists only in the one array the destructor wipes.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Turns a failed OpenSSL call or check into a KeyError of the given kind. Callers chain their
// checks with &&, so evaluation stops at the first failure and no later call runs on a null
// object.
void require(bool condition, KeyError::Kind kind) {
    if (!condition) {
        throw KeyError(kind);
    }
}

struct Curve {
    Owned<EC_GROUP, EC_GROUP_free> group{EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1)};
    BignumPtr prime{BN_new()};

    // Loads the P-256 group and reads its field prime p, which hasLargerY needs. A failure throws
    // the caller's kind, so each operation reports its own.
    explicit Curve(KeyError::Kind failure) {
        require(group != nullptr && prime != nullptr &&
                    EC_GROUP_get_curve(group.get(), prime.get(), nullptr, nullptr, nullptr) == 1,
                failure);
    }
    // The order is borrowed from group and lives only as long as this Curve.
    [[nodiscard]] const BIGNUM* order() const { return EC_GROUP_get0_order(group.get()); }
};

P256PublicKey::X963 publicPointOf(const Curve& curve, const BIGNUM* scalar, KeyError::Kind failure) {
    const Owned<EC_POINT, EC_POINT_free> point(EC_POINT_new(curve.group.get()));
    P256PublicKey::X963 x963{};
    // Computes scalar times the generator and writes it uncompressed; any written length other
    // than 65 is a failure.
    require(point != nullptr && EC_POINT_mul(curve.group.get(), point.get(), scalar, nullptr, nullptr, nullptr) == 1 &&
                EC_POINT_point2oct(curve.group.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED, x963.data(),
                                   x963.size(), nullptr) == x963.size(),
            failure);
    return x963;
}

KeyPtr keyFromScalar(const BIGNUM* scalar, const P256PublicKey::X963& x963, KeyError::Kind failure) {
    const Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> build(OSSL_PARAM_BLD_new());
    // Supplies the group name, the private scalar and the 65-byte public point, so the resulting
    // EVP_PKEY is a full key pair.
    require(build != nullptr &&
                OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0) == 1 &&
                OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar) == 1 &&
                OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, x963.data(), x963.size()) == 1,
            failure);
    const Owned<OSSL_PARAM, OSSL_PARAM_free> params(OSSL_PARAM_BLD_to_param(build.get()));
    const Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* made = nullptr;
    require(params != nullptr && context != nullptr && EVP_PKEY_fromdata_init(context.get()) == 1 &&
                EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_KEYPAIR, params.get()) == 1,
            failure);
    // EVP_PKEY_fromdata allocated made; the returned pointer now owns it.
    return KeyPtr(made);
}

// Whether Y is the larger of Y and p - Y.
bool hasLargerY(const Curve& curve, const P256PublicKey::X963& x963) {
    // Y is bytes 33 to 64: byte 0 is the 0x04 prefix and X fills bytes 1 to 32.
    const BignumPtr y(BN_bin2bn(x963.data() + 33, 32, nullptr));
    const BignumPtr otherY(BN_new());
    require(y != nullptr && otherY != nullptr && BN_sub(otherY.get(), curve.prime.get(), y.get()) == 1,
            KeyError::Kind::creationFailed);
    // As a small illustration with p = 23, Y = 20 gives p - Y = 3, so Y is the larger and generate
    // negates the key.
    return BN_cmp(y.get(), otherY.get()) > 0;
}

// A digest-sign context initialised once for the key. Signing works on a copy of it, so no call
// looks the algorithms up again (a look-up takes OpenSSL's global locks) and the only state the
// signing threads share is read, never written.
Owned<EVP_MD_CTX, EVP_MD_CTX_free> initialisedSigning(EVP_PKEY* key, KeyError::Kind failure) {
    Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    require(context != nullptr &&
                EVP_DigestSignInit_ex(context.get(), nullptr, "SHA256", nullptr, nullptr, key, nullptr) == 1,
            failure);
    return context;
}

}  // namespace

struct P256SigningKey::State {
    State(KeyPtr signingKey, const P256PublicKey::X963& x963, KeyError::Kind failure)
        : key(std::move(signingKey)), publicKey(x963), signing(initialisedSigning(key.get(), failure)) {}

    KeyPtr key;
    P256PublicKey publicKey;
    // Declared after key, so by the time signing's initialiser reads key.get(), key is already
    // initialised.
    Owned<EVP_MD_CTX, EVP_MD_CTX_free> signing;
};

P256SigningKey P256SigningKey::generate(bool compactRepresentable) {
    constexpr auto failure = KeyError::Kind::creationFailed;
    const Curve curve(failure);
    // BN_secure_new places the scalar in OpenSSL's secure memory, and BignumPtr clears it when
    // freed.
    const BignumPtr scalar(BN_secure_new());
    require(scalar != nullptr, failure);
    // The range draw yields 0 up to order - 1. Zero is no valid key, so the loop draws again,
    // leaving a scalar in 1 to n - 1.
    do {
        require(BN_priv_rand_range_ex(scalar.get(), curve.order(), 0, nullptr) == 1, failure);
    } while (BN_is_zero(scalar.get()));
    P256PublicKey::X963 x963 = publicPointOf(curve, scalar.get(), failure);
    if (compactRepresentable && hasLargerY(curve, x963)) {
        // n - d gives the negated point, whose Y is p - Y.
        require(BN_sub(scalar.get(), curve.order(), scalar.get()) == 1, failure);
        // Recomputing the point keeps x963 matched to the scalar that is stored.
        x963 = publicPointOf(curve, scalar.get(), failure);
    }
    return P256SigningKey(std::make_shared<const State>(keyFromScalar(scalar.get(), x963, failure), x963, failure));
}

P256SigningKey P256SigningKey::fromDataRepresentation(std::span<const std::uint8_t> data) {
    constexpr auto failure = KeyError::Kind::invalidDataRepresentation;
    // Checks the frame before any arithmetic: exactly 102 bytes, "TMEK" first and version byte 1.
    require(data.size() == envelopeSize && std::equal(envelopeMagic.begin(), envelopeMagic.end(), data.begin()) &&
                data[envelopeMagic.size()] == envelopeVersion,
            failure);
    const Curve curve(failure);
    const BignumPtr scalar(BN_secure_new());
    // Accepts only a scalar in 1 to n - 1, the range generate produces.
    require(scalar != nullptr &&
                BN_bin2bn(data.data() + scalarOffset, static_cast<int>(scalarSize), scalar.get()) != nullptr &&
                !BN_is_zero(scalar.get()) && BN_cmp(scalar.get(), curve.order()) < 0,
            failure);
    const P256PublicKey::X963 x963 = publicPointOf(curve, scalar.get(), failure);
    // Requires the stored public key to equal the one the scalar yields, which catches a scalar
    // altered in storage.
    require(std::equal(x963.begin(), x963.end(), data.begin() + publicOffset), failure);
    return P256SigningKey(std::make_shared<const State>(keyFromScalar(scalar.get(), x963, failure), x963, failure));
}

std::vector<std::uint8_t> P256SigningKey::dataRepresentation() const {
    BIGNUM* raw = nullptr;
    // EVP_PKEY_get_bn_param allocates the BIGNUM it returns, which BignumPtr then owns and clears
    // on release.
    require(EVP_PKEY_get_bn_param(state_->key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &raw) == 1,
            KeyError::Kind::invalidDataRepresentation);
    const BignumPtr scalar(raw);
    SecretBytes<scalarSize> scalarBytes;
    // Left-pads with zeros, so a scalar whose top bytes are zero still fills 32 bytes and the
    // envelope stays 102 bytes long.
    require(BN_bn2binpad(scalar.get(), scalarBytes.bytes.data(), static_cast<int>(scalarSize)) ==
                static_cast<int>(scalarSize),
            KeyError::Kind::invalidDataRepresentation);
    std::vector<std::uint8_t> envelope;
    envelope.reserve(envelopeSize);
    envelope.insert(envelope.end(), envelopeMagic.begin(), envelopeMagic.end());
    envelope.push_back(envelopeVersion);
    envelope.insert(envelope.end(), scalarBytes.bytes.begin(), scalarBytes.bytes.end());
    const auto& x963 = state_->publicKey.x963Representation();
    envelope.insert(envelope.end(), x963.begin(), x963.end());
    return envelope;
}

const P256PublicKey& P256SigningKey::publicKey() const { return state_->publicKey; }

P256SigningKey::Signature P256SigningKey::signature(std::span<const std::uint8_t> data) const {
    constexpr auto failure = KeyError::Kind::signingFailed;
    const Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    // The copy avoids a new algorithm look-up and leaves the shared context untouched, so
    // concurrent signers never write to it.
    require(context != nullptr && EVP_MD_CTX_copy_ex(context.get(), state_->signing.get()) == 1, failure);
    // The copy signs once, so its final step need not keep it usable (which would copy it again).
    EVP_MD_CTX_set_flags(context.get(), EVP_MD_CTX_FLAG_FINALISE);
    std::array<std::uint8_t, longestDerSignature> der{};
    // Starts as the buffer's capacity and comes back as the DER length actually written.
    std::size_t length = der.size();
    require(EVP_DigestSign(context.get(), der.data(), &length, data.data(), data.size()) == 1, failure);
    const unsigned char* cursor = der.data();
    // Parsing the DER back yields r and s as numbers.
    const Owned<ECDSA_SIG, ECDSA_SIG_free> parsed(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(length)));
    require(parsed != nullptr, failure);
    Signature raw{};
    // r fills bytes 0 to 31 and s fills bytes 32 to 63, each left-padded, so a value with a
    // leading zero byte keeps its place.
    require(BN_bn2binpad(ECDSA_SIG_get0_r(parsed.get()), raw.data(), 32) == 32 &&
                BN_bn2binpad(ECDSA_SIG_get0_s(parsed.get()), raw.data() + 32, 32) == 32,
            failure);
    return raw;
}

}  // namespace Enclave
