#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/ProblemRecords.hpp"
#include "client/session/ClientFailure.hpp"
#include "platform/json/Parse.hpp"

#include "tests/client/contract/WireBodies.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Components::Schemas;
using namespace WireBodies;
using Kind = Json::DecodingError::Kind;
using Path = Json::CodingPath;

class BodyRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(BodyRefuses, WithKindAndPath) { expectRefusal(GetParam()); }

const Json::Value anyMoney = Json::Object{{"value", "1"}};

// Each body is a valid sample with one or two faults; where two faults meet, the first member in
// declaration order must win and the unknown-key check must come last.
INSTANTIATE_TEST_SUITE_P(Overview, BodyRefuses,
                         testing::Values(Refusal{"unknownKeyDeepInAHolding",
                                                 with(overview(), {"holdings", 2, "label", "isin"}, "NL0000000001"),
                                                 reencodeAs<Overview>(),
                                                 Kind::dataCorrupted,
                                                 {"holdings", 2, "label", "isin"},
                                                 unknownKeys(1)},
                                         Refusal{"twoUnknownKeysNameTheSmaller",
                                                 with(with(overview(), {"zeta"}, 1), {"alpha"}, 2),
                                                 reencodeAs<Overview>(),
                                                 Kind::dataCorrupted,
                                                 {"alpha"},
                                                 unknownKeys(2)},
                                         Refusal{"missingKeyBeatsUnknownKey",
                                                 with(without(overview(), {"holdings"}), {"extra"}, 1),
                                                 reencodeAs<Overview>(),
                                                 Kind::keyNotFound,
                                                 {"holdings"}},
                                         Refusal{"portfolioCarryingASummaryValue",
                                                 with(overview(), {"portfolio", "value"}, anyMoney),
                                                 reencodeAs<Overview>(),
                                                 Kind::dataCorrupted,
                                                 {"portfolio", "value"}},
                                         Refusal{"portfolioIdNull",
                                                 with(overview(), {"portfolio", "id"}, nullptr),
                                                 reencodeAs<Overview>(),
                                                 Kind::valueNotFound,
                                                 {"portfolio", "id"}},
                                         Refusal{"accessLostAsText",
                                                 with(overview(), {"portfolio", "accessLost"}, "false"),
                                                 reencodeAs<Overview>(),
                                                 Kind::typeMismatch,
                                                 {"portfolio", "accessLost"}},
                                         Refusal{"settingsDateAsNumber",
                                                 with(overview(), {"settings", "valuationDate"}, 20250228),
                                                 reencodeAs<Overview>(),
                                                 Kind::typeMismatch,
                                                 {"settings", "valuationDate"}},
                                         Refusal{"groupingInOtherCase",
                                                 with(overview(), {"settings", "grouping"}, "Market"),
                                                 reencodeAs<Overview>(),
                                                 Kind::dataCorrupted,
                                                 {"settings", "grouping"}},
                                         Refusal{"groupingMissing",
                                                 without(overview(), {"settings", "grouping"}),
                                                 reencodeAs<Overview>(),
                                                 Kind::keyNotFound,
                                                 {"settings", "grouping"}},
                                         Refusal{"verificationInOtherCase",
                                                 with(overview(), {"cash", 0, "verification"}, "Verified"),
                                                 reencodeAs<Overview>(),
                                                 Kind::dataCorrupted,
                                                 {"cash", 0, "verification"}},
                                         Refusal{"performanceLacksAFigure",
                                                 without(overview(), {"performance", "currencyGainPercent"}),
                                                 reencodeAs<Overview>(),
                                                 Kind::keyNotFound,
                                                 {"performance", "currencyGainPercent"}},
                                         Refusal{"performanceReadsPercentBeforeNextGain",
                                                 without(without(overview(), {"performance", "payoutGain"}),
                                                         {"performance", "capitalGainPercent"}),
                                                 reencodeAs<Overview>(),
                                                 Kind::keyNotFound,
                                                 {"performance", "capitalGainPercent"}},
                                         Refusal{"holdingsNotAnArray",
                                                 with(overview(), {"holdings"}, Json::Object{}),
                                                 reencodeAs<Overview>(),
                                                 Kind::typeMismatch,
                                                 {"holdings"}}),
                         TestSupport::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    Portfolios, BodyRefuses,
    testing::Values(Refusal{"summaryWithoutValueAndWithUnknownKey",
                            with(without(portfolios(), {"items", 0, "value"}), {"items", 0, "extra"}, 1),
                            reencodeAs<Portfolios>(),
                            Kind::keyNotFound,
                            {"items", 0, "value"}},
                    Refusal{"unknownKeyInSecondSummary",
                            with(portfolios(), {"items", 1, "weight"}, 1),
                            reencodeAs<Portfolios>(),
                            Kind::dataCorrupted,
                            {"items", 1, "weight"},
                            unknownKeys(1)},
                    Refusal{"bodyNull", Json::Value(nullptr), reencodeAs<Portfolios>(), Kind::valueNotFound, {}},
                    Refusal{"bodyAnArray", Json::Array{}, reencodeAs<Portfolios>(), Kind::typeMismatch, {}}),
    TestSupport::CaseName{});

