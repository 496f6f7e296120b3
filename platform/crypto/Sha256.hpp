#pragma once

#include <openssl/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace Crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

[[nodiscard]] Sha256Digest sha256(std::span<const std::uint8_t> data);

// SHA-256 with OpenSSL's implementation looked up once, for callers that hash on every request:
// the look-up behind sha256() takes OpenSSL's global locks each time. Usable from any number of
// threads at once.
class Sha256Hasher {
public:
    // Fails with std::runtime_error when OpenSSL offers no SHA-256.
    Sha256Hasher();

    [[nodiscard]] Sha256Digest digest(std::span<const std::uint8_t> data) const;

private:
    struct Free {
        void operator()(EVP_MD* implementation) const;
    };

    std::unique_ptr<EVP_MD, Free> implementation_;
};

}  // namespace Crypto
