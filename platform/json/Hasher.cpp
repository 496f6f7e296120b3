/*
 * Computes a keyed SipHash over a tagged byte encoding of hashed values, through OpenSSL's MAC
 * interface. Construction fetches the algorithm, makes a context and initialises it with the key
 * and an 8-byte output size. Each feed method writes one kind tag and a little-endian payload,
 * with texts also prefixed by their length. finish reads the 8-byte result as a little-endian
 * signed integer.
 */
#include "platform/json/Hasher.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>
#include <stdexcept>

namespace Json {

// Owns the fetched algorithm and the context made from it, and frees the context before the
// algorithm.
struct KeyedHasher::State {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* context = nullptr;
    ~State() {
        EVP_MAC_CTX_free(context);
        EVP_MAC_free(mac);
    }
};

namespace {

// The tag leads every input, so the byte 5 and the integer 5 feed different bytes.
enum Tag : std::uint8_t { byteTag = 1, integerTag = 2, doubleTag = 3, textTag = 4 };

// Least significant byte first: 0x0102 is written as 02 01 followed by six zero bytes.
void putLittleEndian(std::uint8_t* out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

KeyedHasher::KeyedHasher(const Key& key) : state_(std::make_unique<State>()) {
    state_->mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    if (state_->mac != nullptr) {
        state_->context = EVP_MAC_CTX_new(state_->mac);
    }
    // An 8-byte output lets finish return the whole result as one 64-bit integer.
    std::size_t size = 8;
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size), OSSL_PARAM_construct_end()};
    // A failed fetch, context creation or initialisation all end here, so a constructed hasher
    // always holds a ready context.
    if (state_->context == nullptr || EVP_MAC_init(state_->context, key.data(), key.size(), params) != 1) {
        throw std::runtime_error("SipHash is not available.");
    }
}

KeyedHasher::~KeyedHasher() = default;

void KeyedHasher::update(const void* data, std::size_t size) {
    EVP_MAC_update(state_->context, static_cast<const unsigned char*>(data), size);
}

void KeyedHasher::feedByte(std::uint8_t byte) {
    const std::uint8_t bytes[2] = {byteTag, byte};
    update(bytes, sizeof bytes);
}

void KeyedHasher::feedInteger(std::int64_t integer) {
    // The cast keeps the two's complement bits, so -1 is fed as eight 0xFF bytes.
    std::uint8_t bytes[9] = {integerTag};
    putLittleEndian(bytes + 1, static_cast<std::uint64_t>(integer));
    update(bytes, sizeof bytes);
}

void KeyedHasher::feedDoubleBits(std::uint64_t bits) {
    std::uint8_t bytes[9] = {doubleTag};
    putLittleEndian(bytes + 1, bits);
    update(bytes, sizeof bytes);
}

void KeyedHasher::feedText(std::string_view text) {
    // The length prefix keeps "ab" then "c" apart from "a" then "bc".
    std::uint8_t header[9] = {textTag};
    putLittleEndian(header + 1, text.size());
    update(header, sizeof header);
    update(text.data(), text.size());
}

std::int64_t KeyedHasher::finish() {
    unsigned char out[8] = {};
    std::size_t written = 0;
    EVP_MAC_final(state_->context, out, &written, sizeof out);
    std::uint64_t value = 0;
    // Builds the value from the last output byte down, so out[0] becomes the least significant
    // byte.
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | out[i];
    }
    return static_cast<std::int64_t>(value);
}

// Bytes 0 to 7 of the key hold the seed and bytes 8 to 15 its bitwise complement.
KeyedHasher::Key keyFromSeed(std::uint64_t seed) {
    KeyedHasher::Key key{};
    putLittleEndian(key.data(), seed);
    putLittleEndian(key.data() + 8, ~seed);
    return key;
}

}  // namespace Json