INSTANTIATE_TEST_SUITE_P(HoldingDetail, BodyRefuses,
                         testing::Values(Refusal{"holdingWithoutPrice",
                                                 without(holdingDetail(), {"holding", "price"}),
                                                 reencodeAs<HoldingDetail>(),
                                                 Kind::keyNotFound,
                                                 {"holding", "price"}},
                                         Refusal{"unknownKeyBesideHolding",
                                                 with(holdingDetail(), {"holdings"}, Json::Array{}),
                                                 reencodeAs<HoldingDetail>(),
                                                 Kind::dataCorrupted,
                                                 {"holdings"}},
                                         Refusal{"metaWithUnknownKey",
                                                 with(holdingDetail(), {"meta", "region"}, "eu"),
                                                 reencodeAs<HoldingDetail>(),
                                                 Kind::dataCorrupted,
                                                 {"meta", "region"}}),
                         TestSupport::CaseName{});

INSTANTIATE_TEST_SUITE_P(TradesAndPayouts, BodyRefuses,
                         testing::Values(Refusal{"secondTradeWithUnknownKey",
                                                 with(trades(), {"items", 1, "isin"}, "X"),
                                                 reencodeAs<Trades>(),
                                                 Kind::dataCorrupted,
                                                 {"items", 1, "isin"}},
                                         Refusal{"unknownKeyAndNoItems",
                                                 with(without(trades(), {"items"}), {"total"}, 2),
                                                 reencodeAs<Trades>(),
                                                 Kind::keyNotFound,
                                                 {"items"}},
                                         Refusal{"tradeIdNull",
                                                 with(trades(), {"items", 0, "id"}, nullptr),
                                                 reencodeAs<Trades>(),
                                                 Kind::valueNotFound,
                                                 {"items", 0, "id"}},
                                         Refusal{"tradeSymbolANumber",
                                                 with(trades(), {"items", 0, "symbol"}, 7),
                                                 reencodeAs<Trades>(),
                                                 Kind::typeMismatch,
                                                 {"items", 0, "symbol"}},
                                         Refusal{"tradeWithoutPrice",
                                                 without(trades(), {"items", 1, "price"}),
                                                 reencodeAs<Trades>(),
                                                 Kind::keyNotFound,
                                                 {"items", 1, "price"}},
                                         Refusal{"cursorANumber",
                                                 with(trades(), {"nextCursor"}, 2),
                                                 reencodeAs<Trades>(),
                                                 Kind::typeMismatch,
                                                 {"nextCursor"}},
                                         Refusal{"payoutsWithUnknownTopLevelKey",
                                                 with(payouts(), {"total"}, 1),
                                                 reencodeAs<Payouts>(),
                                                 Kind::dataCorrupted,
                                                 {"total"}},
                                         Refusal{"payoutItemsNotAnArray",
                                                 with(payouts(), {"items"}, Json::Object{}),
                                                 reencodeAs<Payouts>(),
                                                 Kind::typeMismatch,
                                                 {"items"}}),
                         TestSupport::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    DataStatus, BodyRefuses,
    testing::Values(
        Refusal{"unknownKeyInSecondSource",
                with(dataStatus(), {"sources", 1, "region"}, "eu"),
                reencodeAs<DataStatus>(),
                Kind::dataCorrupted,
                {"sources", 1, "region"},
                unknownKeys(1)},
        Refusal{"outsideClaimCarryingState",
                with(dataStatus(), {"outsideClaim", 0, "state"}, "fresh"),
                reencodeAs<DataStatus>(),
                Kind::dataCorrupted,
                {"outsideClaim", 0, "state"}},
        Refusal{"outsideClaimReadsScopeBeforeSource",
                without(without(dataStatus(), {"outsideClaim", 0, "source"}), {"outsideClaim", 0, "scope"}),
                reencodeAs<DataStatus>(),
                Kind::keyNotFound,
                {"outsideClaim", 0, "scope"}},
        Refusal{"sourceWithoutSettingsLabelAndWithUnknownKey",
                with(without(dataStatus(), {"sources", 0, "settingsLabel"}), {"sources", 0, "extra"}, 1),
                reencodeAs<DataStatus>(),
                Kind::keyNotFound,
                {"sources", 0, "settingsLabel"}},
        Refusal{"sourceReadsObservedAtBeforeSettingsLabel",
                with(without(dataStatus(), {"sources", 0, "settingsLabel"}), {"sources", 0, "observedAt"}, 5),
                reencodeAs<DataStatus>(),
                Kind::typeMismatch,
                {"sources", 0, "observedAt"}},
        Refusal{"stateInOtherCase",
                with(dataStatus(), {"sources", 0, "state"}, "Fresh"),
                reencodeAs<DataStatus>(),
                Kind::dataCorrupted,
                {"sources", 0, "state"}},
        Refusal{"heldBackAsText",
                with(dataStatus(), {"heldBack"}, "2"),
                reencodeAs<DataStatus>(),
                Kind::typeMismatch,
                {"heldBack"}},
        Refusal{"excludedAsBoolean",
                with(dataStatus(), {"excluded"}, false),
                reencodeAs<DataStatus>(),
                Kind::typeMismatch,
                {"excluded"}},
        Refusal{"heldBackOneBelowTheRange",
                with(dataStatus(), {"heldBack"}, Json::parse("-9223372036854775809")),
                reencodeAs<DataStatus>(),
                Kind::dataCorrupted,
                {"heldBack"}},
        Refusal{"heldBackOneAboveTheRange",
                with(dataStatus(), {"heldBack"}, Json::parse("9223372036854775808")),
                reencodeAs<DataStatus>(),
                Kind::dataCorrupted,
                {"heldBack"}},
        Refusal{"excludedWithAFraction",
                with(dataStatus(), {"excluded"}, Json::parse("2251799813685248.5")),
                reencodeAs<DataStatus>(),
                Kind::dataCorrupted,
                {"excluded"}},
        Refusal{"sourcesNull",
                with(dataStatus(), {"sources"}, nullptr),
                reencodeAs<DataStatus>(),
                Kind::valueNotFound,
                {"sources"}}),
    TestSupport::CaseName{});

