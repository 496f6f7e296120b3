#pragma once

#include "platform/json/Value.hpp"

#include <string>

namespace Json {

// The output formatting flags; their values are those callers configure.
enum class WriteOptions : unsigned {
    none = 0,
    prettyPrinted = 1,           // two-space indentation, "key" : value
    sortedKeys = 2,              // object keys in byte order
    withoutEscapingSlashes = 4,  // without it every "/" in a string is written "\/"
};

[[nodiscard]] constexpr WriteOptions operator|(WriteOptions left, WriteOptions right) {
    return static_cast<WriteOptions>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}
[[nodiscard]] constexpr bool contains(WriteOptions options, WriteOptions flag) {
    return (static_cast<unsigned>(options) & static_cast<unsigned>(flag)) != 0;
}

// Writes the value as JSON text. Doubles are written in their shortest round-trip form.
// Fails with EncodingError for a non-finite double, a text that is not UTF-8, or nesting deeper
// than the parser accepts; nothing partial is returned.
[[nodiscard]] std::string write(const Value& value, WriteOptions options = WriteOptions::none);

}  // namespace Json
