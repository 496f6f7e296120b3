/*
 * Builds the widget trees for the portfolio list, for one portfolio's overview, and for its
 * settings and performance blocks, all from models that are already loaded. Each list row and each
 * holding row carries a ScreenLink whose factory builds a RemoteScreen, and that screen starts its
 * own read of the session only once it is shown. The factories capture the ScreenModel by
 * reference and the session by shared pointer, so the model must outlive every link built here.
 * Object names on the widgets form identifiers derived from row and holding ids, such as
 * "portfolios.row.<id>.value".
 */
#include "app/ui/screens/PortfolioScreens.hpp"

#include "app/ui/FigureView.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "app/ui/PlainText.hpp"
#include "app/ui/ScreenLink.hpp"
#include "app/ui/Stack.hpp"
#include "app/ui/TextStyles.hpp"
#include "app/ui/screens/DetailScreens.hpp"
#include "app/ui/screens/PagedScreens.hpp"
#include "app/ui/screens/RemoteScreen.hpp"
#include "client/session/SessionReads.hpp"

#include <QLabel>

#include <string>
#include <utility>

namespace {

QLabel* styledLabel(const std::string& text, TextStyle style) {
    QLabel* label = plainLabel(qText(text));
    label->setFont(textFont(style));
    return label;
}

// The identifier is converted with fromLatin1, so it must be Latin-1 text; every caller here
// passes an ASCII literal.
QLabel* identifiedHeading(const std::string& text, const char* identifier) {
    QLabel* heading = plainLabel(qText(text));
    heading->setFont(textFont(TextStyle::title2, QFont::Bold));
    heading->setObjectName(QString::fromLatin1(identifier));
    return heading;
}

// Returns the same label it was given, so it can wrap another builder, as in
// mutedLabel(styledLabel(...)).
QLabel* mutedLabel(QLabel* label) {
    PaletteBinding::bindForeground(*label, Models::DesignPalette::inkMuted);
    return label;
}

// The list rows and the overview share this note and differ only in the object name that the
// caller passes.
QWidget* accessLostNote(const std::string& identifier) {
    auto* note = new StateReasonView("access_lost");
    note->setObjectName(qText(identifier));
    return note;
}

// The read runs with the screen's stop token. The content factory receives the converted Overview
// and builds an OverviewScreen that shares the same session and model.
QWidget* overviewLoader(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                        const std::string& portfolioID) {
    return new RemoteScreen<Models::Overview>(
        model, convertedLoad<Models::Overview>([session, portfolioID](std::stop_token stop) {
            return session->portfolio(portfolioID, stop);
        }),
        [&model, session](const Models::Overview& overview) { return new OverviewScreen(model, session, overview); });
}

// The session call takes the holding id before the portfolio id. portfolioID is captured again for
// the content, because HoldingScreen needs it to build its own links.
QWidget* holdingLoader(ScreenModel& model, const std::shared_ptr<SessionReads>& session, const std::string& portfolioID,
                       const std::string& holdingID) {
    return new RemoteScreen<Models::HoldingFixture>(
        model, convertedLoad<Models::HoldingFixture>([session, portfolioID, holdingID](std::stop_token stop) {
            return session->holding(holdingID, portfolioID, stop);
        }),
        [&model, session, portfolioID](const Models::HoldingFixture& detail) {
            return new HoldingScreen(model, session, portfolioID, detail);
        });
}

// Every identifier hangs off p. For row id "a1" they are "portfolios.row.a1",
// "portfolios.row.a1.accessLost" and "portfolios.row.a1.value". The link captures the id by value,
// because the row is a reference into the list and is not kept.
QWidget* portfolioRow(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                      const Models::PortfolioRow& row) {
    const std::string p = "portfolios.row." + row.id;
    auto* stack = new Stack(12);
    stack->add(
        new ScreenLink(row.name, p, [&model, session, id = row.id] { return overviewLoader(model, session, id); }));
    // The access note sits between the link and the currency caption, and appears only for rows
    // whose access was lost.
    if (row.accessLost) {
        stack->add(accessLostNote(p + ".accessLost"));
    }
    stack->add(mutedLabel(styledLabel(row.currency, TextStyle::caption)));
    // The value is optional in the list model; a row without it shows no figure and gets no
    // ".value" identifier.
    if (row.value) {
        stack->add(new FigureView("Total value", *row.value, p + ".value"));
    }
    return stack;
}

// Keeps the list order. An empty list gives no rows, and ScreenLayout receives an empty vector.
std::vector<QWidget*> portfolioRows(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                                    const Models::PortfolioList& portfolios) {
    std::vector<QWidget*> rows;
    for (const Models::PortfolioRow& row : portfolios.items) {
        rows.push_back(portfolioRow(model, session, row));
    }
    return rows;
}

QWidget* cashSection(const std::vector<Models::Overview::Cash>& cash) {
    auto* section = new Stack(8, {styledLabel("Cash", TextStyle::headline)});
    // With no cash rows, a notice takes the identifier "overview.cashValue", so that identifier
    // exists whether or not cash was supplied.
    if (cash.empty()) {
        auto* notice = new Stack(8, {plainLabel(QStringLiteral("No cash rows supplied"))});
        notice->setObjectName(QStringLiteral("overview.cashValue"));
        section->add(notice);
    }
    for (std::size_t position = 0; position < cash.size(); ++position) {
        // The first row keeps the bare identifier and later rows add their position. Three rows
        // give "overview.cashValue", "overview.cashValue.1" and "overview.cashValue.2".
        const std::string identifier =
            position == 0 ? "overview.cashValue" : "overview.cashValue." + std::to_string(position);
        section->add(new FigureView("Cash", cash[position].value, identifier));
    }
    return section;
}

QWidget* holdingRow(ScreenModel& model, const std::shared_ptr<SessionReads>& session, const std::string& portfolioID,
                    const Models::Holding& holding) {
    const std::string h = "overview.holding." + holding.id;
    auto* row = new Stack(8);
    // The link factory copies the portfolio and holding ids, so the holding screen can be built
    // after this overview's data is gone.
    row->add(new ScreenLink(holding.displayTitle(), h, [&model, session, portfolioID, id = holding.id] {
        return holdingLoader(model, session, portfolioID, id);
    }));
    row->add(mutedLabel(plainLabel(qText(holding.displaySubtitle()))));
    row->add(new FigureView("Quantity", holding.quantity, h + ".quantity"));
    row->add(new FigureView("Value", holding.value, h + ".value"));
    // Price and the gain percent use the priceFigure and percentFigure options; the other figures
    // use FigureView's default.
    row->add(new FigureView("Price", holding.price, h + ".price", priceFigure));
    row->add(new FigureView("Total gain", holding.totalGain, h + ".gain"));
    row->add(new FigureView("Total gain percent", holding.totalGainPercent, h + ".gainPercent", percentFigure));
    return row;
}

QWidget* holdingsSection(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                         const Models::Overview& overview) {
    const std::string& portfolioID = overview.portfolio.id;
    // Only the heading carries the section identifier; each row gets its own identifiers from
    // holdingRow.
    auto* section = new Stack(12, {identifiedHeading("Holdings", "overview.holdings")});
    for (const Models::Holding& holding : overview.holdings) {
        section->add(holdingRow(model, session, portfolioID, holding));
    }
    // The Trades and Payouts links are added after the rows even when there are no holdings. Both
    // build their screens with std::nullopt as the last argument.
    section->add(new ScreenLink("Trades", "overview.trades", [&model, session, portfolioID] {
        return new TradesScreen(model, session, portfolioID, std::nullopt);
    }));
    section->add(new ScreenLink("Payouts", "overview.payouts", [&model, session, portfolioID] {
        return new PayoutsScreen(model, session, portfolioID, std::nullopt);
    }));
    return section;
}

std::vector<QWidget*> overviewSections(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                                       const Models::Overview& overview) {
    std::vector<QWidget*> sections;
    // The access note comes first when present. The remaining five sections always appear, in this
    // order.
    if (overview.portfolio.accessLost) {
        sections.push_back(accessLostNote("overview.accessLost"));
    }
    sections.push_back(new FigureView("Total value", overview.totalValue, "overview.totalValue"));
    sections.push_back(cashSection(overview.cash));
    sections.push_back(holdingsSection(model, session, overview));
    sections.push_back(new SettingsView(overview.settings));
    sections.push_back(new PerformanceView(overview.performance));
    return sections;
}

}  // namespace

