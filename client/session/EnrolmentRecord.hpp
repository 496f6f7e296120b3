#pragma once

#include "platform/json/RecordShape.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What enrolment leaves behind: the service's identifier for the device and the access-gateway
// client credentials typed at enrolment. `serviceSecret` is a secret: nothing prints the record.
struct EnrolmentRecord {
    std::string deviceID;
    std::string serviceClientID;
    std::string serviceSecret;

    // All three texts non-empty; only a complete record is used.
    [[nodiscard]] bool isComplete() const;

    // The stored form: a compact JSON object with the three members. Fails with
    // Json::EncodingError for a text that is not UTF-8.
    [[nodiscard]] std::vector<std::uint8_t> encodedJSON() const;
    // All three members required as strings, other members ignored. Fails with Json::DecodingError.
    [[nodiscard]] static EnrolmentRecord decodedJSON(std::span<const std::uint8_t> bytes);

    friend bool operator==(const EnrolmentRecord&, const EnrolmentRecord&) = default;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(Json::field(&EnrolmentRecord::deviceID, "deviceID"),
                                              Json::field(&EnrolmentRecord::serviceClientID, "serviceClientID"),
                                              Json::field(&EnrolmentRecord::serviceSecret, "serviceSecret"));
    }
};
JSON_DECLARE_CODING(EnrolmentRecord);
