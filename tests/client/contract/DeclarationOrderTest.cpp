#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/ProblemRecords.hpp"
#include "platform/json/Coding.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include "tests/client/contract/WireBodies.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>

namespace {

using namespace Components::Schemas;

// Where neighbouring members share a type, only the declaration order keeps them apart: a record
// built member by member must put each value under its own key.
Figure figure(int n) { return Figure{n}; }
MoneyFigure money(int n) { return MoneyFigure{n, n}; }

TEST(DeclarationOrder, PutsEachMemberUnderItsOwnKey) {
    const auto* dates = &WireBodies::dates();
    const struct {
        const char* name;
        Json::Value written;
        const char* expected;
    } cases[] = {
        {"performanceInterleavesGainsAndPercentages",
         Json::encode(
             Performance{true, money(1), figure(2), money(3), figure(4), money(5), figure(6), money(7), figure(8)}),
         R"({"verified":true,"capitalGain":1,"capitalGainPercent":2,"payoutGain":3,"payoutGainPercent":4,)"
         R"("currencyGain":5,"currencyGainPercent":6,"totalGain":7,"totalGainPercent":8})"},
        {"sourceStatusEndsWithSettingsLabel",
         Json::encode(SourceStatus{"broker", "p1", State::stale, "late", std::nullopt, "Broker"}),
         R"({"source":"broker","scope":"p1","state":"stale","stateReason":"late","settingsLabel":"Broker"})"},
        {"outsideClaimNamesScopeFirst", Json::encode(OutsideClaim{"p1", "broker", "Broker", "cash"}),
         R"({"scope":"p1","source":"broker","settingsLabel":"Broker","field":"cash"})"},
        {"summaryEndsWithValue", Json::encode(PortfolioSummary{"p1", "Pension", "EUR", true, money(9)}),
         R"({"id":"p1","name":"Pension","currency":"EUR","accessLost":true,"value":9})"},
        {"settingsDatesThenFlags",
         Json::encode(Settings{"v", "s", "e", true, false, Settings::groupingPayload::market}),
         R"({"valuationDate":"v","performanceStart":"s","performanceEnd":"e","includeSales":true,)"
         R"("consolidated":false,"grouping":"market"})"},
        {"holdingFigures",
         Json::encode(Holding{"h", Label{"c", "m", "n"}, figure(1), money(2), PriceFigure{3}, money(4), figure(5)}),
         R"({"id":"h","label":{"code":"c","market":"m","name":"n"},"quantity":1,"value":2,"price":3,)"
         R"("totalGain":4,"totalGainPercent":5})"},
        {"tradeTextsAndFigures",
         Json::encode(Trade{"t", "d", "buy", "ABC", "XAMS", figure(1), figure(2), figure(3), "done"}),
         R"({"id":"t","transactionDate":"d","transactionType":"buy","symbol":"ABC","market":"XAMS",)"
         R"("quantity":1,"price":2,"value":3,"tradeState":"done"})"},
        {"dataStatusCounts", Json::encode(DataStatus{{}, {}, 2, 3, {}}, dates),
         R"({"meta":{"dataVersion":"","collectedAt":"1970-01-01T00:00:00.000Z","dataTier":"synthetic"},)"
         R"("sources":[],"heldBack":2,"excluded":3,"outsideClaim":[]})"},
        {"problemTexts", Json::encode(Problem{"about:blank", "Gone", 410, "d", "i", "r", std::nullopt}),
         R"({"type":"about:blank","title":"Gone","status":410,"detail":"d","instance":"i","requestId":"r"})"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.written, Json::parse(entry.expected)) << Json::write(entry.written);
    }
}

// The members that look like their namesakes elsewhere but are of another kind.
static_assert(std::is_same_v<decltype(Trade::price), Figure> && std::is_same_v<decltype(Trade::value), Figure>,
              "a trade's price and value are plain figures");
static_assert(std::is_same_v<decltype(Holding::price), PriceFigure> &&
              std::is_same_v<decltype(Holding::value), MoneyFigure>);
static_assert(std::is_same_v<decltype(Trade::transactionDate), std::optional<std::string>> &&
                  std::is_same_v<decltype(Settings::valuationDate), std::optional<std::string>>,
              "these dates are plain texts, not date-times");

}  // namespace
