#pragma once

#include "platform/enclave/P256PublicKey.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Enclave {

// An ECDSA P-256 private key. Copies share one immutable key, and signing may run on any number
// of threads at once. Every failure is a KeyError.
class P256SigningKey {
public:
    using Signature = std::array<std::uint8_t, 64>;

    // A new random key. With compactRepresentable the key is chosen so that its public point has
    // the smaller of its two possible Y coordinates, which lets X alone stand for it.
    [[nodiscard]] static P256SigningKey generate(bool compactRepresentable);
    // The key whose data representation this is; fails with invalidDataRepresentation.
    [[nodiscard]] static P256SigningKey fromDataRepresentation(std::span<const std::uint8_t> data);

    // A versioned envelope of the private key and its public key. It is key material: it belongs
    // in the keyring and nowhere else.
    [[nodiscard]] std::vector<std::uint8_t> dataRepresentation() const;

    [[nodiscard]] const P256PublicKey& publicKey() const;

    // ECDSA over the SHA-256 digest of the data, as r then s, each 32 bytes big-endian.
    [[nodiscard]] Signature signature(std::span<const std::uint8_t> data) const;

private:
    struct State;
    explicit P256SigningKey(std::shared_ptr<const State> state) : state_(std::move(state)) {}

    std::shared_ptr<const State> state_;
};

}  // namespace Enclave
