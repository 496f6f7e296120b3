#include "platform/json/ExactParse.hpp"

#include "platform/json/Errors.hpp"
#include "platform/json/NumberText.hpp"
#include "platform/json/Parse.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Json {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds the value tree as the parser reports it. Containers close bottom-up, so finished values
// wait on a stack until their container ends, and keys on another.
class TreeBuilder {
public:
    static constexpr std::size_t max_object_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_array_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_key_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_string_size = std::numeric_limits<std::size_t>::max();

    Value takeResult() { return std::move(values_.back()); }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t count, error_code&) {
        const std::size_t first = values_.size() - count;
        Array array = Array::fromValues(std::span<Value>(values_).subspan(first));
        values_.resize(first);
        values_.emplace_back(std::move(array));
        return true;
    }

    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t count, error_code&) {
        const std::size_t firstValue = values_.size() - count;
        const std::size_t firstKey = keys_.size() - count;
        entries_.clear();
        entries_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            entries_.emplace_back(std::move(keys_[firstKey + i]), std::move(values_[firstValue + i]));
        }
        values_.resize(firstValue);
        keys_.resize(firstKey);
        values_.emplace_back(Object::fromEntries(entries_));
        return true;
    }

    bool on_string_part(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        return true;
    }
    bool on_string(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        values_.emplace_back(Text(text_));
        text_.clear();
        return true;
    }
    bool on_key_part(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        return true;
    }
    bool on_key(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        keys_.emplace_back(text_);
        text_.clear();
        return true;
    }

    bool on_number_part(string_view part, error_code&) {
        if (!exponentTaken_) number_.append(part.data(), part.size());
        return true;
    }
    bool on_int64(std::int64_t integer, string_view, error_code&) {
        number_.clear();
        values_.emplace_back(integer);
        return true;
    }
    bool on_uint64(std::uint64_t integer, string_view, error_code&) {
        number_.clear();
        // Only integers beyond the signed range arrive here.
        values_.emplace_back(static_cast<double>(integer));
        return true;
    }
    bool on_double(double, string_view part, error_code& ec) {
        if (!exponentTaken_) number_.append(part.data(), part.size());
        exponentTaken_ = false;
        // The parser's own conversion is not always correctly rounded, so the number is read from
        // its text.
        std::optional<Value> number = numberValue(number_);
        number_.clear();
        if (!number) {
            refusedNumber_ = true;
            ec = boost::json::error::exponent_overflow;
            return false;
        }
        values_.push_back(std::move(*number));
        return true;
    }

    // Whether the parser stopped inside a number, at the end of the text it was given.
    [[nodiscard]] bool inNumber() const { return !number_.empty(); }
    // The digits of the exponent of the number the parser stopped inside, which stand for it
    // whatever the parser is given for them.
    void takeExponent(std::string_view digits) {
        number_.append(digits);
        exponentTaken_ = true;
    }
    // Whether a number was refused as infinite (rather than by the parser's own limits).
    [[nodiscard]] bool refusedNumber() const { return refusedNumber_; }

    bool on_bool(bool value, error_code&) {
        values_.emplace_back(value);
        return true;
    }
    bool on_null(error_code&) {
        values_.emplace_back(nullptr);
        return true;
    }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    std::vector<Value> values_;
    std::vector<Text> keys_;
    std::vector<Object::Entry> entries_;
    std::string text_;
    std::string number_;
    bool exponentTaken_ = false;
    bool refusedNumber_ = false;
};

[[noreturn]] void refuse(std::string_view reason) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                        "The given data was not valid JSON (" + std::string(reason) + ").");
}

// The next exponent of ten digits or more from `from` on, as where its digits start and end; it
// may as well be inside a string. A shorter one leaves 32 bits only past a billion digits.
std::optional<std::pair<std::size_t, std::size_t>> nextLongExponent(std::string_view text, std::size_t from) {
    constexpr std::size_t longExponent = 10;
    for (std::size_t at = text.find_first_of("eE", from); at != std::string_view::npos;
         at = text.find_first_of("eE", at + 1)) {
        std::size_t start = at + 1;
        if (start < text.size() && (text[start] == '+' || text[start] == '-')) ++start;
        std::size_t end = start;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end - start >= longExponent) {
            return std::pair{start, end};
        }
    }
    return std::nullopt;
}

boost::json::parse_options parseOptions() {
    boost::json::parse_options options;
    options.max_depth = maximumNestingDepth;
    options.allow_comments = false;
    options.allow_trailing_commas = false;
    options.allow_invalid_utf8 = false;
    return options;
}

// Gives the parser the next piece of the text; `more` when another follows.
void write(boost::json::basic_parser<TreeBuilder>& parser, std::string_view piece, bool more) {
    error_code ec;
    const std::size_t consumed = parser.write_some(more, piece.data(), piece.size(), ec);
    if (ec) {
        refuse(ec.message());
    }
    if (consumed != piece.size()) {
        refuse("extra data after the value");
    }
}

// Boost.JSON refuses an exponent that, with the digits before it, leaves a 32-bit int, which the
// number rules read all the same (0e2147483648 is 0, 1e-99999999999 rounds to 0, 1e99999999999 is
// infinite). So the text is given in pieces, each ending before the digits of a long exponent:
// where the parser then stops inside a number, the handler takes those digits from the text and
// the parser is given an exponent of 0 for them; elsewhere (inside a string, say) it is given the
// digits themselves.
Value parseWithLongExponents(std::string_view text) {
    boost::json::basic_parser<TreeBuilder> parser(parseOptions());
    std::size_t at = 0;
    while (const auto exponent = nextLongExponent(text, at)) {
        const auto [start, end] = *exponent;
        write(parser, text.substr(at, start - at), true);
        const std::string_view digits = text.substr(start, end - start);
        if (parser.handler().inNumber()) {
            parser.handler().takeExponent(digits);
            write(parser, "0", true);
        } else {
            write(parser, digits, true);
        }
        at = end;
    }
    write(parser, text.substr(at), false);
    return parser.handler().takeResult();
}

}  // namespace

Value parseExactly(std::string_view text) {
    boost::json::basic_parser<TreeBuilder> parser(parseOptions());
    error_code ec;
    const std::size_t consumed = parser.write_some(false, text.data(), text.size(), ec);
    if (ec == boost::json::error::exponent_overflow && !parser.handler().refusedNumber()) {
        return parseWithLongExponents(text);  // the parser's own limit, not the number rules
    }
    if (ec) {
        refuse(ec.message());
    }
    if (consumed != text.size()) {
        refuse("extra data after the value");
    }
    return parser.handler().takeResult();
}

}  // namespace Json
