/*
 * Checks the portfolio list, the portfolio overview and the report-settings view. Each screen is
 * built from decoded payloads and put in the fixture's shown 420-pixel-wide window, usually inside
 * a NavigationStack. Widgets are then found by their object-name identifiers, and their text,
 * visibility, accessible names and top-to-bottom order are compared. Navigation tests queue
 * answers on the fake reads with answer, click a ScreenLink and wait for the next screen to
 * appear. They then inspect the operation and arguments of each recorded read.
 * ReturningToAnOverview shares one scroll, leave and return sequence, and two parameterized suites
 * run tables of cash rows and settings JSON.
 */
#include "app/ui/NavigationStack.hpp"
#include "app/ui/ScreenLink.hpp"
#include "app/ui/screens/PortfolioScreens.hpp"
#include "tests/app/models/ModelDecoding.hpp"
#include "tests/app/ui/Payloads.hpp"
#include "tests/app/ui/ScreenFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using TestSupport::element;
using TestSupport::shows;
using TestSupport::text;
using TestSupport::waitUntil;

// Helpers that work on the fixture's window by identifier, for the tests below and the fixtures
// derived from this one.
class PortfolioScreensTest : public ScreenFixture {
protected:
    // Wrapping the screen in a NavigationStack lets links push further screens and exposes title()
    // and depth() for checks. Once the layout adds it, the window owns the stack.
    NavigationStack* presentInStack(QWidget* screen) { return present(new NavigationStack(screen)); }

    // Gives the top edge of the widget in window coordinates, so widgets with different parents
    // can be ordered. A larger number lies lower on screen.
    int yOf(const QString& identifier) { return element(*window, identifier)->mapTo(window.get(), QPoint()).y(); }

    void open(const QString& identifier) {
        // The cast gives null both when nothing has the identifier and when the widget is not a
        // ScreenLink, so one assertion covers both cases. A failed ASSERT returns from this helper
        // only, which is why callers inside helpers wrap them in ASSERT_NO_FATAL_FAILURE.
        auto* link = dynamic_cast<ScreenLink*>(element(*window, identifier));
        ASSERT_NE(link, nullptr);
        // What the click starts shows up later, so callers wait for the next screen with waitUntil
        // rather than checking at once.
        link->click();
    }
};

// Wraps the given item JSON in a list payload and decodes it. An empty string yields a list with
// no rows.
Models::PortfolioList portfolioList(const std::string& items) {
    return ModelDecoding::decode<Models::PortfolioList>(Payloads::portfolios(items));
}

// The id "a.b" contains a dot, and every row identifier is "portfolios.row." followed by the id
// unchanged, then a suffix. The name's "&" and "%" must come through as written.
TEST_F(PortfolioScreensTest, ListRowsUseTheIdAsReceived) {
    presentInStack(
        new PortfoliosScreen(model, reads, portfolioList(Payloads::portfolioSummary("a.b", "Pension & 100%", true))));

    EXPECT_TRUE(shows(*window, "portfolios.list"));
    EXPECT_EQ(text(*window, "portfolios.row.a.b"), "Pension & 100%");
    EXPECT_EQ(text(*window, "portfolios.row.a.b.accessLost"), "Access lost");
    EXPECT_EQ(text(*window, "portfolios.row.a.b.value"), "1000.00 EUR");
    // The "Total value" name sits on the value label's parent, the card that holds it, not on the
    // label.
    EXPECT_EQ(element(*window, "portfolios.row.a.b.value")->parentWidget()->accessibleName(), "Total value");
    // The note stands between the link and the currency.
    const QStringList texts = TestSupport::visibleTexts(*window);
    EXPECT_LT(texts.indexOf("Access lost"), texts.indexOf("EUR"));
    // A smaller y means higher on screen, so the access note lies below the row's title link.
    EXPECT_LT(yOf("portfolios.row.a.b"), yOf("portfolios.row.a.b.accessLost"));
}

TEST_F(PortfolioScreensTest, RowsWithoutValueOrWithAMissingOneAndEmptyCurrency) {
    // The first row has no value field and an empty currency; the second has a value given as the
    // missing figure.
    presentInStack(new PortfoliosScreen(
        model, reads,
        portfolioList(R"({"id":"none","name":"No value","currency":"","accessLost":false},)"
                      R"({"id":"gone","name":"Gone","currency":"USD","accessLost":false,"value":)" +
                      Payloads::missingFigure + "}")));

    // A row without a value gets no value widget at all. With accessLost false, it also gets no
    // note.
    EXPECT_FALSE(shows(*window, "portfolios.row.none.value"));
    EXPECT_FALSE(shows(*window, "portfolios.row.none.accessLost"));
    EXPECT_EQ(text(*window, "portfolios.row.gone.value"), "Missing");
    // An empty string among the visible texts shows the empty currency is still laid out as a
    // visible label.
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains(""));
}

