#include "platform/json/Parse.hpp"

#include "platform/json/ExactParse.hpp"
#include "platform/json/QuickParse.hpp"

namespace Json {

// The quick parser decides what it can; the exact parser, with the same rules, the rest, and
// gives every refusal its reason.
Value parse(const std::string& text) {
    if (text.capacity() - text.size() < parseInPlaceSpareCapacity) {
        return parse(std::string_view(text));
    }
    if (std::optional<Value> parsed = parseQuickly(text)) {
        return std::move(*parsed);
    }
    return parseExactly(text);
}

Value parse(std::string_view text) {
    std::string padded;
    padded.reserve(text.size() + parseInPlaceSpareCapacity);
    padded.assign(text);
    return parse(padded);
}

Value parse(const char* text) { return parse(std::string_view(text)); }

}  // namespace Json
