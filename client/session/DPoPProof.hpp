#pragma once

#include "client/contract/DeviceRecords.hpp"
#include "client/session/DeviceSigningKey.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Sha256.hpp"
#include "platform/time/Instant.hpp"
#include "platform/url/URL.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Proofs of possession of the device key (RFC 9449): compact JWS signed with ES256.
namespace DPoPProof {

// Base64 in the URL-safe alphabet without padding: the encoding of every part of a proof.
using Crypto::base64url;

// The key's public point as an EC P-256 JWK.
[[nodiscard]] Components::Schemas::PublicKey publicJWK(const DeviceSigningKey& key);

// The proof for one request: "htm" the method, "htu" the URL without its query and fragment,
// "iat" the whole seconds of `date`, "jti" as given, and "ath" (the token's SHA-256) only with an
// access token. Fails with invalidServer when the URL is not absolute; failures of the JSON writer
// and of the key pass through.
[[nodiscard]] std::string makeProof(const DeviceSigningKey& key, std::string_view method, const Url::URL& url,
                                    const std::optional<std::string>& accessToken, Time::Instant date,
                                    std::string_view jti);

// The proofs of one key, with the header that names the key encoded once. May be used from any
// number of threads at once.
class Signer {
public:
    explicit Signer(std::shared_ptr<const DeviceSigningKey> key);

    // makeProof with this signer's key.
    [[nodiscard]] std::string proof(std::string_view method, const Url::URL& url,
                                    const std::optional<std::string>& accessToken, Time::Instant date,
                                    std::string_view jti) const;

private:
    std::shared_ptr<const DeviceSigningKey> key_;
    std::string encodedHeader_;
    Crypto::Sha256Hasher tokenHash_;
};

}  // namespace DPoPProof
