/*
 * Writes every byte outside the unreserved set as "%" and two upper-case hexadecimal digits, and
 * reads such escapes back. A malformed escape or a non-UTF-8 result makes the whole decode empty.
 */
#include "platform/openapi/PercentCoding.hpp"

#include "platform/json/UnicodeText.hpp"

#include <optional>

namespace OpenAPIRuntime {

namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::optional<unsigned> hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return static_cast<unsigned>(digit - '0');
    }
    if (digit >= 'A' && digit <= 'F') {
        return static_cast<unsigned>(digit - 'A' + 10);
    }
    if (digit >= 'a' && digit <= 'f') {
        return static_cast<unsigned>(digit - 'a' + 10);
    }
    return std::nullopt;
}

}  // namespace

std::string percentEncoded(std::string_view text) {
    // Indexed by the high, then the low half of the byte: a blank (0x20) gives "%20", the byte
    // 0xC3 gives "%C3".
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char character : text) {
        // Unsigned, so byte >> 4 stays within 0..15 for bytes above 0x7F.
        const auto byte = static_cast<unsigned char>(character);
        if (isUnreserved(byte)) {
            encoded.push_back(character);
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[byte >> 4U]);
            encoded.push_back(digits[byte & 0x0FU]);
        }
    }
    return encoded;
}

std::string percentEncodedSegment(std::string_view text) {
    // Only these two are special; "..." is three unreserved characters and is kept as it is.
    if (text == "." || text == "..") {
        return text.size() == 1 ? "%2E" : "%2E%2E";
    }
    return percentEncoded(text);
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" at the end gives the empty text.
        if (i + 2 >= text.size()) {
            return {};
        }
        const auto high = hexDigitValue(text[i + 1]);
        const auto low = hexDigitValue(text[i + 2]);
        if (!high || !low) {
            return {};
        }
        decoded.push_back(static_cast<char>((*high << 4U) | *low));
        // Skips the two digits, and the loop's ++i passes on: "%41" gives "A".
        i += 2;
    }
    // Tested on the whole result, so one character may span escapes: "%C3%A9" decodes, while "%C3"
    // alone gives the empty text.
    if (!Json::isValidUtf8(decoded)) {
        return {};
    }
    return decoded;
}

}  // namespace OpenAPIRuntime
