#pragma once

#include "platform/json/Value.hpp"

#include <optional>
#include <string_view>

namespace Json {

// The value of a JSON number text (one the grammar accepts) by the number rules: an integer when
// its exact value, as written and before any rounding, is whole and fits 64 bits; otherwise the
// correctly rounded double, held as its integer when that double is itself whole and in range
// (a fraction that rounds to one), so every value parsed reads back the same once written.
//
// Where the nearest double is out of range the reading is `outOfRange` (a parser's own zero or
// subnormal on underflow, infinity on overflow); without it, or when it is not finite, there is
// no value.
[[nodiscard]] std::optional<Value> numberValue(std::string_view text, std::optional<double> outOfRange = std::nullopt);

}  // namespace Json
