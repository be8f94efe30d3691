/*
 * Checks the gfx Painter's filled shapes and blending against exact pixels on small bitmaps. Art
 * turns a bitmap into rows of characters, so each round-rectangle case compares a whole picture
 * drawn with a pen outline and a brush fill. A sweep over many sizes and corner sizes checks
 * properties rather than pictures: the outline is closed, mirror-symmetric and reaches every edge.
 * The smooth ellipse and AlphaBlend tests sample single pixels and symmetry, and cover constant
 * and per-pixel alpha, stretching and clipping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Painter.h"

using namespace gfx;

namespace {

// The three colours must all differ for Art to tell them apart; any other colour prints as '?',
// which no expected picture contains.
const Colour kPaper = Rgb(255, 255, 255);
const Colour kPen = Rgb(200, 0, 0);
const Colour kBrush = Rgb(0, 0, 200);

// '.' paper, '#' pen, 'o' brush, '?' anything else.
std::vector<std::string> Art(const Bitmap& bmp)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bmp.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bmp.Width(); ++x) {
            const Colour c = bmp.GetPixel(x, y);
            // Compared in order paper, pen, brush, so each pixel maps to exactly one character.
            row += c == kPaper ? '.' : c == kPen ? '#' : c == kBrush ? 'o' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(Shapes, SmallShapesHaveTheirExactPixels)
{
    // r is the shape's rectangle and ew, eh the corner size passed to RoundRect; art is the
    // expected bitmap, one string per row.
    struct Case {
        const char* name;
        Rect r;
        int ew;
        int eh;
        std::vector<std::string> art;
    };
    const Case cases[] = {
        {"slider thumb: a 3 x 3 corner cuts the corner pixel", {1, 1, 9, 7}, 3, 3,
         {"..........", //
          "..######..", //
          ".#oooooo#.", //
          ".#oooooo#.", //
          ".#oooooo#.", //
          ".#oooooo#.", //
          "..######..", //
          ".........."}},
        {"rectangle", {0, 0, 4, 3}, 0, 0,
         {"####..", //
          "#oo#..", //
          "####..", //
          "......"}},
        {"circle of five", {0, 0, 5, 5}, 5, 5,
         {".###..", //
          "#ooo#.", //
          "#ooo#.", //
          "#ooo#.", //
          ".###..", //
          "......"}},
        // Even sizes double the middle row and column.
        {"even-sized ellipse", {0, 0, 6, 4}, 6, 4,
         {".####..", //
          "#oooo#.", //
          "#oooo#.", //
          ".####..", //
          "......."}},
        // The outline of the middle row reaches over to where the tips begin.
        {"flat ellipse stays closed", {0, 0, 12, 3}, 12, 3,
         {"..########..", //
          "##oooooooo##", //
          "..########.."}},
        {"corner larger than the rectangle is clamped", {0, 0, 3, 3}, 50, 50,
         {".#..", //
          "#o#.", //
          ".#..", //
          "...."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bitmap takes its size from the expected picture, 10 x 8 for the slider thumb, so the
        // extra paper row and column in each picture check that nothing is drawn past the right
        // and bottom edges of r.
        Bitmap bmp(static_cast<int>(c.art[0].size()), static_cast<int>(c.art.size()), kPaper);
        // A corner of 0, 0 gives square corners, and the clamped case shows a 50 x 50 corner on a
        // 3 x 3 rectangle drawing like a 3 x 3 ellipse.
        Painter(bmp).RoundRect(c.r, c.ew, c.eh, kPen, kBrush);
        // Comparing whole vectors prints both pictures when they differ.
        EXPECT_EQ(Art(bmp), c.art);
    }
}

TEST(Shapes, OutlinesAreClosedSymmetricAndTouchEverySide)
{
    // Over many sizes: the brush never touches the paper (the pen closes the
    // shape), the shape mirrors both ways, and it reaches all four edges.
    for (int w = 1; w <= 24; ++w) {
        for (int h = 1; h <= 24; h += 1) {
            // 1000 is larger than any tested side, so every size also runs through the clamped,
            // fully rounded case.
            for (int corner : {3, 7, 1000}) {
                // A one-pixel paper margin on every side lets the neighbour check read art[y +
                // dy][x + dx] without bounds tests.
                Bitmap bmp(w + 2, h + 2, kPaper);
                Painter p(bmp);
                // Shifts drawing by one pixel so the shape at {0, 0, w, h} lands inside the
                // margin, covering columns and rows 1 to w and 1 to h.
                p.SetOrigin({1, 1});
                p.RoundRect({0, 0, w, h}, corner, corner, kPen, kBrush);
                const std::vector<std::string> art = Art(bmp);
                bool top = false, bottom = false, left = false, right = false;
                for (int y = 1; y <= h; ++y) {
                    for (int x = 1; x <= w; ++x) {
                        const char c = art[y][x];
                        // Inside the margin column x mirrors to w + 1 - x: for w = 4, column 1
                        // pairs with 4 and column 2 with 3; rows mirror the same way below.
                        ASSERT_EQ(c, art[y][w + 1 - x]) << w << "x" << h << " corner " << corner;
                        ASSERT_EQ(c, art[h + 1 - y][x]) << w << "x" << h << " corner " << corner;
                        if (c == 'o') {
                            // A brush pixel with paper directly beside it would mean a gap in the
                            // pen outline.
                            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                                ASSERT_NE(art[y + dy][x + dx], '.') << w << "x" << h << " corner " << corner;
                        }
                        // Only pen pixels count toward the sides, so the outline itself must reach
                        // rows 1 and h and columns 1 and w.
                        if (c == '#') {
                            top |= y == 1;
                            bottom |= y == h;
                            left |= x == 1;
                            right |= x == w;
                        }
                    }
                }
                ASSERT_TRUE(top && bottom && left && right) << w << "x" << h << " corner " << corner;
            }
        }
    }
}

TEST(Shapes, SmoothEllipseBlendsOnlyItsRim)
{
    // The circle's box {1, 1, 21, 21} leaves a one-pixel paper border in the 22 x 22 bitmap.
    Bitmap bmp(22, 22, kPaper);
    Painter(bmp).FillEllipseSmooth({1, 1, 21, 21}, Rgb(0, 0, 0));
    EXPECT_EQ(bmp.GetPixel(11, 11), Rgb(0, 0, 0));
    EXPECT_EQ(bmp.GetPixel(1, 1), kPaper);   // the corner is outside the circle
    EXPECT_EQ(bmp.GetPixel(0, 11), kPaper);  // outside the rectangle
    const Colour rim = bmp.GetPixel(3, 4);   // the curve crosses this pixel
    // A red channel strictly between 0 and 255 shows the rim pixel was blended with the paper
    // rather than set to either colour.
    EXPECT_GT(RedOf(rim), 0);
    EXPECT_LT(RedOf(rim), 255);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) {
            // The box spans 1 to 20, so x maps to 21 - x onto itself; swapping x and y checks the
            // circle's diagonal symmetry.
            ASSERT_EQ(bmp.GetPixel(x, y), bmp.GetPixel(21 - x, y)) << x << "," << y;
            ASSERT_EQ(bmp.GetPixel(x, y), bmp.GetPixel(y, x)) << x << "," << y;
        }
}

TEST(Shapes, AlphaBlendMixesByConstantAndPixelAlpha)
{
    Bitmap src(2, 1, Rgb(200, 100, 0));
    // Row gives raw pixel words; this one has a zero top byte, so with pixelAlpha it is
    // transparent, while the constant-alpha cases still copy its white colour.
    src.Row(0)[1] = 0x00FFFFFFu; // fully transparent white
    struct Case {
        const char* name;
        int alpha;
        bool pixelAlpha;
        Colour first;
        Colour second;
    };
    const Colour under = Rgb(0, 0, 200);
    // The expected values match weighting the source by alpha / 255 and the target by the rest,
    // rounded: for alpha 128, red 200 * 128 / 255 is about 100.4, giving 100, and the second
    // pixel's blue 255 * 128 / 255 + 200 * 127 / 255 is about 227.6, giving 228.
    const Case cases[] = {
        {"alpha 0 leaves the target", 0, false, under, under},
        {"alpha 255 copies", 255, false, Rgb(200, 100, 0), Rgb(255, 255, 255)},
        {"alpha 128 mixes, rounded", 128, false, Rgb(100, 50, 100), Rgb(128, 128, 228)},
        {"pixel alpha 0 keeps the target", 255, true, Rgb(200, 100, 0), under},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap dst(2, 1, under);
        Painter(dst).AlphaBlend(0, 0, 2, 1, src, 0, 0, 2, 1, c.alpha, c.pixelAlpha);
        EXPECT_EQ(dst.GetPixel(0, 0), c.first);
        EXPECT_EQ(dst.GetPixel(1, 0), c.second);
    }

    // The stretching form scales like StretchBlt, and the clip holds.
    Bitmap wide(8, 2, under);
    Painter p(wide);
    p.SetClip({0, 0, 6, 2});
    // A 1 x 1 source area stretched over 8 x 2 fills every target pixel with the first source
    // pixel, but the clip stops at column 6.
    p.AlphaBlend(0, 0, 8, 2, src, 0, 0, 1, 1, 255, false);
    EXPECT_EQ(wide.GetPixel(5, 1), Rgb(200, 100, 0));
    EXPECT_EQ(wide.GetPixel(6, 1), under);
}
