/*
 * Picks the device signing key. It refuses when a synthetic-key item is stored or key support is
 * missing; otherwise it restores the stored key, or creates a new one and stores it.
 */
#include "client/session/DeviceKeys.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/CredentialAccounts.hpp"
#include "client/session/EnclaveSigningKey.hpp"
#include "platform/enclave/SoftwareKeyFactory.hpp"

namespace DeviceKeys {

std::shared_ptr<const DeviceSigningKey> load(CredentialStore& credentials) {
    // A function-local static, built once on the first call, is the default factory for every
    // later call.
    static const Enclave::SoftwareKeyFactory deviceKeys;
    return load(credentials, deviceKeys);
}

std::shared_ptr<const DeviceSigningKey> load(CredentialStore& credentials, const Enclave::KeyFactory& keys) {
    // Any stored item counts, even an empty one, since only whether the read returns something is
    // tested.
    if (credentials.read(CredentialAccounts::syntheticKey)) {
        throw ClientFailure::secureEnclaveUnavailable;
    }
    if (!keys.isAvailable()) {
        throw ClientFailure::secureEnclaveUnavailable;
    }
    if (const auto stored = credentials.read(CredentialAccounts::enclaveKey)) {
        return std::make_shared<const EnclaveSigningKey>(keys.restoreKey(*stored));
    }
    Enclave::P256SigningKey created = createEnclaveKey(keys);
    // The new key is stored, without Face ID, before it is returned. If this write fails, the key
    // is dropped and the store failure passes out.
    credentials.write(created.dataRepresentation(), CredentialAccounts::enclaveKey, false);
    return std::make_shared<const EnclaveSigningKey>(std::move(created));
}

Enclave::P256SigningKey createEnclaveKey(const Enclave::KeyFactory& keys) {
    const auto control = Keychain::AccessControl::create(Keychain::Accessibility::whenUnlockedThisDeviceOnly,
                                                         Keychain::AccessControlFlags::privateKeyUsage);
    if (!control) {
        throw ClientFailure::secureEnclaveUnavailable;
    }
    return keys.createKey(true, *control);
}

}  // namespace DeviceKeys
