/*
 * Runs one suite of paged-list tests against both the trades and payouts screens, each described
 * by a PagedList record, then checks the rows each screen draws. ScreenFixture supplies the model,
 * the scripted reads double and the window. Each test queues answers, holds, releases or failures
 * per operation before opening a screen, and queued answers are used in order, first page first.
 * The tests pin down several paging rules. Pages of one data version merge under the first page's
 * meta, while a version change or failed load drops the list and records a failure on the model.
 * Only one load runs at a time. A first load cancelled by leaving or hiding is started again when
 * the screen shows.
 */
#include "app/ui/NavigationStack.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "app/ui/screens/PagedScreens.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "tests/app/ui/Payloads.hpp"
#include "tests/app/ui/ScreenFixture.hpp"
#include "tests/support/CaseName.hpp"

#include <QImage>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using TestSupport::element;
using TestSupport::shows;
using TestSupport::text;
using TestSupport::waitUntil;
using Arguments = std::vector<std::optional<std::string>>;

// Encodes a collection time age hours before the real clock, as the service writes it, because the
// screens judge staleness against the current time. For example, an age of 3 hours yields a meta
// that raises the stale banner.
std::string recentMeta(const std::string& version, std::chrono::hours age = std::chrono::hours(0)) {
    const auto collected =
        std::chrono::time_point_cast<Time::Instant::duration>(std::chrono::system_clock::now() - age);
    return Payloads::meta(version, ContractDateTranscoder().encode(collected));
}

// What tells the two lists apart in a test.
struct PagedList {
    const char* name;
    const char* operation;
    const char* listIdentifier;
    const char* loadMore;
    const char* emptyText;
    // Builds the screen for portfolio p1 with an optional holding filter. The raw pointer is
    // handed to present or to a navigation stack.
    std::function<PagedScreenBase*(SessionModel&, std::shared_ptr<SessionReads>, std::optional<std::string>)> make;
    std::function<std::string(int)> item;       // the n-th item of a page
    std::function<QString(int)> rowIdentifier;  // the headline of the n-th item
};

// Lets gtest print a parameter by its name instead of dumping the record's bytes.
void PrintTo(const PagedList& list, std::ostream* out) { *out << list.name; }

// Trades are keyed by id, so item n is trade tn and its row is trades.row.tn.
const PagedList trades{
    "trades",
    "trades",
    "trades.list",
    "trades.loadMore",
    "No trades",
    [](SessionModel& model, std::shared_ptr<SessionReads> session, std::optional<std::string> holding) {
        return new TradesScreen(model, std::move(session), "p1", std::move(holding));
    },
    [](int n) { return Payloads::trade("t" + std::to_string(n)); },
    [](int n) { return "trades.row.t" + QString::number(n); }};
// Unkeyed payouts carry no id, so rows are keyed by set position: item n becomes
// payouts.row.set.n.
const PagedList payouts{
    "payouts",
    "payouts",
    "payouts.list",
    "payouts.loadMore",
    "No payouts",
    [](SessionModel& model, std::shared_ptr<SessionReads> session, std::optional<std::string> holding) {
        return new PayoutsScreen(model, std::move(session), "p1", std::move(holding));
    },
    [](int n) { return Payloads::unkeyedPayout(n); },
    [](int n) { return "payouts.row.set." + QString::number(n); }};

class PagedScreenTest : public ScreenFixture, public testing::WithParamInterface<PagedList> {
protected:
    // Bound once when the fixture is constructed; every helper below reads the current list
    // through it.
    const PagedList& list = GetParam();

