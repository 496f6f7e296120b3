/*
 * Provides the tab icons as QIcon engines that draw a stroked path instead of loading images. Each
 * symbol is a function that fills a path in 24-unit coordinates. OutlineEngine centres and scales
 * that path into the requested rectangle and strokes it in the palette's window text colour, which
 * it reads at every paint.
 */
#include "app/shell/TabSymbols.hpp"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <functional>
#include <utility>

namespace {

// Draws an outline given in a 24 by 24 box, scaled into whatever rectangle is asked for.
class OutlineEngine final : public QIconEngine {
public:
    using Outline = std::function<void(QPainterPath&)>;

    explicit OutlineEngine(Outline outline) : outline_(std::move(outline)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Disabled icons take the disabled text colour. The path is scaled to the shorter side and
        // centred: for a 48 by 32 rectangle, side is 32, x shifts by 8, and the scale is 32/24,
        // about 1.33.
        const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const QColor ink = QGuiApplication::palette().color(group, QPalette::WindowText);
        QPainterPath path;
        outline_(path);
        const qreal side = qMin(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 24.0, side / 24.0);
        // The 1.8 pen width is given in the 24-unit space, so the stroke thickens with the icon.
        painter->setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap picture(size);
        // The pixmap is cleared to transparent first, so only the stroke covers what lies behind
        // it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return picture;
    }

    // A clone gets its own copy of the outline function.
    [[nodiscard]] QIconEngine* clone() const override { return new OutlineEngine(outline_); }

private:
    Outline outline_;
};

}  // namespace

namespace TabSymbols {

QIcon briefcase() {
    return QIcon(new OutlineEngine([](QPainterPath& path) {
        // The body, the handle above it, and a horizontal seam at 12.5.
        path.addRoundedRect(QRectF(3, 7, 18, 13), 2.5, 2.5);
        path.addRoundedRect(QRectF(9, 4, 6, 3), 1, 1);
        path.moveTo(3, 12.5);
        path.lineTo(21, 12.5);
    }));
}

QIcon checkmarkShield() {
    return QIcon(new OutlineEngine([](QPainterPath& path) {
        // The shield outline, closed back at its top point, then an open check mark inside it.
        path.moveTo(12, 3);
        path.lineTo(19.5, 6);
        path.cubicTo(19.5, 14, 16.5, 18.5, 12, 21);
        path.cubicTo(7.5, 18.5, 4.5, 14, 4.5, 6);
        path.closeSubpath();
        path.moveTo(8.5, 12);
        path.lineTo(11, 14.5);
        path.lineTo(15.5, 9.5);
    }));
}

}  // namespace TabSymbols
