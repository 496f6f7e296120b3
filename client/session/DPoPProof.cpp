/*
 * Builds DPoP proofs as three base64url parts joined by dots: a header naming the key, the request
 * claims, and an ES256 signature over the first two. Each JSON part is written compact, with
 * sorted keys and unescaped slashes, then base64url-encoded by encodedPart. A Signer encodes its
 * header once and reuses it for every proof. makeProof wraps a borrowed key in a short-lived
 * Signer for a single proof.
 */
#include "client/session/DPoPProof.hpp"

#include "client/session/ClientFailure.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Write.hpp"

#include <chrono>
#include <cstdint>
#include <span>

namespace DPoPProof {

namespace {

struct Header {
    std::string typ;
    std::string alg;
    Components::Schemas::PublicKey jwk;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Header::typ, "typ"), Json::field(&Header::alg, "alg"),
                           Json::field(&Header::jwk, "jwk"));
    }
};

struct Claims {
    std::string htm;
    std::string htu;
    std::int64_t iat = 0;
    std::string jti;
    std::optional<std::string> ath;

    static constexpr auto jsonShape() {
        return Json::keyed(Json::field(&Claims::htm, "htm"), Json::field(&Claims::htu, "htu"),
                           Json::field(&Claims::iat, "iat"), Json::field(&Claims::jti, "jti"),
                           Json::field(&Claims::ath, "ath"));
    }
};

// Compact, keys sorted (inside the JWK too), "/" as it is.
constexpr auto proofJSON = Json::WriteOptions::sortedKeys | Json::WriteOptions::withoutEscapingSlashes;

template <class Part>
std::string encodedPart(const Part& part) {
    return base64url(Crypto::bytesOf(Json::write(Json::encode(part), proofJSON)));
}

// A URL that parsed still parses without its query and fragment, so the text is cut, not parsed
// again.
std::string targetURI(const Url::URL& url) {
    // A URL without a scheme is refused with invalidServer before any claim is built or signed.
    if (!url.components().scheme) {
        throw ClientFailure::invalidServer;
    }
    return url.withoutQueryAndFragment();
}

std::string encodedHeader(const DeviceSigningKey& key) {
    return encodedPart(Header{"dpop+jwt", "ES256", publicJWK(key)});
}

}  // namespace

Components::Schemas::PublicKey publicJWK(const DeviceSigningKey& key) {
    // The X9.63 form of a P-256 point is 65 bytes: a 0x04 prefix, then x and y at 32 bytes each.
    // So x starts at byte 1 and y at byte 33.
    const auto point = key.publicKey().x963Representation();
    const std::span<const std::uint8_t> coordinates(point);
    return Components::Schemas::PublicKey{
        Components::Schemas::PublicKey::ktyPayload::EC, Components::Schemas::PublicKey::crvPayload::P_hyphen_256,
        base64url(coordinates.subspan(1, 32)), base64url(coordinates.subspan(33, 32))};
}

std::string makeProof(const DeviceSigningKey& key, std::string_view method, const Url::URL& url,
                      const std::optional<std::string>& accessToken, Time::Instant date, std::string_view jti) {
    // The key is only borrowed for this one proof.
    const Signer signer(std::shared_ptr<const DeviceSigningKey>(std::shared_ptr<void>(), &key));
    // The aliasing constructor with an empty owner gives the Signer a pointer that owns nothing.
    // The caller's key only has to outlive this call, since the Signer is gone when it returns.
    return signer.proof(method, url, accessToken, date, jti);
}

// The header depends only on the key, so it is encoded here once, not per proof.
Signer::Signer(std::shared_ptr<const DeviceSigningKey> key)
    : key_(std::move(key)), encodedHeader_(encodedHeader(*key_)) {}

std::string Signer::proof(std::string_view method, const Url::URL& url, const std::optional<std::string>& accessToken,
                          Time::Instant date, std::string_view jti) const {
    Claims claims{std::string(method), targetURI(url),
                  std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count(), std::string(jti),
                  std::nullopt};
    if (accessToken) {
        claims.ath = base64url(tokenHash_.digest(Crypto::bytesOf(*accessToken)));
    }
    const std::string claimsPart = encodedPart(claims);
    std::string proof;
    // 86 is the unpadded base64url length of the 64-byte signature: 512 bits at six per character
    // is 85.33, rounded up to 86.
    proof.reserve(encodedHeader_.size() + 1 + claimsPart.size() + 1 + 86);
    proof.append(encodedHeader_).append(".").append(claimsPart);
    // The signature covers exactly the bytes of the text header.claims, before the dot and the
    // signature are appended.
    const auto signature = key_->signature(Crypto::bytesOf(proof));
    return proof.append(".").append(base64url(signature));
}

}  // namespace DPoPProof
