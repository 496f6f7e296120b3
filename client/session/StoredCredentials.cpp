/*
 * Reads the enrolment record and one-item secrets from a CredentialStore, turning absent,
 * non-UTF-8, undecodable or incomplete items into ClientFailure. loadEnrolment prefers the single
 * JSON item and otherwise assembles a record from three older items; readSecret reads one item as
 * text.
 */
#include "client/session/StoredCredentials.hpp"

#include "client/session/ClientFailure.hpp"
#include "client/session/CredentialAccounts.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/UnicodeText.hpp"

#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An empty byte vector passes as an empty text; each caller judges emptiness itself.
std::optional<std::string> utf8Text(const Bytes& bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!Json::isValidUtf8(text)) {
        return std::nullopt;
    }
    return text;
}

Bytes requiredItem(CredentialStore& credentials, std::string_view account) {
    auto item = credentials.read(account);
    if (!item) {
        throw ClientFailure::enrolmentRequired;
    }
    return std::move(*item);
}

EnrolmentRecord olderRecord(CredentialStore& credentials) {
    // The reads run in order and the first absent item throws, so later items are never read; the
    // UTF-8 checks come only after all three exist.
    const Bytes deviceID = requiredItem(credentials, CredentialAccounts::deviceID);
    const Bytes clientID = requiredItem(credentials, CredentialAccounts::serviceClientID);
    const Bytes secret = requiredItem(credentials, CredentialAccounts::serviceSecret);
    auto deviceText = utf8Text(deviceID);
    auto clientText = utf8Text(clientID);
    auto secretText = utf8Text(secret);
    if (!deviceText || !clientText || !secretText) {
        throw ClientFailure::enrolmentRequired;
    }
    return EnrolmentRecord{std::move(*deviceText), std::move(*clientText), std::move(*secretText)};
}

}  // namespace

EnrolmentRecord loadEnrolment(CredentialStore& credentials) {
    EnrolmentRecord record;
    if (const auto stored = credentials.read(CredentialAccounts::enrolment)) {
        try {
            record = EnrolmentRecord::decodedJSON(*stored);
        } catch (const Json::DecodingError&) {
            throw ClientFailure::enrolmentRequired;
        }
    } else {
        record = olderRecord(credentials);
    }
    // Applied to both sources, so a record that isComplete rejects fails the same way whether
    // decoded or assembled.
    if (!record.isComplete()) {
        throw ClientFailure::enrolmentRequired;
    }
    return record;
}

std::string readSecret(CredentialStore& credentials, std::string_view account) {
    const auto stored = credentials.read(account);
    if (!stored) {
        throw ClientFailure::signInRequired;
    }
    auto text = utf8Text(*stored);
    if (!text || text->empty()) {
        throw ClientFailure::signInRequired;
    }
    return std::move(*text);
}
