/*
 * Runs sample response bodies, and edited copies of them, through decoding as a record type and
 * then encoding again. Each case must give an expected body, and a second pass over that output
 * must leave it unchanged. A RoundTrip row pairs a body with the Coding that reencodeAs builds for
 * one record type, plus the body to expect when it differs from the input. Four suites instantiate
 * the one parameterised test, one per record family, using samples and edits from WireBodies.
 */
#include "client/contract/ActivityRecords.hpp"
#include "client/contract/DataStatusRecords.hpp"
#include "client/contract/PortfolioRecords.hpp"
#include "client/contract/ProblemRecords.hpp"
#include "platform/json/Parse.hpp"
#include "platform/json/Write.hpp"

#include "tests/client/contract/WireBodies.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Components::Schemas;
using namespace WireBodies;

// A body that decodes; encoding the record gives `written` (the body itself when not given), and
// decoding what was written gives a record that is written the same way again.
struct RoundTrip {
    // Printed by PrintTo below in place of the whole row.
    const char* name;
    Json::Value body;
    // Called twice by the test: once on the body and once on its own output.
    Coding coding;
    // Set only where the output must differ from the input, as when a null member has to disappear
    // or a number changes form.
    std::optional<Json::Value> written = std::nullopt;
};

// Found by googletest through argument lookup, so a failing row is shown by its name rather than
// as raw bytes.
void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.name; }

class RecordRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The second check makes the encoding a fixed point: a record that matches on the first trip but
// writes differently after reading its own output still fails.
TEST_P(RecordRoundTrip, WritesWhatItReadAndReadsWhatItWrote) {
    const RoundTrip& trip = GetParam();
    const Json::Value written = trip.coding(trip.body);
    const Json::Value& expected = trip.written ? *trip.written : trip.body;
    // The actual output is printed with sorted keys so it can be compared by eye with the expected
    // body.
    EXPECT_EQ(written, expected) << Json::write(written, Json::WriteOptions::sortedKeys);
    EXPECT_EQ(trip.coding(written), written);
}

// Dropping optional members, or setting them to null, must come back without the key.
const Json::Value bareSettings = Json::Object{{"includeSales", false}, {"consolidated", true}, {"grouping", "market"}};

// A settings date that is no date, and figures set to null, a number or an array, come back
// unchanged, so these members are carried as given rather than checked. A null date is written as
// an absent key.
INSTANTIATE_TEST_SUITE_P(
    Portfolio, RecordRoundTrip,
    testing::Values(
        RoundTrip{"overview", overview(), reencodeAs<Overview>()},
        RoundTrip{"overviewWithEmptyLists",
                  with(with(overview(), {"cash"}, Json::Array{}), {"holdings"}, Json::Array{}), reencodeAs<Overview>()},
        RoundTrip{"settingsWithoutDates", with(overview(), {"settings"}, bareSettings), reencodeAs<Overview>()},
        RoundTrip{"settingsDateNull", with(overview(), {"settings", "performanceEnd"}, nullptr), reencodeAs<Overview>(),
                  without(overview(), {"settings", "performanceEnd"})},
        RoundTrip{"settingsDateThatIsNoDate", with(overview(), {"settings", "valuationDate"}, "end of Q1"),
                  reencodeAs<Overview>()},
        RoundTrip{"figuresOfAnyKind",
                  with(with(with(overview(), {"performance", "capitalGainPercent"}, nullptr),
                            {"performance", "totalGain"}, 7.25),
                       {"holdings", 0, "quantity"}, Json::Array{1, "x"}),
                  reencodeAs<Overview>()},
        RoundTrip{"portfolios", portfolios(), reencodeAs<Portfolios>()},
        RoundTrip{"portfoliosEmpty", with(portfolios(), {"items"}, Json::Array{}), reencodeAs<Portfolios>()}),
    TestSupport::CaseName{});

