/*
 * Drives CClockDisplay on a test bench with hand-made pictures and fixed time and readout sources.
 * It then checks the digit and letter indices the display computes, its once-a-second timer, its
 * refusal to start when a picture is missing, and how it draws at several hues. Each test builds a
 * Bench from DisplayPictures, places the display in an owner through Display, sets its sources,
 * and calls Start before reading Digits or ModeLetters.
 */
#include <gtest/gtest.h>

#include "SkinBench.h"
#include "pack/HueTint.h"
#include "resources/ClockDisplayLayout.h"
#include "resources/SkinColours.h"
#include "skin/ClockDisplay.h"

using skin::CClockDisplay;
using skintest::Bench;
using skintest::Owner;

namespace {

namespace layout = resources::clockdisplay;

// The pane and the glyph ink have distinct colours, so a screen capture can tell them apart before
// and after hue rotation.
constexpr gfx::Colour kPaneColour = gfx::Rgb(30, 90, 60);
constexpr gfx::Colour kInk = gfx::Rgb(250, 40, 40);
// Each digit glyph of the test strip is the key colour with one ink column,
// at x = 1 + digit, so a drawn digit can be read back from the screen.
gfx::Bitmap DigitStrip()
{
    const gfx::Size cell = layout::kGlyphSize;
    // Every cell starts in the display's key colour, so the single ink column should be the only
    // part of a glyph that reaches the screen.
    gfx::Bitmap strip(cell.cx * layout::kDigitGlyphs, cell.cy, resources::kClockKeyColour);
    for (int g = 0; g < layout::kDigitGlyphs; ++g)
        for (int y = 0; y < cell.cy; ++y) strip.SetPixel(g * cell.cx + 1 + g, y, kInk);
    return strip;
}

// Only the small digit strip has readable glyphs; the big digits and the alphabet are solid ink.
// Passing withPane as false, or erasing the first file, lets a test start the display with one
// picture missing.
std::vector<skin::PackFile> DisplayPictures(bool withPane = true)
{
    std::vector<skin::PackFile> files = {
        {std::string(layout::kSmallDigitsPicture), skin::EncodeBmp32(DigitStrip())},
        skintest::Picture(std::string(layout::kBigDigitsPicture), 180, 30, kInk),
        skintest::Picture(std::string(layout::kAlphabetPicture), 308, 14, kInk),
    };
    if (withPane) files.push_back(skintest::Picture(std::string(layout::kPanePicture), 480, 86, kPaneColour));
    return files;
}

std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so At(2026, 3, 8, ...) stores 126 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

struct Display {
    explicit Display(Bench& bench) : owner(bench.registry), display(bench.registry)
    {
        // Start sets the display's own size, as the hue test's width of 480 shows, so the 1 x 1
        // given here does not last.
        owner.Create(bench.desktop, {.rect = gfx::Rect::FromSize(0, 0, 600, 200)});
        display.Create(bench.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(10, 20, 1, 1)});
    }
    Owner owner;
    CClockDisplay display;
};

} // namespace

