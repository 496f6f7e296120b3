/*
 * Renders coding paths and error kinds as text. It composes a DecodingError's message once, at
 * construction, so what() can hand out a pointer that stays valid for the error's lifetime.
 */
#include "platform/json/Errors.hpp"

namespace Json {

std::string describePath(const CodingPath& path) {
    std::string text = "$";
    for (const PathElement& element : path) {
        if (const std::size_t* index = element.index()) {
            text += '[';
            text += std::to_string(*index);
            text += ']';
        } else {
            text += '.';
            // Keys are appended as written. For example, {holdings, 2, label} renders as
            // "$.holdings[2].label".
            text += *element.key();
        }
    }
    return text;
}

std::string_view describe(DecodingError::Kind kind) {
    switch (kind) {
        case DecodingError::Kind::typeMismatch:
            return "type mismatch";
        case DecodingError::Kind::keyNotFound:
            return "key not found";
        case DecodingError::Kind::valueNotFound:
            return "value not found";
        case DecodingError::Kind::dataCorrupted:
            return "data corrupted";
    }
    // Reached only for a value outside the four declared kinds.
    return "decoding failure";
}

DecodingError::DecodingError(Kind kind, CodingPath codingPath, std::string description)
    : kind_(kind), codingPath_(std::move(codingPath)), description_(std::move(description)) {
    // This gives messages such as "key not found at $.items[0].id: No value associated with key
    // \"id\"."
    message_ = std::string(describe(kind_)) + " at " + describePath(codingPath_) + ": " + description_;
}

}  // namespace Json
