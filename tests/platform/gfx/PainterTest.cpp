/*
 * Checks that Painter's block copies respect source and target edges, origin and clip, and that a
 * transparent copy stretches while skipping the key colour.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Painter.h"

using namespace gfx;

TEST(Painter, BlitsClipToSourceTargetAndClip)
{
    Bitmap src(4, 4, Rgb(10, 20, 30));
    Bitmap dst(8, 8, Rgb(0, 0, 0));
    Painter p(dst);
    p.SetOrigin({2, 2});
    p.SetClip({0, 0, 3, 3});
    // Of logical -1..8, only 0..2 survive the clip; origin (2, 2) places them at bitmap 2..4.
    p.BitBlt(-1, -1, 10, 10, src, 0, 0);
    // The clip is logical (3 x 3 from the origin), the copy starts off-target.
    EXPECT_EQ(dst.GetPixel(1, 1), Rgb(0, 0, 0));
    EXPECT_EQ(dst.GetPixel(2, 2), Rgb(10, 20, 30));
    EXPECT_EQ(dst.GetPixel(4, 4), Rgb(10, 20, 30));
    EXPECT_EQ(dst.GetPixel(5, 5), Rgb(0, 0, 0));
    // Reading through the painter outside its clip gives kInvalidColour.
    EXPECT_EQ(p.GetPixel(3, 3), kInvalidColour);
}

TEST(Painter, TransparentBltKeepsKeyedPixelsAndStretches)
{
    const Colour key = Rgb(107, 255, 107);
    Bitmap src(2, 1);
    src.SetPixel(0, 0, key);
    src.SetPixel(1, 0, Rgb(1, 2, 3));
    Bitmap dst(4, 2, Rgb(9, 9, 9));
    Painter p(dst);
    // Each source pixel covers a 2 x 2 block; the keyed left block keeps the target colour.
    p.TransparentBlt(0, 0, 4, 2, src, 0, 0, 2, 1, key);
    EXPECT_EQ(dst.GetPixel(0, 0), Rgb(9, 9, 9));
    EXPECT_EQ(dst.GetPixel(1, 1), Rgb(9, 9, 9));
    EXPECT_EQ(dst.GetPixel(2, 0), Rgb(1, 2, 3));
    EXPECT_EQ(dst.GetPixel(3, 1), Rgb(1, 2, 3));
}
