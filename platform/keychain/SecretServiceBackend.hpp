#pragma once

#include "platform/keychain/Backend.hpp"

#include <memory>
#include <mutex>
#include <variant>

namespace Keychain {

// Items in the user's default keyring of the Secret Service (libsecret over D-Bus), stored as
// binary secrets with the attributes "service" and "account" under this program's own schema, so
// that a query matches exactly those two texts. The backend keeps one connection of its own to the
// session bus, and calls run side by side over it. A call that finds it spent (the bus closed it
// when the user's session restarted, or the keyring daemon it reached has gone) opens a new one
// first. The default keyring is looked up afresh on every call. The backend needs no GLib main
// loop of its host: what GDBus leaves to run later runs on main contexts of the backend's own, one
// for each call and one for the connection. A keyring that is locked answers locked and a missing
// service or default keyring answers unavailable, never itemNotFound. The Secret Service has no
// biometric gate and no synchronisation: items asking for either are refused as unsupported.
class SecretServiceBackend final : public Backend {
public:
    SecretServiceBackend();
    ~SecretServiceBackend() override;
    SecretServiceBackend(const SecretServiceBackend&) = delete;
    SecretServiceBackend& operator=(const SecretServiceBackend&) = delete;

    [[nodiscard]] CopyResult copyMatching(const CopyQuery& query) override;
    [[nodiscard]] Status add(const AddAttributes& attributes) override;
    [[nodiscard]] Status update(const ItemKey& query, const UpdateAttributes& changes) override;
    [[nodiscard]] Status remove(const ItemKey& query) override;

private:
    class Connection;

    // The connection to use, opened when there is none yet or the last one is spent; unavailable
    // when the bus or the Secret Service cannot be reached.
    [[nodiscard]] std::variant<std::shared_ptr<const Connection>, Status> connection();

    std::mutex mutex_;
    std::shared_ptr<const Connection> connection_;
};

}  // namespace Keychain
