/*
 * Checks Painter's gradient fills pixel by pixel against values worked out by hand, in both
 * directions and both orientations. Each expected channel lies a fraction of the way between the
 * two colours and is truncated towards zero. Areas of 256 rows or more are grouped into bands of
 * height / 128 rows, as the 256-, 257- and 300-row cases show. A last test fills the same area
 * once whole and once through a small clip, and requires identical pixels inside the clip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/Painter.h"

using namespace gfx;

namespace {

// One FillGradient call: the rectangle's size, whether the colour changes across the width or down
// the height, and which end holds B.
struct GradientCase {
    const char* name;
    int width;
    int height;
    bool acrossWidth;
    bool towardsStart;
    Colour a;
    Colour b;
    // (x, y, expected) triples inside the rectangle, worked out by hand.
    std::vector<std::tuple<int, int, Colour>> expected;
};

// Fill colour of the surrounding bitmap, used to see which pixels a fill touched.
const Colour kBackground = Rgb(1, 2, 3);

} // namespace

TEST(Gradient, BandGradientMatchesHandComputedValues)
{
    const Colour a1 = Rgb(200, 0, 100);
    const Colour b1 = Rgb(0, 90, 100);
    const Colour a2 = Rgb(10, 20, 30);
    const Colour b2 = Rgb(250, 20, 0);
    const Colour a3 = Rgb(0, 0, 0);
    const Colour b3 = Rgb(255, 100, 7);
    // In the first case, column k counted from the B end (k = 1..4) gets b + k * (a - b) / 4. Next
    // to the right edge that gives red 0 + 200 / 4 = 50 and green 90 - 22 = 68. The column at k =
    // 4 is exactly A, so no column shows B itself. The vertical pair steps in thirds, for example
    // red 250 - 240 / 3 = 170 in the first band.
    const GradientCase cases[] = {
        // Green falls from 90 by 90 * 3 / 4 = 67 (truncated), not 68.
        {"across, towards start: B end at the right", 4, 2, true, true, a1, b1,
         {{3, 0, Rgb(50, 68, 100)}, {2, 1, Rgb(100, 45, 100)}, {1, 0, Rgb(150, 23, 100)}, {0, 1, a1}}},
        {"across, mirrored: A at the right edge", 4, 2, true, false, a1, b1,
         {{0, 0, Rgb(50, 68, 100)}, {1, 1, Rgb(100, 45, 100)}, {2, 0, Rgb(150, 23, 100)}, {3, 1, a1}}},
        {"down, towards start: first band at the bottom", 2, 3, false, true, a2, b2,
         {{0, 2, Rgb(170, 20, 10)}, {1, 1, Rgb(90, 20, 20)}, {0, 0, a2}}},
        {"down, mirrored: first band at the top", 2, 3, false, false, a2, b2,
         {{0, 0, Rgb(170, 20, 10)}, {1, 1, Rgb(90, 20, 20)}, {0, 2, a2}}},
        // 300 / 128 = 2 rows per band, k = 2, 4, ... 300.
        {"down in two-row bands", 1, 300, false, false, a3, b3,
         {{0, 0, Rgb(254, 100, 7)},
          {0, 1, Rgb(254, 100, 7)},
          {0, 2, Rgb(252, 99, 7)},
          {0, 3, Rgb(252, 99, 7)},
          {0, 150, Rgb(126, 50, 4)},
          {0, 151, Rgb(126, 50, 4)},
          {0, 298, a3},
          {0, 299, a3}}},
        {"down in two-row bands from the bottom", 1, 300, false, true, a3, b3,
         {{0, 299, Rgb(254, 100, 7)}, {0, 296, Rgb(252, 99, 7)}, {0, 1, a3}, {0, 0, a3}}},
        // 257 rows: 128 whole bands, then a one-row band that reaches A.
        {"down with a short last band", 1, 257, false, false, a3, Rgb(255, 255, 255),
         {{0, 254, Rgb(1, 1, 1)}, {0, 255, Rgb(1, 1, 1)}, {0, 256, a3}}},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A two-pixel margin surrounds the rectangle and the origin moves into it, so a fill that
        // strays outside its rectangle, or that ignores the origin, lands on the margin.
        Bitmap bmp(c.width + 4, c.height + 4, kBackground);
        Painter p(bmp);
        p.SetOrigin({2, 2});
        p.FillGradient(Rect::FromSize(0, 0, c.width, c.height), c.a, c.b, c.acrossWidth, c.towardsStart);
        // Painter coordinates are logical, relative to the origin set above.
        for (auto [x, y, colour] : c.expected) EXPECT_EQ(p.GetPixel(x, y), colour) << "at " << x << "," << y;
        // Nothing outside the rectangle.
        EXPECT_EQ(bmp.GetPixel(1, 1), kBackground);
        EXPECT_EQ(bmp.GetPixel(c.width + 2, c.height + 2), kBackground);
    }
}

TEST(Gradient, ColumnAndVerticalGradientsMatchHandComputedValues)
{
    struct Case {
        const char* name;
        bool columns;
        int width;
        int height;
        Colour first;  // left or top
        Colour second; // right or bottom
        std::vector<std::tuple<int, int, Colour>> expected;
    };
    // Column fills count k from the right edge, so the right column is one step from second (red
    // 255 / 3 = 85) and the left column equals first. Vertical fills step from first at the top by
    // the row's distance d, so the top row equals first and the bottom row falls one step short of
    // second: green 255 + 3 * (240 - 255) / 4 = 255 - 11 = 244.
    const Case cases[] = {
        {"columns: white to skin colour", true, 3, 2, Rgb(255, 255, 255), Rgb(0, 128, 255),
         {{2, 0, Rgb(85, 170, 255)}, {1, 1, Rgb(170, 212, 255)}, {0, 0, Rgb(255, 255, 255)}}},
        // b + k * (a - b) / w with a < b: 100 - 100 / 3 = 67, 100 - 200 / 3 = 34.
        {"columns: falling channels truncate towards zero", true, 3, 1, Rgb(0, 0, 0), Rgb(100, 100, 100),
         {{2, 0, Rgb(67, 67, 67)}, {1, 0, Rgb(34, 34, 34)}, {0, 0, Rgb(0, 0, 0)}}},
        {"vertical: skin colour to 0xF0F0F0 by distance from the top", false, 2, 4, Rgb(0, 255, 0),
         Rgb(240, 240, 240),
         {{0, 0, Rgb(0, 255, 0)}, {1, 1, Rgb(60, 252, 60)}, {0, 2, Rgb(120, 248, 120)}, {1, 3, Rgb(180, 244, 180)}}},
        // 256 / 128 = 2 rows per band; the band at d = 2 gets 240 * 2 / 256 = 1.
        {"vertical: two-row bands", false, 1, 256, Rgb(0, 0, 0), Rgb(240, 240, 240),
         {{0, 1, Rgb(0, 0, 0)}, {0, 2, Rgb(1, 1, 1)}, {0, 3, Rgb(1, 1, 1)}, {0, 255, Rgb(238, 238, 238)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bmp(c.width, c.height, kBackground);
        Painter p(bmp);
        if (c.columns)
            p.FillColumnGradient(bmp.Bounds(), c.first, c.second);
        else
            p.FillVerticalGradient(bmp.Bounds(), c.first, c.second);
        for (auto [x, y, colour] : c.expected) EXPECT_EQ(bmp.GetPixel(x, y), colour) << "at " << x << "," << y;
    }
}

TEST(Gradient, ClippingKeepsTheColoursOfTheWholeRectangle)
{
    // A window repainting only a dirty part must get the same pixels there as
    // a full repaint.
    const Rect area{3, 1, 43, 301};
    // All four direction combinations are tried, and the area is 300 rows tall, so two-row bands
    // are in play as well.
    for (bool across : {true, false}) {
        for (bool towards : {true, false}) {
            Bitmap whole(50, 310, kBackground);
            Painter(whole).FillGradient(area, Rgb(12, 200, 90), Rgb(250, 3, 40), across, towards);
            Bitmap part(50, 310, kBackground);
            Painter p(part);
            p.SetOrigin({0, 0});
            // The clip's right and bottom edges are exclusive, as the inClip test below spells
            // out: x 10..19 and y 50..59.
            p.SetClip({10, 50, 20, 60});
            p.FillGradient(area, Rgb(12, 200, 90), Rgb(250, 3, 40), across, towards);
            // Every pixel of the bitmap is compared, so a fill that leaks past the clip fails just
            // as one whose bands shift with the clip does.
            for (int y = 0; y < 310; ++y)
                for (int x = 0; x < 50; ++x) {
                    const bool inClip = x >= 10 && x < 20 && y >= 50 && y < 60;
                    ASSERT_EQ(part.GetPixel(x, y), inClip ? whole.GetPixel(x, y) : kBackground)
                        << x << "," << y << " across " << across << " towards " << towards;
                }
        }
    }
}
