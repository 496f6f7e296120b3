#pragma once

#include "platform/json/Enumeration.hpp"

#include <array>
#include <string_view>

// The tier of data a server serves; every response states it in `meta.dataTier`. The raw value
// (`Json::rawValue`) is that text; `Json::fromRawValue<DataTier>` accepts exactly these two texts.
enum class DataTier { synthetic, sandbox };

constexpr auto enumerationCases(DataTier) {
    return std::to_array<Json::EnumCase<DataTier, std::string_view>>(
        {{DataTier::synthetic, "synthetic"}, {DataTier::sandbox, "sandbox"}});
}
