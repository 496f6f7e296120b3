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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What a JSON number text (-?int[.frac][(e|E)[+-]exp]) says before any rounding: a fraction, a
// whole number beyond 64 bits, or a whole number that fits, with its value. Read from the digits
// themselves, since a double has already rounded away what decides it near 2^53 and 2^63. One
// pass over the text, however long its exponent.
struct ExactReading {
    enum class Kind { fraction, wholeBeyondRange, whole };
    Kind kind;
    std::int64_t integer = 0;
};

ExactReading readExactly(std::string_view text) {
    using Kind = ExactReading::Kind;
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++at;
    const std::size_t integerStart = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    const std::size_t integerEnd = at;
    std::size_t fractionEnd = at;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) ++at;
        fractionEnd = at;
    }
    // The digits without the point, and where the point stands among them.
    const std::string_view integerDigits = text.substr(integerStart, integerEnd - integerStart);
    const std::string_view fractionDigits =
        fractionEnd > integerEnd ? text.substr(integerEnd + 1, fractionEnd - integerEnd - 1) : std::string_view{};
    const auto digitAt = [&](std::size_t i) {
        return i < integerDigits.size() ? integerDigits[i] : fractionDigits[i - integerDigits.size()];
    };
    const std::size_t digitCount = integerDigits.size() + fractionDigits.size();

    // Beyond this bound an exponent already puts every digit out of range or below the point
    // (texts are far shorter), and sums with it stay well inside 64 bits.
    constexpr std::int64_t exponentBound = 100'000'000'000'000'000;
    std::int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (exponent < exponentBound) exponent = exponent * 10 + (text[at] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }

    std::size_t first = 0;
    while (first < digitCount && digitAt(first) == '0') ++first;
    if (first == digitCount) {
        return {Kind::whole, 0};  // every zero is whole
    }
    std::size_t last = digitCount - 1;
    while (digitAt(last) == '0') --last;

    // Digit i stands for 10^(pointPosition - 1 - i + exponent).
    const auto pointPosition = static_cast<std::int64_t>(integerDigits.size());
    if (pointPosition - 1 - static_cast<std::int64_t>(last) + exponent < 0) {
        return {Kind::fraction};  // a non-zero digit below the point
    }
    const std::int64_t wholeDigits = pointPosition - static_cast<std::int64_t>(first) + exponent;
    constexpr std::int64_t mostDigits = 19;  // 2^63 has 19 digits, so 19 always fit an unsigned 64
    if (wholeDigits > mostDigits) {
        return {Kind::wholeBeyondRange};
    }
    std::uint64_t magnitude = 0;
    for (std::int64_t k = 0; k < wholeDigits; ++k) {
        const std::size_t i = first + static_cast<std::size_t>(k);
        magnitude = magnitude * 10 + (i <= last ? static_cast<std::uint64_t>(digitAt(i) - '0') : 0);
    }
    constexpr std::uint64_t twoToThe63 = std::uint64_t{1} << 63;
    if (magnitude > (negative ? twoToThe63 : twoToThe63 - 1)) {
        return {Kind::wholeBeyondRange};
    }
    // Two's complement wraps -2^63 to itself.
    return {Kind::whole, static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude)};
}

// A whole double in [-2^63, 2^63), as that integer.
bool wholeInRange(double number, std::int64_t& integer) {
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
        const ExactReading exact = readExactly(number_);
        if (exact.kind == ExactReading::Kind::whole) {
            number_.clear();
            values_.emplace_back(exact.integer);
            return true;
        }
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
        // A fraction that rounds to a whole double in range (1e-400, 0.99999999999999999999) is
        // held as that integer: written out, no text could bring such a double back.
        std::int64_t rounded = 0;
        if (exact.kind == ExactReading::Kind::fraction && wholeInRange(number, rounded)) {
            values_.emplace_back(rounded);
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
