/*
 * Converts an enrolment record to and from its stored JSON bytes, through the coding its jsonShape
 * describes.
 */
#include "client/session/EnrolmentRecord.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include <string_view>

JSON_DEFINE_CODING(EnrolmentRecord)

bool EnrolmentRecord::isComplete() const {
    return !deviceID.empty() && !serviceClientID.empty() && !serviceSecret.empty();
}

std::vector<std::uint8_t> EnrolmentRecord::encodedJSON() const {
    const std::string text = Json::write(Json::encode(*this));
    return {text.begin(), text.end()};
}

EnrolmentRecord EnrolmentRecord::decodedJSON(std::span<const std::uint8_t> bytes) {
    // The bytes are viewed in place as text for the parser, not copied.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Json::decode<EnrolmentRecord>(Json::parse(text));
}
