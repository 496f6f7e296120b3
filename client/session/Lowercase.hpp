#pragma once

#include <string>
#include <string_view>

// Full Unicode lower-casing of a UTF-8 text, locale-independent ("İ" becomes "i" and a combining
// dot). Text that is not valid UTF-8 has only its ASCII letters lowered.
[[nodiscard]] std::string lowercased(std::string_view text);
