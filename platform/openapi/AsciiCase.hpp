#pragma once

#include <algorithm>
#include <string_view>

namespace OpenAPIRuntime {

[[nodiscard]] constexpr char asciiLowered(char character) {
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

// Header names and media types compare without regard to ASCII letter case.
[[nodiscard]] constexpr bool equalIgnoringAsciiCase(std::string_view left, std::string_view right) {
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(),
                                                     [](char a, char b) { return asciiLowered(a) == asciiLowered(b); });
}

}  // namespace OpenAPIRuntime
