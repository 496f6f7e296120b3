/*
 * Tests FigureView, the card that shows one Models::Figure under a title. A table builds figures
 * with the local figure() helper and compares each card's visible lines and which of its four
 * child identifiers show, across states, reasons, currency and the percent and price options.
 * Further tests check that a long unbroken value wraps within a narrow column. Others check that
 * StateReasonView shows reasons as plain text. The rest check that stale and fresh cards take the
 * design palette's colours and follow the application palette between light and dark, switching at
 * a window lightness of 128.
 */
#include "app/ui/FigureView.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/WidgetProbe.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fills only the four fields the tests vary. Currency defaults to none, which is what brings on
// the price note.
Models::Figure figure(std::optional<std::string> value, Models::Figure::State state, std::string reason,
                      std::optional<std::string> currency = std::nullopt) {
    Models::Figure made;
    made.value = std::move(value);
    made.currency = std::move(currency);
    made.state = state;
    made.stateReason = std::move(reason);
    return made;
}

// The line texts of a shown card, top to bottom, and which identifiers are shown.
struct CardCase {
    const char* name;
    Models::Figure figure;
    FigureOptions options;
    QStringList lines;
    QStringList identifiers;  // of "v": "v", "v.state", "v.reason", "v.currencyMissing"
};

class FigureCard : public testing::TestWithParam<CardCase> {};

TEST_P(FigureCard, ShowsItsLines) {
    const CardCase& card = GetParam();
    // "v" is the base identifier for the card's child widgets. The card itself keeps an empty
    // object name and takes the title as its accessible name.
    FigureView view("Title", card.figure, "v", card.options);
    view.show();
    // Visibility may arrive later than show(), so the test waits for it before reading texts.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.isVisible(); }));

    EXPECT_EQ(TestSupport::visibleTexts(view), card.lines);
    for (const char* identifier : {"v", "v.state", "v.reason", "v.currencyMissing"}) {
        SCOPED_TRACE(identifier);
        // Each identifier must show exactly when the row lists it. One not listed may exist but be
        // hidden.
        EXPECT_EQ(TestSupport::shows(view, identifier), card.identifiers.contains(identifier));
    }
    EXPECT_EQ(TestSupport::accessibleName(&view), "Title");
    EXPECT_TRUE(view.objectName().isEmpty());
}

// No options: no suffix and no currency note.
const FigureOptions plain{};

// A missing state shows only the title and "Missing", even with a value and currency. The
// access_lost reason shows on a fresh card, other reasons do not, and a stale card shows any
// reason. Values show two decimals, with -0.005 becoming -0.01. The currency follows after a
// blank. The note appears only with priceFigure, a value and no currency. A missing value shows
// "Missing" without the percent suffix.
INSTANTIATE_TEST_SUITE_P(Table, FigureCard,
                         testing::Values(CardCase{"missingShowsOnlyTitleAndMissing",
                                                  figure("12", Models::Figure::State::missing, "access_lost", "EUR"),
                                                  percentFigure,
                                                  {"Title", "Missing"},
                                                  {"v"}},
                                         CardCase{"freshWithLostAccessShowsTheReason",
                                                  figure("1.5", Models::Figure::State::fresh, "access_lost", "EUR"),
                                                  plain,
                                                  {"Title", "1.50 EUR", "fresh", "Access lost"},
                                                  {"v", "v.state", "v.reason"}},
                                         CardCase{"freshWithOtherReasonShowsNoReason",
                                                  figure("1.5", Models::Figure::State::fresh, "late_feed"),
                                                  plain,
                                                  {"Title", "1.50", "fresh"},
                                                  {"v", "v.state"}},
                                         CardCase{"staleShowsItsReasonWithBlanks",
                                                  figure("-0.005", Models::Figure::State::stale, "late_source_feed"),
                                                  plain,
                                                  {"Title", "-0.01", "stale", "late source feed"},
                                                  {"v", "v.state", "v.reason"}},
                                         CardCase{"priceWithoutCurrencyGetsTheNote",
                                                  figure("12.05", Models::Figure::State::fresh, "ok"),
                                                  priceFigure,
                                                  {"Title", "12.05", "fresh", "Currency not supplied"},
                                                  {"v", "v.state", "v.currencyMissing"}},
                                         CardCase{"plainFigureWithoutCurrencyGetsNoNote",
                                                  figure("12.05", Models::Figure::State::fresh, "ok"),
                                                  plain,
                                                  {"Title", "12.05", "fresh"},
                                                  {"v", "v.state"}},
                                         CardCase{"priceWithoutValueGetsNoNote",
                                                  figure(std::nullopt, Models::Figure::State::fresh, "ok"),
                                                  priceFigure,
                                                  {"Title", "Missing", "fresh"},
                                                  {"v", "v.state"}},
                                         CardCase{"suffixFollowsTheValue",
                                                  figure("12.5", Models::Figure::State::fresh, "ok"),
                                                  percentFigure,
                                                  {"Title", "12.50%", "fresh"},
                                                  {"v", "v.state"}},
                                         CardCase{"freshWithoutValueGetsNoSuffix",
                                                  figure(std::nullopt, Models::Figure::State::stale, "gone"),
                                                  percentFigure,
                                                  {"Title", "Missing", "stale", "gone"},
                                                  {"v", "v.state", "v.reason"}}),
                         TestSupport::CaseName{});