TEST(ClockDisplay, DigitsOfTimeDateTrackAndPosition)
{
    struct Case {
        const char* what;
        int dateOrder;
        skin::CdReadout readout;
        // The 28 cells are hours, minutes and seconds (0-5), track and track count (6-9), day and
        // month in dateOrder's order (10-13), two year digits (14-15), length (16-21) and the last
        // three fields of position (22-27); -1 marks a cell left without a digit.
        std::array<int, 28> digits;
    };
    // At 09:05:03 on 8 March 2026 the first case reads 0,9,0,5,0,3, then track 07 of 12, day 08
    // before month 03, and 26. Track 104 of 100 keeps 04 and 00, while the length "4:3" yields
    // only its leading 4 before the -1s.
    const Case cases[] = {
        {"day before month with date order 0",
         0,
         {.track = 7, .trackCount = 12, .length = "04:31:12", .position = "03:01:02:70", .mode = "playing"},
         {0, 9, 0, 5, 0, 3, 0, 7, 1, 2, 0, 8, 0, 3, 2, 6, 0, 4, 3, 1, 1, 2, 0, 1, 0, 2, 7, 0}},
        {"month first with date order 1",
         1,
         {.track = 1, .trackCount = 1},
         {0, 9, 0, 5, 0, 3, 0, 1, 0, 1, 0, 3, 0, 8, 2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no disc",
         0,
         {.track = 0, .trackCount = 0, .mode = "insert CD"},
         {0, 9, 0, 5, 0, 3, 0, 0, 0, 0, 0, 8, 0, 3, 2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"more than 99 tracks show their last two digits, broken texts no digit",
         0,
         {.track = 104, .trackCount = 100, .length = "4:3", .position = ""},
         {0, 9, 0, 5, 0, 3, 0, 4, 0, 0, 0, 8, 0, 3, 2, 6, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(DisplayPictures());
        Display d(b);
        d.display.SetLocalTimeSource([] { return At(2026, 3, 8, 9, 5, 3); });
        d.display.SetReadoutSource([&] { return c.readout; });
        // Start computes the first readout at once, so both sources are set before it.
        ASSERT_EQ(d.display.Start(c.dateOrder), 0);
        EXPECT_EQ(d.display.Digits(), c.digits);
    }
}

TEST(ClockDisplay, ModeLettersFollowTheAlphabetStrip)
{
    Bench b(DisplayPictures());
    Display d(b);
    d.display.SetReadoutSource([] { return skin::CdReadout{.mode = "not ready!"}; });
    ASSERT_EQ(d.display.Start(0), 0);
    // Letters take their place counted from a = 0 (n = 13, o = 14, t = 19); in this case the space
    // gives 27, and both '!' and the two unused trailing slots give 26.
    const std::array<int, 12> expected = {13, 14, 19, 27, 17, 4, 0, 3, 24, 26, 26, 26};
    EXPECT_EQ(d.display.ModeLetters(), expected);
}

TEST(ClockDisplay, RecomputesOnceASecondOnTheUiThread)
{
    Bench b(DisplayPictures());
    Display d(b);
    int second = 0;
    d.display.SetLocalTimeSource([&] { return At(2026, 12, 31, 23, 59, second); });
    ASSERT_EQ(d.display.Start(0), 0);
    EXPECT_TRUE(d.display.IsRunning());
    // Index 5 is the seconds' units digit. Changing the source alone recomputes nothing, so it
    // stays 0 until the timer fires.
    EXPECT_EQ(d.display.Digits()[5], 0);
    second = 7;
    b.clock.Advance(999);
    b.desktop.Pump();
    EXPECT_EQ(d.display.Digits()[5], 0);
    // The timer fires at exactly 1000 ms: 999 ms was not enough, one more is.
    b.clock.Advance(1);
    b.desktop.Pump();
    EXPECT_EQ(d.display.Digits()[5], 7);
    // A second Start (a re-skin) keeps one timer going.
    ASSERT_EQ(d.display.Start(0), 0);
    EXPECT_TRUE(d.display.IsRunning());
}

TEST(ClockDisplay, MissingPictureStartsNoTimerAndDrawsNothing)
{
    for (bool paneMissing : {true, false}) {
        SCOPED_TRACE(paneMissing ? "no pane" : "no digit strip");
        std::vector<skin::PackFile> files = DisplayPictures(!paneMissing);
        // With the pane kept, erasing the first file removes the small digit strip instead.
        if (!paneMissing) files.erase(files.begin());
        Bench b(files);
        Display d(b);
        int covers = 0;
        d.display.SetCoverPainter([&] { ++covers; });
        EXPECT_EQ(d.display.Start(0), 1);
        EXPECT_FALSE(d.display.IsRunning());
        b.desktop.Pump();
        const gfx::Bitmap shot = b.screen.CaptureWindow(d.owner);
        // The owner's fill shows where the display lies.
        EXPECT_EQ(shot.GetPixel(10, 20), gfx::Rgb(40, 40, 120));
        EXPECT_GE(covers, 1); // the cover is still the player's to draw
    }
}

TEST(ClockDisplay, DigitsHaveNoBoxAtAnyHue)
{
    for (int hue : {360, 0, 90, 200, 300}) {
        SCOPED_TRACE(hue);
        Bench b(DisplayPictures());
        b.registry.hue = hue;
        Display d(b);
        d.display.SetLocalTimeSource([] { return At(2026, 3, 8, 9, 5, 3); });
        ASSERT_EQ(d.display.Start(0), 0);
        EXPECT_EQ(d.display.WindowRect().Width(), 480);
        b.desktop.Pump();
        const gfx::Bitmap shot = b.screen.CaptureWindow(d.owner);
        // The expected colours rotate the same source values the pictures were made from, so the
        // check holds for whatever the rotation does to them.
        const skin::Rgb8 pane = skin::RotateHue(30, 90, 60, hue);
        const skin::Rgb8 ink = skin::RotateHue(250, 40, 40, hue);
        const gfx::Colour paneColour = gfx::Rgb(pane.r, pane.g, pane.b);
        const gfx::Colour inkColour = gfx::Rgb(ink.r, ink.g, ink.b);
        // The hours' units digit is 9: ink in its column 10, pane elsewhere.
        const gfx::Point cell{10 + layout::kHours.units.x, 20 + layout::kHours.units.y};
        for (int x = 0; x < layout::kGlyphSize.cx; ++x)
            EXPECT_EQ(shot.GetPixel(cell.x + x, cell.y + 5), x == 10 ? inkColour : paneColour) << x;
    }
}
