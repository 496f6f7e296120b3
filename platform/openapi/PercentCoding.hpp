#pragma once

#include <string>
#include <string_view>

namespace OpenAPIRuntime {

// Path values, query names and values and header parameter values: the UTF-8 bytes with only
// A-Z a-z 0-9 - . _ ~ kept; a blank becomes "%20" (never "+"), every other byte "%" and two
// upper-case hexadecimal digits. An encoded value can never hold "{}", "/", "?", "&" or "=".
[[nodiscard]] std::string percentEncoded(std::string_view text);

// A path value as exactly one segment: percent-encoded as above, and "." and ".." written as
// "%2E" and "%2E%2E", which no reference resolution removes.
[[nodiscard]] std::string percentEncodedSegment(std::string_view text);

// A received header value decoded as a whole: each "%" with two hexadecimal digits (either case)
// becomes that byte and "+" stays "+". A "%" without two digits after it, or decoded bytes that
// are not UTF-8, give the empty text.
[[nodiscard]] std::string percentDecoded(std::string_view text);

}  // namespace OpenAPIRuntime
