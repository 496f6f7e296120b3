#pragma once

#include "client/session/DeviceSigningKey.hpp"
#include "platform/enclave/P256SigningKey.hpp"

// The device key over the platform's P-256 signing key. Copies sign with the same key.
struct EnclaveSigningKey final : DeviceSigningKey {
    explicit EnclaveSigningKey(Enclave::P256SigningKey key) : signer(std::move(key)) {}

    [[nodiscard]] Enclave::P256PublicKey publicKey() const override { return signer.publicKey(); }
    [[nodiscard]] std::array<std::uint8_t, 64> signature(std::span<const std::uint8_t> data) const override {
        return signer.signature(data);
    }

    Enclave::P256SigningKey signer;
};
