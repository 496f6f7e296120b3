#include "platform/json/NumberText.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace Json {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What a JSON number text (-?int[.frac][(e|E)[+-]exp]) says before any rounding: a fraction, a
// whole number beyond 64 bits, or a whole number that fits, with its value. Read from the digits
// themselves, since a double has already rounded away what decides it near 2^53 and 2^63. One
// pass over the text, however long its exponent.
struct ExactReading {
    enum class Kind { fraction, wholeBeyondRange, whole };
    Kind kind;
    std::int64_t integer = 0;
    bool belowOne = false;  // a fraction of magnitude below 1, such as one that underflows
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
    const std::int64_t wholeDigits = pointPosition - static_cast<std::int64_t>(first) + exponent;
    if (pointPosition - 1 - static_cast<std::int64_t>(last) + exponent < 0) {
        return {.kind = Kind::fraction, .belowOne = wholeDigits <= 0};  // a non-zero digit below the point
    }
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

}  // namespace

bool isNumberText(std::string_view text) {
    std::size_t at = 0;
    const auto digitsFrom = [&](std::size_t start) {
        at = start;
        while (at < text.size() && isDigit(text[at])) ++at;
        return at > start;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (!(at < text.size() && text[at] != '0' && digitsFrom(at))) {
        return false;
    }
    if (at < text.size() && text[at] == '.' && !digitsFrom(at + 1)) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digitsFrom(at)) {
            return false;
        }
    }
    return at == text.size();
}

std::optional<Value> numberValue(std::string_view text) {
    const ExactReading exact = readExactly(text);
    if (exact.kind == ExactReading::Kind::whole) {
        return Value(exact.integer);
    }
    double number = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (status == std::errc::result_out_of_range) {
        // Beyond a double's range, however long the exponent: a fraction below one rounds to
        // zero (whole, so the integer 0 below), anything else to infinity, which has no value.
        if (!exact.belowOne) {
            return std::nullopt;
        }
        number = 0;
    } else if (status != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;  // no number text
    }
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    // A fraction that rounds to a whole double in range (1e-400, 0.99999999999999999999) is held
    // as that integer: written out, no text could bring such a double back.
    std::int64_t rounded = 0;
    if (exact.kind == ExactReading::Kind::fraction && wholeInRange(number, rounded)) {
        return Value(rounded);
    }
    return Value(number);
}

}  // namespace Json
