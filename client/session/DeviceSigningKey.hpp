#pragma once

#include "platform/enclave/P256PublicKey.hpp"

#include <array>
#include <cstdint>
#include <span>

// The device's P-256 key as the rest of the client signs with it.
class DeviceSigningKey {
public:
    virtual ~DeviceSigningKey() = default;

    [[nodiscard]] virtual Enclave::P256PublicKey publicKey() const = 0;
    // ECDSA P-256 over the SHA-256 digest of the data: r then s, 32 bytes each. Callable from any
    // thread, also concurrently; may fail with the key facility's own error.
    [[nodiscard]] virtual std::array<std::uint8_t, 64> signature(std::span<const std::uint8_t> data) const = 0;
};
