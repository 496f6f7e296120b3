#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Fuzz {

// How one target serves several readers: the input's first line names the case, the rest is the
// case's input. A first line that names no case picks one by its first byte, so every mutation
// still lands on some case.
struct SelectedCase {
    std::size_t index;
    std::string_view content;
};

template <std::size_t count>
[[nodiscard]] SelectedCase selectCase(std::string_view input, const std::array<std::string_view, count>& names) {
    static_assert(count > 0);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view head = input.substr(0, lineEnd);
    const std::string_view content = lineEnd == std::string_view::npos ? std::string_view{} : input.substr(lineEnd + 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i] == head) {
            return {i, content};
        }
    }
    const std::size_t byIndex = head.empty() ? 0 : static_cast<std::uint8_t>(head.front()) % count;
    return {byIndex, content};
}

}  // namespace Fuzz