// The row widgets are built before the base class is constructed and are handed over as its
// content.
PortfoliosScreen::PortfoliosScreen(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                                   const Models::PortfolioList& portfolios, QWidget* parent)
    : ScreenLayout("Portfolios", "portfolios.list", portfolios.meta, portfolioRows(model, session, portfolios),
                   parent) {}

// The portfolio's name becomes the screen title; the identifier stays fixed across portfolios.
OverviewScreen::OverviewScreen(ScreenModel& model, const std::shared_ptr<SessionReads>& session,
                               const Models::Overview& overview, QWidget* parent)
    : ScreenLayout(overview.portfolio.name, "screen.overview", overview.meta,
                   overviewSections(model, session, overview), parent) {}

std::vector<std::string> SettingsView::lines(const Models::ReportSettings& settings) {
    // Absent dates read "Unavailable". A missing start with an end present gives "Inception to
    // today: Unavailable – <end>".
    auto orUnavailable = [](const std::optional<std::string>& text) { return text.value_or("Unavailable"); };
    auto yesNo = [](bool flag) { return std::string(flag ? "Yes" : "No"); };
    return {
        "Report settings",
        "Latest valuation: " + orUnavailable(settings.valuationDate),
        "Inception to today: " + orUnavailable(settings.performanceStart) + " \u2013 " +
            orUnavailable(settings.performanceEnd),
        "Include sales: " + yesNo(settings.includeSales),
        "Consolidated: " + yesNo(settings.consolidated),
        "Grouping: " + settings.grouping,
    };
}

