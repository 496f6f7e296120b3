#include "platform/crypto/Sha256.hpp"

#include <openssl/sha.h>

namespace Crypto {

Sha256Digest sha256(std::span<const std::uint8_t> data) {
    Sha256Digest digest{};
    SHA256(data.data(), data.size(), digest.data());
    return digest;
}

}  // namespace Crypto
