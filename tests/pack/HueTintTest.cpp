#include <gtest/gtest.h>

#include <vector>

#include "pack/HueTint.h"

using skin::Rgb8;
using skin::RotateHue;

namespace {

struct Rotation {
    Rgb8 in;
    int hue;
    Rgb8 out;
};

// Worked through in single precision, step by step as the algorithm reads.
// The key colour cases show the truncation: 255 x (1 - 148/255) comes to
// 106.99999 in floats, so the unchanged channels end on 106, not 107.
const Rotation kRotations[] = {
    {{255, 0, 0}, 120, {0, 255, 0}},      // red by -240 degrees is green
    {{255, 0, 0}, 240, {0, 0, 255}},      // ... by -120 is blue
    {{255, 0, 0}, 180, {0, 255, 255}},    // ... by -180 is cyan
    {{255, 0, 0}, 300, {255, 0, 255}},    // 300 degrees lands in the "any other sector" branch
    {{107, 255, 107}, 240, {255, 106, 106}},
    {{107, 255, 107}, 120, {106, 106, 255}},
    {{107, 255, 107}, 300, {255, 255, 106}},
    {{200, 100, 50}, 30, {200, 175, 50}},
    {{200, 100, 50}, 330, {200, 50, 74}},
    {{10, 200, 30}, 90, {10, 84, 200}},
    {{0, 1, 3}, 180, {3, 2, 0}},
    {{255, 255, 0}, 1, {250, 255, 0}},
    {{0, 128, 255}, 359, {0, 132, 255}},
};

} // namespace

TEST(HueTint, RotatesKnownColours)
{
    for (const Rotation& c : kRotations) {
        const Rgb8 got = RotateHue(c.in.r, c.in.g, c.in.b, c.hue);
        EXPECT_EQ(got, c.out) << "(" << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << ") at hue " << c.hue
                              << " gave (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ")";
    }
}

TEST(HueTint, AHueRotatedOntoRedStaysRed)
{
    // The rotated hue comes out of the float addition as exactly 360 for
    // these (35,874 colours at settings 106-110, 233-235, 280 and 295-297);
    // a whole turn is red, never the magenta of the last sector with f = 0.
    const Rotation cases[] = {
        {{170, 255, 0}, 280, {255, 0, 0}}, {{2, 3, 0}, 280, {3, 0, 0}},     {{3, 4, 1}, 280, {4, 1, 1}},
        {{7, 0, 30}, 106, {30, 0, 0}},     {{1, 0, 5}, 108, {5, 0, 0}},     {{1, 0, 6}, 110, {6, 0, 0}},
        {{0, 60, 7}, 233, {60, 0, 0}},     {{0, 20, 2}, 234, {20, 0, 0}},   {{0, 24, 2}, 235, {24, 0, 0}},
        {{11, 12, 0}, 295, {12, 0, 0}},    {{15, 16, 1}, 296, {16, 1, 1}},  {{19, 20, 0}, 297, {20, 0, 0}},
        // Their neighbours on either side were right all along.
        {{170, 255, 0}, 279, {255, 0, 4}}, {{170, 255, 0}, 281, {255, 4, 0}},
    };
    for (const Rotation& c : cases) {
        const Rgb8 got = RotateHue(c.in.r, c.in.g, c.in.b, c.hue);
        EXPECT_EQ(got, c.out) << "(" << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << ") at hue " << c.hue
                              << " gave (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ")";
        // The pixel walks take the same way.
        std::uint8_t pixel[4] = {c.in.b, c.in.g, c.in.r, 0x5A};
        skin::TintPixels32(pixel, sizeof pixel, c.hue);
        EXPECT_EQ((Rgb8{pixel[2], pixel[1], pixel[0]}), c.out) << "walk at hue " << c.hue;
    }
}

TEST(HueTint, GreyIsUnchangedAtEveryHue)
{
    for (int v : {0, 1, 2, 64, 107, 128, 200, 254, 255}) {
        const auto g = static_cast<std::uint8_t>(v);
        for (int hue = 0; hue <= 360; ++hue) ASSERT_EQ(RotateHue(g, g, g, hue), (Rgb8{g, g, g})) << v << " at " << hue;
    }
}

TEST(HueTint, WholeTurnLeavesEveryColourAsItIs)
{
    // Hue 360 is no rotation and hue 0 a rotation by -360: both must give the
    // picture back unchanged, for every colour there is.
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const Rgb8 in{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
                const Rgb8 at0 = RotateHue(in.r, in.g, in.b, 0);
                const Rgb8 at360 = RotateHue(in.r, in.g, in.b, 360);
                if (!(at0 == in) || !(at360 == in)) FAIL() << r << "," << g << "," << b;
            }
}

TEST(HueTint, HueOutsideTheRangeTakesTheNearestEnd)
{
    EXPECT_EQ(RotateHue(200, 100, 50, -90), (Rgb8{200, 100, 50}));
    EXPECT_EQ(RotateHue(200, 100, 50, 1000), (Rgb8{200, 100, 50}));
    EXPECT_EQ(RotateHue(200, 100, 50, -2147483647 - 1), (Rgb8{200, 100, 50}));
}

TEST(HueTint, FourByteWalkCoversSizeImageOverFourUnitsAndKeepsTheFourthByte)
{
    // Four red pixels with marked fourth bytes. sizeImage 14 covers three
    // whole units; the fourth pixel is left as it was.
    std::vector<std::uint8_t> px = {0, 0, 255, 0xA1, 0, 0, 255, 0xA2, 0, 0, 255, 0xA3, 0, 0, 255, 0xA4};
    skin::TintPixels32(px.data(), 14, 120);
    const std::vector<std::uint8_t> want = {0, 255, 0, 0xA1, 0, 255, 0, 0xA2, 0, 255, 0, 0xA3, 0, 0, 255, 0xA4};
    EXPECT_EQ(px, want);

    std::vector<std::uint8_t> none = {0, 0, 255, 0, 0, 0, 255, 0};
    const auto before = none;
    skin::TintPixels32(none.data(), 0, 120);
    EXPECT_EQ(none, before);
}

TEST(HueTint, ThreeByteWalkGoesPixelByPixelAndSkipsRowPadding)
{
    // Two rows of two pixels: 6 bytes each, padded to 8. Red and blue pixels,
    // padding bytes set so a walk over them would show.
    const std::vector<std::uint8_t> rows = {0, 0, 255, 255, 0, 0, 0x11, 0x22, 255, 0, 0, 0, 0, 255, 0x33, 0x44};
    struct Case {
        std::size_t sizeImage;
        std::vector<std::uint8_t> want;
    };
    const Case cases[] = {
        // red -> green, blue -> red at hue 120 (-240 degrees)
        {16, {0, 255, 0, 0, 0, 255, 0x11, 0x22, 0, 0, 255, 0, 255, 0, 0x33, 0x44}},
        // 11 bytes: the second row's first pixel (bytes 8..10) is whole, nothing after it
        {11, {0, 255, 0, 0, 0, 255, 0x11, 0x22, 0, 0, 255, 0, 0, 255, 0x33, 0x44}},
        // 5 bytes: only the first pixel lies wholly inside
        {5, {0, 255, 0, 255, 0, 0, 0x11, 0x22, 255, 0, 0, 0, 0, 255, 0x33, 0x44}},
        {0, rows},
    };
    for (const Case& c : cases) {
        auto px = rows;
        skin::TintPixels24(px.data(), c.sizeImage, 2, 120);
        EXPECT_EQ(px, c.want) << "sizeImage " << c.sizeImage;
    }
}
