/*
 * Builds a figure card: a rounded box filled with the stale or the normal surface, holding a
 * column of labels. The column has the title and the value and, unless the figure is missing, its
 * state, its reason and the currency note. StateReasonView supplies the readable reason.
 * identifiedLine gives each line after the title an object name derived from the identifier, and a
 * font.
 */
#include "app/ui/FigureView.hpp"

#include "app/ui/PaletteBinding.hpp"
#include "app/ui/PlainText.hpp"
#include "app/ui/TextStyles.hpp"
#include "app/ui/WrapAnywhereLabel.hpp"

#include <QSizePolicy>
#include <QVBoxLayout>

StateReasonView::StateReasonView(const std::string& reason, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(qText(reasonText(reason)));
}

// Only the exact string "access_lost" is treated specially. For example, "rate_limited" becomes
// "rate limited", and an empty reason stays empty.
std::string StateReasonView::reasonText(const std::string& reason) {
    if (reason == "access_lost") {
        return "Access lost";
    }
    std::string text = reason;
    for (char& character : text) {
        if (character == '_') {
            character = ' ';
        }
    }
    return text;
}

namespace {

// Returns the same label so the call can go straight into addWidget.
QLabel* identifiedLine(QLabel* line, const std::string& identifier, TextStyle style) {
    line->setObjectName(qText(identifier));
    line->setFont(textFont(style));
    return line;
}

}  // namespace

FigureView::FigureView(const std::string& title, const Models::Figure& figure, const std::string& identifier,
                       const FigureOptions& options, QWidget* parent)
    : RoundedBox(figure.state == Models::Figure::State::stale ? Models::DesignPalette::staleSurface
                                                              : Models::DesignPalette::surface,
                 10, parent) {
    // Staleness is tested twice: once in the base initializer to choose the fill, and here to
    // choose the ink and the state label.
    const bool stale = figure.state == Models::Figure::State::stale;
    const bool missing = figure.state == Models::Figure::State::missing;

    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(12, 12, 12, 12);
    lines->setSpacing(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    PaletteBinding::bindForeground(*this, stale ? Models::DesignPalette::staleInk : Models::DesignPalette::ink);
    setAccessibleName(qText(title));

    QLabel* titleLine = plainLabel(qText(title));
    titleLine->setFont(textFont(TextStyle::subheadline));
    PaletteBinding::bindForeground(*titleLine, Models::DesignPalette::inkMuted);
    lines->addWidget(titleLine);

    std::string valueText = figure.displayText();
    // The suffix needs a value and a figure that is not missing. For example, a text of 12.50 with
    // percentFigure reads 12.50%, while an absent value gets no suffix.
    if (!missing && figure.value) {
        valueText += options.suffix;
    }
    // Digits of the system fonts are tabular already, so figures line up without a font feature.
    // A value has no digit limit: it wraps anywhere rather than widen the screen.
    QLabel* valueLine = identifiedLine(new WrapAnywhereLabel(qText(valueText)), identifier, TextStyle::body);
    // This replaces the regular body font that identifiedLine set with the demi-bold weight.
    valueLine->setFont(textFont(TextStyle::body, QFont::DemiBold));
    lines->addWidget(valueLine);
    // A missing figure ends the card after the value line.
    if (missing) {
        return;
    }

    lines->addWidget(
        identifiedLine(plainLabel(qText(stale ? "stale" : "fresh")), identifier + ".state", TextStyle::caption));
    // A stale figure always shows its reason; a fresh one shows it only for access_lost.
    if (stale || figure.stateReason == "access_lost") {
        lines->addWidget(
            identifiedLine(new StateReasonView(figure.stateReason), identifier + ".reason", TextStyle::caption));
    }
    // The note appears only for price options that have a value but no currency.
    if (options.isPrice && figure.value && !figure.currency) {
        lines->addWidget(identifiedLine(plainLabel(QStringLiteral("Currency not supplied")),
                                        identifier + ".currencyMissing", TextStyle::caption));
    }
}
