/*
 * Replaces QLabel's own wrapping with a QTextLayout pass that may also break inside words. The one
 * layOut method serves both heightForWidth, for the layout system, and paintEvent, for drawing, so
 * the lines measured are the lines painted. Every size adds the contents margins plus margin() on
 * both sides.
 */
#include "app/ui/WrapAnywhereLabel.hpp"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

WrapAnywhereLabel::WrapAnywhereLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(text);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal WrapAnywhereLabel::layOut(QTextLayout& layout, qreal width) const {
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.setFont(font());
    // Lines are spaced as in every other wrapping label: the font's leading between them.
    const qreal leading = fontMetrics().leading();
    qreal height = 0;
    layout.beginLayout();
    // Each line after the first is pushed down by the font leading before it is placed; three
    // lines of height 17 with leading 1 take 17+1+17+1+17 = 53.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (line.lineNumber() > 0) {
            height += leading;
        }
        // Clamped to at least 1, so a label narrower than its margins still lays out with a
        // positive line width.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Floored at one font line height, so the label never reports less than a single line.
    return std::max<qreal>(height, fontMetrics().height());
}

int WrapAnywhereLabel::marginsWidth() const {
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

int WrapAnywhereLabel::marginsHeight() const {
    const QMargins margins = contentsMargins();
    return margins.top() + margins.bottom() + 2 * margin();
}

// Lays out a throwaway copy of the text at the inner width, then rounds up so a fractional last
// line is never cut off.
int WrapAnywhereLabel::heightForWidth(int width) const {
    QTextLayout layout(text());
    return static_cast<int>(std::ceil(layOut(layout, width - marginsWidth()))) + marginsHeight();
}

// As wide as the text on one line; the layout narrows it to the column.
QSize WrapAnywhereLabel::sizeHint() const {
    const int width = fontMetrics().horizontalAdvance(text()) + marginsWidth();
    return {width, heightForWidth(width)};
}

// One character wide: no word, however long, widens the column.
QSize WrapAnywhereLabel::minimumSizeHint() const {
    return {fontMetrics().maxWidth() + marginsWidth(), fontMetrics().height() + marginsHeight()};
}

void WrapAnywhereLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Insets contentsRect by margin() on every side, matching marginsWidth, so painting uses the
    // same width that heightForWidth measured.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout(text());
    layOut(layout, area.width());
    layout.draw(&painter, area.topLeft());
}
