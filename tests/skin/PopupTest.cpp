/*
 * Tests two popup windows that share a skin registry. CPopupText sizes itself to its text within
 * heights of 15 to 25, stays up for a given time through its display timer on the manual clock,
 * and paints black text on a gradient. CPopupPicture stretches a bitmap into a rectangle, and when
 * its timer fires it hides itself. It also clears the registry's currentPicturePopup, but only if
 * that points at itself. Each test builds a fresh Bench, so the registry, clock and screen start
 * empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkinBench.h"
#include "skin/PopupPicture.h"
#include "skin/PopupText.h"

using skin::CPopupPicture;
using skin::CPopupText;
using skintest::Bench;

TEST(PopupText, SizesItselfToItsTextWithinTheHeightLimits)
{
    const gfx::Font font = gfx::Font::Menu();
    ASSERT_FALSE(font.IsNull()) << "no font for the popups";
    const int line = font.LineHeight();
    // Much wider than the popup's start width of 50, yet the expected width is still the text's
    // full measured width plus margins.
    const std::string longText(300, 'W');
    struct Case {
        const char* what;
        std::string text;
        int marginX;
        int marginY;
        int startHeight;
        // With margins, the height is the line height plus twice marginY, clamped to 15..25. A
        // margin of 30 adds 60, so the height is cut to 25. With marginY 0, the start height is
        // kept but clamped, so 6 becomes 15 and 80 becomes 25.
        int height;
    };
    const Case cases[] = {
        {"one line with margins", "Play", 4, 4, 40, std::clamp(line + 8, 15, 25)},
        {"no vertical margin keeps a fitting height", "Play", 4, 0, 20, 20},
        {"no vertical margin, too low", "Play", 4, 0, 6, 15},
        {"no vertical margin, too high", "Play", 4, 0, 80, 25},
        {"big vertical margin is cut to the maximum", "Play", 4, 30, 20, 25},
        {"a very long text stays within the limits", longText, 4, 4, 20, std::clamp(line + 8, 15, 25)},
        {"empty text", "", 4, 0, 3, 15},
        {"three lines are measured, then cut", "a\nb\nc", 4, 4, 20, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        CPopupText popup(b.registry);
        ASSERT_TRUE(popup.Create(b.desktop));
        popup.SetMargins(c.marginX, c.marginY);
        // The start height matters only in the cases without a vertical margin.
        popup.Move(200, 300, 50, c.startHeight);
        popup.SetWindowText(c.text);
        EXPECT_EQ(popup.Text(), c.text);
        EXPECT_EQ(popup.RectInParent().left, 200);
        EXPECT_EQ(popup.RectInParent().top, 300);
        EXPECT_EQ(popup.GetSize().cy, c.height);
        // The width is the text's own width plus both horizontal margins: a margin of 4 adds 8
        // pixels.
        EXPECT_EQ(popup.GetSize().cx, font.TextRect(c.text, {}, 0).Width() + 2 * c.marginX);
    }
}

TEST(PopupText, ShowsForItsTimeOrUntilHidden)
{
    Bench b;
    CPopupText popup(b.registry);
    // Hiding or showing a popup that was never made is harmless.
    popup.Hide();
    // Neither call has a window to act on, so the popup stays invisible.
    popup.Show(100);
    EXPECT_FALSE(popup.IsVisible());

    ASSERT_TRUE(popup.Create(b.desktop));
    popup.SetWindowText("Volume");
    popup.Hide(); // hidden already: nothing happens
    EXPECT_FALSE(popup.IsVisible());
    // A hidden popup keeps no display timer running.
    EXPECT_FALSE(popup.HasTimer(CPopupText::kDisplayTimer));

    popup.Show(300);
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_TRUE(b.screen.Surface(popup)->shown) << "shown and painted at once";
    // The timer ends at exactly 300 ms: the popup is still up at 299 and gone at 300.
    b.clock.Advance(299);
    EXPECT_TRUE(popup.IsVisible());
    b.clock.Advance(1);
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_FALSE(popup.HasTimer(CPopupText::kDisplayTimer));

    // Without a time it stays, also when an earlier timed show was running.
    popup.Show(300);
    b.clock.Advance(100);
    // Show(0) cancels the timer started 100 ms earlier, so 60 seconds later the popup is still up.
    popup.Show(0);
    b.clock.Advance(60000);
    EXPECT_TRUE(popup.IsVisible());
    popup.Hide();
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_FALSE(b.screen.Surface(popup)->shown);

    // Showing it again while it is up restarts its time.
    popup.Show(300);
    b.clock.Advance(200);
    // The second show at 200 ms restarts the 300 ms count. It is therefore up at 400 ms, where the
    // first show would have ended at 300, and gone at 500 ms.
    popup.Show(300);
    b.clock.Advance(200);
    EXPECT_TRUE(popup.IsVisible());
    b.clock.Advance(100);
    EXPECT_FALSE(popup.IsVisible());
}

TEST(PopupText, PaintsBlackTextOnAGradientFromWhiteToTheSkinColour)
{
    Bench b;
    b.registry.skinColour = gfx::Rgb(0, 0, 200);
    CPopupText popup(b.registry);
    ASSERT_TRUE(popup.Create(b.desktop));
    popup.Move(10, 10, 100, 20);
    // Margins of 40 on either side leave a wide band on each side where no text may appear.
    popup.SetMargins(40, 0);
    popup.SetWindowText("Mute");
    popup.Show(0);
    b.desktop.Pump();
    const gfx::Bitmap shot = b.screen.CaptureWindow(popup);
    ASSERT_FALSE(shot.IsNull());
    const int w = shot.Width();
    const int h = shot.Height();
    // A one-pixel black border.
    for (gfx::Point p : {gfx::Point{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {0, h / 2}})
        EXPECT_EQ(shot.GetPixel(p.x, p.y), gfx::Rgb(0, 0, 0)) << p.x << "," << p.y;
    // Inside: the column next to the left border is nearly white, the one
    // next to the right border is the skin colour, and the blue stays.
    const gfx::Colour left = shot.GetPixel(1, 2);
    const gfx::Colour right = shot.GetPixel(w - 2, 2);
    EXPECT_EQ(left, gfx::Rgb(255, 255, 255));
    EXPECT_LE(gfx::RedOf(right), 5);
    EXPECT_LE(gfx::GreenOf(right), 5);
    EXPECT_GE(gfx::BlueOf(right), 200);
    // Red falls from left to right, so a column a quarter across is redder than one three quarters
    // across.
    EXPECT_GT(gfx::RedOf(shot.GetPixel(w / 4, 2)), gfx::RedOf(shot.GetPixel(3 * w / 4, 2)));
    // The text lies in the middle, between the wide margins.
    int darkInMiddle = 0;
    int darkInMargins = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const gfx::Colour c = shot.GetPixel(x, y);
            // Pixels whose channels add up to more than 200 count as background; only darker ones
            // count as text.
            if (gfx::RedOf(c) + gfx::GreenOf(c) + gfx::BlueOf(c) > 200) continue;
            // Columns between 36 and 38 from either edge are counted in neither tally.
            if (x > 38 && x < w - 38) ++darkInMiddle;
            if (x < 36 || x > w - 36) ++darkInMargins;
        }
    EXPECT_GT(darkInMiddle, 10);
    EXPECT_EQ(darkInMargins, 0);
}

TEST(PopupPicture, RendersItsPictureUprightAndStretchedOrNothingAtAll)
{
    Bench b;
    CPopupPicture popup(b.registry);
    // Each of the four pixels has a distinct colour, so the test can tell where each one lands and
    // whether rows were flipped.
    gfx::Bitmap picture(2, 2);
    picture.SetPixel(0, 0, gfx::Rgb(255, 0, 0));
    picture.SetPixel(1, 0, gfx::Rgb(0, 255, 0));
    picture.SetPixel(0, 1, gfx::Rgb(0, 0, 255));
    picture.SetPixel(1, 1, gfx::Rgb(255, 255, 255));
    const gfx::Colour paper = gfx::Rgb(9, 9, 9);

    struct Case {
        const char* what;
        bool withPicture;
        bool withPainter;
        gfx::Rect rect;
        bool draws;
    };
    // Every rect is 4 x 4 pixels, twice the picture's size. A rect whose right or bottom edge is 0
    // draws nothing, as does a missing picture or painter.
    const Case cases[] = {
        {"stretched", true, true, {2, 2, 6, 6}, true},
        {"no picture", false, true, {2, 2, 6, 6}, false},
        {"no painter", true, false, {2, 2, 6, 6}, false},
        {"right edge 0", true, true, {-4, 2, 0, 6}, false},
        {"bottom edge 0", true, true, {2, -4, 6, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty bitmap stands for having no picture.
        popup.SetPicture(c.withPicture ? picture : gfx::Bitmap());
        // A fresh target for each case, so one case's drawing never leaks into the next.
        gfx::Bitmap target(8, 8, paper);
        gfx::Painter painter(target);
        popup.RenderTo(c.withPainter ? &painter : nullptr, c.rect);
        if (!c.draws) {
            // Nothing drawn means the whole target still equals a plain bitmap of paper.
            EXPECT_EQ(target, gfx::Bitmap(8, 8, paper));
            continue;
        }
        // Each source pixel became a 2 x 2 block, the first row on top.
        EXPECT_EQ(target.GetPixel(2, 2), gfx::Rgb(255, 0, 0));
        EXPECT_EQ(target.GetPixel(3, 3), gfx::Rgb(255, 0, 0));
        EXPECT_EQ(target.GetPixel(5, 2), gfx::Rgb(0, 255, 0));
        EXPECT_EQ(target.GetPixel(2, 5), gfx::Rgb(0, 0, 255));
        EXPECT_EQ(target.GetPixel(5, 5), gfx::Rgb(255, 255, 255));
        EXPECT_EQ(target.GetPixel(1, 1), paper);
        EXPECT_EQ(target.GetPixel(6, 6), paper);
    }
}

TEST(PopupPicture, ItsTimerHidesItAndForgetsItAsTheLastPicturePopup)
{
    Bench b;
    CPopupPicture first(b.registry);
    CPopupPicture second(b.registry);
    ASSERT_TRUE(first.Create(b.desktop));
    ASSERT_TRUE(second.Create(b.desktop));
    first.Move(0, 0, 40, 40);
    first.SetPicture(gfx::Bitmap(4, 4, gfx::Rgb(200, 10, 10)));
    first.Show(100);
    b.desktop.Pump();
    // Inside its border the window shows the picture.
    EXPECT_EQ(b.screen.CaptureWindow(first).GetPixel(20, 20), gfx::Rgb(200, 10, 10));

    // The registry points at first, so first's timer both hides it and resets the pointer to null.
    b.registry.currentPicturePopup = &first;
    b.clock.Advance(100);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_EQ(b.registry.currentPicturePopup.Get(), nullptr);

    // A popup whose time ends leaves another one's place alone.
    first.Show(100);
    // second is shown with no time, so it has no timer. When first's time ends, the registry still
    // points at second.
    second.Show(0);
    b.registry.currentPicturePopup = &second;
    b.clock.Advance(100);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_EQ(b.registry.currentPicturePopup.Get(), &second);
}