TEST_F(PortfolioScreensTest, ALongValueWrapsInsideTheColumn) {
    // Ninety digits are wider than the 420-pixel window on one line, so the label has to wrap to
    // fit.
    const std::string digits(90, '7');
    presentInStack(new PortfoliosScreen(
        model, reads,
        portfolioList(R"({"id":"p1","name":"Pension","currency":"EUR","accessLost":false,"value":)" +
                      Payloads::money(digits) + "}")));
    QWidget* link = element(*window, "portfolios.row.p1");
    auto* scroll = qobject_cast<QScrollArea*>(element(*window, "portfolios.list"));
    auto* value = qobject_cast<QLabel*>(element(*window, "portfolios.row.p1.value"));
    ASSERT_TRUE(link && scroll && value);
    // Layout has not run until the row is wider than 300 pixels. Measuring earlier would see
    // default sizes.
    ASSERT_TRUE(waitUntil([&] { return link->width() > 300; }));
    // Lets resize and layout events queued by the wait finish before anything is measured.
    QCoreApplication::processEvents();

    // The row's chevron is drawn at its right end.
    EXPECT_LE(link->mapTo(window.get(), QPoint(link->width(), 0)).x(), window->width());
    // The window keeps the fixture's width, so the long value did not widen it.
    EXPECT_EQ(window->width(), 420);
    // A maximum of 0 means the scroll area has nothing to scroll sideways.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    // At least two line spacings tall means the text wrapped onto two or more lines instead of
    // being clipped.
    EXPECT_GE(value->height(), 2 * value->fontMetrics().lineSpacing());
    // What is shown and read out is the value itself.
    const QString shown = QString::fromStdString(digits + ".00 EUR");
    EXPECT_EQ(value->text(), shown);
    EXPECT_EQ(TestSupport::accessibleName(value), shown);
}

TEST_F(PortfolioScreensTest, AnEmptyListShowsOnlyTheFrame) {
    presentInStack(new PortfoliosScreen(model, reads, portfolioList("")));
    EXPECT_TRUE(shows(*window, "portfolios.list"));
    EXPECT_TRUE(shows(*window, "badge.sandbox"));
    // With no rows, exactly three texts remain, in this order: the title, the badge and the
    // data-age note.
    EXPECT_EQ(TestSupport::visibleTexts(*window),
              QStringList({"Portfolios", "Sandbox", "Data is more than 2 hours old"}));
}

TEST_F(PortfolioScreensTest, ARowOpensItsOverviewWhichLoadsOnlyWhenShown) {
    // Queued before the list is shown, so the overview's read can be answered as soon as it is
    // made.
    reads->answer("portfolio", Payloads::overview(Payloads::holding("h1")));
    auto* stack = presentInStack(
        new PortfoliosScreen(model, reads, portfolioList(Payloads::portfolioSummary("a.b", "Pension", true))));
    QCoreApplication::processEvents();
    // Showing the list and running its events makes no read, so no row loads its overview ahead of
    // being opened.
    EXPECT_TRUE(reads->calls().empty());

    open("portfolios.row.a.b");
    ASSERT_TRUE(waitUntil([&] { return shows(*window, "screen.overview"); }));
    // Opening the row makes exactly one "portfolio" read, whose single argument is the row id as
    // received.
    ASSERT_EQ(reads->calls().size(), 1u);
    EXPECT_EQ(reads->calls()[0].operation, "portfolio");
    EXPECT_EQ(reads->calls()[0].arguments, (std::vector<std::optional<std::string>>{"a.b"}));
    // The stack's title is the name of the opened portfolio.
    EXPECT_EQ(stack->title(), "Pension");
}

