#pragma once

#include "client/session/CredentialStore.hpp"
#include "platform/keychain/Backend.hpp"
#include "platform/localauth/Context.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

// The credential store over generic-password items of one service name. Every operation goes to
// the keyring (nothing is cached). Writes and deletes of an account exclude every other operation
// on that account from start to end, so nobody sees a write half done; reads of an account run
// side by side, and operations on different accounts never wait for each other.
class KeychainCredentials final : public CredentialStore {
public:
    // The reason shown when a read needs Face ID.
    static constexpr std::string_view unlockReason = "Unlock your Tallowmar session";

    // Items in the user's keyring, with this device's biometrics.
    explicit KeychainCredentials(std::string service);
    KeychainCredentials(std::string service, std::shared_ptr<Keychain::Backend> backend,
                        std::shared_ptr<const LocalAuth::ContextFactory> biometrics);

    [[nodiscard]] std::optional<std::vector<std::uint8_t>> read(std::string_view account) override;
    void write(std::span<const std::uint8_t> data, std::string_view account, bool requireBiometry) override;
    void remove(std::string_view account) override;
    [[nodiscard]] bool canRequireBiometry() override;

    // The attributes every operation on the account starts from.
    [[nodiscard]] Keychain::ItemKey baseQuery(std::string_view account) const;

    [[nodiscard]] const std::string& service() const { return service_; }

private:
    // The device can evaluate the biometric policy and its biometry is Face ID.
    [[nodiscard]] bool faceIDUsable() const;
    // The lock of one account, made on first use and kept as long as the store.
    [[nodiscard]] std::shared_mutex& accountLock(std::string_view account);

    const std::string service_;
    const std::shared_ptr<Keychain::Backend> backend_;
    const std::shared_ptr<const LocalAuth::ContextFactory> biometrics_;
    std::mutex accountLocksMutex_;
    std::map<std::string, std::shared_mutex, std::less<>> accountLocks_;
};
