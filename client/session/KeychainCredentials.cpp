/*
 * Implements the credential store over a keyring backend, with one generic-password item per
 * account under the service name. Every operation first takes that account's lock from
 * accountLock, shared for reads and exclusive for writes and deletes, and builds its item key with
 * baseQuery. Face ID support is checked with a fresh LocalAuth context each time. Backend statuses
 * other than success and item-not-found become credentialStore failures.
 */
#include "client/session/KeychainCredentials.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/CredentialAccounts.hpp"
#include "platform/keychain/SecretServiceBackend.hpp"
#include "platform/localauth/DeviceContext.hpp"

namespace {

using Keychain::Status;

constexpr auto thisDeviceWhenUnlocked = Keychain::Accessibility::whenUnlockedThisDeviceOnly;

}  // namespace

// Delegates with the platform's keyring backend and the device's biometrics.
KeychainCredentials::KeychainCredentials(std::string service)
    : KeychainCredentials(std::move(service), std::make_shared<Keychain::SecretServiceBackend>(),
                          std::make_shared<LocalAuth::DeviceContextFactory>()) {}

KeychainCredentials::KeychainCredentials(std::string service, std::shared_ptr<Keychain::Backend> backend,
                                         std::shared_ptr<const LocalAuth::ContextFactory> biometrics)
    : service_(std::move(service)), backend_(std::move(backend)), biometrics_(std::move(biometrics)) {}

Keychain::ItemKey KeychainCredentials::baseQuery(std::string_view account) const {
    return Keychain::ItemKey{Keychain::ItemClass::genericPassword, service_, std::string(account), false};
}

std::shared_mutex& KeychainCredentials::accountLock(std::string_view account) {
    {
        // Every account but the first use of one is only looked up, by many readers at once.
        const std::shared_lock lookup(accountLocksMutex_);
        if (const auto found = accountLocks_.find(account); found != accountLocks_.end()) {
            return found->second;
        }
    }
    const std::lock_guard insert(accountLocksMutex_);
    // try_emplace returns the existing lock when another thread inserted it between the two locks.
    // std::map nodes never move and none is erased, so the returned reference stays valid as long
    // as the store.
    return accountLocks_.try_emplace(std::string(account)).first->second;
}

std::optional<std::vector<std::uint8_t>> KeychainCredentials::read(std::string_view account) {
    const std::shared_lock lock(accountLock(account));
    // A fresh context per read: a Face ID protected item prompts with this reason.
    const std::shared_ptr<LocalAuth::Context> context = biometrics_->makeContext();
    context->setLocalizedReason(std::string(unlockReason));
    const Keychain::CopyQuery query{baseQuery(account), true, Keychain::MatchLimit::one, context};
    Keychain::CopyResult result = backend_->copyMatching(query);
    switch (result.status) {
        case Status::success:
            if (result.value) {
                if (auto* data = std::get_if<Keychain::Data>(&*result.value)) {
                    return std::move(*data);
                }
            }
            // A success that carries no data bytes is treated as a store failure, not as a missing
            // item.
            throw ClientFailure::credentialStore;
        case Status::itemNotFound:
            return std::nullopt;
        default:
            throw ClientFailure::credentialStore;
    }
}

void KeychainCredentials::write(std::span<const std::uint8_t> data, std::string_view account, bool requireBiometry) {
    // A reader between the delete and the add below would find no item at all.
    const std::unique_lock lock(accountLock(account));
    const Keychain::ItemKey base = baseQuery(account);

    // Every check comes before the first change to the keyring.
    Keychain::Protection protection = thisDeviceWhenUnlocked;
    if (requireBiometry) {
        if (!faceIDUsable()) {
            throw ClientFailure::faceIDUnavailable;
        }
        const auto control =
            Keychain::AccessControl::create(thisDeviceWhenUnlocked, Keychain::AccessControlFlags::biometryCurrentSet);
        if (!control) {
            throw ClientFailure::credentialStore;
        }
        protection = *control;
    }
    const Keychain::Data bytes(data.begin(), data.end());

    if (account == CredentialAccounts::enrolment) {
        // The record keeps the protection it was first written with; only its bytes change.
        const Status updated = backend_->update(base, Keychain::UpdateAttributes{bytes});
        // An update that finds no item falls through to the add below, so only the record's first
        // write gets this call's protection. Later writes ignore requireBiometry.
        if (updated == Status::success) {
            return;
        }
        if (updated != Status::itemNotFound) {
            throw ClientFailure::credentialStore;
        }
    } else {
        // Other accounts are deleted and added again so that this call's protection applies; an
        // absent item is no failure.
        const Status removed = backend_->remove(base);
        if (removed != Status::success && removed != Status::itemNotFound) {
            throw ClientFailure::credentialStore;
        }
    }
    // Reached for every write except an enrolment update that succeeded.
    if (backend_->add(Keychain::AddAttributes{base, protection, bytes}) != Status::success) {
        throw ClientFailure::credentialStore;
    }
}

bool KeychainCredentials::canRequireBiometry() { return faceIDUsable(); }

bool KeychainCredentials::faceIDUsable() const {
    // A fresh context per check; another kind of biometrics does not count.
    const std::shared_ptr<LocalAuth::Context> context = biometrics_->makeContext();
    // Both parts must hold: a device that can evaluate the biometric policy but has another
    // biometry type returns false.
    return context->canEvaluatePolicy(LocalAuth::Policy::deviceOwnerAuthenticationWithBiometrics) &&
           context->biometryType() == LocalAuth::BiometryType::faceID;
}

void KeychainCredentials::remove(std::string_view account) {
    const std::unique_lock lock(accountLock(account));
    const Status removed = backend_->remove(baseQuery(account));
    // As in write, an item that was already absent counts as removed.
    if (removed != Status::success && removed != Status::itemNotFound) {
        throw ClientFailure::credentialStore;
    }
}
