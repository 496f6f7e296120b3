/*
 * Checks the crypto helpers. SHA-256 is tested through both the free function and a hasher object
 * against published digests. The file also covers Base64 in the standard and URL alphabets, the
 * text form of random UUIDs, and the length and variation of random bytes.
 */
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/crypto/Sha256.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes two lower-case digits per byte; the buffer holds them plus snprintf's terminating null.
std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

TEST(Sha256, BothWaysMatchPublishedDigests) {
    const Crypto::Sha256Hasher hasher;
    const std::vector<std::pair<std::string, std::string>> published{
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [input, digest] : published) {
        // Only the first 60 characters are traced, which keeps the million-character input out of
        // failure messages.
        SCOPED_TRACE(input.substr(0, 60));
        EXPECT_EQ(hex(Crypto::sha256(Crypto::bytesOf(input))), digest);
        EXPECT_EQ(hex(hasher.digest(Crypto::bytesOf(input))), digest);
    }
}

// Each case holds one input with its expected text in each alphabet; the URL form carries no
// padding.
struct Encoding {
    const char* name;
    Crypto::Bytes input;
    std::string base64;
    std::string base64url;
};

class Base64Encodes : public testing::TestWithParam<Encoding> {};

// In the last case, 96 zero bytes give 128 characters, which must stay on one line with no break
// inserted.
TEST_P(Base64Encodes, InBothAlphabets) {
    EXPECT_EQ(Crypto::base64(GetParam().input), GetParam().base64);
    EXPECT_EQ(Crypto::base64url(GetParam().input), GetParam().base64url);
}

// Copies the bytes, so each Encoding owns its input.
Crypto::Bytes bytes(std::string_view text) {
    const auto span = Crypto::bytesOf(text);
    return {span.begin(), span.end()};
}

// RFC 4648 section 10, and bytes that use the two characters the alphabets differ in.
INSTANTIATE_TEST_SUITE_P(
    Table, Base64Encodes,
    testing::Values(Encoding{"empty", {}, "", ""}, Encoding{"f", bytes("f"), "Zg==", "Zg"},
                    Encoding{"fo", bytes("fo"), "Zm8=", "Zm8"}, Encoding{"foo", bytes("foo"), "Zm9v", "Zm9v"},
                    Encoding{"foob", bytes("foob"), "Zm9vYg==", "Zm9vYg"},
                    Encoding{"fooba", bytes("fooba"), "Zm9vYmE=", "Zm9vYmE"},
                    Encoding{"foobar", bytes("foobar"), "Zm9vYmFy", "Zm9vYmFy"},
                    Encoding{"plusAndSlash", {0xfb, 0xff, 0xbf}, "+/+/", "-_-_"},
                    Encoding{"noLineBreaks", Crypto::Bytes(96, 0), std::string(128, 'A'), std::string(128, 'A')}),
    TestSupport::CaseName{});

// 8-4-4-4-12 upper-case hexadecimal digits, version 4, RFC 4122 variant.
bool isVersion4Text(const std::string& uuid) {
    // Index 14 holds the version digit, and index 19 the variant digit, one of 8, 9, A or B;
    // lower-case hex digits are refused.
    if (uuid.size() != 36 || uuid[14] != '4' || std::string_view("89AB").find(uuid[19]) == std::string_view::npos) {
        return false;
    }
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        // Dashes must sit at exactly 8, 13, 18 and 23, and every other character must be an
        // upper-case hex digit.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (uuid[i] == '-') ||
            (!dash && std::string_view("0123456789ABCDEF").find(uuid[i]) == std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

TEST(RandomUUIDString, IsUpperCaseVersion4) {
    std::set<std::string> seen;
    // The 200 draws must also all differ.
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = Crypto::randomUUIDString();
        EXPECT_TRUE(isVersion4Text(uuid)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200U);
}

TEST(RandomBytes, HasTheLengthAskedForAndVaries) {
    // Asking for zero bytes gives an empty result; two 32-byte draws must differ.
    EXPECT_TRUE(Crypto::randomBytes(0).empty());
    const Crypto::Bytes first = Crypto::randomBytes(32);
    EXPECT_EQ(first.size(), 32U);
    EXPECT_NE(first, Crypto::randomBytes(32));
}

}  // namespace
