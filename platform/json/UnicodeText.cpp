/*
 * Checks and normalisation behind text equality: an ASCII test, a strict UTF-8 validator, NFC
 * through ICU, and an equality test built on them. canonicallyEqual settles byte-equal and
 * all-ASCII pairs first and only then calls canonicalForm. canonicalForm returns a copy of its
 * input for ASCII, for invalid UTF-8 and whenever ICU reports a failure, so every such text
 * compares only by its bytes.
 */
#include "platform/json/UnicodeText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace Json {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0x80 to 0xBF are
        // continuation bytes, so all of them fall to the else branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // Only the second byte's range narrows. After E0 a second byte below A0 encodes a code
            // point below U+0800. After ED a second byte above 9F encodes U+D800 to U+DFFF.
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        // A sequence cut off by the end of the text. For example, "E2 82" at the end needs three
        // bytes, but only two remain.
        if (size - i < length) {
            return false;
        }
        if (bytes[i + 1] < low || bytes[i + 1] > high) {
            return false;
        }
        // The third and fourth bytes are plain continuation bytes. For "E2 82 AC": E2 gives length
        // 3, 82 is in 80 to BF, and AC passes this loop, so i advances by 3.
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string canonicalForm(std::string_view text) {
    // ASCII text is already in NFC.
    if (isAscii(text) || !isValidUtf8(text)) {
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // A bogus string means ICU could not build the UTF-16 copy, so the input is kept as it is.
    if (source.isBogus()) {
        return std::string(text);
    }
    icu::UnicodeString normalised = nfc->normalize(source, status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string result;
    normalised.toUTF8String(result);
    return result;
}

bool canonicallyEqual(std::string_view left, std::string_view right) {
    if (left == right) {
        return true;
    }
    // Canonical equivalence never joins an ASCII text with a different text.
    if (isAscii(left) && isAscii(right)) {
        return false;
    }
    return canonicalForm(left) == canonicalForm(right);
}

}  // namespace Json
