/*
 * Builds access-control values, refusing any flags that hold bits outside the two known
 * conditions.
 */
#include "platform/keychain/AccessControl.hpp"

namespace Keychain {

std::optional<AccessControl> AccessControl::create(Accessibility protection, std::uint64_t flags) {
    constexpr std::uint64_t known = AccessControlFlags::biometryCurrentSet | AccessControlFlags::privateKeyUsage;
    if ((flags & ~known) != 0) {
        return std::nullopt;
    }
    return AccessControl(protection, flags);
}

}  // namespace Keychain
