#pragma once

#include <cstdint>
#include <optional>

namespace Keychain {

// When an item (or a key) may be used.
enum class Accessibility {
    whenUnlockedThisDeviceOnly,  // only while the keyring is unlocked, never copied to another device
};

// Flags of an access-control object, with the values callers configure.
namespace AccessControlFlags {
inline constexpr std::uint64_t biometryCurrentSet = 8;        // reading needs biometrics of the set enrolled at writing
inline constexpr std::uint64_t privateKeyUsage = 0x40000000;  // a private key may sign
}  // namespace AccessControlFlags

// A protection together with extra conditions on use.
class AccessControl {
public:
    // Nothing when the flags hold a condition this layer does not know.
    [[nodiscard]] static std::optional<AccessControl> create(Accessibility protection, std::uint64_t flags);

    [[nodiscard]] Accessibility protection() const { return protection_; }
    [[nodiscard]] std::uint64_t flags() const { return flags_; }
    [[nodiscard]] bool requiresBiometry() const { return (flags_ & AccessControlFlags::biometryCurrentSet) != 0; }

    friend bool operator==(const AccessControl&, const AccessControl&) = default;

private:
    AccessControl(Accessibility protection, std::uint64_t flags) : protection_(protection), flags_(flags) {}

    Accessibility protection_;
    std::uint64_t flags_;
};

}  // namespace Keychain
