#include "platform/json/Parse.hpp"

#include "platform/json/Errors.hpp"

#include <boost/json/basic_parser_impl.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace Json {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// A whole double in [-2^63, 2^63) is held as an integer.
bool holdsWholeInteger(double number, std::int64_t& integer) {
    constexpr double lower = -9223372036854775808.0;  // -2^63
    constexpr double upper = 9223372036854775808.0;   //  2^63
    if (!(number >= lower && number < upper) || std::trunc(number) != number) {
        return false;
    }
    integer = static_cast<std::int64_t>(number);
    return true;
}

// Builds the value tree as the parser reports it. Containers close bottom-up, so finished values
// wait on a stack until their container ends.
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
        Array array;
        array.reserve(count);
        const auto first = values_.end() - static_cast<std::ptrdiff_t>(count);
        std::move(first, values_.end(), std::back_inserter(array));
        values_.erase(first, values_.end());
        values_.emplace_back(std::move(array));
        return true;
    }

    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t count, error_code&) {
        std::vector<Object::Entry> entries;
        entries.reserve(count);
        const auto firstValue = values_.end() - static_cast<std::ptrdiff_t>(count);
        const auto firstKey = keys_.end() - static_cast<std::ptrdiff_t>(count);
        for (std::size_t i = 0; i < count; ++i) {
            entries.emplace_back(std::move(firstKey[static_cast<std::ptrdiff_t>(i)]),
                                 std::move(firstValue[static_cast<std::ptrdiff_t>(i)]));
        }
        values_.erase(firstValue, values_.end());
        keys_.erase(firstKey, keys_.end());
        values_.emplace_back(Object::fromEntries(std::move(entries)));
        return true;
    }

    bool on_string_part(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        return true;
    }
    bool on_string(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        values_.emplace_back(std::move(text_));
        text_.clear();
        return true;
    }
    bool on_key_part(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        return true;
    }
    bool on_key(string_view part, std::size_t, error_code&) {
        text_.append(part.data(), part.size());
        keys_.push_back(std::move(text_));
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
        // The parser's own conversion is not always correctly rounded; from_chars is.
        double number = approximate;
        const auto [end, status] = std::from_chars(number_.data(), number_.data() + number_.size(), number);
        number_.clear();
        if (status == std::errc::result_out_of_range) {
            number = approximate;  // underflow keeps the parser's zero or subnormal
        }
        if (!std::isfinite(number)) {
            ec = boost::json::error::exponent_overflow;
            return false;
        }
        std::int64_t integer = 0;
        if (holdsWholeInteger(number, integer)) {
            values_.emplace_back(integer);
        } else {
            values_.emplace_back(number);
        }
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
    std::vector<std::string> keys_;
    std::string text_;
    std::string number_;
};

[[noreturn]] void refuse(std::string_view reason) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                        "The given data was not valid JSON (" + std::string(reason) + ").");
}

}  // namespace

Value parse(std::string_view text) {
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
