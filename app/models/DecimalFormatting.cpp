/*
 * Formats decimal text to two places by working on its digits as characters. The body is split at
 * points and the integer's leading zeros are trimmed. The fraction is cut to two digits and padded
 * with zeros. A third digit of 5 or more rounds the result up with carry before the point is put
 * back.
 */
#include "app/models/DecimalFormatting.hpp"

#include <algorithm>
#include <vector>

namespace Models {

namespace {

// Splits at every point and keeps only the non-empty runs; "12.340" gives "12" and "340". The loop
// ends once start passes the end of the body.
std::vector<std::string_view> nonEmptyPieces(std::string_view body) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t point = std::min(body.find('.', start), body.size());
        if (point > start) {
            pieces.push_back(body.substr(start, point - start));
        }
        start = point + 1;
    }
    return pieces;
}

// Adds one to the last digit, carrying to the left; a carry past the first digit adds a "1".
void roundUp(std::string& digits) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            *digit = static_cast<char>(*digit + 1);
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string formatDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    const std::vector<std::string_view> pieces = nonEmptyPieces(body);

    std::string_view integer = pieces.empty() ? std::string_view{} : pieces.front();
    // find_first_not_of returns npos for all zeros; clamping it to size turns "000" into empty
    // text, which later reads as "0".
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    // Only the fraction of a plain "integer.fraction" counts; a third piece is never used.
    const std::string_view fraction = pieces.size() == 2 ? pieces[1] : std::string_view{};

    std::string digits;
    digits.reserve(integer.size() + 4);
    digits.append(integer.empty() ? std::string_view("0") : integer);
    digits.append(fraction.substr(0, 2));
    // A short fraction is padded; "5" becomes "50".
    digits.append(2 - std::min<std::size_t>(fraction.size(), 2), '0');
    // "1.005" gives digits "100", and the third digit '5' rounds them to "101", printed "1.01".
    // "9.999" carries through to "1000", printed "10.00".
    if (fraction.size() > 2 && fraction[2] >= '5') {
        roundUp(digits);
    }

    // The sign is decided after rounding, so "-0.005" becomes digits "001" and keeps its minus as
    // "-0.01".
    const bool showsSign = negative && digits.find_first_not_of('0') != std::string::npos;
    std::string result;
    result.reserve(digits.size() + 2);
    if (showsSign) {
        result += '-';
    }
    result.append(digits, 0, digits.size() - 2);
    result += '.';
    result.append(digits, digits.size() - 2, 2);
    return result;
}

}  // namespace Models