// The widget's foreground is bound to muted ink once, so each label inherits it unless set
// otherwise.
SettingsView::SettingsView(const Models::ReportSettings& settings, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    setObjectName(QStringLiteral("overview.settings"));
    PaletteBinding::bindForeground(*this, Models::DesignPalette::inkMuted);
    const std::vector<std::string> texts = lines(settings);
    QStringList spoken;
    for (std::size_t line = 0; line < texts.size(); ++line) {
        // Only the first line, "Report settings", is a headline; the five that follow are
        // subheadlines.
        column->addWidget(styledLabel(texts[line], line == 0 ? TextStyle::headline : TextStyle::subheadline));
        spoken << qText(texts[line]);
    }
    // Combined: read out as one element made of the six lines.
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// Each card's identifier joins the prefix with the field name, for example
// "overview.performance.capitalGain".
PerformanceView::PerformanceView(const Models::Performance& performance, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(identifiedHeading("Performance", "overview.performance"));
    const FigureOptions noOptions;
    // The table holds references to performance and to the local noOptions, so it is valid only
    // for this constructor and is used only inside it.
    const struct {
        const char* title;
        const Models::Figure& figure;
        const char* field;
        const FigureOptions& options;
    } cards[] = {
        {"Capital gain", performance.capitalGain, "capitalGain", noOptions},
        {"Capital gain percent", performance.capitalGainPercent, "capitalGainPercent", percentFigure},
        {"Payout gain", performance.payoutGain, "payoutGain", noOptions},
        {"Payout gain percent", performance.payoutGainPercent, "payoutGainPercent", percentFigure},
        {"Currency gain", performance.currencyGain, "currencyGain", noOptions},
        {"Currency gain percent", performance.currencyGainPercent, "currencyGainPercent", percentFigure},
        {"Total gain", performance.totalGain, "totalGain", noOptions},
        {"Total gain percent", performance.totalGainPercent, "totalGainPercent", percentFigure},
    };
    for (const auto& card : cards) {
        column->addWidget(
            new FigureView(card.title, card.figure, std::string("overview.performance.") + card.field, card.options));
    }
}
