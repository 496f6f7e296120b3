/*
 * Renders a figure as display text and decodes it from JSON through its declared shape.
 */
#include "app/models/Figure.hpp"

#include "app/models/DecimalFormatting.hpp"
#include "platform/json/Coding.hpp"

namespace Models {

std::string Figure::displayText() const {
    if (state == State::missing || !value) {
        return "Missing";
    }
    // Value "12.345" with currency "EUR" shows "12.35 EUR".
    std::string text = formatDecimal(*value);
    if (currency) {
        text += ' ';
        text += *currency;
    }
    return text;
}

void jsonDecode(const Json::Decoder& decoder, Figure& figure) { Json::decodeRecord(decoder, figure); }

}  // namespace Models