    PagedScreenBase* open(std::optional<std::string> holding = std::nullopt) {
        // Opens the screen for the current list with no holding unless one is given, and returns
        // it.
        return present(list.make(model, reads, std::move(holding)));
    }
    // qobject_cast yields null if the element found is not a QPushButton.
    QPushButton* loadMore() { return qobject_cast<QPushButton*>(element(*window, list.loadMore)); }
    // Pages arrive asynchronously, so this polls. It is false if the list never shows within
    // waitUntil's limit.
    bool showsList() {
        return waitUntil([&] { return shows(*window, list.listIdentifier); });
    }
    // Comma-joins item bodies for a page's items array. For example, {1, 2} on trades gives
    // trade(t1),trade(t2), and an empty list gives an empty string.
    std::string items(std::initializer_list<int> numbers) {
        std::string joined;
        for (int n : numbers) {
            joined += (joined.empty() ? "" : ",") + list.item(n);
        }
        return joined;
    }
    // Collects the row identifiers 1 to upTo that are currently shown, in that order and skipping
    // gaps, so the size tells how many rows appeared.
    QStringList shownRows(int upTo) {
        QStringList rows;
        for (int n = 1; n <= upTo; ++n) {
            if (shows(*window, list.rowIdentifier(n))) {
                rows << list.rowIdentifier(n);
            }
        }
        return rows;
    }
};

// A page with no items and no cursor is the last page: the empty text shows, and load more stays
// present but disabled.
TEST_P(PagedScreenTest, AnEmptyLastPageShowsTheEmptyTextAndADisabledButton) {
    reads->answer(list.operation, Payloads::page(""));
    open();
    ASSERT_TRUE(showsList());
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains(list.emptyText));
    ASSERT_NE(loadMore(), nullptr);
    EXPECT_EQ(text(*window, list.loadMore), "Load more");
    EXPECT_FALSE(loadMore()->isEnabled());
}

// The darkest colour drawn inside the button's frame: the ink of its label on the light canvas.
QColor labelInk(QPushButton& button) {
    // Grabs the rendered button, not its palette, so the colour actually drawn is measured.
    const QImage image = button.grab().toImage();
    // Starts at white so any darker pixel replaces it. An image no larger than the margins returns
    // white.
    QColor darkest = Qt::white;
    // A 6-pixel margin on every side skips the button frame, leaving mostly label pixels.
    for (int y = 6; y < image.height() - 6; ++y) {
        for (int x = 6; x < image.width() - 6; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightness() < darkest.lightness()) {
                darkest = pixel;
            }
        }
    }
    return darkest;
}

// The first page has a cursor, so load more starts enabled. Holding the next read keeps the button
// disabled long enough to grab it.
TEST_P(PagedScreenTest, ADisabledLoadMoreLooksDisabled) {
    reads->answer(list.operation, Payloads::page(items({1}), "c2"));
    open();
    ASSERT_TRUE(showsList());
    QPushButton* button = loadMore();
    ASSERT_TRUE(button->isEnabled());
    const QColor enabled = labelInk(*button);

    reads->hold(list.operation);
    button->click();
    ASSERT_FALSE(button->isEnabled());
    const QColor disabled = labelInk(*button);

    const QPalette palette = button->palette();
    const auto name = [](const QColor& color) { return color.name().toStdString(); };
    const std::string ink = name(PaletteBinding::qColor(Models::DesignPalette::ink));
    // The active button text must use the design ink and the disabled one must differ from it. The
    // lightness check below then shows the difference is drawn.
    EXPECT_EQ(name(palette.color(QPalette::Active, QPalette::ButtonText)), ink);
    EXPECT_NE(name(palette.color(QPalette::Disabled, QPalette::ButtonText)), ink);
    // Drawn fainter than the enabled label, not merely in another tone.
    EXPECT_GT(disabled.lightness(), enabled.lightness() + 40) << name(disabled) << " vs " << name(enabled);
}