// A value with no blank to break at, in a column narrower than its one line: it breaks inside its
// digits, and the column keeps its width.
TEST(FigureCardLayout, AValueWithoutBlanksWrapsInsideANarrowColumn) {
    // Sixty digits with no blank; formatting adds ".00".
    const std::string digits(60, '7');
    constexpr int columnWidth = 200;
    QWidget column;
    auto* lines = new QVBoxLayout(&column);
    lines->addWidget(new FigureView("Title", figure(digits, Models::Figure::State::fresh, "ok"), "v"));
    lines->addStretch();
    // The stretch added above keeps the card at the top of the 200-wide column.
    column.resize(columnWidth, 600);
    column.show();
    auto* value = qobject_cast<QLabel*>(TestSupport::element(column, "v"));
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return value->isVisible() && value->width() > 0; }));
    // Lets pending layout events run before anything is measured.
    QCoreApplication::processEvents();

    const QString shown = QString::fromStdString(digits + ".00");
    ASSERT_EQ(value->text(), shown);
    // Confirms the text really is wider than the column on one line; otherwise the wrap checks
    // below would prove nothing.
    ASSERT_GT(value->fontMetrics().horizontalAdvance(shown), columnWidth);
    EXPECT_EQ(column.width(), columnWidth);
    // The label's right edge, mapped into the column, stays within the column's width.
    EXPECT_LE(value->mapTo(&column, QPoint(value->width(), 0)).x(), column.width());
    // At least two lines tall, so the digits wrapped.
    EXPECT_GE(value->height(), 2 * value->fontMetrics().lineSpacing());
}

struct ReasonCase {
    const char* name;
    std::string reason;
    std::string text;
};

class StateReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(StateReason, ReadsAsText) {
    const StateReasonView view(GetParam().reason);
    EXPECT_EQ(view.text().toStdString(), GetParam().text);
    EXPECT_EQ(view.textFormat(), Qt::PlainText);
}

// Underscores become blanks and case is otherwise kept ("__Late_" to "  Late "), but "access_lost"
// reads "Access lost". Empty text stays empty, and markup is shown literally.
INSTANTIATE_TEST_SUITE_P(Table, StateReason,
                         testing::Values(ReasonCase{"accessLost", "access_lost", "Access lost"},
                                         ReasonCase{"underscoresBecomeBlanks", "outside_claim", "outside claim"},
                                         ReasonCase{"noCapitalsAdded", "__Late_", "  Late "},
                                         ReasonCase{"empty", "", ""},
                                         ReasonCase{"markupStaysText", "<b>bold</b>", "<b>bold</b>"}),
                         TestSupport::CaseName{});

// WindowText is the text colour every colour check compares.
QColor foregroundOf(QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

TEST(FigureCardColours, StaleFiguresTakeTheStaleColours) {
    FigureView stale("Title", figure("1", Models::Figure::State::stale, "late"), "s");
    FigureView fresh("Title", figure("1", Models::Figure::State::fresh, "ok"), "f");
    stale.show();
    fresh.show();

    // Only the light variants of the surface colours are compared here.
    EXPECT_EQ(stale.fill().light, Models::DesignPalette::staleSurface.light);
    EXPECT_EQ(fresh.fill().light, Models::DesignPalette::surface.light);
    EXPECT_EQ(foregroundOf(TestSupport::element(stale, "s")), PaletteBinding::qColor(Models::DesignPalette::staleInk));
    EXPECT_EQ(foregroundOf(TestSupport::element(stale, "s.reason")),
              PaletteBinding::qColor(Models::DesignPalette::staleInk));
    EXPECT_EQ(foregroundOf(TestSupport::element(fresh, "f.state")), PaletteBinding::qColor(Models::DesignPalette::ink));
    // The title keeps its muted colour on either card.
    QLabel* title = stale.findChildren<QLabel*>().front();
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(foregroundOf(title), PaletteBinding::qColor(Models::DesignPalette::inkMuted));
}

TEST(FigureCardColours, FollowASwitchToTheDarkAppearance) {
    // Saved so the end of the test can restore the light palette for later tests.
    const QPalette light = QApplication::palette();
    FigureView card("Title", figure("1", Models::Figure::State::fresh, "ok"), "f");
    card.show();
    ASSERT_EQ(PaletteBinding::applicationStyle(), Models::InterfaceStyle::light);
    EXPECT_EQ(foregroundOf(TestSupport::element(card, "f")), QColor(0x08, 0x0D, 0x35));

    QPalette dark = light;
    // Setting only Window to a dark grey is enough for applicationStyle to report dark, since it
    // goes by the window colour's lightness.
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    EXPECT_EQ(PaletteBinding::applicationStyle(), Models::InterfaceStyle::dark);
    QWidget* value = TestSupport::element(card, "f");
    // The new colours reach the card through events, hence the wait.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return foregroundOf(value) == QColor(0xF2, 0xF3, 0xFF); }));
    // qColor resolves against the current style, so surface now gives its dark variant.
    EXPECT_EQ(PaletteBinding::qColor(Models::DesignPalette::surface), QColor(0x20, 0x26, 0x38));

    QApplication::setPalette(light);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return foregroundOf(value) == QColor(0x08, 0x0D, 0x35); }));
}

TEST(PaletteStyle, DarkBelowLightness128) {
    const QPalette original = QApplication::palette();
    for (const auto& [grey, style] :
         {std::pair{127, Models::InterfaceStyle::dark}, std::pair{128, Models::InterfaceStyle::light}}) {
        SCOPED_TRACE(grey);
        QPalette palette = original;
        palette.setColor(QPalette::Window, QColor(grey, grey, grey));
        QApplication::setPalette(palette);
        EXPECT_EQ(PaletteBinding::applicationStyle(), style);
    }
    // Restored so later tests start from the original palette.
    QApplication::setPalette(original);
}

}  // namespace
