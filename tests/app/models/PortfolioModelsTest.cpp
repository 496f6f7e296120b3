/*
 * Decodes the portfolio list, overview and holding fixture models from JSON bodies built here, and
 * checks how a holding derives its title and subtitle. The body builders nest: holdingJson and
 * performanceJson feed overviewJson, and overviewJson takes settings, cash and holdings as raw
 * JSON. That lets each test swap out one section to produce an empty list, a missing key or a
 * wrong type. Refusals go through ModelDecoding::expectRefusal, which checks the error kind and
 * coding path. The heading rules run as a parameter table.
 */
#include "app/models/Holding.hpp"
#include "app/models/Overview.hpp"
#include "app/models/PortfolioList.hpp"

#include "ModelDecoding.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Kind = Json::DecodingError::Kind;
using ModelDecoding::decode;
using ModelDecoding::figureJson;
using ModelDecoding::metaJson;

// A label with all three keys. The holding fixture test passes "{}" instead to show that each
// label key may be absent.
const std::string labelJson = R"({"code":"ABC","market":"XMKT","name":"Alpha Corp"})";

// The label is spliced in verbatim, so a caller can pass any object. Every figure key reuses
// figureJson, which the tests expect to display as "1.50 EUR".
std::string holdingJson(const std::string& label = labelJson) {
    return R"({"id":"h-1","label":)" + label + R"(,"quantity":)" + figureJson + R"(,"value":)" + figureJson +
           R"(,"price":)" + figureJson + R"(,"totalGain":)" + figureJson + R"(,"totalGainPercent":)" + figureJson + "}";
}

// All six settings keys. The empty-lists test drops the three dates to show that they decode to
// nullopt, while the booleans and grouping stay required.
const std::string settingsJson =
    R"({"valuationDate":"2024-04-30","performanceStart":"2020-01-01","performanceEnd":"2024-04-30",)"
    R"("includeSales":true,"consolidated":false,"grouping":"market"})";

// Opens with "verified" so that each of the eight figure keys can be appended with a leading
// comma, giving valid JSON without a trailing-comma check.
std::string performanceJson() {
    std::string json = R"({"verified":true)";
    for (const char* key : {"capitalGain", "payoutGain", "currencyGain", "totalGain", "capitalGainPercent",
                            "payoutGainPercent", "currencyGainPercent", "totalGainPercent"}) {
        json += std::string(",\"") + key + "\":" + figureJson;
    }
    return json + "}";
}

// Settings, cash and holdings are inserted as raw JSON, so "[]" or "{}" can be passed to reach the
// empty and type-mismatch cases. The nested portfolio object carries no "value" key.
std::string overviewJson(const std::string& settings, const std::string& cash, const std::string& holdings) {
    return R"({"meta":)" + metaJson +
           R"(,"portfolio":{"id":"p-1","name":"Main","currency":"EUR","accessLost":false},"settings":)" + settings +
           R"(,"totalValue":)" + figureJson + R"(,"cash":)" + cash + R"(,"performance":)" + performanceJson() +
           R"(,"holdings":)" + holdings + "}";
}

// The rows come back in body order (p-2 before p-1), so the list is not sorted by id. Each row's
// optional value is present here.
TEST(PortfolioList, ReadsRowsInOrderEachWithItsValue) {
    const Models::PortfolioList list = decode<Models::PortfolioList>(
        R"({"meta":)" + metaJson + R"(,"items":[)" +
        R"({"id":"p-2","name":"Second","currency":"EUR","accessLost":true,"value":)" + figureJson + "}," +
        R"({"id":"p-1","name":"First","currency":"USD","accessLost":false,"value":)" + figureJson + "}]}");
    // "v7" is the dataVersion carried by metaJson.
    EXPECT_EQ(list.meta.dataVersion, "v7");
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].id, "p-2");
    EXPECT_EQ(list.items[0].name, "Second");
    EXPECT_TRUE(list.items[0].accessLost);
    // ASSERT rather than EXPECT, so that the dereference on the next line never runs on an empty
    // optional.
    ASSERT_TRUE(list.items[0].value);
    EXPECT_EQ(list.items[0].value->displayText(), "1.50 EUR");
    EXPECT_EQ(list.items[1].id, "p-1");
    EXPECT_EQ(list.items[1].currency, "USD");
    EXPECT_TRUE(list.items[1].value);
}

// Unlike a list row, the portfolio inside an overview has no value key, and it decodes with its
// value left as nullopt.
TEST(Overview, ReadsEverySectionAndLeavesThePortfolioWithoutValue) {
    const Models::Overview overview = decode<Models::Overview>(
        overviewJson(settingsJson, R"([{"id":"c-1","value":)" + figureJson + R"(,"verification":"verified"}])",
                     "[" + holdingJson() + "]"));
    EXPECT_EQ(overview.portfolio.id, "p-1");
    EXPECT_EQ(overview.portfolio.name, "Main");
    EXPECT_EQ(overview.portfolio.value, std::nullopt);
    EXPECT_EQ(overview.settings.valuationDate, "2024-04-30");
    EXPECT_EQ(overview.settings.performanceStart, "2020-01-01");
    EXPECT_EQ(overview.settings.performanceEnd, "2024-04-30");
    EXPECT_TRUE(overview.settings.includeSales);
    EXPECT_FALSE(overview.settings.consolidated);
    EXPECT_EQ(overview.settings.grouping, "market");
    EXPECT_EQ(overview.totalValue.displayText(), "1.50 EUR");
    ASSERT_EQ(overview.cash.size(), 1u);
    EXPECT_EQ(overview.cash[0].id, "c-1");
    EXPECT_TRUE(overview.performance.verified);
    // The raw value string "1.5" is kept as sent, while displayText adds the currency and two
    // decimals.
    EXPECT_EQ(overview.performance.totalGainPercent.value, "1.5");
    ASSERT_EQ(overview.holdings.size(), 1u);
    EXPECT_EQ(overview.holdings[0].id, "h-1");
    EXPECT_EQ(overview.holdings[0].label.name, "Alpha Corp");
}

