// The enrolment record as read back from the credential store, over any stored bytes. Loading
// fails only with a decoding failure; a loaded record is stored and loaded again unchanged; and
// neither the outcome nor its failure text depends on the secret's text, so the secret can never
// show in a failure.

#include "client/session/EnrolmentRecord.hpp"
#include "fuzz/support/Law.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Value.hpp"
#include "platform/json/Write.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A loaded record, or the text of the failure that refused the bytes.
struct LoadOutcome {
    std::optional<EnrolmentRecord> record;
    std::string failure;
};

LoadOutcome loaded(std::span<const std::uint8_t> bytes) {
    try {
        return {EnrolmentRecord::decodedJSON(bytes), {}};
    } catch (const Json::DecodingError& error) {
        return {std::nullopt, error.what()};
    }
}

// The same stored document with another secret of the same kind, when it holds a text secret.
std::optional<std::string> withOtherSecret(std::span<const std::uint8_t> bytes) {
    try {
        Json::Value document = Json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        Json::Object* object = document.ifObject();
        Json::Value* secret = object != nullptr ? object->find("serviceSecret") : nullptr;
        if (secret == nullptr || !secret->isString()) return std::nullopt;
        *secret = *secret->ifString() == "another secret" ? "a third secret" : "another secret";
        return Json::write(document);
    } catch (const Json::DecodingError&) {
        return std::nullopt;
    }
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> stored(data, size);
    const LoadOutcome outcome = loaded(stored);

    if (outcome.record) {
        std::vector<std::uint8_t> again;
        try {
            again = outcome.record->encodedJSON();
        } catch (const Json::EncodingError&) {
            Fuzz::lawBroken("a loaded record can be stored");
        }
        const LoadOutcome reloaded = loaded(again);
        Fuzz::requireLaw(reloaded.record == outcome.record, "a stored record loads back unchanged");
    }

    if (const auto other = withOtherSecret(stored)) {
        const LoadOutcome otherOutcome = loaded(bytesOf(*other));
        Fuzz::requireLaw(otherOutcome.record.has_value() == outcome.record.has_value() &&
                             otherOutcome.failure == outcome.failure,
                         "loading does not depend on the secret's text");
    }
    return 0;
}
