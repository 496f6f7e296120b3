/*
 * Paints a rounded rectangle in a palette colour behind the box's children. The colour is resolved
 * on every paint, so a light or dark switch needs only a repaint, which event() requests.
 */
#include "app/ui/RoundedBox.hpp"

#include "app/ui/PaletteBinding.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

RoundedBox::RoundedBox(const Models::PaletteColor& fill, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), fill_(fill), cornerRadius_(cornerRadius), capsule_(false) {}

RoundedBox::RoundedBox(const Models::PaletteColor& fill, Capsule, QWidget* parent)
    : QWidget(parent), fill_(fill), cornerRadius_(0), capsule_(true) {}

// This only schedules a repaint; the colour is resolved when painting.
void RoundedBox::setFill(const Models::PaletteColor& fill) {
    fill_ = fill;
    update();
}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // A capsule uses half its shorter side: a 200 by 44 box gets a radius of 22.
    const qreal radius = capsule_ ? std::min(area.width(), area.height()) / 2 : cornerRadius_;
    // Qt has no continuous (smoothed) corner curve; circular corners of the same radius stand in.
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    painter.fillPath(shape, PaletteBinding::qColor(fill_));
}

bool RoundedBox::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) {
        update();
    }
    return QWidget::event(event);
}
