/*
 * Implements the key factory in software. isAvailable always returns true. createKey refuses any
 * access control that requires biometry with creationFailed and otherwise generates a key, and
 * restoreKey hands the bytes straight to fromDataRepresentation.
 */
#include "platform/enclave/SoftwareKeyFactory.hpp"

#include "platform/enclave/KeyError.hpp"

namespace Enclave {

bool SoftwareKeyFactory::isAvailable() const { return true; }

P256SigningKey SoftwareKeyFactory::createKey(bool compactRepresentable,
                                             const Keychain::AccessControl& accessControl) const {
    if (accessControl.requiresBiometry()) {
        throw KeyError(KeyError::Kind::creationFailed);
    }
    return P256SigningKey::generate(compactRepresentable);
}

P256SigningKey SoftwareKeyFactory::restoreKey(std::span<const std::uint8_t> dataRepresentation) const {
    return P256SigningKey::fromDataRepresentation(dataRepresentation);
}

}  // namespace Enclave
