/*
 * Drives the holding detail and data status screens through ScreenFixture, which supplies the
 * window, model and FakeSessionReads the tests use. Holding tests build a HoldingScreen for
 * portfolio "p1" from a decoded HoldingFixture inside a NavigationStack and read shown text by
 * object name. They cover the figure cards, the title fallback, the trades and payouts links and
 * the stale banner. Status tests decode a StatusFixture into a DataStatusScreen and check its
 * collected line, its per-source rows and its held-back and excluded counts. The last test pins
 * abbreviatedDateAndTime for two locales and zones.
 */
#include "app/ui/DateDisplay.hpp"
#include "app/ui/NavigationStack.hpp"
#include "app/ui/ScreenLink.hpp"
#include "app/ui/screens/DetailScreens.hpp"
#include "tests/app/models/ModelDecoding.hpp"
#include "tests/app/ui/Payloads.hpp"
#include "tests/app/ui/ScreenFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using TestSupport::element;
using TestSupport::shows;
using TestSupport::text;
using TestSupport::waitUntil;

class HoldingScreenTest : public ScreenFixture {
protected:
    // metaJson defaults to Payloads::meta(), the same metadata other tests decode for its
    // collectedAt. The stack that present() shows is returned so tests can drive navigation.
    NavigationStack* presentHolding(const std::string& holdingJson, const std::string& metaJson = Payloads::meta()) {
        // "p1" is the portfolio ID the links pass on to their reads, as
        // LinksRequestOnlyThisHoldingsRecords checks.
        return present(new NavigationStack(new HoldingScreen(
            model, reads, "p1",
            ModelDecoding::decode<Models::HoldingFixture>(Payloads::holdingDetail(holdingJson, metaJson)))));
    }
};

TEST_F(HoldingScreenTest, ShowsTitleSubtitleLinksAndFiveCards) {
    presentHolding(Payloads::holding("h1"));
    EXPECT_EQ(text(*window, "holding.label"), "Abc Corp");
    // The subtitle joins code and market with a middle dot.
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains(QString::fromUtf8("ABC \u00B7 XAMS")));
    EXPECT_EQ(text(*window, "holding.trades"), "Trades");
    EXPECT_EQ(text(*window, "holding.payouts"), "Payouts");
    // Every figure shows two decimals. Value and gain append the currency after a blank, and
    // gainPercent appends a percent sign.
    EXPECT_EQ(text(*window, "holding.quantity"), "10.00");
    EXPECT_EQ(text(*window, "holding.price"), "12.05");
    EXPECT_EQ(text(*window, "holding.value"), "120.50 EUR");
    EXPECT_EQ(text(*window, "holding.gain"), "20.50 EUR");
    EXPECT_EQ(text(*window, "holding.gainPercent"), "20.50%");
    // Only the price card shows the currency-missing note, although quantity has no currency
    // either.
    EXPECT_TRUE(shows(*window, "holding.price.currencyMissing"));
    for (const char* card : {"holding.quantity", "holding.value", "holding.gain", "holding.gainPercent"}) {
        EXPECT_FALSE(shows(*window, QString(card) + ".currencyMissing")) << card;
    }
}

// label is the JSON for the holding's naming fields; title and subtitle are the two lines expected
// from it.
struct TitleCase {
    const char* name;
    std::string label;
    QString title;
    QString subtitle;
};

class HoldingTitles : public HoldingScreenTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(HoldingTitles, FallBackAndKeepTheSubtitleLine) {
    // "h-9" is the holding ID the title falls back to when the label has neither code nor name.
    presentHolding(Payloads::holding("h-9", GetParam().label));
    EXPECT_EQ(text(*window, "holding.label"), GetParam().title);
    // The subtitle is the line right under the title, there even when empty.
    const QStringList texts = TestSupport::visibleTexts(*window);
    const auto title = texts.indexOf(GetParam().title);
    ASSERT_GE(title, 0);
    EXPECT_EQ(texts.value(title + 1), GetParam().subtitle);
}

// A code gives title "ABC" and subtitle "ABC · XAMS". With no code or name, the title falls back
// to the ID "h-9" and the subtitle is the market alone. A name with no market leaves an empty
// subtitle line.
INSTANTIATE_TEST_SUITE_P(
    Table, HoldingTitles,
    testing::Values(TitleCase{"code", R"({"code":"ABC","market":"XAMS"})", "ABC", QString::fromUtf8("ABC \u00B7 XAMS")},
                    TitleCase{"id", R"({"market":"XAMS"})", "h-9", "XAMS"},
                    TitleCase{"emptySubtitle", R"({"name":"Named"})", "Named", ""}),
    TestSupport::CaseName{});

