#pragma once

#include "app/models/DesignPalette.hpp"

#include <QWidget>

// A container drawn on a rounded rectangle of one palette colour, resolved each time it is drawn.
// A capsule has fully rounded ends.
class RoundedBox : public QWidget {
public:
    struct Capsule {};

    RoundedBox(const Models::PaletteColor& fill, qreal cornerRadius, QWidget* parent = nullptr);
    RoundedBox(const Models::PaletteColor& fill, Capsule, QWidget* parent = nullptr);

    void setFill(const Models::PaletteColor& fill);
    [[nodiscard]] const Models::PaletteColor& fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Models::PaletteColor fill_;
    qreal cornerRadius_;
    bool capsule_;
};
