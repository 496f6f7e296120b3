#pragma once

class QWidget;

// Where a view's scrolling area stands, carried over to the view that replaces it. The scrolling
// area is the view itself or the first one inside it; a view without one has nothing to keep.
namespace ScrollPosition {

// How far the view is scrolled down, in pixels.
[[nodiscard]] int verticalOffset(const QWidget& view);

// Scrolls the view down to `offset`, as far as its content reaches, and holds it there while the
// content is still being laid out, until the offset is reached or the user scrolls.
void keepVerticalOffset(QWidget& view, int offset);

}  // namespace ScrollPosition
