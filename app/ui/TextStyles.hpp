#pragma once

#include <QFont>

// The named text styles of the screens, as point sizes and weights relative to the application's
// font, so the user's desktop font size scales every screen alike.
enum class TextStyle {
    body,
    headline,     // body size, semibold
    subheadline,  // a little smaller than body
    caption,      // the smallest
    title2,       // section headings, larger than body
};

[[nodiscard]] QFont textFont(TextStyle style);
// Bold or semibold on top of a style: "title 2 in bold", "caption in semibold".
[[nodiscard]] QFont textFont(TextStyle style, QFont::Weight weight);