TEST_F(HoldingScreenTest, LinksRequestOnlyThisHoldingsRecords) {
    // Both link operations get an answer, so neither pushed screen's read falls through to the
    // fake's 404.
    reads->answer("trades", Payloads::page(""));
    reads->answer("payouts", Payloads::page(""));
    auto* stack = presentHolding(Payloads::holding("h1"));
    for (const char* link : {"holding.trades", "holding.payouts"}) {
        dynamic_cast<ScreenLink*>(element(*window, link))->click();
        // Waits until the pushed screen has a title and the stack is two deep. It then pops so the
        // next link starts again from the holding screen.
        ASSERT_TRUE(waitUntil([&] { return !stack->title().isEmpty() && stack->depth() == 2; })) << link;
        stack->pop();
    }
    // Expects two reads, one per link, recorded in click order: trades, then payouts.
    ASSERT_TRUE(waitForCalls(2));
    // Arguments are portfolio, holding and cursor in parameter order. The cursor is nullopt, so
    // neither read asks for a later page.
    const std::vector<std::optional<std::string>> thisHolding{"p1", "h1", std::nullopt};
    EXPECT_EQ(reads->calls()[0].arguments, thisHolding);
    EXPECT_EQ(reads->calls()[1].arguments, thisHolding);
}

TEST_F(HoldingScreenTest, AStalePayloadShowsTheBanner) {
    // Cast to Time::Instant's duration so ContractDateTranscoder can encode it. A collection time
    // three hours old is what the test expects to trigger the banner.
    const auto threeHoursAgo =
        std::chrono::time_point_cast<Time::Instant::duration>(std::chrono::system_clock::now() - std::chrono::hours(3));
    presentHolding(Payloads::holding("h1"), Payloads::meta("v1", ContractDateTranscoder().encode(threeHoursAgo)));
    EXPECT_TRUE(shows(*window, "banner.stale"));
    // The screen-wide banner shows, while the quantity card shows no reason line of its own.
    EXPECT_FALSE(shows(*window, "holding.quantity.reason"));
}

class DataStatusTest : public ScreenFixture {
protected:
    void presentStatus(const std::string& body) {
        present(new DataStatusScreen(ModelDecoding::decode<Models::StatusFixture>(body)));
    }
};

TEST_F(DataStatusTest, ShowsCollectionSourcesAndCounts) {
    // Two sources are given: one with an observedAt, one with only a path. The held-back count is
    // 12345678 and the excluded count is -3, and both are expected back verbatim, with no grouping
    // or sign handling.
    presentStatus(Payloads::dataStatus(
        Payloads::source("collectors/broker/positions.json", R"("observedAt":"2025-03-01T08:00:00.000Z")") + "," +
            Payloads::source("feeds/late_feed"),
        12345678, -3));

    // The expected text uses the same formatter on the default meta's collectedAt, so the check
    // holds in any locale and time zone.
    EXPECT_EQ(text(*window, "status.collectedAt"),
              "Collected: " +
                  abbreviatedDateAndTime(ModelDecoding::decode<Models::FixtureMeta>(Payloads::meta()).collectedAt));
    // Identifiers end in the path's last part without its extension, so
    // "collectors/broker/positions.json" becomes "positions". The label capitalises only its first
    // letter and keeps underscores ("Late_feed").
    EXPECT_EQ(text(*window, "status.source.positions"), "Positions");
    EXPECT_EQ(text(*window, "status.source.positions.state"), "stale");
    EXPECT_EQ(text(*window, "status.source.late_feed"), "Late_feed");
    const QStringList texts = TestSupport::visibleTexts(*window);
    EXPECT_TRUE(texts.contains("late feed"));
    // An observedAt timestamp appears as the raw string it was given. The source without one reads
    // "Never observed".
    EXPECT_TRUE(texts.contains("2025-03-01T08:00:00.000Z"));
    EXPECT_TRUE(texts.contains("Never observed"));
    EXPECT_EQ(text(*window, "status.heldBack"), "Held back: 12345678");
    EXPECT_EQ(text(*window, "status.excluded"), "Excluded: -3");
}

TEST_F(DataStatusTest, WithoutSourcesOnlyTheLinesRemain) {
    // With no sources, the counts come from Payloads' defaults and show as 0.
    presentStatus(Payloads::dataStatus(""));
    EXPECT_TRUE(shows(*window, "screen.status"));
    EXPECT_TRUE(shows(*window, "status.collectedAt"));
    EXPECT_EQ(text(*window, "status.heldBack"), "Held back: 0");
    EXPECT_EQ(text(*window, "status.excluded"), "Excluded: 0");
    // No widget whose object name starts with "status.source." exists at all, whether shown or
    // hidden.
    EXPECT_TRUE(window->findChildren<QWidget*>(QRegularExpression("^status\\.source\\.")).isEmpty());
}

TEST(DateDisplay, AbbreviatedDateAndShortTime) {
    const Time::Instant instant = ModelDecoding::decode<Models::FixtureMeta>(Payloads::meta()).collectedAt;
    // The US form puts a narrow no-break space before AM. Berlin is one hour ahead of UTC on this
    // date, so 8:30 becomes 09:30.
    EXPECT_EQ(abbreviatedDateAndTime(instant, "en_US", "UTC"), QString::fromUtf8("Mar 1, 2025, 8:30\u202FAM"));
    EXPECT_EQ(abbreviatedDateAndTime(instant, "de_DE", "Europe/Berlin"), "01.03.2025, 09:30");
}

}  // namespace
