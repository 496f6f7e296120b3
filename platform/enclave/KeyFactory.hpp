#pragma once

#include "platform/enclave/P256SigningKey.hpp"
#include "platform/keychain/AccessControl.hpp"

#include <cstdint>
#include <span>

namespace Enclave {

// Where device signing keys are made and restored.
class KeyFactory {
public:
    virtual ~KeyFactory() = default;

    // Whether this device can hold such keys at all.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    // Fails with KeyError.
    [[nodiscard]] virtual P256SigningKey createKey(bool compactRepresentable,
                                                   const Keychain::AccessControl& accessControl) const = 0;
    // Fails with KeyError.
    [[nodiscard]] virtual P256SigningKey restoreKey(std::span<const std::uint8_t> dataRepresentation) const = 0;
};

}  // namespace Enclave
