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
// The text alone decides, whatever the length of its exponent: a value too small for a double
// rounds to zero, so it is the integer 0 (as 0e99999999999 and 1e-99999999999 are); one whose
// nearest double is infinite (1e400, 1e99999999999) has no value.
[[nodiscard]] std::optional<Value> numberValue(std::string_view text);

// Whether `text` is exactly one number of the JSON grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
[[nodiscard]] bool isNumberText(std::string_view text);

}  // namespace Json
