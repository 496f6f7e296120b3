#pragma once

#include <QIcon>

// The symbols of the two tabs, drawn in the current text colour at any size, so they follow the
// light or dark appearance.
namespace TabSymbols {

[[nodiscard]] QIcon briefcase();
[[nodiscard]] QIcon checkmarkShield();

}  // namespace TabSymbols