// The first page was collected 3 hours ago and the second just now, both v1. The merged list keeps
// the first page's meta, so the banner stays after the fresh page arrives.
TEST_P(PagedScreenTest, PagesWithOneVersionAreMergedUnderTheFirstPagesMeta) {
    reads->answer(list.operation, Payloads::page(items({1, 2}), "c2", recentMeta("v1", std::chrono::hours(3))));
    reads->answer(list.operation, Payloads::page(items({3}), "", recentMeta("v1")));
    open("h1");
    ASSERT_TRUE(showsList());
    EXPECT_TRUE(shows(*window, "banner.stale"));
    ASSERT_TRUE(loadMore()->isEnabled());

    loadMore()->click();
    ASSERT_TRUE(waitUntil([&] { return shownRows(3).size() == 3; }));
    EXPECT_FALSE(loadMore()->isEnabled());
    EXPECT_TRUE(shows(*window, "banner.stale"));
    EXPECT_FALSE(TestSupport::visibleTexts(*window).contains(list.emptyText));
    // Rows in fetch order, "Load more" last.
    auto yOf = [&](const QString& id) { return element(*window, id)->mapTo(window.get(), QPoint()).y(); };
    EXPECT_LT(yOf(list.rowIdentifier(1)), yOf(list.rowIdentifier(2)));
    EXPECT_LT(yOf(list.rowIdentifier(2)), yOf(list.rowIdentifier(3)));
    EXPECT_LT(yOf(list.rowIdentifier(3)), yOf(list.loadMore));
    // Every page asks for the holding's records; the second one after the first page's cursor.
    const auto calls = reads->calls();
    ASSERT_EQ(calls.size(), 2u);
    // Arguments are portfolio, holding, then cursor. The first page sends no cursor and the second
    // sends c2 from the first page.
    EXPECT_EQ(calls[0].arguments, (Arguments{"p1", "h1", std::nullopt}));
    EXPECT_EQ(calls[1].arguments, (Arguments{"p1", "h1", "c2"}));
}

// An empty first page with a cursor shows the empty text at first. That text must go once the next
// page brings a row.
TEST_P(PagedScreenTest, AFirstEmptyPageGivesWayToTheRowsOfTheNext) {
    reads->answer(list.operation, Payloads::page("", "c2"));
    reads->answer(list.operation, Payloads::page(items({1})));
    open();
    ASSERT_TRUE(showsList());
    loadMore()->click();
    ASSERT_TRUE(waitUntil([&] { return shownRows(1).size() == 1; }));
    EXPECT_FALSE(TestSupport::visibleTexts(*window).contains(list.emptyText));
}

// Pages of v1 then v2: the screen drops its rows and reports an expired page as HTTP 410, while
// the model stays signed in.
TEST_P(PagedScreenTest, AnotherVersionDropsTheListAsAnExpiredPage) {
    model.setSignedIn(true);
    reads->answer(list.operation, Payloads::page(items({1}), "c2", recentMeta("v1")));
    reads->answer(list.operation, Payloads::page(items({2}), "", recentMeta("v2")));
    auto* screen = open();
    ASSERT_TRUE(showsList());
    loadMore()->click();

    ASSERT_TRUE(waitUntil([&] { return shows(*window, "signin.error"); }));
    EXPECT_EQ(text(*window, "signin.error"), "This page has expired. Reopen the list.");
    EXPECT_EQ(model.failure(), ClientFailure::http(410));
    EXPECT_TRUE(model.signedIn());
    EXPECT_TRUE(screen->failed());
    EXPECT_FALSE(shows(*window, list.listIdentifier));
    EXPECT_TRUE(shownRows(2).isEmpty());
}

// A failed next page clears the rows already shown instead of keeping a partial list, and records
// the failure on the model.
TEST_P(PagedScreenTest, AFailingLoadMoreDropsTheRowsAlreadyShown) {
    reads->answer(list.operation, Payloads::page(items({1, 2}), "c2"));
    reads->fail(list.operation, std::make_exception_ptr(ClientFailure::http(500)));
    open();
    ASSERT_TRUE(showsList());
    loadMore()->click();
    ASSERT_TRUE(waitUntil([&] { return shows(*window, "signin.error"); }));
    EXPECT_TRUE(shownRows(2).isEmpty());
    EXPECT_EQ(model.failure(), ClientFailure::http(500));
}

