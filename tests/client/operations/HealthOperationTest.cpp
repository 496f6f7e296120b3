/*
 * Tests Client::deserializeGetHealth directly, always with the session's converter. The 200 and
 * 503 reports decode into a strict first member and a loose second one. A response table checks,
 * through Exchanges::reading, either the case chosen or the exact failure text. Encoding checks
 * that the second member's status, when present, overrides the first's.
 */
#include "client/operations/Client.hpp"

#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/openapi/UnexpectedResponseStatus.hpp"
#include "tests/client/operations/Exchanges.hpp"
#include "tests/client/operations/ResponseTable.hpp"
#include "tests/support/CaseName.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPFields;
using OpenAPIRuntime::HTTPResponse;
using Operations::getHealth::OkReport;
using Operations::getHealth::Output;
using Operations::getHealth::UnavailableReport;
using testing::StartsWith;
using Status = Components::Schemas::Health::statusPayload;

// Just a JSON content type, with no cache headers.
const HTTPFields json{{"Content-Type", "application/json"}};

// Wraps a status, headers and optional text into a response and runs the real deserialiser. A
// nullopt body means no body at all, not an empty one.
Output health(int status, const HTTPFields& fields, std::optional<std::string> body) {
    return Client::deserializeGetHealth(HTTPResponse{status, fields},
                                        body ? std::optional(HTTPBody(*body)) : std::nullopt,
                                        Exchanges::sessionConverter());
}

// value1 is the typed report with status as an enum, while value2 keeps status as a raw JSON
// value; both are read from the same body.
TEST(HealthResponse, ReadsTheReportStrictlyThenItsStatusAndTimeLoosely) {
    const Output plain = health(200, json, R"({"status":"ok","commit":"abc1","minimumAppBuild":42})");
    const OkReport& report = plain.ok().body.json();
    EXPECT_EQ(report.value1.status, Status::ok);
    EXPECT_EQ(report.value1.commit, "abc1");
    EXPECT_EQ(report.value1.collectedAt, std::nullopt);
    EXPECT_EQ(report.value1.minimumAppBuild, 42);
    EXPECT_EQ(report.value2.status, Json::Value("ok"));
    EXPECT_EQ(report.value2.collectedAt, std::nullopt);

    // No headers at all still decodes as the 200 report, so a missing Content-Type is accepted.
    const Output dated =
        health(200, {}, R"({"status":"ok","commit":"c","collectedAt":"2025-03-01T08:30:00Z","minimumAppBuild":1})");
    // Both members turn the same collectedAt text into the same instant.
    const auto instant = Time::instantFromMilliseconds(1740817800000);
    EXPECT_EQ(dated.ok().body.json().value1.collectedAt, instant);
    EXPECT_EQ(dated.ok().body.json().value2.collectedAt, instant);

    const Output unavailable = health(503, json, R"({"status":"unavailable","commit":"c","minimumAppBuild":1})");
    EXPECT_EQ(unavailable.serviceUnavailable().body.json().value1.status, Status::unavailable);
    EXPECT_EQ(unavailable.serviceUnavailable().body.json().value2.status, Json::Value("unavailable"));
    // ok() on a 503 output throws UnexpectedResponseStatus, which names the case the caller asked
    // for.
    try {
        (void)unavailable.ok();
        ADD_FAILURE() << "ok() read a 503";
    } catch (const OpenAPIRuntime::UnexpectedResponseStatus& failure) {
        EXPECT_EQ(failure.expectedStatus(), "ok");
    }

    // Headers no case documents change nothing.
    HTTPFields extra = json;
    extra.append("Cache-Control", "no-store");
    extra.append("ETag", "\"e\"");
    // Equality with plain shows that the extra headers leave no trace in the output.
    EXPECT_EQ(health(200, extra, R"({"status":"ok","commit":"abc1","minimumAppBuild":42})"), plain);
}

// Table reader: each row expects either the name of the case chosen or the failure text that
// Exchanges::reading captures.
const Exchanges::Reading read = Exchanges::reading(&Client::deserializeGetHealth);
const std::string problem = Exchanges::problemText();
const std::string healthReport = R"({"status":"ok","commit":"c","minimumAppBuild":1})";

// An unknown key or an unknown status value fails the strict member. A problem content type is
// refused by name, while a problem body sent as JSON fails on the type of status. A 200 or 503
// without a body fails with missingBody. Every other status is undocumented, whatever its headers
// or body.
INSTANTIATE_TEST_SUITE_P(
    Health, ResponseTable,
    testing::Values(
        ResponseCase{"ok", read, 200, json, healthReport, "ok"},
        ResponseCase{"noContentType", read, 503, {}, healthReport, "serviceUnavailable"},
        ResponseCase{"oneKeyMore", read, 200, json, R"({"status":"ok","commit":"c","minimumAppBuild":1,"uptime":9})",
                     "data corrupted at $.uptime: Additional properties are disabled, but found 1 unknown keys during "
                     "decoding"},
        ResponseCase{"unknownStatus", read, 200, json, R"({"status":"degraded","commit":"c","minimumAppBuild":1})",
                     StartsWith("data corrupted at $.status")},
        ResponseCase{"missingCommit", read, 503, json, R"({"status":"unavailable","minimumAppBuild":1})",
                     StartsWith("key not found at $")},
        ResponseCase{"problemBody",
                     read,
                     503,
                     {{"Content-Type", "application/problem+json"}},
                     problem,
                     Exchanges::unexpectedContentType("application/json", "application/problem+json")},
        ResponseCase{"problemBodyAsJSON", read, 503, json, problem, StartsWith("type mismatch at $.status")},
        ResponseCase{"okWithoutBody", read, 200, json, std::nullopt, Exchanges::missingBody},
        ResponseCase{"unavailableWithoutBody", read, 503, {}, std::nullopt, Exchanges::missingBody},
        ResponseCase{"noContent", read, 204, json, "x", "undocumented"},
        ResponseCase{"notModified", read, 304, {}, std::nullopt, "undocumented"},
        ResponseCase{"notFound", read, 404, {{"Content-Type", "application/problem+json"}}, problem, "undocumented"},
        ResponseCase{"serverError", read, 500, {{"Content-Type", "text/html"}}, "<html>", "undocumented"}),
    TestSupport::CaseName{});

// Encoding merges both members into one object. When value2 has a status it replaces value1's;
// once value2's status is reset, the enum's value is written.
TEST(HealthReport, WritesTheSecondMembersStatusOverTheFirsts) {
    OkReport report{{Status::ok, "c", std::nullopt, 1}, {Json::Value("unavailable"), std::nullopt}};
    EXPECT_EQ(Json::encode(report, nullptr),
              Json::parse(R"({"status":"unavailable","commit":"c","minimumAppBuild":1})"));
    report.value2.status.reset();
    EXPECT_EQ(Json::encode(report, nullptr), Json::parse(R"({"status":"ok","commit":"c","minimumAppBuild":1})"));

    // Alone, the second member reads loosely; null reads as absent.
    const auto loose = Json::decode<UnavailableReport::Value2Payload>(Json::parse(R"({"status":null,"other":1})"));
    EXPECT_EQ(loose.status, std::nullopt);
}

}  // namespace
