/*
 * Checks the shared screen-frame widgets through what they show: the collection-status badge and
 * stale banner, word capitalisation, the screen layout with its scrolling column, links that push
 * screens onto a navigation stack, and the unavailable-fixture notice. Table rows feed
 * parameterised suites that TestSupport::CaseName names. Widgets are found by object name through
 * the TestSupport helpers, so every identifier asserted here is one the widgets must set. Each
 * test builds and shows its own widgets. Nothing is shared between tests except the fixed instant
 * now.
 */
#include "app/ui/Capitalization.hpp"
#include "app/ui/CollectionStatus.hpp"
#include "app/ui/FixtureUnavailableView.hpp"
#include "app/ui/NavigationStack.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "app/ui/ScreenLayout.hpp"
#include "app/ui/ScreenLink.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/WidgetProbe.hpp"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using TestSupport::shows;
using TestSupport::text;
using TestSupport::waitUntil;

// A fixed instant far after the zero Instant, so age checks never read the wall clock and now -
// 7201s still lies after the zero Instant.
const Time::Instant now = Time::Instant{} + 1'700'000'000'000ms;

// Brace-initialises FixtureMeta in field order: tier, collection instant, then the fixed string
// v1. Tier defaults to sandbox, the badge most cases expect.
Models::FixtureMeta collected(Time::Instant at, std::string tier = "sandbox") { return {std::move(tier), at, "v1"}; }

// One row of the status table: the metadata to show, the badge identifier and text expected for
// it, and whether the stale banner must appear. name labels the generated case.
struct StatusCase {
    const char* name;
    Models::FixtureMeta meta;
    const char* badgeIdentifier;
    const char* badgeText;
    bool banner;
};

class CollectionStatusTable : public testing::TestWithParam<StatusCase> {};

// The banner is checked through the widget tree and through showsBanner, so the two must agree.
// Its text and stale ink are checked only when it is expected to show.
TEST_P(CollectionStatusTable, ShowsTheTierAndWhetherTheDataIsOld) {
    const StatusCase& status = GetParam();
    CollectionStatus view(status.meta, now);
    view.show();
    EXPECT_EQ(text(view, status.badgeIdentifier), status.badgeText);
    EXPECT_EQ(shows(view, "banner.stale"), status.banner);
    EXPECT_EQ(view.showsBanner(), status.banner);
    if (status.banner) {
        EXPECT_EQ(text(view, "banner.stale"), "Data is more than 2 hours old");
        EXPECT_EQ(TestSupport::element(view, "banner.stale")->palette().color(QPalette::WindowText),
                  PaletteBinding::qColor(Models::DesignPalette::staleInk));
    }
}

// Age rule traced: collected 7200s before now is not stale and 7201s is, so the banner appears
// only past exactly two hours. A collection time an hour in the future shows none. The last row
// shows that the badge identifier keeps the raw tier while its text is capitalised word by word.
INSTANTIATE_TEST_SUITE_P(
    Table, CollectionStatusTable,
    testing::Values(StatusCase{"sandbox", collected(now), "badge.sandbox", "Sandbox", false},
                    StatusCase{"synthetic", collected(now, "synthetic"), "badge.synthetic", "Synthetic", false},
                    StatusCase{"exactlyTwoHoursOld", collected(now - 7200s), "badge.sandbox", "Sandbox", false},
                    StatusCase{"justOverTwoHoursOld", collected(now - 7201s), "badge.sandbox", "Sandbox", true},
                    StatusCase{"collectedInTheFuture", collected(now + 3600s), "badge.sandbox", "Sandbox", false},
                    StatusCase{"tierKeptForTheIdentifier", collected(now, "SANDbox tier"), "badge.SANDbox tier",
                               "Sandbox Tier", false}),
    TestSupport::CaseName{});