// Two clicks and a direct loadNextPage while the next read is held must start a single load. That
// makes exactly two calls overall: the first page and one next page.
TEST_P(PagedScreenTest, LoadMoreIsDisabledWhileALoadRunsAndStartsOneLoadOnly) {
    reads->answer(list.operation, Payloads::page(items({1}), "c2"));
    auto* screen = open();
    ASSERT_TRUE(showsList());
    reads->hold(list.operation);
    reads->answer(list.operation, Payloads::page(items({2})));

    QPushButton* button = loadMore();
    button->click();
    button->click();
    screen->loadNextPage();
    EXPECT_TRUE(screen->loading());
    EXPECT_FALSE(button->isEnabled());
    // Confirms the held next-page read has started before it is released, so the count below
    // cannot miss a late extra call.
    ASSERT_TRUE(waitForCalls(2));

    reads->release(list.operation);
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));
    EXPECT_TRUE(waitUntil([&] { return shownRows(2).size() == 2; }));
    EXPECT_EQ(reads->calls().size(), 2u);
}

// Popping while the first read is held must cancel it and leave no failure on the model. The
// screen pushed next is a new instance that asks again with no cursor.
TEST_P(PagedScreenTest, LeavingDuringTheFirstLoadRecordsNothingAndReopeningStartsAfresh) {
    reads->hold(list.operation);
    reads->answer(list.operation, Payloads::page(items({1}), "c2"));
    auto* stack = present(new NavigationStack(new QWidget));
    stack->push(list.make(model, reads, std::nullopt));
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains("Loading"));

    stack->pop();
    ASSERT_TRUE(waitUntil([&] { return reads->cancelledCalls() == 1 && reads->activeCalls() == 0; }));
    // Delivers anything the cancellation posted before the model is checked for a failure.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.failure(), std::nullopt);

    reads->release(list.operation);
    stack->push(list.make(model, reads, std::nullopt));
    ASSERT_TRUE(showsList());
    EXPECT_EQ(reads->calls().at(1).arguments, (Arguments{"p1", std::nullopt, std::nullopt}));
}

// Hiding cancels the running first load, and showing again must start it anew, so the list still
// appears and no failure is recorded.
TEST_P(PagedScreenTest, HiddenAndShownAgainDuringTheFirstLoadStillLoadsIt) {
    reads->hold(list.operation);
    reads->answer(list.operation, Payloads::page(items({1})));
    auto* screen = open();
    ASSERT_TRUE(waitForCalls(1));
    screen->hide();
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return reads->cancelledCalls() == 1; }));
    reads->release(list.operation);
    ASSERT_TRUE(showsList());
    EXPECT_EQ(model.failure(), std::nullopt);
}

TEST_P(PagedScreenTest, AFirstPageWhoseLoadIsCancelledAfterItReturnedIsDropped) {
    reads->answer(list.operation, Payloads::page(items({1}), "c2"));
    auto* screen = open();
    // The read has returned; its page waits for the GUI thread while the screen goes out of view.
    ASSERT_TRUE(reads->waitForReturnedCalls(1));
    screen->hide();
    // Hiding after the read returned must still drop its page: no list widget exists and no
    // failure is recorded.
    ASSERT_TRUE(waitUntil([&] { return !screen->loading(); }));

    EXPECT_EQ(screen->findChild<QWidget*>(list.listIdentifier), nullptr);
    EXPECT_FALSE(screen->failed());
    EXPECT_EQ(model.failure(), std::nullopt);

    // No page is held, so coming into view again loads the first page afresh.
    reads->hold(list.operation);
    screen->show();
    // The held read keeps the screen in its loading state while the text is checked.
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains("Loading"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(reads->calls().at(1).arguments, (Arguments{"p1", std::nullopt, std::nullopt}));
    reads->release(list.operation);
    ASSERT_TRUE(showsList());
    EXPECT_EQ(shownRows(1).size(), 1);
}

// Starts from a failed first load, so the screen holds no page when the window changes state.
TEST_P(PagedScreenTest, ARestoredWindowDoesNotLoadTheFirstPageAgain) {
    reads->fail(list.operation, std::make_exception_ptr(ClientFailure::http(500)));
    auto* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->failed(); }));

    // Minimised and restored: only the window system hides and shows the screen, which holds no
    // page and would load one if it came into view.
    window->showMinimized();
    window->showNormal();
    EXPECT_FALSE(screen->loading());
}

