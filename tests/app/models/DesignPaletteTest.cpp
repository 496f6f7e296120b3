/*
 * Checks that every named palette colour resolves to the right channels. The light pair must come
 * back for the light style, the unspecified style and an out-of-range style; the dark pair must
 * come back only for the dark style. A parameterised table pairs each colour with its two RGB
 * triples in 0–255 units, and TestSupport::CaseName is passed as the name generator for those
 * cases.
 */
#include "app/models/DesignPalette.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using Channels = std::array<int, 3>;

struct PaletteCase {
    const char* name;
    // The field is a reference, so each row points at the palette's own colour object and not at a
    // copy.
    const Models::PaletteColor& color;
    Channels light;
    Channels dark;
};

// EXPECT_EQ compares doubles exactly, so resolved() must give the same value as the channel
// divided by 255.0. For example, ink's light red of 8 must come out as 8 / 255.0. Alpha must
// always be exactly 1.0.
void expectChannels(const Models::ResolvedColor& color, const Channels& channels) {
    EXPECT_EQ(color.red, channels[0] / 255.0);
    EXPECT_EQ(color.green, channels[1] / 255.0);
    EXPECT_EQ(color.blue, channels[2] / 255.0);
    EXPECT_EQ(color.alpha, 1.0);
}

class DesignPaletteColor : public testing::TestWithParam<PaletteCase> {};

TEST_P(DesignPaletteColor, ResolvesItsPairByInterfaceStyle) {
    const PaletteCase& palette = GetParam();
    {
        SCOPED_TRACE("light");
        expectChannels(palette.color.resolved(Models::InterfaceStyle::light), palette.light);
    }
    {
        SCOPED_TRACE("unspecified");
        expectChannels(palette.color.resolved(Models::InterfaceStyle::unspecified), palette.light);
    }
    {
        SCOPED_TRACE("unknown style");
        // A style built by casting 3 must also fall back to the light channels, just as
        // unspecified does.
        expectChannels(palette.color.resolved(static_cast<Models::InterfaceStyle>(3)), palette.light);
    }
    {
        SCOPED_TRACE("dark");
        expectChannels(palette.color.resolved(Models::InterfaceStyle::dark), palette.dark);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesignPaletteColor,
    testing::Values(PaletteCase{"ink", Models::DesignPalette::ink, {8, 13, 53}, {242, 243, 255}},
                    PaletteCase{"inkMuted", Models::DesignPalette::inkMuted, {89, 97, 125}, {182, 189, 212}},
                    PaletteCase{"surface", Models::DesignPalette::surface, {245, 246, 248}, {32, 38, 56}},
                    PaletteCase{"canvas", Models::DesignPalette::canvas, {247, 245, 243}, {18, 23, 37}},
                    PaletteCase{"alert", Models::DesignPalette::alert, {227, 27, 35}, {255, 133, 137}},
                    PaletteCase{"accent", Models::DesignPalette::accent, {45, 76, 122}, {169, 201, 255}},
                    PaletteCase{"staleInk", Models::DesignPalette::staleInk, {154, 91, 0}, {255, 208, 138}},
                    PaletteCase{"staleSurface", Models::DesignPalette::staleSurface, {255, 244, 224}, {59, 43, 18}}),
    TestSupport::CaseName{});

// 0 / 255.0 and 255 / 255.0 are exactly 0.0 and 1.0, so these checks pin both ends of the range
// directly.
TEST(DesignPalette, ResolvesTheExtremeChannelsExactly) {
    EXPECT_EQ(Models::DesignPalette::staleInk.resolved(Models::InterfaceStyle::light).blue, 0.0);
    EXPECT_EQ(Models::DesignPalette::alert.resolved(Models::InterfaceStyle::dark).red, 1.0);
    EXPECT_EQ(Models::DesignPalette::ink.resolved(Models::InterfaceStyle::dark).blue, 1.0);
}

}  // namespace
