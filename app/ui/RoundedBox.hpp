#pragma once

#include "app/models/DesignPalette.hpp"

#include <QWidget>

// A container drawn on a rounded rectangle of one palette colour, resolved each time it is drawn.
// A capsule has fully rounded ends.
class RoundedBox : public QWidget {
public:
    struct Capsule {};

    RoundedBox(const PaletteColor& fill, qreal cornerRadius, QWidget* parent = nullptr);
    RoundedBox(const PaletteColor& fill, Capsule, QWidget* parent = nullptr);

    void setFill(const PaletteColor& fill);
    [[nodiscard]] const PaletteColor& fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    PaletteColor fill_;
    qreal cornerRadius_;
    bool capsule_;
};