// A load the user started keeps running after the screen is popped, so its 401 still reaches the
// model and signs the user out.
TEST_P(PagedScreenTest, ALoadTheUserStartedStillRecordsItsFailureAfterTheScreenIsLeft) {
    model.setSignedIn(true);
    reads->answer(list.operation, Payloads::page(items({1}), "c2"));
    auto* stack = present(new NavigationStack(new QWidget));
    stack->push(list.make(model, reads, std::nullopt));
    ASSERT_TRUE(showsList());
    reads->hold(list.operation);
    reads->fail(list.operation, std::make_exception_ptr(ClientFailure::http(401)));
    loadMore()->click();
    ASSERT_TRUE(waitForCalls(2));

    stack->pop();
    // Lets the pop's posted events run before the failing read is released.
    QCoreApplication::processEvents();
    reads->release(list.operation);
    EXPECT_TRUE(waitUntil([&] { return model.failure() == ClientFailure::http(401); }));
    EXPECT_FALSE(model.signedIn());
}

// Like the 401 case, but the screen is fully deleted before the v2 page returns: sendPostedEvents
// runs the deferred delete. The 410 must still be recorded.
TEST_P(PagedScreenTest, AVersionChangeAfterTheScreenIsLeftIsStillRecorded) {
    reads->answer(list.operation, Payloads::page(items({1}), "c2", recentMeta("v1")));
    auto* stack = present(new NavigationStack(new QWidget));
    stack->push(list.make(model, reads, std::nullopt));
    ASSERT_TRUE(showsList());
    const QPointer<QWidget> screen = stack->top();
    reads->hold(list.operation);
    reads->answer(list.operation, Payloads::page(items({2}), "", recentMeta("v2")));
    loadMore()->click();
    ASSERT_TRUE(waitForCalls(2));

    stack->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull());
    reads->release(list.operation);
    EXPECT_TRUE(waitUntil([&] { return model.failure() == ClientFailure::http(410); }));
}

TEST_P(PagedScreenTest, TheStaleBannerIsJudgedAgainWhenAPageIsMerged) {
    // Collected just short of two hours ago: fresh now, stale a moment later.
    const auto collected = std::chrono::time_point_cast<Time::Instant::duration>(
        std::chrono::system_clock::now() - std::chrono::seconds(7200) + std::chrono::milliseconds(700));
    const std::string meta = Payloads::meta("v1", ContractDateTranscoder().encode(collected));
    reads->answer(list.operation, Payloads::page(items({1}), "c2", meta));
    reads->answer(list.operation, Payloads::page(items({2}), "", meta));
    open();
    ASSERT_TRUE(showsList());
    EXPECT_FALSE(shows(*window, "banner.stale"));

    // Sleeps until one second past two hours after collection, so the merged second page is judged
    // stale. The first check ran with about 700 ms to spare.
    std::this_thread::sleep_until(std::chrono::system_clock::time_point(collected) + std::chrono::seconds(7201));
    loadMore()->click();
    ASSERT_TRUE(waitUntil([&] { return shownRows(2).size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return shows(*window, "banner.stale"); }));
}

