#pragma once

#include "platform/enclave/KeyFactory.hpp"

namespace Enclave {

// Keys computed in this process with OpenSSL. Linux offers no key hardware, so the private key is
// kept only as its data representation in the keyring, which encrypts it at rest. Signing needs no
// user presence; an access control that asks for biometrics cannot be honoured and is refused.
class SoftwareKeyFactory final : public KeyFactory {
public:
    [[nodiscard]] bool isAvailable() const override;
    [[nodiscard]] P256SigningKey createKey(bool compactRepresentable,
                                           const Keychain::AccessControl& accessControl) const override;
    [[nodiscard]] P256SigningKey restoreKey(std::span<const std::uint8_t> dataRepresentation) const override;
};

}  // namespace Enclave
