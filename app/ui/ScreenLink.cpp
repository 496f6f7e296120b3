/*
 * A button that paints its own title and chevron and sizes itself for wrapping. A click runs open,
 * which builds the destination through the stored function and pushes it onto the nearest
 * enclosing NavigationStack. The raw title is used for painting, measuring and the accessible
 * name; only the button text has its ampersands doubled.
 */
#include "app/ui/ScreenLink.hpp"

#include "app/ui/NavigationStack.hpp"
#include "app/ui/PlainText.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int rowMinimumHeight = 44;
constexpr int chevronWidth = 8;
constexpr int spacing = 8;

}  // namespace

ScreenLink::ScreenLink(const std::string& title, const std::string& identifier, Destination destination,
                       QWidget* parent)
    : QAbstractButton(parent), title_(qText(title)), destination_(std::move(destination)) {
    setObjectName(qText(identifier));
    setText(withoutMnemonics(title_));
    setAccessibleName(title_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ScreenLink::open);
}

void ScreenLink::open() {
    // The destination is built only when a stack is found, so outside a stack the function is
    // never called.
    if (NavigationStack* stack = NavigationStack::enclosing(*this)) {
        stack->push(destination_());
    }
}

QSize ScreenLink::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, title_);
    // For example, a title 120 wide gives a hint 136 wide (8 for the gap and 8 for the chevron),
    // and the height is at least 44.
    return {text.width() + spacing + chevronWidth, std::max(rowMinimumHeight, text.height())};
}

QSize ScreenLink::minimumSizeHint() const { return {spacing + chevronWidth, rowMinimumHeight}; }

int ScreenLink::heightForWidth(int width) const {
    // The very tall bound leaves the wrapped height unclipped, and the width is kept at 1 or more.
    // A 20-high text plus 16 of padding gives 36, which is raised to 44.
    const QRect bounds(0, 0, std::max(1, width - (spacing + chevronWidth)), 1 << 20);
    return std::max(rowMinimumHeight,
                    fontMetrics().boundingRect(bounds, Qt::TextWordWrap, title_).height() + 2 * spacing);
}

void ScreenLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled link takes the palette's disabled ButtonText colour.
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(ink);
    const QRect textArea = rect().adjusted(0, 0, -(spacing + chevronWidth), 0);
    // Drawn as plain text: no mnemonic, no markup.
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title_);

    const qreal middle = height() / 2.0;
    const qreal right = width() - 2.0;
    QPainterPath chevron;
    // The tip sits 2 in from the right edge; the arms reach 4 back and about 5.7 above and below
    // the middle.
    chevron.moveTo(right - chevronWidth / 2.0, middle - chevronWidth / 1.4);
    chevron.lineTo(right, middle);
    chevron.lineTo(right - chevronWidth / 2.0, middle + chevronWidth / 1.4);
    QPen pen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(chevron);
    // The keyboard focus is shown as a dotted highlight frame, since the row draws no native
    // button.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
