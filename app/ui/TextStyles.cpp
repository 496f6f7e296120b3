/*
 * Derives every style's font from the application font, scaling whichever size unit that font
 * carries, so a single desktop font setting drives all the styles.
 */
#include "app/ui/TextStyles.hpp"

#include <QApplication>

#include <cmath>

namespace {

double scaleOf(TextStyle style) {
    switch (style) {
        case TextStyle::body:
        case TextStyle::headline:
            return 1.0;
        case TextStyle::subheadline:
            return 0.9;
        case TextStyle::caption:
            return 0.82;
        case TextStyle::title2:
            return 1.3;
    }
    // Reached only for a value outside the enum; such a value gets body size.
    return 1.0;
}

}  // namespace

QFont textFont(TextStyle style) {
    return textFont(style, style == TextStyle::headline ? QFont::DemiBold : QFont::Normal);
}

QFont textFont(TextStyle style, QFont::Weight weight) {
    QFont font = QApplication::font();
    // A font set in pixels reports no positive point size, so its pixel size is scaled instead;
    // for example, 16 px as caption becomes lround(13.12) = 13 px.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scaleOf(style));
    } else {
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * scaleOf(style))));
    }
    font.setWeight(weight);
    return font;
}
