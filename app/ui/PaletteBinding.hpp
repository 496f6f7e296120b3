#pragma once

#include "app/models/DesignPalette.hpp"

#include <QColor>
#include <QPalette>

#include <initializer_list>
#include <utility>

class QWidget;

// The Qt side of the palette. Qt has no colour-scheme setting of its own here, so the style is read
// from the application palette; the app never sets one.
namespace PaletteBinding {

// Dark when the application palette's window colour has a lightness below 128, light otherwise.
[[nodiscard]] Models::InterfaceStyle applicationStyle();

// The colour resolved for the application's current style.
[[nodiscard]] QColor qColor(const Models::PaletteColor& color);

// Gives `widget` the palette colours for these roles and keeps them in step with the application's
// appearance, so a switch between light and dark shows the other values without rebuilding the
// view. Children that set no colour of their own inherit them, as a foreground style does.
// Backgrounds are bound for every state; text, symbols and the tint only for enabled controls,
// so a disabled one is drawn in the toolkit's disabled colours.
void bindRoles(QWidget& widget, std::initializer_list<std::pair<QPalette::ColorRole, Models::PaletteColor>> roles);

// The foreground of text and symbols inside `widget` (window text, text and button text).
void bindForeground(QWidget& widget, const Models::PaletteColor& color);

}  // namespace PaletteBinding
