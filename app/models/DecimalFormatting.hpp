#pragma once

#include <string>
#include <string_view>

namespace Models {

// Decimal text with exactly two decimals, rounded half away from zero on the third decimal
// ("1.005" -> "1.01", "-0.001" -> "0.00"). Works on the digits as text, so there is no limit on
// their number and nothing is lost to floating point. Text without digits reads as zero.
[[nodiscard]] std::string formatDecimal(std::string_view text);

}  // namespace Models