Json::Value renamedType(const Json::Value& body) { return with(without(body, {"type"}), {"_type"}, "about:blank"); }

INSTANTIATE_TEST_SUITE_P(
    ProblemAndHealth, BodyRefuses,
    testing::Values(
        Refusal{"problemNamingItsTypeWithUnderscore",
                renamedType(problem()),
                reencodeAs<Problem>(),
                Kind::keyNotFound,
                {"type"}},
        Refusal{"problemWithBothTypeKeys",
                with(problem(), {"_type"}, "about:blank"),
                reencodeAs<Problem>(),
                Kind::dataCorrupted,
                {"_type"}},
        Refusal{"problemExtensionMember",
                with(problem(), {"errors"}, Json::Array{}),
                reencodeAs<Problem>(),
                Kind::dataCorrupted,
                {"errors"},
                unknownKeys(1)},
        Refusal{"problemStatusAsText",
                with(problem(), {"status"}, "404"),
                reencodeAs<Problem>(),
                Kind::typeMismatch,
                {"status"}},
        Refusal{"problemWithoutRequestId",
                without(problem(), {"requestId"}),
                reencodeAs<Problem>(),
                Kind::keyNotFound,
                {"requestId"}},
        Refusal{"problemMetaLackingAKey",
                without(problem(), {"meta", "collectedAt"}),
                reencodeAs<Problem>(),
                Kind::keyNotFound,
                {"meta", "collectedAt"}},
        Refusal{"healthStatusInOtherCase",
                with(health(), {"status"}, "OK"),
                reencodeAs<Health>(),
                Kind::dataCorrupted,
                {"status"}},
        Refusal{"healthStatusUnknown",
                with(health(), {"status"}, "degraded"),
                reencodeAs<Health>(),
                Kind::dataCorrupted,
                {"status"}},
        Refusal{"healthFifthKey", with(health(), {"uptime"}, 3), reencodeAs<Health>(), Kind::dataCorrupted, {"uptime"}},
        Refusal{"healthBuildAsText",
                with(health(), {"minimumAppBuild"}, "12"),
                reencodeAs<Health>(),
                Kind::typeMismatch,
                {"minimumAppBuild"}}),
    TestSupport::CaseName{});

TEST(DateTimeMembers, ATextTheDateCodingRefusesFailsWithItsOwnFailure) {
    const struct {
        const char* name;
        Json::Value body;
        Coding coding;
    } cases[] = {
        {"observedAtAsDateOnly", with(dataStatus(), {"sources", 0, "observedAt"}, "2025-03-01"),
         reencodeAs<DataStatus>()},
        {"healthCollectedAtAsWords", with(health(), {"collectedAt"}, "yesterday"), reencodeAs<Health>()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        try {
            (void)entry.coding(entry.body);
            ADD_FAILURE() << "decoded";
        } catch (const ClientFailure& failure) {
            EXPECT_EQ(failure, ClientFailure::invalidResponse);
        }
    }
}

}  // namespace
