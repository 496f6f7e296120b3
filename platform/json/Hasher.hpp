#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Json {

// An incremental hash function fed with four kinds of input. Values feed themselves into it
// member by member with no framing, so equal values feed equal sequences.
class Hasher {
public:
    virtual ~Hasher() = default;

    virtual void feedByte(std::uint8_t byte) = 0;
    virtual void feedInteger(std::int64_t integer) = 0;
    virtual void feedDoubleBits(std::uint64_t bits) = 0;
    // Texts arrive in canonical (NFC) form, so canonically equal texts feed the same input.
    virtual void feedText(std::string_view text) = 0;
};

// The production hasher: keyed SipHash-2-4 (OpenSSL) over a byte encoding of the feed in which
// every input carries its kind and texts their length, so different feeds do not run together.
class KeyedHasher final : public Hasher {
public:
    using Key = std::array<std::uint8_t, 16>;

    explicit KeyedHasher(const Key& key = Key{});
    ~KeyedHasher() override;
    KeyedHasher(const KeyedHasher&) = delete;
    KeyedHasher& operator=(const KeyedHasher&) = delete;

    void feedByte(std::uint8_t byte) override;
    void feedInteger(std::int64_t integer) override;
    void feedDoubleBits(std::uint64_t bits) override;
    void feedText(std::string_view text) override;

    [[nodiscard]] std::int64_t finish();

private:
    void update(const void* data, std::size_t size);

    struct State;
    std::unique_ptr<State> state_;
};

// A key made from a seed, for hashed containers that seed their hashes.
[[nodiscard]] KeyedHasher::Key keyFromSeed(std::uint64_t seed);

}  // namespace Json
