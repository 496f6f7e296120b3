#pragma once

#include <array>
#include <cstdint>

namespace Enclave {

// A P-256 public key.
class P256PublicKey {
public:
    using X963 = std::array<std::uint8_t, 65>;

    explicit P256PublicKey(const X963& x963) : x963_(x963) {}

    // The uncompressed point: 0x04, then X and Y, 32 bytes each.
    [[nodiscard]] const X963& x963Representation() const { return x963_; }

    friend bool operator==(const P256PublicKey&, const P256PublicKey&) = default;

private:
    X963 x963_;
};

}  // namespace Enclave
