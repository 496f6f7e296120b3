#include "client/session/DPoPProof.hpp"

#include "client/session/ClientFailure.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/Sha256.hpp"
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

std::string targetURI(const Url::URL& url) {
    const auto rebuilt = Url::URL::parse(url.withoutQueryAndFragment());
    if (!rebuilt || !rebuilt->components().scheme) {
        throw ClientFailure::invalidServer;
    }
    return rebuilt->absoluteString();
}

}  // namespace

Components::Schemas::PublicKey publicJWK(const DeviceSigningKey& key) {
    const auto point = key.publicKey().x963Representation();
    const std::span<const std::uint8_t> coordinates(point);
    return Components::Schemas::PublicKey{Components::Schemas::PublicKey::ktyPayload::EC,
                                          Components::Schemas::PublicKey::crvPayload::P_hyphen_256,
                                          base64url(coordinates.subspan(1, 32)), base64url(coordinates.subspan(33, 32))};
}

std::string makeProof(const DeviceSigningKey& key, std::string_view method, const Url::URL& url,
                      const std::optional<std::string>& accessToken, Time::Instant date, std::string_view jti) {
    const std::string htu = targetURI(url);
    const std::string header = encodedPart(Header{"dpop+jwt", "ES256", publicJWK(key)});

    Claims claims{std::string(method), htu,
                  std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count(), std::string(jti),
                  std::nullopt};
    if (accessToken) {
        claims.ath = base64url(Crypto::sha256(Crypto::bytesOf(*accessToken)));
    }

    const std::string signingInput = header + "." + encodedPart(claims);
    const auto signature = key.signature(Crypto::bytesOf(signingInput));
    return signingInput + "." + base64url(signature);
}

}  // namespace DPoPProof
