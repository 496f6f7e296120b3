#pragma once

#include "platform/json/Enumeration.hpp"

#include <array>
#include <string_view>

// Reusable response headers.
namespace Components::Headers {

// "Cache-Control" of a not-modified answer and of the reads' 200 answers: only "private".
enum class Cache_hyphen_Control { _private };

constexpr auto enumerationCases(Cache_hyphen_Control) {
    return std::to_array<Json::EnumCase<Cache_hyphen_Control, std::string_view>>(
        {{Cache_hyphen_Control::_private, "private"}});
}

}  // namespace Components::Headers
