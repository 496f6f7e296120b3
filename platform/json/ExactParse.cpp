#include "platform/json/ExactParse.hpp"

#include "platform/json/Errors.hpp"
#include "platform/json/NumberText.hpp"
#include "platform/json/Parse.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include <limits>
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
        number_.append(part.data(), part.size());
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
    bool on_double(double approximate, string_view part, error_code& ec) {
        number_.append(part.data(), part.size());
        // The parser's own conversion is not always correctly rounded, so the number is read from
        // its text; only below the smallest subnormal does the parser's zero stand.
        std::optional<Value> number = numberValue(number_, approximate);
        number_.clear();
        if (!number) {
            ec = boost::json::error::exponent_overflow;
            return false;
        }
        values_.push_back(std::move(*number));
        return true;
    }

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
};

[[noreturn]] void refuse(std::string_view reason) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                        "The given data was not valid JSON (" + std::string(reason) + ").");
}

}  // namespace

Value parseExactly(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = maximumNestingDepth;
    options.allow_comments = false;
    options.allow_trailing_commas = false;
    options.allow_invalid_utf8 = false;

    boost::json::basic_parser<TreeBuilder> parser(options);
    error_code ec;
    const std::size_t consumed = parser.write_some(false, text.data(), text.size(), ec);
    if (ec) {
        refuse(ec.message());
    }
    if (consumed != text.size()) {
        refuse("extra data after the value");
    }
    return parser.handler().takeResult();
}

}  // namespace Json