// An overview opened from the list, scrolled near its end, left for its trades and come back to,
// where it loads again and shows `reloaded`.
class ReturningToAnOverview : public PortfolioScreensTest {
protected:
    // `kept`: the position scrolled to before leaving.
    void scrollLeaveAndReturn(const std::string& reloaded, int& kept) {
        // The first overview load gets three holdings, tall enough to scroll. The second
        // "portfolio" answer is used for the load made on return.
        reads->answer("portfolio", Payloads::overview(threeHoldings));
        reads->answer("portfolio", reloaded);
        // An empty trades page lets the trades screen appear so it can be left again.
        reads->answer("trades", Payloads::page(""));
        auto* stack = presentInStack(
            new PortfoliosScreen(model, reads, portfolioList(Payloads::portfolioSummary("p1", "Pension"))));
        open("portfolios.row.p1");
        ASSERT_TRUE(waitUntil([&] { return shows(*window, "screen.overview"); }));
        // QPointer becomes null when this overview widget is deleted, and the final wait uses that
        // to detect the replacement.
        const QPointer<QScrollArea> first = overviewScroll();
        // Waits until the content is over 1000 pixels taller than the view, so a position near the
        // end differs clearly from the top.
        ASSERT_TRUE(waitUntil([&] { return first->verticalScrollBar()->maximum() > 1000; }));
        // Ten short of the maximum, so restoring this exact value is distinguishable from simply
        // scrolling to the end.
        kept = first->verticalScrollBar()->maximum() - 10;
        first->verticalScrollBar()->setValue(kept);

        open("overview.trades");
        ASSERT_TRUE(waitUntil([&] { return shows(*window, "trades.list"); }));
        // Popping the trades screen returns to the overview, which loads again.
        stack->pop();
        // The overview loads again and its new content replaces the old.
        ASSERT_TRUE(waitUntil([&] { return first.isNull() && shows(*window, "screen.overview"); }));
    }

    // Looks the overview up afresh each time, so it finds the widget that replaced the first one.
    QScrollBar* overviewScrollBar() { return overviewScroll()->verticalScrollBar(); }

    const std::string threeHoldings =
        Payloads::holding("h1") + "," + Payloads::holding("h2") + "," + Payloads::holding("h3");

private:
    // The "screen.overview" identifier names the scroll area itself.
    QScrollArea* overviewScroll() { return qobject_cast<QScrollArea*>(element(*window, "screen.overview")); }
};

TEST_F(ReturningToAnOverview, KeepsItsScrollPosition) {
    int kept = 0;
    ASSERT_NO_FATAL_FAILURE(scrollLeaveAndReturn(Payloads::overview(threeHoldings), kept));
    QScrollBar* bar = overviewScrollBar();
    // With the same content reloaded, the bar returns to exactly the kept value.
    EXPECT_TRUE(waitUntil([&] { return bar->value() == kept; })) << bar->value() << " of " << bar->maximum();
}

TEST_F(ReturningToAnOverview, KeepsItsScrollPositionClampedToShorterContent) {
    int kept = 0;
    // Reloading without holdings makes the content shorter than the kept position.
    ASSERT_NO_FATAL_FAILURE(scrollLeaveAndReturn(Payloads::overview(""), kept));
    QScrollBar* bar = overviewScrollBar();
    // The kept position clamps to the new maximum. Requiring a maximum above 0 keeps an
    // unscrollable view from passing trivially.
    EXPECT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }))
        << bar->value() << " of " << bar->maximum();
    // Confirms the new maximum really is below the kept position, so clamping was needed.
    EXPECT_LT(bar->maximum(), kept);
}

class OverviewScreenTest : public PortfolioScreensTest {
protected:
    NavigationStack* presentOverview(const std::string& body) {
        // Builds the overview straight from a decoded model, so it shows without making any read.
        return presentInStack(new OverviewScreen(model, reads, ModelDecoding::decode<Models::Overview>(body)));
    }
};

// One row of the cash table. The name labels the test case, the rows are cash JSON, and the
// identifiers are the card names expected in order.
struct CashCase {
    const char* name;
    std::string rows;
    QStringList identifiers;
};

class OverviewCash : public OverviewScreenTest, public testing::WithParamInterface<CashCase> {};

