/*
 * Builds the text of one Accept entry, adding the quality with three decimals unless it is 1000
 * thousandths.
 */
#include "platform/openapi/AcceptEntry.hpp"

namespace OpenAPIRuntime {

std::string acceptEntryText(std::string_view rawContentType, std::uint16_t quality) {
    std::string text(rawContentType);
    if (quality == 1000) {
        return text;
    }
    // So 750 gives "; q=0.750" and 5 gives "; q=0.005".
    const std::string fraction = std::to_string(quality % 1000);
    text += "; q=" + std::to_string(quality / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
    return text;
}

}  // namespace OpenAPIRuntime
