/*
 * Builds bodies shaped as the service sends them, decodes them with the shared transcoder into the
 * client's contract records, and converts each through ScreenData::convertPayload into its screen
 * model. The checks cover what conversion keeps, leaves out or refuses. A list row keeps its value
 * while an overview's portfolio has none, null and absent keys become nullopt, and a source date
 * is rewritten into the written form. One payout breaking its identity rule refuses the whole
 * page.
 */
#include "app/models/Holding.hpp"
#include "app/models/Overview.hpp"
#include "app/models/PayoutsFixture.hpp"
#include "app/models/PortfolioList.hpp"
#include "app/models/ScreenData.hpp"
#include "app/models/StatusFixture.hpp"
#include "app/models/TradesFixture.hpp"
#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"

#include <gtest/gtest.h>

// The six conversions the screens make, from the service's own records decoded from bodies shaped
// as the service sends them.
namespace {

namespace Schemas = Components::Schemas;

// Shared by record() and by the collectedAt comparison, so that both sides decode dates by the
// same rules.
const ContractDateTranscoder dates;
const std::string meta = R"("meta":{"dataVersion":"v42","collectedAt":"2025-03-01T08:30:00Z","dataTier":"sandbox"})";

// The currency key is written only when a currency is given. Every figure shares the stale state,
// its reason, an observedAt and the broker source.
std::string figure(const std::string& value, const std::string& currency = "") {
    return R"({"value":")" + value + R"(",)" + (currency.empty() ? "" : R"("currency":")" + currency + R"(",)") +
           R"("state":"stale","stateReason":"late_source","observedAt":"2025-03-01T08:00:00Z","source":"broker"})";
}
// A figure with no value: every nullable key is null and the state is missing. Conversion must
// accept it wherever a figure is required.
const std::string missing =
    R"({"value":null,"state":"missing","stateReason":"not_reported","observedAt":null,"source":null})";

// totalGain is the missing figure, so a holding also checks that a null value converts.
std::string holding(const std::string& id) {
    return R"({"id":")" + id + R"(","label":{"code":"ABC","market":"XAMS","name":"Abc"},"quantity":)" + figure("10") +
           R"(,"value":)" + figure("120.5", "EUR") + R"(,"price":)" + figure("12.05") + R"(,"totalGain":)" + missing +
           R"(,"totalGainPercent":)" + figure("20.5") + "}";
}

template <class Record>
Record record(const std::string& body) {
    return Json::decode<Record>(Json::parse(body), &dates);
}

// collectedAt is compared with the transcoder's decoding of the millisecond form. It equals meta's
// form without a fraction, showing the two decode to one instant.
TEST(ServiceRecordConversion, PortfoliosBecomeRowsWithValues) {
    const auto list = Models::ScreenData::convertPayload<Models::PortfolioList>(record<Schemas::Portfolios>(
        "{" + meta + R"(,"items":[{"id":"p1","name":"Pension","currency":"EUR","accessLost":true,"value":)" +
        figure("1000.00", "EUR") + "}]}"));
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_TRUE(list.items[0].accessLost);
    ASSERT_TRUE(list.items[0].value.has_value());
    EXPECT_EQ(list.items[0].value->value, "1000.00");
    EXPECT_EQ(list.meta.collectedAt, dates.decode("2025-03-01T08:30:00.000Z"));
}

// The contract overview's portfolio carries no value, and the converted portfolio leaves it empty.
// Six performance figures are missing and two carry values.
TEST(ServiceRecordConversion, AnOverviewsPortfolioHasNoValue) {
    const auto overview = Models::ScreenData::convertPayload<Models::Overview>(record<Schemas::Overview>(
        "{" + meta + R"(,"portfolio":{"id":"p1","name":"Pension","currency":"EUR","accessLost":false},)" +
        R"("settings":{"includeSales":true,"consolidated":false,"grouping":"market"},"totalValue":)" +
        figure("1000.00", "EUR") + R"(,"cash":[{"id":"c1","value":)" + figure("10.00", "EUR") +
        R"(,"verification":"verified"}],"performance":{"verified":true,"capitalGain":)" + missing +
        R"(,"capitalGainPercent":)" + missing + R"(,"payoutGain":)" + missing + R"(,"payoutGainPercent":)" + missing +
        R"(,"currencyGain":)" + missing + R"(,"currencyGainPercent":)" + missing + R"(,"totalGain":)" +
        figure("7", "EUR") + R"(,"totalGainPercent":)" + figure("0.7") + R"(},"holdings":[)" + holding("h1") + "]}"));
    EXPECT_FALSE(overview.portfolio.value.has_value());
    ASSERT_EQ(overview.holdings.size(), 1u);
    EXPECT_EQ(overview.holdings[0].id, "h1");
}

// The trade body has no symbol key, so symbol converts to nullopt. Of the two payouts, one is
// keyed by id and one is unkeyed with a set position; their row keys must differ. With no
// nextCursor in the body, the page has none.
TEST(ServiceRecordConversion, HoldingTradesAndPayoutsConvert) {
    const auto holdingFixture = Models::ScreenData::convertPayload<Models::HoldingFixture>(
        record<Schemas::HoldingDetail>("{" + meta + R"(,"holding":)" + holding("h7") + "}"));
    EXPECT_EQ(holdingFixture.holding.id, "h7");

    const auto trades = Models::ScreenData::convertPayload<Models::TradesFixture>(
        record<Schemas::Trades>("{" + meta + R"(,"items":[{"id":"t1","quantity":)" + figure("1") + R"(,"price":)" +
                                figure("2") + R"(,"value":)" + figure("2") + R"(}],"nextCursor":"c2"})"));
    ASSERT_EQ(trades.items.size(), 1u);
    EXPECT_EQ(trades.nextCursor, "c2");
    EXPECT_FALSE(trades.items[0].symbol.has_value());

    const auto payouts = Models::ScreenData::convertPayload<Models::PayoutsFixture>(record<Schemas::Payouts>(
        "{" + meta + R"(,"items":[{"id":"d1","keyed":true,"setPosition":null,"paidOn":null,"symbol":"ABC",)" +
        R"("market":"","amount":)" + figure("3.10", "EUR") + R"(},{"id":null,"keyed":false,"setPosition":2,)" +
        R"("paidOn":"2025-02-01","symbol":null,"market":null,"amount":)" + missing + "}]}"));
    ASSERT_EQ(payouts.items.size(), 2u);
    EXPECT_NE(payouts.items[0].rowKey(), payouts.items[1].rowKey());
    EXPECT_FALSE(payouts.nextCursor.has_value());
}

// The first source's Z date is written with .000 milliseconds. The second has no observedAt and
// stays empty. The display name drops the directories and ".json".
TEST(ServiceRecordConversion, ADataStatusSourceGetsItsDateInTheWrittenForm) {
    const auto status = Models::ScreenData::convertPayload<Models::StatusFixture>(record<Schemas::DataStatus>(
        "{" + meta + R"(,"sources":[{"source":"collectors/broker/positions.json","scope":"p1","state":"fresh",)" +
        R"("stateReason":"ok","observedAt":"2024-05-01T12:34:56Z","settingsLabel":"Broker"},)" +
        R"({"source":"prices","scope":"all","state":"missing","stateReason":"never","settingsLabel":"Prices"}],)" +
        R"("heldBack":2,"excluded":1,"outsideClaim":[{"scope":"p1","source":"broker","settingsLabel":"B","field":"cash"}]})"));
    ASSERT_EQ(status.sources.size(), 2u);
    EXPECT_EQ(status.sources[0].observedAt, "2024-05-01T12:34:56.000Z");
    EXPECT_FALSE(status.sources[1].observedAt.has_value());
    EXPECT_EQ(status.sources[0].sourceDisplayName(), "positions");
    EXPECT_EQ(status.heldBack, 2);
    ASSERT_EQ(status.outsideClaim.size(), 1u);
    EXPECT_EQ(status.outsideClaim[0].source, "broker");
}

// keyed true with an empty id breaks the identity rule. Instead of the row being dropped, the
// whole page conversion throws at items 0.
TEST(ServiceRecordConversion, APayoutBreakingItsIdentityFailsTheWholePage) {
    const auto page = record<Schemas::Payouts>(
        "{" + meta + R"(,"items":[{"id":"","keyed":true,"setPosition":null,"paidOn":null,"symbol":null,)" +
        R"("market":null,"amount":)" + missing + "}]}");
    try {
        (void)Models::ScreenData::convertPayload<Models::PayoutsFixture>(page);
        FAIL();
    } catch (const Json::DecodingError& error) {
        EXPECT_EQ(error.description(), "Payout requires a keyed ID or an unkeyed set position.");
        EXPECT_EQ(error.codingPath(), (Json::CodingPath{"items", 0}));
    }
}

}  // namespace
