#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Named items of bytes kept on the device. Implementations fail only with ClientFailure.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The item's bytes, or nothing when no item exists. Fails with credentialStore.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> read(std::string_view account) = 0;
    // Replaces the item. Fails with faceIDUnavailable or credentialStore.
    virtual void write(std::span<const std::uint8_t> data, std::string_view account, bool requireBiometry) = 0;
    // A missing item is no failure. Fails with credentialStore.
    virtual void remove(std::string_view account) = 0;
    // Whether a write with requireBiometry would pass its Face ID checks now. Changes nothing.
    [[nodiscard]] virtual bool canRequireBiometry() = 0;
};