// Cards are named by position: the first is "overview.cashValue" and later ones add ".1", ".2" and
// so on. In the three-row case, the repeated id c1 therefore does not clash.
TEST_P(OverviewCash, CardsAreToldApartByPosition) {
    presentOverview(Payloads::overview("", GetParam().rows));
    for (const QString& identifier : GetParam().identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget* card = element(*window, identifier);
        ASSERT_NE(card, nullptr);
        // Each card's parent carries the "Cash" accessible name.
        EXPECT_EQ(card->parentWidget()->accessibleName(), "Cash");
    }
    // The identifier one past the last is absent. For three rows that is "overview.cashValue.3",
    // so no extra card exists.
    EXPECT_FALSE(shows(*window, "overview.cashValue." + QString::number(GetParam().identifiers.size())));
    // The placeholder text appears only when there are no cash rows.
    EXPECT_FALSE(TestSupport::visibleTexts(*window).contains("No cash rows supplied"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverviewCash,
    testing::Values(
        CashCase{"one", Payloads::cash("c1", "1"), {"overview.cashValue"}},
        CashCase{"three",
                 Payloads::cash("c1", "1") + "," + Payloads::cash("c1", "2") + "," + Payloads::cash("c3", "3"),
                 {"overview.cashValue", "overview.cashValue.1", "overview.cashValue.2"}}),
    TestSupport::CaseName{});

TEST_F(OverviewScreenTest, WithoutCashOrHoldings) {
    presentOverview(Payloads::overview("", ""));
    // With no cash rows, the first cash card still exists and holds the placeholder label.
    EXPECT_EQ(element(*window, "overview.cashValue")->findChild<QLabel*>()->text(), "No cash rows supplied");
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains("Cash"));
    // The heading is followed directly by the two links.
    const QStringList texts = TestSupport::visibleTexts(*window);
    EXPECT_EQ(text(*window, "overview.holdings"), "Holdings");
    EXPECT_EQ(texts.indexOf("Holdings") + 1, texts.indexOf("Report settings"));
    // The four links run top to bottom as holdings, trades, payouts, then settings.
    EXPECT_LT(yOf("overview.holdings"), yOf("overview.trades"));
    EXPECT_LT(yOf("overview.trades"), yOf("overview.payouts"));
    EXPECT_LT(yOf("overview.payouts"), yOf("overview.settings"));
    // Without the access-lost flag, the overview has no note widget.
    EXPECT_FALSE(shows(*window, "overview.accessLost"));
}

TEST_F(OverviewScreenTest, AccessLostNoteStandsAboveTheTotalValue) {
    // The third argument sets access lost, which this test expects to show the note.
    presentOverview(Payloads::overview("", "", true));
    EXPECT_EQ(text(*window, "overview.accessLost"), "Access lost");
    EXPECT_LT(yOf("overview.accessLost"), yOf("overview.totalValue"));
    EXPECT_EQ(text(*window, "overview.totalValue"), "1234.50 EUR");
}

TEST_F(OverviewScreenTest, HoldingRowsShowTitleSubtitleAndFiveCards) {
    presentOverview(Payloads::overview(Payloads::holding("h.1")));
    // The holding id "h.1" contains a dot and appears unchanged in every card identifier.
    const QString h = "overview.holding.h.1";
    EXPECT_EQ(text(*window, h), "Abc Corp");
    // The subtitle joins the two codes with a middle dot, U+00B7.
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains(QString::fromUtf8("ABC \u00B7 XAMS")));
    EXPECT_EQ(text(*window, h + ".quantity"), "10.00");
    EXPECT_EQ(text(*window, h + ".value"), "120.50 EUR");
    EXPECT_EQ(text(*window, h + ".price"), "12.05");
    EXPECT_EQ(text(*window, h + ".gain"), "20.50 EUR");
    EXPECT_EQ(text(*window, h + ".gainPercent"), "20.50%");
    // Only the price card is marked as lacking a currency. The loop confirms that none of the
    // other four cards is.
    EXPECT_TRUE(shows(*window, h + ".price.currencyMissing"));
    for (const char* card : {".quantity", ".value", ".gain", ".gainPercent"}) {
        EXPECT_FALSE(shows(*window, h + card + ".currencyMissing")) << card;
    }
}

TEST_F(OverviewScreenTest, HoldingRowOpensTheHoldingScreen) {
    reads->answer("holding", Payloads::holdingDetail(Payloads::holding("h1")));
    auto* stack = presentOverview(Payloads::overview(Payloads::holding("h1")));
    open("overview.holding.h1");
    ASSERT_TRUE(waitUntil([&] { return shows(*window, "screen.holding"); }));
    // The holding first, then the portfolio it belongs to.
    EXPECT_EQ(reads->calls().at(0).arguments, (std::vector<std::optional<std::string>>{"h1", "p1"}));
    // The title is the fixed word "Holding", not the holding's name.
    EXPECT_EQ(stack->title(), "Holding");
}