// Without the banner the status keeps a fixed width under 200 pixels. With the banner it expands
// horizontally, so a stale status can take the full row.
TEST(CollectionStatus, IsOnlyAsWideAsItsBadgeWithoutTheBanner) {
    CollectionStatus fresh(collected(now), now);
    CollectionStatus stale(collected(now - 7201s), now);
    EXPECT_EQ(fresh.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(stale.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_LT(fresh.sizeHint().width(), 200);
}

struct CapitalCase {
    const char* name;
    QString text;
    QString capitalized;
};

class Capitalized : public testing::TestWithParam<CapitalCase> {};

// capitalizedWords keeps every blank and punctuation mark in place and only changes letter case.
// Only the first character of each run of non-blank characters is uppered. So in e-mail only the e
// changes, and the empty string stays empty.
TEST_P(Capitalized, UppersTheFirstLetterOfEachWordAndLowersTheRest) {
    EXPECT_EQ(capitalizedWords(GetParam().text), GetParam().capitalized);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Capitalized,
    testing::Values(CapitalCase{"oneWord", "sandbox", "Sandbox"},
                    CapitalCase{"upperCase", "BROKER feed", "Broker Feed"},
                    CapitalCase{"blanksKept", "  two\twords ", "  Two\tWords "},
                    CapitalCase{"punctuationIsPartOfTheWord", "e-mail x_y", "E-mail X_y"},
                    CapitalCase{"nonLatin", QString::fromUtf8("émile ÖL"), QString::fromUtf8("Émile Öl")},
                    CapitalCase{"empty", "", ""}),
    TestSupport::CaseName{});

// Metadata collected at the zero Instant is old against the current clock, so the stale banner
// must show. The badge must sit outside the scrolled widget so it stays put while the content
// column scrolls.
TEST(ScreenLayout, HoldsTheStatusAboveAScrollingColumnOnTheCanvas) {
    auto* first = new QLabel("first");
    auto* second = new QLabel("second");
    ScreenLayout layout("100% *Portfolios*", "portfolios.list", collected(Time::Instant{}), {first, second});
    layout.resize(400, 600);
    layout.show();

    EXPECT_EQ(layout.windowTitle(), "100% *Portfolios*");
    auto* scroll = qobject_cast<QScrollArea*>(TestSupport::element(layout, "portfolios.list"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(first));
    EXPECT_FALSE(scroll->widget()->isAncestorOf(TestSupport::element(layout, "badge.sandbox")));
    EXPECT_TRUE(shows(layout, "banner.stale"));
    EXPECT_EQ(layout.contentCount(), 2);
    // Child geometry settles only after the layout runs, so the test waits until the second label
    // sits below the first before measuring.
    ASSERT_TRUE(waitUntil([&] { return second->y() > first->y(); }));
    // The gap from the bottom of first to the top of second is the column spacing, 20 pixels.
    EXPECT_EQ(second->y() - (first->y() + first->height()), 20);
    EXPECT_EQ(layout.palette().color(QPalette::Window), PaletteBinding::qColor(Models::DesignPalette::canvas));
    EXPECT_EQ(first->palette().color(QPalette::WindowText), PaletteBinding::qColor(Models::DesignPalette::ink));
}

// An empty content list still builds the scroll area under its identifier, along with the status
// badge.
TEST(ScreenLayout, WithoutContentStillShowsTheStatus) {
    ScreenLayout layout("Portfolios", "portfolios.list", collected(Time::Instant{}), {});
    layout.show();
    EXPECT_TRUE(shows(layout, "badge.sandbox"));
    EXPECT_TRUE(shows(layout, "portfolios.list"));
    EXPECT_EQ(layout.contentCount(), 0);
}

// A navigation stack with one link on its root screen.
class LinkTest : public testing::Test {
protected:
    // Builds a root with one link in a stretched column and wraps it in a shown navigation stack.
    // The destination factory counts its calls in built, so tests can tell whether a tap built a
    // fresh widget.
    LinkTest() {
        auto* root = new QWidget;
        root->setWindowTitle("Root");
        auto* column = new QVBoxLayout(root);
        // The title mixes &, * and % so the tests can check it is shown verbatim, with none of
        // these characters treated specially.
        link = new ScreenLink("A & B *100%*", "row.a.b", [this] {
            ++built;
            auto* destination = new QLabel("destination");
            destination->setObjectName("destination");
            destination->setWindowTitle("Destination");
            return destination;
        });
        column->addWidget(link);
        // The stretch keeps the link at the top of the column instead of sharing the height with
        // it.
        column->addStretch();
        stack = std::make_unique<NavigationStack>(root);
        stack->resize(360, 500);
        stack->show();
    }

    // Non-owning; the link lives inside the root widget that the stack holds.
    ScreenLink* link = nullptr;
    // Incremented by each call of the destination factory.
    int built = 0;
    // Created last, after root and its link exist, and owned here so it is destroyed with the
    // fixture.
    std::unique_ptr<NavigationStack> stack;
};

// The link draws its own title with no child widgets, and the destination is not built until
// tapped: built stays 0.
TEST_F(LinkTest, ShowsItsTitleVerbatimAsOneElementWithoutChildren) {
    EXPECT_EQ(link->title(), "A & B *100%*");
    EXPECT_EQ(TestSupport::textOf(TestSupport::element(*stack, "row.a.b")), "A & B *100%*");
    EXPECT_EQ(TestSupport::accessibleName(link), "A & B *100%*");
    EXPECT_TRUE(link->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(built, 0);
}

// heightForWidth is checked on a link that is never shown, so the 44-point floor does not depend
// on layout. The shown link must stretch past 300 of the stack's 360 width.
TEST_F(LinkTest, IsAsWideAsTheColumnAndAtLeast44PointsTall) {
    ScreenLink narrow("a", "row.a", [] { return new QWidget; });
    EXPECT_GE(narrow.heightForWidth(300), 44);
    ASSERT_TRUE(waitUntil([&] { return link->width() > 300; }));
    EXPECT_GE(link->height(), 44);
}

// Trace: a tap gives depth 2, built 1, bar title Destination, back visible, and the root hidden.
// Back gives depth 1 and title Root, and the destination is destroyed. A second click builds a new
// destination, so built becomes 2.
TEST_F(LinkTest, ATapPushesAFreshDestinationAndBackDiscardsIt) {
    EXPECT_EQ(stack->title(), "Root");
    EXPECT_FALSE(stack->backControl().isVisible());

    // Clicks the centre of the link, a point inside it at any size.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->width() / 2, link->height() / 2));
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(stack->title(), "Destination");
    EXPECT_TRUE(stack->backControl().isVisible());
    // QPointer turns null when the popped destination is destroyed, which the wait below polls
    // for.
    QPointer<QWidget> destination = TestSupport::element(*stack, "destination");
    EXPECT_FALSE(link->isVisible());

    stack->backControl().click();
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_EQ(stack->title(), "Root");
    EXPECT_TRUE(waitUntil([&] { return destination.isNull(); }));

    link->click();
    EXPECT_EQ(built, 2);
}

// The bar title must follow windowTitle changes made after the push, not only the title at push
// time.
TEST_F(LinkTest, TheBarFollowsTheTitleOfTheScreenOnTop) {
    link->open();
    stack->top()->setWindowTitle("Renamed");
    EXPECT_EQ(stack->title(), "Renamed");
}

// The notice is a plain view: its identifier is its object name, and both texts must be visible
// once it is shown.
TEST(FixtureUnavailableView, ShowsItsNoticeUnderItsIdentifier) {
    FixtureUnavailableView view;
    view.show();
    EXPECT_EQ(view.objectName(), "error.fixture");
    const QStringList texts = TestSupport::visibleTexts(view);
    EXPECT_TRUE(texts.contains("Fixture unavailable"));
    EXPECT_TRUE(texts.contains("A bundled fixture is missing, invalid or unavailable for this selection."));
}

}  // namespace
