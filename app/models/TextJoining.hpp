#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Models {

// The pieces of a composite headline or subtitle are joined by a blank, a middle dot (U+00B7) and
// a blank.
inline constexpr std::string_view pieceSeparator = " \u00B7 ";

[[nodiscard]] std::string joinPieces(std::span<const std::string_view> pieces);

}  // namespace Models
