/*
 * Checks how the Client deserialize functions turn a status, header fields and an optional body
 * into an output case or an error. Each table row names a reader, a status, its headers, an
 * optional body and either the case it expects or the error message. Several rows break more than
 * one rule at once, so they fix which check runs first. The direct tests below decode each
 * operation's own record and percent-decode header values. They also show that an undocumented
 * status keeps its fields and body unread.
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

using Exchanges::missingBody;
using Exchanges::reading;
using Exchanges::refusedHeader;
using Exchanges::unexpectedContentType;
using OpenAPIRuntime::HTTPBody;
using OpenAPIRuntime::HTTPFields;
using OpenAPIRuntime::HTTPResponse;
using testing::StartsWith;
namespace Schemas = Components::Schemas;

// Messages Exchanges builds for a missing header, reused by every row expecting that failure.
const std::string missingETag = Exchanges::missingHeader("ETag");
const std::string missingCacheControl = Exchanges::missingHeader("Cache-Control");

// Wire JSON of a Trades page, used as the valid 200 body; the strictKeys row splices an extra key
// in just before its closing brace.
const std::string tradesPage = Exchanges::wireText(Schemas::Trades{Exchanges::meta(), {}, "c2"});

// Each reading wraps one deserialize member so the table can name which operation reads a row.
const Exchanges::Reading trades = reading(&Client::deserializeListTrades);
const Exchanges::Reading payouts = reading(&Client::deserializeListPayouts);
const Exchanges::Reading portfolio = reading(&Client::deserializeGetPortfolio);
const Exchanges::Reading portfolios = reading(&Client::deserializeListPortfolios);
const Exchanges::Reading holding = reading(&Client::deserializeGetHolding);
const Exchanges::Reading dataStatus = reading(&Client::deserializeGetDataStatus);

// A valid problem document, used as the body of every error row expected to decode.
const std::string problem = Exchanges::problemText();

INSTANTIATE_TEST_SUITE_P(
    Reads, ResponseTable,
    testing::Values(
        // 200: ETag, then Cache-Control, then the content type, then the body.
        ResponseCase{"ok", trades, 200, Exchanges::privateHeaders(), tradesPage, "ok"},
        ResponseCase{"etagFirst",
                     trades,
                     200,
                     {{"Cache-Control", "no-cache"}, {"Content-Type", "text/html"}},
                     std::nullopt,
                     missingETag},
        ResponseCase{"cacheControlMissing",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Content-Type", "text/html"}},
                     tradesPage,
                     missingCacheControl},
        ResponseCase{"cacheControlBeforeContentType",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Cache-Control", "Private"}, {"Content-Type", "text/html"}},
                     std::nullopt,
                     refusedHeader},
        ResponseCase{"noStoreIsNotPrivate",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Cache-Control", "private, no-store"}},
                     tradesPage,
                     refusedHeader},
        ResponseCase{"noCache", trades, 200, {{"ETag", "e"}, {"Cache-Control", "no-cache"}}, tradesPage, refusedHeader},
        ResponseCase{"contentTypeBeforeBody",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Cache-Control", "private"}, {"Content-Type", "text/html"}},
                     std::nullopt,
                     unexpectedContentType("application/json", "text/html")},
        ResponseCase{"receivedTypeAsParsed",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Cache-Control", "private"}, {"Content-Type", " Text/HTML ;q=1; charset=utf-8"}},
                     tradesPage,
                     unexpectedContentType("application/json", "Text/HTML; charset=utf-8; q=1")},
        ResponseCase{"noContentType", trades, 200, {{"ETag", "e"}, {"Cache-Control", "private"}}, tradesPage, "ok"},
        ResponseCase{"charset",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Cache-Control", "private"}, {"Content-Type", "application/json; charset=utf-8"}},
                     tradesPage,
                     "ok"},
        ResponseCase{"capitals",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Cache-Control", "private"}, {"Content-Type", "APPLICATION/JSON"}},
                     tradesPage,
                     "ok"},
        ResponseCase{"wildcard",
                     trades,
                     200,
                     {{"ETag", "e"}, {"Cache-Control", "private"}, {"Content-Type", "application/*"}},
                     tradesPage,
                     "ok"},
        ResponseCase{"missingBody", trades, 200, Exchanges::privateHeaders(), std::nullopt, missingBody},
        ResponseCase{"emptyBodyIsNotMissing", trades, 200, Exchanges::privateHeaders(), "",
                     StartsWith("data corrupted at $: The given data was not valid JSON")},
        ResponseCase{"strictKeys", trades, 200, Exchanges::privateHeaders(),
                     tradesPage.substr(0, tradesPage.size() - 1) + R"(,"extra":1})",
                     "data corrupted at $.extra: Additional properties are disabled, but found 1 unknown keys during "
                     "decoding"},
        // 304: its two headers only.
        ResponseCase{"notModified",
                     portfolio,
                     304,
                     {{"ETag", "\"e1\""}, {"Cache-Control", "private"}, {"Content-Type", "text/html"}},
                     "<html>",
                     "notModified"},
        ResponseCase{
            "notModifiedWithoutETag", portfolio, 304, {{"Cache-Control", "private"}}, std::nullopt, missingETag},
        ResponseCase{"notModifiedNoStore",
                     holding,
                     304,
                     {{"ETag", "e"}, {"Cache-Control", "private, no-store"}},
                     std::nullopt,
                     refusedHeader},
        // Errors: Cache-Control, then the problem's content type, then the problem.
        ResponseCase{"badRequest", portfolios, 400, Exchanges::problemHeaders(), problem, "badRequest"},
        ResponseCase{"unauthorized", trades, 401, Exchanges::problemHeaders(), problem, "unauthorized"},
        ResponseCase{"notFound", dataStatus, 404, {{"Cache-Control", "private, no-store"}}, problem, "notFound"},
        ResponseCase{"tooManyRequests", holding, 429, Exchanges::problemHeaders(), problem, "tooManyRequests"},
        ResponseCase{"serviceUnavailable", payouts, 503, Exchanges::problemHeaders(), problem, "serviceUnavailable"},
        ResponseCase{"errorWithoutCacheControlFailsBeforeItsBody",
                     trades,
                     401,
                     {{"Content-Type", "text/plain"}},
                     "not json",
                     missingCacheControl},
        ResponseCase{"errorWithPrivateOnly", portfolio, 404, {{"Cache-Control", "private"}}, problem, refusedHeader},
        ResponseCase{"errorAsJSON", portfolio, 404, Exchanges::noStoreHeaders(), problem,
                     unexpectedContentType("application/problem+json", "application/json")},
        ResponseCase{"errorContentTypeBeforeBody", trades, 429, Exchanges::noStoreHeaders(), std::nullopt,
                     unexpectedContentType("application/problem+json", "application/json")},
        ResponseCase{"errorWithoutBody", portfolios, 400, Exchanges::problemHeaders(), std::nullopt, missingBody},
        ResponseCase{"errorBodyNotAProblem", dataStatus, 503, Exchanges::problemHeaders(), R"({"title":"x"})",
                     StartsWith("key not found")},
        // 410 is documented by the paged reads alone.
        ResponseCase{"goneForTrades", trades, 410, Exchanges::problemHeaders(), problem, "gone"},
        ResponseCase{"goneForPayouts", payouts, 410, Exchanges::problemHeaders(), problem, "gone"},
        ResponseCase{"goneUndocumentedForPortfolio", portfolio, 410, {}, std::nullopt, "undocumented"},
        ResponseCase{"goneUndocumentedForDataStatus", dataStatus, 410, {}, std::nullopt, "undocumented"},
        // Any other status is kept as received: nothing is looked at.
        ResponseCase{"created", portfolios, 201, {{"Cache-Control", "Private"}}, "not json", "undocumented"},
        ResponseCase{"found", holding, 302, {{"Content-Type", "text/html"}}, std::nullopt, "undocumented"},
        ResponseCase{"serverError", trades, 500, {}, "", "undocumented"}),
    TestSupport::CaseName{});

// Each read must decode the record written for its own operation; a record decoded by the wrong
// reader would fail here.
TEST(ReadResponse, EachReadDecodesItsOwnRecord) {
    // Generic so one lambda serves every deserialize member and record type; it sends a 200 with
    // privateHeaders and the record's wire text.
    const auto expectRecord = [](auto deserialize, const auto& record) {
        const auto output = deserialize(HTTPResponse{200, Exchanges::privateHeaders()},
                                        HTTPBody(Exchanges::wireText(record)), Exchanges::sessionConverter());
        // privateHeaders carries the ETag "\"e1\"", so this also checks the header reaches the
        // output as received.
        EXPECT_EQ(output.ok().headers.ETag, "\"e1\"");
        EXPECT_EQ(output.ok().body.json(), record);
    };
    Schemas::Overview overview;
    overview.meta = Exchanges::meta();
    overview.portfolio = {"p1", "Main", "EUR", false};
    expectRecord(&Client::deserializeGetPortfolio, overview);
    expectRecord(&Client::deserializeListPortfolios,
                 Schemas::Portfolios{Exchanges::meta(), {Schemas::PortfolioSummary{"p1", "Main", "EUR", true, {}}}});
    Schemas::HoldingDetail detail;
    detail.meta = Exchanges::meta();
    detail.holding.id = "h1";
    expectRecord(&Client::deserializeGetHolding, detail);
    expectRecord(&Client::deserializeListTrades, Schemas::Trades{Exchanges::meta(), {}, std::nullopt});
    expectRecord(&Client::deserializeListPayouts,
                 Schemas::Payouts{Exchanges::meta(), {Schemas::Payout{Json::Object{{"amount", "2.50"}}}}, "c3"});
    expectRecord(&Client::deserializeGetDataStatus, Schemas::DataStatus{Exchanges::meta(), {}, 3, 1, {}});
}

// Header lines are joined with ", " and the joined value is percent-decoded once. '+' stays as it
// is. A broken escape or bytes that are not UTF-8 yield an empty ETag rather than an error.
TEST(ReadResponse, HeaderValuesArePercentDecodedAsAWhole) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string etag;
    } cases[] = {
        {"escape", {"abc%20def"}, "abc def"}, {"quotes", {"%22v1%22"}, "\"v1\""}, {"plusStays", {"a+b"}, "a+b"},
        {"brokenEscape", {"100%"}, ""},       {"notUtf8", {"%C3"}, ""},           {"twoLines", {"a", "b"}, "a, b"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        HTTPFields fields{{"Cache-Control", "private"}};
        for (const auto& line : entry.lines) {
            // Appended under a lower-case name, yet read as ETag, so the lookup ignores case.
            fields.append("etag", line);
        }
        // A 304 is read without a body, which is enough to reach the ETag.
        const auto output =
            Client::deserializeGetPortfolio(HTTPResponse{304, fields}, std::nullopt, Exchanges::sessionConverter());
        EXPECT_EQ(output.notModified().headers.ETag, entry.etag);
    }
}

// A documented error decodes its problem document, while an undocumented status keeps the fields
// and body it came with.
TEST(ReadResponse, AnErrorCarriesItsProblemAndAnUndocumentedStatusWhatCameWithIt) {
    const auto unauthorized = Client::deserializeListPayouts(HTTPResponse{401, Exchanges::problemHeaders()},
                                                             HTTPBody(problem), Exchanges::sessionConverter());
    EXPECT_EQ(unauthorized.unauthorized().body.application_problem_plus_json(),
              (Schemas::Problem{"about:blank", "Not allowed", 401, {}, {}, "r-1", {}}));

    const HTTPBody received("<html>");
    const HTTPFields fields{{"Retry-After", "5"}};
    const auto undocumented =
        Client::deserializeGetHolding(HTTPResponse{500, fields}, received, Exchanges::sessionConverter());
    // std::get throws if the output is in any other case, so this also checks the status was left
    // undocumented.
    const auto& kept = std::get<Operations::Undocumented>(undocumented.value);
    EXPECT_EQ(kept.statusCode, 500);
    EXPECT_EQ(kept.payload.headerFields, fields);
    // Bodies compare by identity, so equality here shows the very object passed in was kept.
    EXPECT_EQ(kept.payload.body, received);  // the very same body, unread
}

}  // namespace
