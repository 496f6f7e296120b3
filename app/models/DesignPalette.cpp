/*
 * Resolves a palette colour by picking its light or dark 24-bit value and splitting it into
 * fractional channels.
 */
#include "app/models/DesignPalette.hpp"

namespace Models {

ResolvedColor PaletteColor::resolved(InterfaceStyle style) const {
    return DesignPalette::dynamicColor(style, light, dark);
}

namespace DesignPalette {

ResolvedColor dynamicColor(InterfaceStyle style, std::uint32_t light, std::uint32_t dark) {
    const std::uint32_t rgb = style == InterfaceStyle::dark ? dark : light;
    // 0xE31B23 gives red 227/255, green 27/255 and blue 35/255.
    auto channel = [rgb](int shift) { return static_cast<double>((rgb >> shift) & 0xFFu) / 255.0; };
    return {channel(16), channel(8), channel(0), 1.0};
}

}  // namespace DesignPalette

}  // namespace Models
