/*
 * Checks the fontconfig-backed Font and the Painter's DrawText: font heights, measuring, byte
 * decoding, alignment, stacking of lines, clipping, and behaviour with a null font or no fonts at
 * all. Most tests compare two drawings, or a drawing against a layout worked out from Measure and
 * LineHeight, so they hold for whatever sans face is installed rather than fixed pixels. InkBox
 * finds what was drawn by looking for pixels that are no longer paper. Tests that need a face get
 * it through TestFont and stop early when it is null.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/Painter.h"

using namespace gfx;

namespace {

const Colour kPaper = Rgb(255, 255, 255);

// The box of every pixel that is no longer paper; empty when nothing was drawn.
Rect InkBox(const Bitmap& bmp, Colour paper = kPaper)
{
    // The box starts empty and Union grows it one pixel at a time, so it ends as the smallest
    // rectangle holding every changed pixel.
    Rect box;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.GetPixel(x, y) != paper) box = box.Union({x, y, x + 1, y + 1});
    return box;
}

Font TestFont(int height = -14, bool bold = false)
{
    // A negative height asks for the em size and a positive one for the cell height, as the first
    // test checks.
    Font font("Verdana", height, bold);
    // scripts/install-deps installs a sans face; without any, text tests mean nothing.
    EXPECT_FALSE(font.IsNull()) << "no font face found through fontconfig";
    return font;
}

} // namespace

TEST(Text, FontHeightsFollowTheLogfontConvention)
{
    const Font cell = TestFont(20);
    const Font em = TestFont(-20);
    ASSERT_FALSE(cell.IsNull());
    // A cell height of 20 must give a line height of 18 to 20, while an em height of 20 gives more
    // than 20.
    EXPECT_LE(cell.LineHeight(), 20);
    EXPECT_GE(cell.LineHeight(), 18);
    EXPECT_GT(em.LineHeight(), 20); // ascent plus descent exceed the em
    EXPECT_GT(cell.Ascent(), 0);
    EXPECT_LT(cell.Ascent(), cell.LineHeight());
    EXPECT_FALSE(cell.FilePath().empty());
    // Copies share the face.
    const Font copy = cell;
    EXPECT_EQ(copy.Measure("Vantoro"), cell.Measure("Vantoro"));
}

TEST(Text, MeasureGrowsWithTextAndWeight)
{
    const Font font = TestFont();
    const Font bold = TestFont(-14, true);
    ASSERT_FALSE(font.IsNull());
    const Size one = font.Measure("Radio");
    const Size two = font.Measure("Radio Radio");
    EXPECT_GT(one.cx, 20);
    // Two words with a space must measure more than one and a half times one word, so the second
    // word is really counted.
    EXPECT_GT(two.cx, one.cx * 3 / 2);
    EXPECT_EQ(one.cy, font.LineHeight());
    EXPECT_EQ(two.cy, font.LineHeight());
    EXPECT_GT(bold.Measure("Radio Radio").cx, two.cx);
    // Empty text still takes one line's height, with zero width.
    EXPECT_EQ(font.Measure(""), (Size{0, font.LineHeight()}));
}

TEST(Text, SingleByteTextsAreReadAsLatin1WhereTheyAreNotUtf8)
{
    const Font font = TestFont();
    ASSERT_FALSE(font.IsNull());
    struct Case {
        const char* name;
        std::string bytes;
        std::string sameAs;
    };
    // Each raw byte string must measure and render exactly like the UTF-8 string beside it: valid
    // UTF-8 passes through, while a string holding a cut-off, overlong or surrogate sequence is
    // read one byte per character, so its sameAs spells out each byte's character in UTF-8.
    const Case cases[] = {
        {"Latin-1 e acute", "Caf\xE9", "Caf\xC3\xA9"},
        {"UTF-8 kept", "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"Windows-1252 euro sign", "5 \x80", "5 \xE2\x82\xAC"},
        {"cut-off sequence", "a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"},
        {"overlong encoding", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"encoded surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"tab shows as a space", "a\tb", "a b"},
        {"controls are left out", std::string("a\x01\0b", 4), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font.Measure(c.bytes), font.Measure(c.sameAs));
        // RenderLine gives the line's bitmap, so pixels are compared as well as sizes.
        EXPECT_EQ(font.RenderLine(c.bytes), font.RenderLine(c.sameAs));
    }
}

TEST(Text, CentredLineIsDrawnInItsColourInsideTheRectangle)
{
    const Font font = TestFont(-16);
    ASSERT_FALSE(font.IsNull());
    const Colour red = Rgb(220, 0, 0);
    const Rect r{10, 5, 210, 45};
    Bitmap bmp(220, 50, kPaper);
    // For a single line DrawText returns the height of the text drawn, which is one line height.
    const int height = Painter(bmp).DrawText("HHHH", r, font, red, kTextCenter | kTextVCenter | kTextSingleLine);
    EXPECT_EQ(height, font.LineHeight());

    const Rect ink = InkBox(bmp);
    ASSERT_FALSE(ink.IsEmpty());
    // The ink's intersection with r equals the ink only when all of it lies inside r.
    EXPECT_EQ(ink.Intersect(r), ink);
    // Symmetric letters leave equal margins when centred.
    EXPECT_NEAR(ink.left - r.left, r.right - ink.right, 2);
    // The line box, not the ink, is centred vertically, so a wider tolerance is allowed here than
    // across.
    EXPECT_NEAR(ink.top - r.top, r.bottom - ink.bottom, 4);
    // Ink is the text colour over white: red stays full, green and blue fall
    // together; the stems are fully covered.
    bool solid = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const Colour c = bmp.GetPixel(x, y);
            ASSERT_GE(RedOf(c), 220);
            ASSERT_EQ(GreenOf(c), BlueOf(c));
            solid |= c == red;
        }
    EXPECT_TRUE(solid);
}

TEST(Text, AlignmentFlagsPlaceTheLineWhereALeftAlignedOneWouldGo)
{
    const Font font = TestFont();
    ASSERT_FALSE(font.IsNull());
    const std::string text = "Vantoro TV";
    const Size size = font.Measure(text);
    const Rect r{3, 4, 203, 64};
    struct Case {
        const char* name;
        unsigned format;
        int x;
        int y;
    };
    // r is 200 x 60; if Measure gave cx = 80, the centred line starts at x = 3 + (200 - 80) / 2 =
    // 63.
    const Case cases[] = {
        {"left, top", kTextSingleLine, r.left, r.top},
        {"centre", kTextCenter | kTextSingleLine, r.left + (r.Width() - size.cx) / 2, r.top},
        {"right, bottom", kTextRight | kTextBottom | kTextSingleLine, r.right - size.cx, r.bottom - size.cy},
        {"centre, vertical centre", kTextCenter | kTextVCenter | kTextSingleLine,
         r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap aligned(210, 70, kPaper);
        Painter(aligned).DrawText(text, r, font, Rgb(0, 0, 0), c.format);
        Bitmap placed(210, 70, kPaper);
        // A rectangle exactly the text's size, drawn left- and top-aligned, puts the line where
        // the aligned drawing should have put it.
        Painter(placed).DrawText(text, Rect::FromSize(c.x, c.y, size.cx, size.cy), font, Rgb(0, 0, 0),
                                 kTextSingleLine);
        // Guards against both bitmaps being blank and so trivially equal.
        EXPECT_FALSE(InkBox(placed).IsEmpty());
        // Whole bitmaps are compared, so even a one-pixel shift fails.
        EXPECT_TRUE(aligned == placed);
    }
}

TEST(Text, SeveralLinesAreStackedAndEachCentred)
{
    const Font font = TestFont();
    ASSERT_FALSE(font.IsNull());
    const int lh = font.LineHeight();
    const Rect r{0, 0, 300, 200};
    const std::string lines[] = {"Radio", "", "Internet TV stations"};

    Bitmap block(300, 200, kPaper);
    // "\r\n" counts as one break and the empty line still takes a line height, giving three
    // stacked lines centred as a block.
    const int height =
        Painter(block).DrawText("Radio\r\n\nInternet TV stations", r, font, Rgb(0, 0, 90), kTextCenter | kTextVCenter);
    EXPECT_EQ(height, 3 * lh);

    Bitmap oneByOne(300, 200, kPaper);
    // The block's top, e.g. (200 - 3 * 17) / 2 = 74 for a line height of 17, with each line then
    // drawn in its own line-high band.
    const int top = (200 - 3 * lh) / 2;
    for (int i = 0; i < 3; ++i)
        Painter(oneByOne).DrawText(lines[i], {0, top + i * lh, 300, top + (i + 1) * lh}, font, Rgb(0, 0, 90),
                                   kTextCenter | kTextSingleLine);
    EXPECT_TRUE(block == oneByOne);
    EXPECT_GT(InkBox(oneByOne).Height(), 2 * lh); // the third line is really there

    // With kTextSingleLine the line feed does not break the line.
    Bitmap single(300, 200, kPaper);
    Painter(single).DrawText("Radio\nTV", r, font, Rgb(0, 0, 0), kTextSingleLine);
    // Ink no taller than one line shows "TV" did not move to a second line.
    EXPECT_LE(InkBox(single).Height(), lh);
}

TEST(Text, TextRectGrowsRightAndDownToFit)
{
    const Font font = TestFont();
    ASSERT_FALSE(font.IsNull());
    const int lh = font.LineHeight();
    // start is a 1 x 1 rectangle at (5, 7); TextRect keeps its top-left corner and sets its size
    // to fit the text, widest line by line count.
    const Rect start{5, 7, 6, 8};
    struct Case {
        const char* name;
        std::string text;
        unsigned format;
        int width;
        int lines;
    };
    const Case cases[] = {
        {"one line", "Stereo", kTextSingleLine, font.Measure("Stereo").cx, 1},
        {"widest line wins", "TV\nStereo page\nCD", kTextCenter, font.Measure("Stereo page").cx, 3},
        {"single line ignores line feeds", "TV\nCD", kTextSingleLine, font.Measure("TV\nCD").cx, 1},
        {"empty text is one empty line", "", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font.TextRect(c.text, start, c.format), (Rect{5, 7, 5 + c.width, 7 + c.lines * lh}));
    }
    // A line feed adds no width when measured, which is why the single-line case expects the width
    // of "TV\nCD".
    EXPECT_EQ(font.Measure("TV\nCD").cx, font.Measure("TVCD").cx);
}

TEST(Text, ClippedToTheRectangleUnlessAskedNotTo)
{
    const Font font = TestFont(-20);
    ASSERT_FALSE(font.IsNull());
    const Rect narrow{20, 0, 40, 30};
    Bitmap clipped(100, 30, kPaper);
    // Six W's at this size are meant to be wider than the 20-pixel rectangle, so centring makes
    // them overflow both sides and only the clip keeps the ink inside.
    Painter(clipped).DrawText("WWWWWW", narrow, font, Rgb(0, 0, 0), kTextCenter | kTextSingleLine);
    EXPECT_EQ(InkBox(clipped).Intersect(narrow), InkBox(clipped));
    EXPECT_FALSE(InkBox(clipped).IsEmpty());

    Bitmap spilled(100, 30, kPaper);
    // kTextNoClip lets the same centred text spill past both sides of the rectangle.
    Painter(spilled).DrawText("WWWWWW", narrow, font, Rgb(0, 0, 0), kTextCenter | kTextSingleLine | kTextNoClip);
    EXPECT_LT(InkBox(spilled).left, narrow.left);
    EXPECT_GT(InkBox(spilled).right, narrow.right);
}

TEST(Text, NullFontMeasuresNothingAndDrawsNothing)
{
    // A default-constructed Font has no face.
    const Font none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.Measure("abc"), (Size{0, 0}));
    EXPECT_EQ(none.LineHeight(), 0);
    // With a null font the text rectangle collapses to zero size at its top-left corner, whatever
    // the text.
    EXPECT_EQ(none.TextRect("abc\ndef", {1, 2, 50, 60}, 0), (Rect{1, 2, 1, 2}));
    EXPECT_TRUE(none.RenderLine("abc").IsNull());
    Bitmap bmp(20, 20, kPaper);
    EXPECT_EQ(Painter(bmp).DrawText("abc", bmp.Bounds(), none, Rgb(0, 0, 0), kTextCenter), 0);
    EXPECT_TRUE(InkBox(bmp).IsEmpty());
}

TEST(Text, VeryLongLinesAreCutNotRefused)
{
    const Font font = TestFont(-12);
    ASSERT_FALSE(font.IsNull());
    const std::string longText(20000, 'm');
    // The 20000-character line is wider than 16384 pixels, which RenderLine cuts to rather than
    // returning a null bitmap.
    EXPECT_GT(font.Measure(longText).cx, 16384);
    const Bitmap line = font.RenderLine(longText);
    EXPECT_FALSE(line.IsNull());
    EXPECT_LE(line.Width(), 16384);
    Bitmap bmp(50, 20, kPaper);
    // DrawText still draws the start of the cut line.
    Painter(bmp).DrawText(longText, bmp.Bounds(), font, Rgb(0, 0, 0), kTextSingleLine);
    EXPECT_FALSE(InkBox(bmp).IsEmpty());
}

TEST(Text, WithoutAnyFontTextIsEmptyNotACrash)
{
    // A machine without fonts: fontconfig is pointed at a configuration that
    // names no font folder. It reads its configuration once per process, so the
    // check runs in a fresh child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process id in the name keeps parallel test runs from sharing one file.
    const std::filesystem::path conf =
        std::filesystem::temp_directory_path() / ("vantoro-nofonts-" + std::to_string(::getpid()) + ".conf");
    { std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n"; }
    EXPECT_EXIT(
        {
            ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            const Font font("Verdana", 16);
            Bitmap bmp(40, 20, kPaper);
            const int height = Painter(bmp).DrawText("abc", bmp.Bounds(), font, Rgb(0, 0, 0), kTextCenter);
            const bool empty = font.IsNull() && font.Measure("abc") == Size{} && height == 0 && InkBox(bmp).IsEmpty();
            std::exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Removed only after EXPECT_EXIT has waited for the child that reads it.
    std::filesystem::remove(conf);
}
