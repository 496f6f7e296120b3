#pragma once

#include <string>
#include <string_view>

namespace Json {

// Texts are equal when they are canonically equivalent Unicode (equal after NFC); letter case
// counts and nothing is trimmed. Byte-equal and all-ASCII texts never reach the normaliser.
[[nodiscard]] bool canonicallyEqual(std::string_view left, std::string_view right);

// The NFC form of a UTF-8 text; equal for every pair of canonically equal texts. Invalid UTF-8
// is returned unchanged, so it only ever equals itself.
[[nodiscard]] std::string canonicalForm(std::string_view text);

[[nodiscard]] bool isAscii(std::string_view text);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool isValidUtf8(std::string_view text);

}  // namespace Json
