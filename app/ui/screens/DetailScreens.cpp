/*
 * Builds the content lists for the holding detail and data status screens and hands them to
 * ScreenLayout. Labels get their object names through identified and their fonts through styled;
 * both return the label, so the calls nest inside one expression. The holding's links build their
 * target screens lazily through factories. These capture the model by reference and the session,
 * portfolio and holding id by value.
 */
#include "app/ui/screens/DetailScreens.hpp"

#include "app/ui/Capitalization.hpp"
#include "app/ui/DateDisplay.hpp"
#include "app/ui/FigureView.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "app/ui/PlainText.hpp"
#include "app/ui/RoundedBox.hpp"
#include "app/ui/ScreenLink.hpp"
#include "app/ui/TextStyles.hpp"
#include "app/ui/screens/PagedScreens.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

QLabel* identified(QLabel* label, const std::string& identifier) {
    label->setObjectName(qText(identifier));
    return label;
}

QLabel* styled(QLabel* label, const QFont& font) {
    label->setFont(font);
    return label;
}

std::vector<QWidget*> holdingContent(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                                     const std::string& portfolioID, const Models::Holding& holding) {
    // Its foreground follows the muted ink colour of the design palette through the binding.
    QLabel* subtitle = plainLabel(qText(holding.displaySubtitle()));
    PaletteBinding::bindForeground(*subtitle, Models::DesignPalette::inkMuted);
    return {
        identified(styled(plainLabel(qText(holding.displayTitle())), textFont(TextStyle::title2, QFont::Bold)),
                   "holding.label"),
        subtitle,
        new ScreenLink("Trades", "holding.trades",
                       [&model, session, portfolioID, id = holding.id] {
                           // Runs only when the link is followed. The model is captured by
                           // reference, so it must outlive the link; the holding id is copied, so
                           // `holding` need not.
                           return new TradesScreen(model, session, portfolioID, id);
                       }),
        new ScreenLink("Payouts", "holding.payouts",
                       [&model, session, portfolioID, id = holding.id] {
                           return new PayoutsScreen(model, session, portfolioID, id);
                       }),
        new FigureView("Quantity", holding.quantity, "holding.quantity"),
        new FigureView("Price", holding.price, "holding.price", priceFigure),
        new FigureView("Value", holding.value, "holding.value"),
        new FigureView("Total gain", holding.totalGain, "holding.gain"),
        new FigureView("Total gain percent", holding.totalGainPercent, "holding.gainPercent", percentFigure),
    };
}

// A source's identifiers derive from its display name: a name "prices" gives
// "status.source.prices" and "status.source.prices.state".
QWidget* sourceCard(const Models::SourceStatus& status) {
    const std::string name = status.sourceDisplayName();
    const std::string identifier = "status.source." + name;
    auto* card = new RoundedBox(Models::DesignPalette::surface, 10);
    // Expands horizontally, so every card takes the full column width whatever its text.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(8);
    lines->addWidget(
        identified(styled(plainLabel(capitalizedWords(qText(name))), textFont(TextStyle::headline)), identifier));
    lines->addWidget(identified(plainLabel(qText(status.state)), identifier + ".state"));
    lines->addWidget(new StateReasonView(status.stateReason));
    lines->addWidget(
        styled(plainLabel(qText(status.observedAt.value_or("Never observed"))), textFont(TextStyle::caption)));
    return card;
}

// Screen order: the collected time first, then one card per source in the fixture's order, then
// the held-back and excluded counts.
std::vector<QWidget*> statusContent(const Models::StatusFixture& fixture) {
    std::vector<QWidget*> content{
        identified(plainLabel(QStringLiteral("Collected: ") + abbreviatedDateAndTime(fixture.meta.collectedAt)),
                   "status.collectedAt")};
    for (const Models::SourceStatus& status : fixture.sources) {
        content.push_back(sourceCard(status));
    }
    content.push_back(
        identified(plainLabel(QStringLiteral("Held back: ") + QString::number(fixture.heldBack)), "status.heldBack"));
    content.push_back(
        identified(plainLabel(QStringLiteral("Excluded: ") + QString::number(fixture.excluded)), "status.excluded"));
    return content;
}

}  // namespace

// The content is built from `detail` before ScreenLayout's constructor runs; the session and
// portfolio id are only passed on to the link factories.
HoldingScreen::HoldingScreen(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                             const std::string& portfolioID, const Models::HoldingFixture& detail, QWidget* parent)
    : ScreenLayout("Holding", "screen.holding", detail.meta,
                   holdingContent(model, session, portfolioID, detail.holding), parent) {}

DataStatusScreen::DataStatusScreen(const Models::StatusFixture& fixture, QWidget* parent)
    : ScreenLayout("Data status", "screen.status", fixture.meta, statusContent(fixture), parent) {}
