/*
 * Encodes with OpenSSL's single-block encoder. base64url derives the URL-safe form from that
 * output by swapping two characters and dropping the padding.
 */
#include "platform/crypto/Base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Crypto {

std::string base64(std::span<const std::uint8_t> data) {
    // Keeps the output length within int: at most 1,610,612,733 bytes give at most 2,147,483,644
    // characters.
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) / 4 * 3) {
        throw std::length_error("The data is too long to encode.");
    }
    // Four characters per started group of three bytes, so 5 bytes give 4 * 2 = 8 characters.
    std::string text(4 * ((data.size() + 2) / 3), '\0');
    // EVP_EncodeBlock writes no line breaks, unlike the streaming encoder.
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(data.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string base64url(std::span<const std::uint8_t> data) {
    std::string text = base64(data);
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    // Drops trailing "=", so the 8 characters for 5 bytes become 7. An empty input stays empty,
    // because npos + 1 wraps to 0.
    text.erase(text.find_last_not_of('=') + 1);
    return text;
}

}  // namespace Crypto
