#pragma once

#include "platform/keychain/Backend.hpp"

namespace Keychain {

// Items in the user's default keyring of the Secret Service (libsecret over D-Bus), stored as
// binary secrets with the attributes "service" and "account" under this program's own schema, so
// that a query matches exactly those two texts. Every call opens its own connection and looks the
// default keyring up afresh; a keyring that is locked answers locked and a missing service or
// default keyring answers unavailable, never itemNotFound. The Secret Service has no biometric
// gate and no synchronisation: items asking for either are refused as unsupported.
class SecretServiceBackend final : public Backend {
public:
    [[nodiscard]] CopyResult copyMatching(const CopyQuery& query) override;
    [[nodiscard]] Status add(const AddAttributes& attributes) override;
    [[nodiscard]] Status update(const ItemKey& query, const UpdateAttributes& changes) override;
    [[nodiscard]] Status remove(const ItemKey& query) override;
};

}  // namespace Keychain
