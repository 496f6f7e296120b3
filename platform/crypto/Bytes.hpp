#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Crypto {

using Bytes = std::vector<std::uint8_t>;

// The UTF-8 (or any) bytes of a text, without copying.
[[nodiscard]] inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace Crypto
