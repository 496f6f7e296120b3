/*
 * Feeds the client's readers for enrolling a device, signing in and refreshing a session a table
 * of status codes, headers and bodies, each row with the outcome it must produce. The three
 * readers are wrapped once with Exchanges::reading and shared by the rows. Success bodies are
 * serialised from schema records so they match what the readers decode. A last test decodes one
 * session body through both sign-in and refresh.
 */
#include "client/operations/Client.hpp"

#include "tests/client/operations/Exchanges.hpp"
#include "tests/client/operations/ResponseTable.hpp"
#include "tests/support/CaseName.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Exchanges::reading;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPFields;
using OpenAPIRuntime::HTTPResponse;
using testing::StartsWith;
namespace Schemas = Components::Schemas;

using Exchanges::refusedHeader;
using Exchanges::unexpectedContentType;

// wrongTokenType looks for "DPoP" in this text, so the record must serialise with that token type.
const std::string session =
    Exchanges::wireText(Schemas::SessionResponse{Exchanges::meta(), "access", "refresh", {}, {}});
const std::string enrolment = Exchanges::wireText(Schemas::EnrolResponse{Exchanges::meta(), "device-1"});
const std::string problem = Exchanges::problemText();

// Replaces only the first occurrence. If from is absent, find gives npos and replace throws
// std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Rows pick one of these to say which operation reads the response.
const Exchanges::Reading enrol = reading(&Client::deserializeEnrolDevice);
const Exchanges::Reading create = reading(&Client::deserializeCreateSession);
const Exchanges::Reading refresh = reading(&Client::deserializeRefreshSession);

// Each line becomes its own Cache-Control field after a JSON content type, so rows can test how
// repeated fields are joined.
HTTPFields jsonWithCacheControl(std::initializer_list<std::string> lines) {
    HTTPFields fields{{"Content-Type", "application/json"}};
    for (const auto& line : lines) {
        fields.append("Cache-Control", line);
    }
    return fields;
}

