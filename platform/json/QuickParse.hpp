#pragma once

#include "platform/json/Parse.hpp"
#include "platform/json/Value.hpp"

#include <optional>
#include <string_view>

namespace Json {

// The deepest nesting the quick parser takes; deeper documents are the exact parser's.
inline constexpr std::size_t quickParseDeepestNesting = 64;

// The quick parser: simdjson's tokenizer, building the same tree as parseExactly for every
// document it accepts. It gives nothing for what it does not decide itself: every document it
// refuses, a top level that is no object or array, nesting beyond quickParseDeepestNesting
// levels, and a number whose nearest double is infinite. `text` must be followed by
// parseInPlaceSpareCapacity readable bytes (whatever they hold).
[[nodiscard]] std::optional<Value> parseQuickly(std::string_view text);

}  // namespace Json
