// Two-decimal formatting and the text a figure shows, over arbitrary figure JSON. Formatting never
// fails; a decimal text of the contract's form gives exactly its value rounded half away from zero
// on the third decimal; and a figure the contract check passes decodes and shows "Missing" or its
// formatted value with its currency.

#include "app/models/DecimalFormatting.hpp"
#include "app/models/Figure.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractCheck.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "fuzz/support/Law.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -?[0-9]+(\.[0-9]+)?, the form the contract gives a figure's value.
bool isContractDecimal(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "0" : text.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return allDigits(whole) && allDigits(fraction);
}

// -?[0-9]+\.[0-9]{2}, and never a negative zero.
bool isTwoDecimalText(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    return text.size() >= 4 && text[text.size() - 3] == '.' && isDigit(text[text.size() - 2]) && isDigit(text.back()) &&
           isContractDecimal(text) && !(negative && text.find_first_not_of("0.") == std::string_view::npos);
}

// The expected text computed in integer hundredths, for values small enough to hold in 128 bits.
std::optional<std::string> hundredthsText(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() > 30) return std::nullopt;

    unsigned __int128 hundredths = 0;
    for (const char digit : whole) hundredths = hundredths * 10 + static_cast<unsigned>(digit - '0');
    for (std::size_t i = 0; i < 2; ++i) {
        hundredths = hundredths * 10 + (i < fraction.size() ? static_cast<unsigned>(fraction[i] - '0') : 0);
    }
    if (fraction.size() > 2 && fraction[2] >= '5') ++hundredths;

    std::string digits;
    for (unsigned __int128 rest = hundredths; rest > 0 || digits.size() < 3; rest /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    }
    digits.insert(digits.size() - 2, ".");
    return (negative && hundredths != 0 ? "-" : "") + digits;
}

void requireFormattingLaws(std::string_view text) {
    const std::string formatted = Models::formatDecimal(text);
    if (!isContractDecimal(text)) return;  // any other text only has to be survived
    Fuzz::requireLaw(isTwoDecimalText(formatted), "a decimal formats as two-decimal text");
    // Texts of any length: zeros that do not change the value do not change the text.
    const std::size_t digitsStart = text.starts_with('-') ? 1 : 0;
    const std::string withLeadingZero =
        std::string(text.substr(0, digitsStart)) + "0" + std::string(text.substr(digitsStart));
    Fuzz::requireLaw(Models::formatDecimal(withLeadingZero) == formatted, "a leading zero changes nothing");
    const std::string withTrailingZero = std::string(text) + (text.find('.') == std::string_view::npos ? ".0" : "0");
    Fuzz::requireLaw(Models::formatDecimal(withTrailingZero) == formatted,
                     "a trailing fractional zero changes nothing");
    if (const auto expected = hundredthsText(text)) {
        Fuzz::requireLaw(formatted == *expected, "a decimal rounds half away from zero on the third decimal");
    }
}

std::optional<Json::Value> parsed(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::DecodingError&) {
        return std::nullopt;
    }
}

// Whether the contract check passes the figure where some figure key may carry it.
bool passesFigureCheck(const Json::Object& figure) {
    constexpr std::array<std::pair<bool, bool>, 3> currencyRules{{{false, false}, {true, false}, {true, true}}};
    for (const auto& [allowsCurrency, requiresCurrency] : currencyRules) {
        try {
            checkFigure(figure, allowsCurrency, requiresCurrency);
            return true;
        } catch (const ClientFailure&) {
        }
    }
    return false;
}

std::optional<Models::Figure> decodedFigure(const Json::Value& document) {
    const ContractDateTranscoder dates;
    try {
        return Json::decode<Models::Figure>(document, &dates);
    } catch (const Json::DecodingError&) {
        return std::nullopt;
    } catch (const ClientFailure&) {
        return std::nullopt;  // an observation time the transcoder refuses
    }
}

void requireDisplayLaws(const Models::Figure& figure) {
    const std::string shown = figure.displayText();
    if (figure.state == Models::Figure::State::missing || !figure.value) {
        Fuzz::requireLaw(shown == "Missing", "a missing figure or one without a value shows \"Missing\"");
        return;
    }
    const std::string expected = Models::formatDecimal(*figure.value) + (figure.currency ? " " + *figure.currency : "");
    Fuzz::requireLaw(shown == expected, "a figure shows its formatted value, then its currency");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    requireFormattingLaws(input);

    const auto document = parsed(input);
    if (!document) return 0;
    const Json::Object* object = document->ifObject();
    if (object != nullptr) {
        if (const Json::Value* value = object->find("value"); value != nullptr && value->isString()) {
            requireFormattingLaws(*value->ifString());
        }
    }
    const auto figure = decodedFigure(*document);
    if (object != nullptr && passesFigureCheck(*object)) {
        Fuzz::requireLaw(figure.has_value(), "a figure the contract check passes decodes");
    }
    if (figure) requireDisplayLaws(*figure);
    return 0;
}
