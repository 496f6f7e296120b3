/*
 * Derives a keyring service name by hashing the server's URL text and tier name with SHA-256. The
 * digest follows the application id as hexadecimal text.
 */
#include "app/shell/KeychainServiceName.hpp"

#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/Sha256.hpp"

std::string keychainServiceName(const Url::URL& server, DataTier tier, std::string_view applicationId) {
    const std::string text = server.absoluteString() + "|" + std::string(Json::rawValue(tier));
    const Crypto::Sha256Digest digest = Crypto::sha256(Crypto::bytesOf(text));

    static constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string name(applicationId.empty() ? std::string_view("Tallowmar") : applicationId);
    name += '.';
    // Each byte gives two digits, high nibble first: 0xA5 gives "a5", so 32 bytes give 64 digits.
    for (const std::uint8_t byte : digest) {
        name += hexDigits[byte >> 4];
        name += hexDigits[byte & 0x0F];
    }
    return name;
}