// Settings without the three dates still decode, and empty cash and holdings arrays give empty
// vectors rather than a failure.
TEST(Overview, DecodesEmptyListsAndSettingsWithoutDates) {
    const Models::Overview overview = decode<Models::Overview>(
        overviewJson(R"({"includeSales":false,"consolidated":true,"grouping":"market"})", "[]", "[]"));
    EXPECT_TRUE(overview.cash.empty());
    EXPECT_TRUE(overview.holdings.empty());
    EXPECT_EQ(overview.settings.valuationDate, std::nullopt);
    EXPECT_EQ(overview.settings.performanceStart, std::nullopt);
    EXPECT_EQ(overview.settings.performanceEnd, std::nullopt);
}

// Each case names the path where decoding stops. For an element of an array, the path includes its
// index, as in holdings 0 label. An object where an array is expected is a typeMismatch at that
// key.
TEST(Overview, FailsWhereARequiredKeyIsMissing) {
    const ModelDecoding::Refusal cases[] = {
        {"settingsWithoutGrouping",
         overviewJson(R"({"includeSales":false,"consolidated":true})", "[]", "[]"),
         Kind::keyNotFound,
         {"settings", "grouping"}},
        {"holdingWithoutLabel",
         overviewJson(settingsJson, "[]",
                      R"([{"id":"h-1","quantity":)" + figureJson + R"(,"value":)" + figureJson + R"(,"price":)" +
                          figureJson + R"(,"totalGain":)" + figureJson + R"(,"totalGainPercent":)" + figureJson + "}]"),
         Kind::keyNotFound,
         {"holdings", 0, "label"}},
        {"cashWithoutValue",
         overviewJson(settingsJson, R"([{"id":"c-1"}])", "[]"),
         Kind::keyNotFound,
         {"cash", 0, "value"}},
        {"holdingsNotAList", overviewJson(settingsJson, "[]", "{}"), Kind::typeMismatch, {"holdings"}},
    };
    for (const auto& refusal : cases) {
        ModelDecoding::expectRefusal<Models::Overview>(refusal);
    }
}

// A label given as "{}" leaves code, market and name all nullopt without failing the holding.
// "sandbox" is the dataTier from metaJson.
TEST(HoldingFixture, ReadsTheHoldingAndAnEmptyLabel) {
    const Models::HoldingFixture fixture =
        decode<Models::HoldingFixture>(R"({"meta":)" + metaJson + R"(,"holding":)" + holdingJson("{}") + "}");
    EXPECT_EQ(fixture.meta.dataTier, "sandbox");
    EXPECT_EQ(fixture.holding.id, "h-1");
    EXPECT_EQ(fixture.holding.label.code, std::nullopt);
    EXPECT_EQ(fixture.holding.label.market, std::nullopt);
    EXPECT_EQ(fixture.holding.label.name, std::nullopt);
    EXPECT_EQ(fixture.holding.price.displayText(), "1.50 EUR");
}

// One table row: the three label parts given to a holding with id "h-9", and the title and
// subtitle it must produce.
struct HeadingCase {
    const char* name;
    std::optional<std::string> code;
    std::optional<std::string> market;
    std::optional<std::string> labelName;
    std::string title;
    std::string subtitle;
};

class HoldingHeading : public testing::TestWithParam<HeadingCase> {};

// The title is the name if present (even if empty), else the code, else the id. The subtitle joins
// code and market with a separator when both are present, else uses whichever is present, else is
// empty. Presence, not emptiness, decides: an empty market still adds the separator.
TEST_P(HoldingHeading, FallsBackFromNameToCodeToIdAndJoinsCodeAndMarket) {
    Models::Holding holding;
    holding.id = "h-9";
    // The brace order is code, market, name, matching the label's member order.
    holding.label = {GetParam().code, GetParam().market, GetParam().labelName};
    EXPECT_EQ(holding.displayTitle(), GetParam().title);
    EXPECT_EQ(holding.displaySubtitle(), GetParam().subtitle);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HoldingHeading,
    testing::Values(HeadingCase{"allPresent", "ABC", "XMKT", "Alpha", "Alpha", "ABC \xC2\xB7 XMKT"},
                    HeadingCase{"noName", "ABC", "XMKT", std::nullopt, "ABC", "ABC \xC2\xB7 XMKT"},
                    HeadingCase{"neitherNameNorCode", std::nullopt, "XMKT", std::nullopt, "h-9", "XMKT"},
                    HeadingCase{"emptyNameWins", "ABC", std::nullopt, "", "", "ABC"},
                    HeadingCase{"emptyCodeWins", "", "XMKT", std::nullopt, "", " \xC2\xB7 XMKT"},
                    HeadingCase{"emptyMarketCounts", "ABC", "", "Alpha", "Alpha", "ABC \xC2\xB7 "},
                    HeadingCase{"emptyLabel", std::nullopt, std::nullopt, std::nullopt, "h-9", ""}),
    TestSupport::CaseName{});

}  // namespace
