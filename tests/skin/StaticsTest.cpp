/*
 * Tests two painted static controls by reading the screen: a colour label that falls back to
 * stored text and paints gradients from the registry's skin colour, and a group box whose frame
 * breaks around its caption. Each case builds a Bench and an Owner filled with one colour, creates
 * the control inside it, and pumps the desktop before reading pixels. ShotOf cuts the child's
 * rectangle out of the owner's capture, so assertions use the child's own coordinates. DarkPixels
 * counts pixels whose channel sum is under 150 and so detects drawn text.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkinBench.h"
#include "skin/ColorStatic.h"
#include "skin/GroupBox.h"

using skin::CColorStatic;
using skin::CGroupBox;
using skintest::Bench;
using skintest::Owner;

namespace {

// The owner's fill; its channel sum of 200 keeps it out of the dark count.
constexpr gfx::Colour kOwnerFill = gfx::Rgb(40, 40, 120);

// What the screen shows of a child, in its own client coordinates.
gfx::Bitmap ShotOf(const Bench& b, const ui::Window& owner, const ui::Window& child)
{
    const gfx::Bitmap all = b.screen.CaptureWindow(owner);
    const gfx::Rect r = child.RectInParent();
    // Copies the child's rectangle pixel by pixel; the child must lie inside the owner's captured
    // area.
    gfx::Bitmap out(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) out.SetPixel(x, y, all.GetPixel(r.left + x, r.top + y));
    return out;
}

int DarkPixels(const gfx::Bitmap& shot)
{
    int dark = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const gfx::Colour c = shot.GetPixel(x, y);
            // Black text sums to 0 and counts; a light gradient such as (230, 230, 230) sums to
            // 690 and does not.
            dark += gfx::RedOf(c) + gfx::GreenOf(c) + gfx::BlueOf(c) < 150;
        }
    return dark;
}

} // namespace

TEST(ColorStatic, ShowsItsStoredTextWhenTheWindowTextIsEmpty)
{
    struct Case {
        const char* what;
        std::string windowText;
        std::string storedText;
        std::string shown;
    };
    // Window text wins whenever it is non-empty; stored text shows only when the window text is
    // empty; with neither, nothing is drawn.
    const Case cases[] = {
        {"stored only", "", "Stations", "Stations"},
        {"window text first", "Presets", "Stations", "Presets"},
        {"neither", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        // A light skin colour makes the gradient light, so black text stands out as dark pixels.
        b.registry.skinColour = gfx::Rgb(230, 230, 230);
        Owner owner(b.registry, kOwnerFill);
        owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 300, 100)});
        CColorStatic label(b.registry);
        label.Create(b.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(10, 10, 200, 30), .text = c.windowText});
        label.SetStoredText(c.storedText);
        b.desktop.Pump();
        EXPECT_EQ(label.ShownText(), c.shown);
        // Black text on a light gradient: text shows as dark pixels.
        const int dark = DarkPixels(ShotOf(b, owner, label));
        // No text must leave no dark pixel; any text must leave more than 20.
        if (c.shown.empty())
            EXPECT_EQ(dark, 0);
        else
            EXPECT_GT(dark, 20);
    }
}

TEST(ColorStatic, TitleRunsAcrossFromWhiteOthersDownFromTheSkinColour)
{
    Bench b;
    b.registry.skinColour = gfx::Rgb(0, 100, 200);
    Owner owner(b.registry, kOwnerFill);
    owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 300, 400)});
    CColorStatic title(b.registry);
    CColorStatic caption(b.registry);
    title.Create(b.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(0, 0, 100, 20)});
    title.SetTitle(true);
    caption.Create(b.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(0, 50, 100, 256)});
    b.desktop.Pump();

    const gfx::Bitmap t = ShotOf(b, owner, title);
    EXPECT_EQ(t.GetPixel(0, 0), gfx::Rgb(255, 255, 255));
    // One colour per column: the right edge one step short of the skin colour.
    EXPECT_EQ(t.GetPixel(99, 0), gfx::Rgb(0 + 255 / 100, 100 + 155 / 100, 200 + 55 / 100));
    // Columns are uniform, so the top and bottom rows match.
    EXPECT_EQ(t.GetPixel(50, 0), t.GetPixel(50, 19));

    const gfx::Bitmap c = ShotOf(b, owner, caption);
    EXPECT_EQ(c.GetPixel(0, 0), b.registry.skinColour);
    EXPECT_EQ(c.GetPixel(99, 0), b.registry.skinColour);
    // Bands of 256 / 128 = 2 rows, fading towards 0xF0F0F0 at the bottom.
    EXPECT_EQ(c.GetPixel(0, 2), c.GetPixel(0, 3));
    EXPECT_NE(c.GetPixel(0, 1), c.GetPixel(0, 2));
    const gfx::Colour bottom = c.GetPixel(0, 255);
    EXPECT_GE(gfx::RedOf(bottom), 230);
    EXPECT_GE(gfx::GreenOf(bottom), 230);
    EXPECT_LE(gfx::BlueOf(bottom), 240);
}

TEST(GroupBox, FramesItsGroupWithTheCaptionSetIntoTheTopEdge)
{
    // Both an empty caption and a real one, since the top edge is drawn differently for each.
    for (const std::string caption : {"", "Presets"}) {
        SCOPED_TRACE(caption);
        Bench b;
        Owner owner(b.registry, gfx::Rgb(255, 255, 255));
        owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 300, 200)});
        CGroupBox box;
        box.Create(b.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(20, 20, 200, 100), .text = caption});
        b.desktop.Pump();
        const gfx::Bitmap shot = ShotOf(b, owner, box);
        const gfx::Size text = box.GetFont().Measure(caption);
        // The top edge runs at half the caption's height, so a caption straddles the line.
        const int top = text.cy / 2;
        const gfx::Colour black = CGroupBox::kFrameColour;
        // Left, bottom and right edges are whole.
        for (int y = top; y < 100; ++y) {
            EXPECT_EQ(shot.GetPixel(0, y), black) << "left " << y;
            EXPECT_EQ(shot.GetPixel(199, y), black) << "right " << y;
        }
        for (int x = 0; x < 200; ++x) EXPECT_EQ(shot.GetPixel(x, 99), black) << "bottom " << x;
        // Nothing of the frame above its top edge, besides the caption.
        if (caption.empty()) {
            for (int x = 0; x < 200; ++x) EXPECT_EQ(shot.GetPixel(x, top), black) << "top " << x;
            for (int y = 0; y < top; ++y)
                for (int x = 0; x < 200; ++x) EXPECT_NE(shot.GetPixel(x, y), black) << x << "," << y;
            continue;
        }
        // The top edge stops 5 pixels before the caption and resumes 5 after it.
        for (int x = 0; x <= 4; ++x) EXPECT_EQ(shot.GetPixel(x, top), black) << "top " << x;
        for (int x = 6; x < 9; ++x) EXPECT_NE(shot.GetPixel(x, top), black) << "gap " << x;
        for (int x = 10 + text.cx + 6; x < 200; ++x) EXPECT_EQ(shot.GetPixel(x, top), black) << "top " << x;
        // Counts non-white pixels in the caption's box, which starts at x 10.
        int inked = 0;
        for (int y = 0; y < text.cy; ++y)
            for (int x = 10; x < 10 + text.cx; ++x) inked += shot.GetPixel(x, y) != gfx::Rgb(255, 255, 255);
        EXPECT_GT(inked, 20) << "the caption is written in the gap";
    }
}
