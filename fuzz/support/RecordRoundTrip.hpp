#pragma once

#include "client/session/ServiceClients.hpp"
#include "fuzz/support/Law.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/DateTranscoder.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/StructuralEquality.hpp"
#include "platform/json/Write.hpp"

#include <exception>
#include <optional>
#include <string>

namespace Fuzz {

// Two values that compare equal both ways and hash alike.
template <class T>
void requireSameValue(const T& left, const T& right, std::string_view law) {
    requireLaw(left == right && right == left, law);
    requireLaw(Json::hashValue(left) == Json::hashValue(right), "equal values hash alike");
}

// What was accepted once is accepted again: a decoded record encodes, is written as a request
// body would be, parses, decodes again, and the second value equals the first with an equal hash.
template <class Record>
void requireRecordRoundTrip(const Record& record, const Json::DateTranscoder& dates) {
    std::optional<Record> again;
    try {
        const std::string text =
            Json::write(Json::encode(record, &dates), serviceRuntimeConfiguration(nullptr).jsonEncodingOptions);
        again = Json::decode<Record>(Json::parse(text), &dates);
    } catch (const std::exception&) {
        lawBroken("an accepted record encodes and decodes again");
    }
    requireSameValue(record, *again, "decode(encode(record)) == record");
}

}  // namespace Fuzz