// Every parameterised test above runs once for trades and once for payouts.
INSTANTIATE_TEST_SUITE_P(Lists, PagedScreenTest, testing::Values(trades, payouts), TestSupport::CaseName{});

// Row rendering checks for each screen, with hand-built pages instead of the shared PagedList
// records.
class PagedRows : public ScreenFixture {};

// Trade t.1 has only figures, so each text part of its headline reads Unavailable. Its dotted id
// is used verbatim in the row identifiers. Trade t2 supplies every text member.
TEST_F(PagedRows, TradeRowsShowUnavailableForAbsentTexts) {
    reads->answer(
        "trades",
        Payloads::page(
            Payloads::trade("t.1") + "," +
            Payloads::trade(
                "t2",
                R"("transactionDate":"2025-01-02","transactionType":"BUY","symbol":"ABC","market":"XAMS","tradeState":"settled")")));
    present(new TradesScreen(model, reads, "p1", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return shows(*window, "trades.list"); }));

    const QString unavailable = QString::fromUtf8("Unavailable \u00B7 Unavailable \u00B7 Unavailable");
    EXPECT_EQ(text(*window, "trades.row.t.1"), unavailable);
    EXPECT_EQ(text(*window, "trades.row.t.1.state"), "Unavailable");
    EXPECT_EQ(text(*window, "trades.row.t2"), QString::fromUtf8("BUY \u00B7 ABC \u00B7 XAMS"));
    EXPECT_EQ(text(*window, "trades.row.t2.state"), "settled");
    EXPECT_TRUE(TestSupport::visibleTexts(*window).contains("2025-01-02"));
    // Figures are drawn with two decimals: the value 1 shows as 1.00.
    EXPECT_EQ(text(*window, "trades.row.t2.quantity"), "1.00");
    EXPECT_EQ(text(*window, "trades.row.t2.price"), "2.00");
    EXPECT_EQ(text(*window, "trades.row.t2.value"), "2.00");
    // Price is a figure with no currency member, yet no currency-missing marker may show for it.
    EXPECT_FALSE(shows(*window, "trades.row.t2.price.currencyMissing"));
}

TEST_F(PagedRows, KeyedAndUnkeyedPayoutsAreSeparateRows) {
    reads->answer("payouts", Payloads::page(Payloads::keyedPayout("3") + "," + Payloads::unkeyedPayout(3)));
    present(new PayoutsScreen(model, reads, "p1", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return shows(*window, "payouts.list"); }));

    EXPECT_EQ(text(*window, "payouts.row.3"), QString::fromUtf8("ABC \u00B7 XAMS"));
    EXPECT_EQ(text(*window, "payouts.row.3.amount"), "4.00 EUR");
    EXPECT_EQ(text(*window, "payouts.row.set.3"), QString::fromUtf8("Unavailable \u00B7 Unavailable"));
    EXPECT_EQ(text(*window, "payouts.row.set.3.amount"), "5.00 EUR");
    const QStringList texts = TestSupport::visibleTexts(*window);
    // The unkeyed caption must appear once, only on the unkeyed row.
    EXPECT_EQ(texts.count(QString::fromUtf8("Unkeyed \u00B7 set position 3")), 1);
    EXPECT_TRUE(texts.contains("2025-01-15"));
    EXPECT_TRUE(texts.contains("Unavailable"));
}

// The second item is unkeyed with setPosition 0 and only an amount. It fails the whole page as an
// invalid response, not just its own row.
TEST_F(PagedRows, APayoutThatBreaksItsIdentityFailsThePage) {
    reads->answer("payouts",
                  Payloads::page(Payloads::keyedPayout("P-7") + "," + R"({"keyed":false,"setPosition":0,"amount":)" +
                                 Payloads::money("1") + "}"));
    present(new PayoutsScreen(model, reads, "p1", std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return shows(*window, "error.response"); }));
    EXPECT_EQ(model.failure(), ClientFailure::invalidResponse);
}

}  // namespace
