#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Crypto {

// Standard Base64 (RFC 4648 section 4) with padding and without line breaks.
[[nodiscard]] std::string base64(std::span<const std::uint8_t> data);

// The URL-safe form: Base64 with "+" as "-", "/" as "_" and no "=" padding (RFC 4648 section 5).
[[nodiscard]] std::string base64url(std::span<const std::uint8_t> data);

}  // namespace Crypto
