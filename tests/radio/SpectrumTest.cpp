// The level bars' heights and colours.
#include <gtest/gtest.h>

#include <cstdint>

#include "radio/LevelBars.h"

using namespace radio::levelbars;

TEST(Spectrum, HeightsFollowTheSecond)
{
    // The same second draws the same bars; the next one others.
    EXPECT_EQ(Heights(1700000000, 20, 13), Heights(1700000000, 20, 13));
    EXPECT_NE(Heights(1700000000, 20, 13), Heights(1700000001, 21, 13));
    // At second 0 of minute 0 every product is 0: the first five bars are
    // the lowest, the last four are their multiples.
    EXPECT_EQ(Heights(1700000000, 0, 0), (std::array<int, kBars>{2, 2, 2, 2, 2, 8, 6, 10, 16}));
    // Heights stay within 153 + 2 whatever the time (the wrap may take them below 2).
    for (std::time_t t = 0; t < 3600; t += 7)
        for (const int h : Heights(t, static_cast<int>(t % 60), static_cast<int>(t / 60 % 60))) {
            EXPECT_LE(h, 154);
            EXPECT_GE(h, -150);
        }
}

TEST(Spectrum, SchemeColours)
{
    struct Case {
        int scheme;
        int v;
        gfx::Colour falling;
        gfx::Colour rising;
    };
    // Colour values as the schemes write them (0x00BBGGRR), read as red, green, blue.
    const Case cases[] = {
        {1, 20, gfx::Rgb(254, 20, 0), gfx::Rgb(20, 254, 0)},   {2, 20, gfx::Rgb(20, 254, 0), gfx::Rgb(254, 20, 0)},
        {3, 0, gfx::Rgb(254, 0, 0), gfx::Rgb(0, 0, 254)},      {4, 40, gfx::Rgb(40, 254, 255), gfx::Rgb(254, 40, 255)},
        {6, 10, gfx::Rgb(10, 150, 50), gfx::Rgb(10, 150, 50)}, {11, 5, gfx::Rgb(0, 5, 180), gfx::Rgb(0, 5, 180)},
    };
    for (const Case& c : cases) {
        const auto colours = SchemeColours(c.scheme, c.v);
        ASSERT_TRUE(colours) << c.scheme;
        EXPECT_EQ(colours->first, c.falling) << c.scheme;
        EXPECT_EQ(colours->second, c.rising) << c.scheme;
    }
    EXPECT_FALSE(SchemeColours(0, 0));
    EXPECT_FALSE(SchemeColours(12, 0));
}

TEST(Spectrum, LiveBarsLightFromTheBottomUpToTheirHeights)
{
    const std::time_t now = 1700000000;
    std::tm local{};
    localtime_r(&now, &local);
    const auto heights = Heights(now, local.tm_sec, local.tm_min);
    gfx::Bitmap frame(1024, 200, gfx::Rgb(0, 0, 0));
    gfx::Painter painter(frame);
    DrawLive(painter, 1, now);
    // Scheme 1 rising: green, with red growing by 20 a row.
    for (int bar = 1; bar <= kBars; ++bar)
        for (int row = 0; row < 3; ++row) {
            const int offset = row * kRowStep;
            const gfx::Colour expected = offset < heights[static_cast<std::size_t>(bar - 1)]
                                             ? gfx::Rgb(static_cast<std::uint8_t>(20 * row), 254, 0)
                                             : kUnlit;
            const gfx::Rect cell = Cell(bar, offset);
            const gfx::Rect mirror = MirrorCell(bar, offset);
            EXPECT_EQ(frame.GetPixel(cell.left, cell.top), expected) << bar << "/" << row;
            EXPECT_EQ(frame.GetPixel(mirror.left, mirror.top), expected) << bar << "/" << row;
        }
    // Between the cells nothing is painted.
    const gfx::Rect low = Cell(1, 0);
    EXPECT_EQ(frame.GetPixel(low.right + 2, low.top), gfx::Rgb(0, 0, 0));
}