TEST_F(OverviewScreenTest, TradesAndPayoutsLinksRequestTheWholePortfolio) {
    reads->answer("trades", Payloads::page(""));
    reads->answer("payouts", Payloads::page(""));
    auto* stack = presentOverview(Payloads::overview(""));
    for (const char* link : {"overview.trades", "overview.payouts"}) {
        open(link);
        // A depth of 2 means the linked screen was pushed. A non-empty title means its load
        // finished. Popping before the next link keeps the depth check valid for both links.
        ASSERT_TRUE(waitUntil([&] { return stack->depth() == 2 && !stack->title().isEmpty(); })) << link;
        stack->pop();
    }
    // Waits until both reads are recorded before indexing calls()[1].
    ASSERT_TRUE(waitForCalls(2));
    // The portfolio id followed by two empty arguments: this is the form the test expects for a
    // request covering the whole portfolio.
    const std::vector<std::optional<std::string>> wholePortfolio{"p1", std::nullopt, std::nullopt};
    EXPECT_EQ(reads->calls()[0].operation, "trades");
    EXPECT_EQ(reads->calls()[0].arguments, wholePortfolio);
    EXPECT_EQ(reads->calls()[1].operation, "payouts");
    EXPECT_EQ(reads->calls()[1].arguments, wholePortfolio);
}

TEST_F(OverviewScreenTest, PerformanceCardsAndTheirSuffixes) {
    presentOverview(Payloads::overview(""));
    EXPECT_EQ(text(*window, "overview.performance"), "Performance");
    const std::pair<const char*, const char*> cards[] = {
        {"capitalGain", "1.00 EUR"},    {"capitalGainPercent", "0.10%"}, {"payoutGain", "2.00 EUR"},
        {"payoutGainPercent", "0.20%"}, {"currencyGain", "3.00 EUR"},    {"currencyGainPercent", "0.30%"},
        {"totalGain", "6.00 EUR"},      {"totalGainPercent", "0.60%"},
    };
    // Each field name is appended to "overview.performance.", and the amount and percent forms are
    // both checked.
    for (const auto& [field, shown] : cards) {
        EXPECT_EQ(text(*window, QStringLiteral("overview.performance.") + field), shown) << field;
    }
}

// One settings case: a test-case name, report-settings JSON, and the lines expected in order.
struct SettingsCase {
    const char* name;
    std::string json;
    std::vector<std::string> lines;
};

// No screen fixture is used. The view is shown on its own as a top-level widget.
class SettingsLines : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsLines, ReadAsTheyAreWritten) {
    const auto settings = ModelDecoding::decode<Models::ReportSettings>(GetParam().json);
    // The static lines() result and the shown widget must agree, so the text logic is checked with
    // and without widgets.
    EXPECT_EQ(SettingsView::lines(settings), GetParam().lines);

    SettingsView view(settings);
    view.show();
    QStringList expected;
    for (const std::string& line : GetParam().lines) {
        expected << QString::fromStdString(line);
    }
    EXPECT_EQ(TestSupport::visibleTexts(view), expected);
    EXPECT_EQ(view.objectName(), "overview.settings");
    // The accessible name is every line joined with ", ", so the whole block is read out as one.
    EXPECT_EQ(TestSupport::accessibleName(&view), expected.join(", "));
}

// Absent values read "Unavailable". Text holding "%@" or markup is shown literally, not
// substituted or rendered.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsLines,
    testing::Values(
        SettingsCase{
            "allPresent",
            R"({"valuationDate":"2025-02-28","performanceStart":"2024-01-01","performanceEnd":"2025-02-28","includeSales":false,"consolidated":true,"grouping":"market"})",
            {"Report settings", "Latest valuation: 2025-02-28", "Inception to today: 2024-01-01 \u2013 2025-02-28",
             "Include sales: No", "Consolidated: Yes", "Grouping: market"}},
        SettingsCase{"withoutEnd",
                     R"({"performanceStart":"%@ 2024","includeSales":true,"consolidated":false,"grouping":"market"})",
                     {"Report settings", "Latest valuation: Unavailable",
                      "Inception to today: %@ 2024 \u2013 Unavailable", "Include sales: Yes", "Consolidated: No",
                      "Grouping: market"}},
        SettingsCase{"withoutDates",
                     R"({"includeSales":false,"consolidated":false,"grouping":"<i>x</i>"})",
                     {"Report settings", "Latest valuation: Unavailable",
                      "Inception to today: Unavailable \u2013 Unavailable", "Include sales: No", "Consolidated: No",
                      "Grouping: <i>x</i>"}}),
    TestSupport::CaseName{});

}  // namespace
