#pragma once

#include "platform/json/Value.hpp"

#include <string_view>

namespace Json {

// The exact parser: Boost.JSON's strict tokenizer under the rules of parse() (Parse.hpp), which
// it decides on its own for any text. parse() takes it for every document the quick parser does
// not decide; it reads numbers from their text and refuses with the failure parse() describes.
[[nodiscard]] Value parseExactly(std::string_view text);

}  // namespace Json
