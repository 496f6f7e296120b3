/*
 * Offers two ways to hash. sha256 makes OpenSSL's one-shot SHA256 call. Sha256Hasher fetches the
 * SHA-256 implementation once in its constructor, hands it to EVP_Digest on each digest call, and
 * frees it through Free when destroyed.
 */
#include "platform/crypto/Sha256.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace Crypto {

Sha256Digest sha256(std::span<const std::uint8_t> data) {
    Sha256Digest digest{};
    SHA256(data.data(), data.size(), digest.data());
    return digest;
}

void Sha256Hasher::Free::operator()(EVP_MD* implementation) const { EVP_MD_free(implementation); }

Sha256Hasher::Sha256Hasher() : implementation_(EVP_MD_fetch(nullptr, "SHA256", nullptr)) {
    if (!implementation_) {
        throw std::runtime_error("SHA-256 is not available.");
    }
}

Sha256Digest Sha256Hasher::digest(std::span<const std::uint8_t> data) const {
    Sha256Digest digest{};
    unsigned int length = 0;
    // A reported length other than 32 bytes also counts as a failure.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, implementation_.get(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 failed.");
    }
    return digest;
}

}  // namespace Crypto
