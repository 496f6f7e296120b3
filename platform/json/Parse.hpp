#pragma once

#include "platform/json/Value.hpp"

#include <string>
#include <string_view>

namespace Json {

inline constexpr std::size_t maximumNestingDepth = 512;

// The spare capacity past its end that lets a text be parsed where it stands.
inline constexpr std::size_t parseInPlaceSpareCapacity = 64;

// Parses one JSON document (RFC 8259): UTF-8 validated, at most 512 levels of nesting, no
// comments, no trailing commas, no non-finite numbers. A number whose exact value (as written,
// before any rounding) is whole and fits a 64-bit signed integer becomes that integer; every other
// number becomes the nearest double, unless that double is itself whole and in range (a fraction
// that rounds to one), which is held as its integer so every value parsed reads back the same once
// written. An exponent may be of any length: 0e99999999999 and 1e-99999999999 are the integer 0,
// and 1e99999999999 is refused. Of a repeated key the last value wins, in the place where the key
// first came.
// Any other input fails with DecodingError::Kind::dataCorrupted at the top of the document.
//
// A text whose string has parseInPlaceSpareCapacity bytes of spare capacity is parsed where it
// stands; any other is copied once first.
[[nodiscard]] Value parse(const std::string& text);
[[nodiscard]] Value parse(std::string_view text);
[[nodiscard]] Value parse(const char* text);

}  // namespace Json
