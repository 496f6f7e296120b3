#pragma once

#include <cstdint>

namespace Models {

// The interface style a colour is resolved for; the raw values are those the system reports.
enum class InterfaceStyle : int { unspecified = 0, light = 1, dark = 2 };

// An opaque colour with red, green and blue as fractions from 0 to 1.
struct ResolvedColor {
    double red;
    double green;
    double blue;
    double alpha;
};

// A colour with one 24-bit RGB value (0xRRGGBB) for the light and one for the dark style. It is
// resolved each time it is drawn, so a switch of appearance shows the other value by itself.
struct PaletteColor {
    std::uint32_t light;
    std::uint32_t dark;

    [[nodiscard]] ResolvedColor resolved(InterfaceStyle style) const;
};

// The app's eight colours. Every view that sets a colour of its own takes it from here.
namespace DesignPalette {

inline constexpr PaletteColor ink{0x080D35, 0xF2F3FF};           // primary text and symbols
inline constexpr PaletteColor inkMuted{0x59617D, 0xB6BDD4};      // secondary text
inline constexpr PaletteColor surface{0xF5F6F8, 0x202638};       // cards and badges
inline constexpr PaletteColor canvas{0xF7F5F3, 0x121725};        // page background
inline constexpr PaletteColor alert{0xE31B23, 0xFF8589};         // error text
inline constexpr PaletteColor accent{0x2D4C7A, 0xA9C9FF};        // the app's tint
inline constexpr PaletteColor staleInk{0x9A5B00, 0xFFD08A};      // text of stale data
inline constexpr PaletteColor staleSurface{0xFFF4E0, 0x3B2B12};  // background of stale data

// The dark value for the dark style, the light value for every other style (unspecified
// included), each channel divided by 255.0, fully opaque.
[[nodiscard]] ResolvedColor dynamicColor(InterfaceStyle style, std::uint32_t light, std::uint32_t dark);

}  // namespace DesignPalette

}  // namespace Models