// Transaction types and dates are free text, here an odd-cased type with a trailing blank and a
// date of "?". The last page has no items and no cursor, and payout items of any shape, even null,
// are kept.
INSTANTIATE_TEST_SUITE_P(
    Activity, RecordRoundTrip,
    testing::Values(
        RoundTrip{"holdingDetail", holdingDetail(), reencodeAs<HoldingDetail>()},
        RoundTrip{"trades", trades(), reencodeAs<Trades>()},
        RoundTrip{"tradeStateNull", with(trades(), {"items", 0, "tradeState"}, nullptr), reencodeAs<Trades>(),
                  without(trades(), {"items", 0, "tradeState"})},
        RoundTrip{"tradeFreeTexts",
                  with(with(trades(), {"items", 0, "transactionType"}, "sELL "), {"items", 0, "transactionDate"}, "?"),
                  reencodeAs<Trades>()},
        RoundTrip{"tradesLastPageEmpty", without(with(trades(), {"items"}, Json::Array{}), {"nextCursor"}),
                  reencodeAs<Trades>()},
        RoundTrip{"tradesCursorNull", with(trades(), {"nextCursor"}, nullptr), reencodeAs<Trades>(),
                  without(trades(), {"nextCursor"})},
        RoundTrip{"payouts", payouts(), reencodeAs<Payouts>()},
        RoundTrip{"payoutsOfAnyShape", with(payouts(), {"items"}, Json::Array{Json::Object{{"anything", 1}}, nullptr}),
                  reencodeAs<Payouts>()},
        RoundTrip{"payoutsCursorNull", with(payouts(), {"nextCursor"}, nullptr), reencodeAs<Payouts>(),
                  without(payouts(), {"nextCursor"})}),
    TestSupport::CaseName{});

// Counts may be zero or negative. In countsAtTheIntegerBounds one count is a decimal with a zero
// fraction and the other uses an exponent. The expected body holds them as std::int64_t, the
// second being that type's least value, so both must be written back as whole integers.
INSTANTIATE_TEST_SUITE_P(
    DataStatus, RecordRoundTrip,
    testing::Values(RoundTrip{"dataStatus", dataStatus(), reencodeAs<DataStatus>()},
                    RoundTrip{"emptyLists",
                              with(with(dataStatus(), {"sources"}, Json::Array{}), {"outsideClaim"}, Json::Array{}),
                              reencodeAs<DataStatus>()},
                    RoundTrip{"countsZeroAndNegative", with(with(dataStatus(), {"heldBack"}, 0), {"excluded"}, -3),
                              reencodeAs<DataStatus>()},
                    RoundTrip{"countsAtTheIntegerBounds",
                              with(with(dataStatus(), {"heldBack"}, Json::parse("9007199254740993.0")), {"excluded"},
                                   Json::parse("-92233720368547758.08e2")),
                              reencodeAs<DataStatus>(),
                              with(with(dataStatus(), {"heldBack"}, std::int64_t{9007199254740993}), {"excluded"},
                                   std::int64_t{-9223372036854775807 - 1})},
                    RoundTrip{"observedAtNull", with(dataStatus(), {"sources", 0, "observedAt"}, nullptr),
                              reencodeAs<DataStatus>(), without(dataStatus(), {"sources", 0, "observedAt"})}),
    TestSupport::CaseName{});

// Problem needs none of detail, instance and meta, and null for them is written as absence. Health
// may omit collectedAt, take a minimumAppBuild of 0, and report "unavailable" as its status.
INSTANTIATE_TEST_SUITE_P(
    ProblemAndHealth, RecordRoundTrip,
    testing::Values(
        RoundTrip{"problem", problem(), reencodeAs<Problem>()},
        RoundTrip{"problemWithOnlyRequiredKeys",
                  without(without(without(problem(), {"detail"}), {"instance"}), {"meta"}), reencodeAs<Problem>()},
        RoundTrip{"problemOptionalsNull",
                  with(with(with(problem(), {"detail"}, nullptr), {"instance"}, nullptr), {"meta"}, nullptr),
                  reencodeAs<Problem>(), without(without(without(problem(), {"detail"}), {"instance"}), {"meta"})},
        RoundTrip{"health", health(), reencodeAs<Health>()},
        RoundTrip{"healthWithoutCollectedAt", with(without(health(), {"collectedAt"}), {"minimumAppBuild"}, 0),
                  reencodeAs<Health>()},
        RoundTrip{"healthCollectedAtNull", with(health(), {"collectedAt"}, nullptr), reencodeAs<Health>(),
                  without(health(), {"collectedAt"})},
        RoundTrip{"healthUnavailable", with(health(), {"status"}, "unavailable"), reencodeAs<Health>()}),
    TestSupport::CaseName{});

}  // namespace
