#pragma once

#include "platform/crypto/Bytes.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Crypto {

// The system's random generator could not deliver.
class RandomError final : public std::runtime_error {
public:
    RandomError() : std::runtime_error("The random number generator failed.") {}
};

// Bytes from OpenSSL's cryptographically secure generator; fails with RandomError.
[[nodiscard]] Bytes randomBytes(std::size_t count);

// A new random (version 4) UUID as 36 characters: upper-case hexadecimal digits in groups of
// 8-4-4-4-12 joined by "-", its random bits from the kernel's cryptographically secure generator.
// Fails with RandomError.
[[nodiscard]] std::string randomUUIDString();

}  // namespace Crypto