// The rows show that the header value is percent-decoded, that repeated fields are joined in order
// with a comma and blank, and that a missing Content-Type on a success is let through. A problem
// type under a success status, or a 401 with a plain JSON type, is refused by content type.
// Statuses 201, 204, 304, 410 and 500 come out as undocumented whatever their headers and body,
// even a well-formed problem under 410.
INSTANTIATE_TEST_SUITE_P(
    Authentication, ResponseTable,
    testing::Values(
        ResponseCase{"enrolled", enrol, 200, Exchanges::noStoreHeaders(), enrolment, "ok"},
        ResponseCase{"signedIn", create, 200, Exchanges::noStoreHeaders(), session, "ok"},
        ResponseCase{"refreshed", refresh, 200, Exchanges::noStoreHeaders(), session, "ok"},
        // "Cache-Control" must read as exactly "private, no-store", before anything else is looked at.
        ResponseCase{"twoLinesJoin", create, 200, jsonWithCacheControl({"private", "no-store"}), session, "ok"},
        ResponseCase{"percentEncoded", create, 200, jsonWithCacheControl({"private%2C%20no-store"}), session, "ok"},
        ResponseCase{"noBlank", create, 200, jsonWithCacheControl({"private,no-store"}), session, refusedHeader},
        ResponseCase{"capital", refresh, 200, jsonWithCacheControl({"Private, no-store"}), session, refusedHeader},
        ResponseCase{"noStoreAlone", enrol, 200, jsonWithCacheControl({"no-store"}), enrolment, refusedHeader},
        ResponseCase{"privateAlone", enrol, 200, jsonWithCacheControl({"private"}), enrolment, refusedHeader},
        ResponseCase{"reversedLines", create, 200, jsonWithCacheControl({"no-store", "private"}), session,
                     refusedHeader},
        ResponseCase{"missingCacheControl",
                     create,
                     200,
                     {{"Content-Type", "text/html"}},
                     std::nullopt,
                     Exchanges::missingHeader("Cache-Control")},
        ResponseCase{"noContentType", create, 200, {{"Cache-Control", "private, no-store"}}, session, "ok"},
        ResponseCase{"problemAsSuccess",
                     create,
                     200,
                     {{"Cache-Control", "private, no-store"}, {"Content-Type", "application/problem+json"}},
                     session,
                     unexpectedContentType("application/json", "application/problem+json")},
        ResponseCase{"missingBody", refresh, 200, Exchanges::noStoreHeaders(), std::nullopt, Exchanges::missingBody},
        ResponseCase{"emptyBody", refresh, 200, Exchanges::noStoreHeaders(), "",
                     StartsWith("data corrupted at $: The given data was not valid JSON")},
        ResponseCase{"strictKeys", enrol, 200, Exchanges::noStoreHeaders(),
                     enrolment.substr(0, enrolment.size() - 1) + R"(,"b":1,"a":2})",
                     "data corrupted at $.a: Additional properties are disabled, but found 2 unknown keys during "
                     "decoding"},
        ResponseCase{"wrongTokenType", create, 200, Exchanges::noStoreHeaders(),
                     replaced(session, "\"DPoP\"", "\"Bearer\""), StartsWith("data corrupted at $.tokenType")},
        // Errors.
        ResponseCase{"badRequest", enrol, 400, Exchanges::problemHeaders(), problem, "badRequest"},
        ResponseCase{"unauthorized", create, 401, Exchanges::problemHeaders(), problem, "unauthorized"},
        ResponseCase{"notFound", refresh, 404, Exchanges::problemHeaders(), problem, "notFound"},
        ResponseCase{"tooManyRequests", create, 429, Exchanges::problemHeaders(), problem, "tooManyRequests"},
        ResponseCase{"serviceUnavailable", enrol, 503, Exchanges::problemHeaders(), problem, "serviceUnavailable"},
        ResponseCase{"unauthorizedAsJSON", create, 401, Exchanges::noStoreHeaders(), problem,
                     unexpectedContentType("application/problem+json", "application/json")},
        ResponseCase{"unauthorizedWithoutCacheControlFailsBeforeItsBody",
                     create,
                     401,
                     {{"Content-Type", "application/problem+json"}},
                     "{",
                     Exchanges::missingHeader("Cache-Control")},
        // Not documented here: kept as received.
        ResponseCase{"created", create, 201, {}, std::nullopt, "undocumented"},
        ResponseCase{"noContent", enrol, 204, {{"Cache-Control", "x"}}, "x", "undocumented"},
        ResponseCase{"notModified", refresh, 304, {}, std::nullopt, "undocumented"},
        ResponseCase{"gone", refresh, 410, Exchanges::problemHeaders(), problem, "undocumented"},
        ResponseCase{"serverError", create, 500, {}, "", "undocumented"}),
    TestSupport::CaseName{});

// The same wire text read by the sign-in and refresh readers must give equal records.
TEST(AuthenticationResponse, SignInAndRefreshBothCarryTheSessionRecord) {
    const Schemas::SessionResponse expected{Exchanges::meta(), "access", "refresh", {}, {}};
    const auto signedIn = Client::deserializeCreateSession(HTTPResponse{200, Exchanges::noStoreHeaders()},
                                                           HTTPBody(session), Exchanges::sessionConverter());
    const auto refreshed = Client::deserializeRefreshSession(HTTPResponse{200, Exchanges::noStoreHeaders()},
                                                             HTTPBody(session), Exchanges::sessionConverter());
    // ok() takes the success case of each result and json() its decoded record.
    EXPECT_EQ(signedIn.ok().body.json(), expected);
    EXPECT_EQ(refreshed.ok().body.json(), expected);

    const auto enrolled = Client::deserializeEnrolDevice(HTTPResponse{200, Exchanges::noStoreHeaders()},
                                                         HTTPBody(enrolment), Exchanges::sessionConverter());
    // Enrolment is checked only by the device id it returns.
    EXPECT_EQ(enrolled.ok().body.json().deviceId, "device-1");
}

}  // namespace
