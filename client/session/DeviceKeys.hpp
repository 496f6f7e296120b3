#pragma once

#include "client/session/CredentialStore.hpp"
#include "client/session/DeviceSigningKey.hpp"
#include "platform/enclave/KeyFactory.hpp"

#include <memory>

// Restores the device key from the credential store, or makes and stores a new one.
namespace DeviceKeys {

// In this order: an item under "syntheticKey" refuses the key (secureEnclaveUnavailable), as does
// a device without key support; then the key stored under "enclaveKey" is restored, or, when there
// is none, a new key is made and stored there. Store failures pass through; a stored key the
// facility does not accept fails with its own error and stays where it is.
[[nodiscard]] std::shared_ptr<const DeviceSigningKey> load(CredentialStore& credentials);
[[nodiscard]] std::shared_ptr<const DeviceSigningKey> load(CredentialStore& credentials,
                                                           const Enclave::KeyFactory& keys);

// A new key that may sign without user presence; secureEnclaveUnavailable when its access
// control cannot be made, the facility's own error when the key cannot.
[[nodiscard]] Enclave::P256SigningKey createEnclaveKey(const Enclave::KeyFactory& keys);

}  // namespace DeviceKeys
