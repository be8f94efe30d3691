/*
 * Tests deferred painting on the headless screen. Invalidations gather until the loop is idle, and
 * then each affected window is erased and painted, parents before children, clipped to what
 * changed. The screen counts the pixels presented per top-level surface and keeps the last
 * presented rectangles. It can capture one window or the whole screen, blend translucent windows
 * in stacking order, and write a PNG. Further tests cover showing, moving, minimising, resizing,
 * reparenting, and clamping geometry that cannot be laid out.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>

#include "Probe.h"
#include "platform/gfx/Picture.h"

using namespace uitest;

namespace {

// Each window gets a distinct colour, so a captured pixel tells which window painted it.
const gfx::Colour kRed = gfx::Rgb(200, 0, 0);
const gfx::Colour kGreen = gfx::Rgb(0, 180, 0);
const gfx::Colour kBlue = gfx::Rgb(0, 0, 220);
const gfx::Colour kGrey = gfx::Rgb(90, 90, 90);

// Only the erase and paint lines are kept, so other logged events do not disturb the comparisons.
std::vector<std::string> PaintLines(const Log& log)
{
    std::vector<std::string> out;
    for (const auto& l : log.lines)
        if (l.ends_with(".erase") || l.ends_with(".paint")) out.push_back(l);
    return out;
}

} // namespace

TEST(Painting, ErasesThenPaintsParentsBeforeChildrenOnlyWhereSomethingChanged)
{
    Bench b;
    Probe top{b.log, "top", kGrey}, left{b.log, "left", kRed}, right{b.log, "right", kGreen};
    top.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 200, 100)});
    left.Create(b.desktop, {.parent = &top, .rect = gfx::Rect::FromSize(10, 10, 50, 50)});
    right.Create(b.desktop, {.parent = &top, .rect = gfx::Rect::FromSize(100, 10, 50, 50)});
    // Nothing paints until the loop is idle.
    EXPECT_TRUE(PaintLines(b.log).empty());
    // The first Pump paints top first, then its children in the order they were made.
    b.desktop.Pump();
    EXPECT_EQ(PaintLines(b.log), (std::vector<std::string>{"top.erase", "top.paint", "left.erase", "left.paint",
                                                            "right.erase", "right.paint"}));
    EXPECT_TRUE(b.screen.Surface(top)->shown);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> painted;
        gfx::Rect presented; // in the top-level window
    };
    // top's 0..30 overlaps left (10..60), so left repaints too. The strip 70..90 lies between left
    // and right, so only top repaints. Moving left from y 10 to y 40 repaints old and new place
    // together, 10..90, as one 50×80 area. A hidden child invalidates nothing that is shown.
    const Case cases[] = {
        {"a child alone", [&] { left.Invalidate(); }, {"left.erase", "left.paint"},
         gfx::Rect::FromSize(10, 10, 50, 50)},
        {"many requests, one paint", [&] {
             right.Invalidate({0, 0, 5, 5});
             right.Invalidate({10, 10, 20, 20});
             right.Invalidate();
         },
         {"right.erase", "right.paint"}, gfx::Rect::FromSize(100, 10, 50, 50)},
        {"part of the parent over one child", [&] { top.Invalidate(gfx::Rect::FromSize(0, 0, 30, 30)); },
         {"top.erase", "top.paint", "left.erase", "left.paint"}, gfx::Rect::FromSize(0, 0, 30, 30)},
        {"the parent between its children", [&] { top.Invalidate(gfx::Rect::FromSize(70, 0, 20, 100)); },
         {"top.erase", "top.paint"}, gfx::Rect::FromSize(70, 0, 20, 100)},
        {"moving a child repaints where it was and where it is",
         [&] { left.Move(gfx::Rect::FromSize(10, 40, 50, 50)); },
         {"top.erase", "top.paint", "left.erase", "left.paint"}, gfx::Rect::FromSize(10, 10, 50, 80)},
        {"hiding a child uncovers its parent", [&] { right.Hide(); }, {"top.erase", "top.paint"},
         gfx::Rect::FromSize(100, 10, 50, 50)},
        {"a hidden child does not paint", [&] { right.Invalidate(); }, {}, {}},
        {"showing it again paints it", [&] { right.Show(); }, {"right.erase", "right.paint"},
         gfx::Rect::FromSize(100, 10, 50, 50)},
    };
    for (const Case& c : cases) {
        b.log.Clear();
        // presentedPixels keeps growing, so the difference taken around each case is what that
        // case presented.
        const long long before = b.screen.Surface(top)->presentedPixels;
        c.change();
        b.desktop.Pump();
        EXPECT_EQ(PaintLines(b.log), c.painted) << c.what;
        const long long presented = b.screen.Surface(top)->presentedPixels - before;
        // The count must equal the area exactly, so no pixel is presented twice. The move case
        // presents 50×80 = 4000, not two times 2500, because the overlap of old and new places
        // counts once.
        EXPECT_EQ(presented, static_cast<long long>(c.presented.Width()) * c.presented.Height()) << c.what;
        // lastPresented may hold several rectangles, so their union is compared with the expected
        // area.
        if (!c.presented.IsEmpty()) {
            gfx::Rect all{};
            for (const auto& r : b.screen.Surface(top)->lastPresented) all = all.Union(r);
            EXPECT_EQ(all, c.presented) << c.what;
        }
    }
}

TEST(Painting, TwoChangesFarApartRepaintOnlyThemselvesNotWhatLiesBetween)
{
    // A clock in one corner and a slider in the other change in the same
    // round; the child between them, and the picture around it, stay as they are.
    Bench b;
    Probe top{b.log, "top", kGrey}, middle{b.log, "middle", kBlue}, face{b.log, "face", kRed};
    top.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 300, 100)});
    middle.Create(b.desktop, {.parent = &top, .rect = gfx::Rect::FromSize(100, 20, 100, 60)});
    face.Create(b.desktop, {.parent = &top, .rect = gfx::Rect::FromSize(0, 0, 40, 20)});
    b.desktop.Pump();
    const gfx::Rect clock = gfx::Rect::FromSize(4, 4, 30, 10);
    const gfx::Rect slider = gfx::Rect::FromSize(260, 80, 36, 16);

    b.log.Clear();
    const long long before = b.screen.Surface(top)->presentedPixels;
    // The clock area (4..34, 4..14) and the slider area (260..296, 80..96) are too far apart to
    // merge, so top paints twice. face (0..40, 0..20) overlaps the clock, so it repaints clipped
    // to the clock area. middle (100..200, 20..80) touches neither.
    top.Invalidate(clock);
    top.Invalidate(slider);
    b.desktop.Pump();
    EXPECT_EQ(PaintLines(b.log), (std::vector<std::string>{"top.erase", "top.paint", "top.erase", "top.paint",
                                                            "face.erase", "face.paint"}));
    EXPECT_EQ(middle.paints, 1); // its first paint only
    EXPECT_EQ(face.lastPaintClip, clock);
    // Only the two changed areas are presented: 30×10 + 36×16 = 300 + 576 = 876 pixels.
    EXPECT_EQ(b.screen.Surface(top)->presentedPixels - before,
              static_cast<long long>(clock.Width()) * clock.Height() +
                  static_cast<long long>(slider.Width()) * slider.Height());
    const gfx::Bitmap shot = b.screen.CaptureWindow(top);
    // The clock's corner shows face's red because face lies over top there. The slider's corner is
    // top's grey, and 150,50 lies inside middle.
    EXPECT_EQ(shot.GetPixel(clock.left, clock.top), kRed);
    EXPECT_EQ(shot.GetPixel(slider.right - 1, slider.bottom - 1), kGrey);
    EXPECT_EQ(shot.GetPixel(150, 50), kBlue);
}

TEST(Painting, AChildIsClippedToItsParentWhenMovedPartlyOutside)
{
    // A page container twice as tall as its holder, slid up so that only its
    // lower page shows, the way the scrollers hold their pages.
    Bench b;
    Probe holder{b.log, "holder", kGrey}, container{b.log, "container", kBlue};
    Probe upper{b.log, "upper", kRed}, lower{b.log, "lower", kGreen};
    holder.Create(b.desktop, {.rect = gfx::Rect::FromSize(50, 50, 64, 40)});
    // The container starts 40 rows above a holder 40 rows tall. upper maps to holder rows -40..0
    // and is clipped away entirely; lower maps to 0..40 and fills the holder.
    container.Create(b.desktop, {.parent = &holder, .rect = gfx::Rect::FromSize(0, -40, 64, 80)});
    upper.Create(b.desktop, {.parent = &container, .rect = gfx::Rect::FromSize(0, 0, 64, 40)});
    lower.Create(b.desktop, {.parent = &container, .rect = gfx::Rect::FromSize(0, 40, 64, 40)});
    b.desktop.Pump();
    EXPECT_EQ(upper.paints, 0); // entirely outside its holder
    gfx::Bitmap shot = b.screen.CaptureWindow(holder);
    ASSERT_EQ(shot.Dimensions(), (gfx::Size{64, 40}));
    EXPECT_EQ(shot.GetPixel(0, 0), kGreen);
    EXPECT_EQ(shot.GetPixel(63, 39), kGreen);

    // One step of a slide down: 8 rows of the upper page come in from the top.
    container.Move(gfx::Rect::FromSize(0, -32, 64, 80));
    b.desktop.Pump();
    shot = b.screen.CaptureWindow(holder);
    EXPECT_EQ(shot.GetPixel(5, 0), kRed);
    EXPECT_EQ(shot.GetPixel(5, 7), kRed);
    EXPECT_EQ(shot.GetPixel(5, 8), kGreen);
    EXPECT_EQ(shot.GetPixel(5, 39), kGreen);
    EXPECT_EQ(upper.lastPaintClip, gfx::Rect::FromSize(0, 32, 64, 8));

    // On the screen nothing leaks below the holder either.
    const gfx::Bitmap screen = b.screen.CaptureScreen();
    // The holder covers screen rows 50 to 89. Row 89 is its last green row, row 90 lies below it,
    // and row 49 above must show none of upper's red.
    EXPECT_EQ(screen.GetPixel(60, 89), kGreen);
    EXPECT_NE(screen.GetPixel(60, 90), kGreen);
    EXPECT_NE(screen.GetPixel(60, 49), kRed);
}

TEST(Painting, ScreenshotBlendsTranslucentWindowsOverTheDesktopInStackingOrder)
{
    Bench b;
    const gfx::Colour desk = gfx::Rgb(10, 20, 30);
    b.screen.SetDesktopColour(desk);
    Probe under{b.log, "under", gfx::Rgb(250, 0, 0)}, bar{b.log, "bar", gfx::Rgb(0, 0, 250)};
    under.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 100, 100)});
    bar.Create(b.desktop, {.rect = gfx::Rect::FromSize(50, 50, 100, 100)});
    bar.SetAlpha(220);
    b.desktop.Pump();
    const gfx::Bitmap shot = b.screen.CaptureScreen();
    ASSERT_EQ(shot.Dimensions(), (gfx::Size{1024, 768}));
    // Alpha 220 out of 255 weights the source by 220 and the destination by 35, rounded by +127
    // before the division. For example, blue over the desktop gives (250·220 + 30·35 + 127) / 255
    // = 56177 / 255 = 220.
    auto blend = [](int s, int d) { return (s * 220 + d * 35 + 127) / 255; };
    const struct {
        gfx::Point at;
        gfx::Colour expect;
    } probes[] = {
        {{10, 10}, gfx::Rgb(250, 0, 0)},                                       // opaque window
        {{60, 60}, gfx::Rgb(blend(0, 250), blend(0, 0), blend(250, 0))},       // bar over the window
        {{140, 140}, gfx::Rgb(blend(0, 10), blend(0, 20), blend(250, 30))},    // bar over the desktop
        {{500, 500}, desk},
    };
    for (const auto& p : probes)
        EXPECT_EQ(shot.GetPixel(p.at.x, p.at.y), p.expect) << p.at.x << "," << p.at.y;

    // Raising the opaque window puts it over the bar.
    under.BringToTop();
    EXPECT_EQ(b.screen.CaptureScreen().GetPixel(60, 60), gfx::Rgb(250, 0, 0));

    // The PNG file holds the same pixels, as libpng reads them back.
    const std::string path = (std::filesystem::temp_directory_path() / "vantoro-ui-shot.png").string();
    ASSERT_TRUE(b.screen.WriteScreenPng(path));
    const gfx::Bitmap loaded = gfx::ReadPicture(path);
    EXPECT_EQ(loaded.Dimensions(), (gfx::Size{1024, 768}));
    EXPECT_EQ(loaded.GetPixel(10, 10), gfx::Rgb(250, 0, 0));
    EXPECT_EQ(loaded.GetPixel(140, 140), probes[2].expect);
    // 1023,767 is the last pixel of the 1024×768 screen, far from both windows.
    EXPECT_EQ(loaded.GetPixel(1023, 767), desk);
    std::remove(path.c_str());

    // One window alone, and nothing for a child.
    Probe child{b.log, "child"};
    child.Create(b.desktop, {.parent = &under, .rect = {0, 0, 5, 5}});
    // A top-level window captures at its own size. A child has no surface of its own, so its
    // capture is null, and an empty bitmap cannot be written.
    EXPECT_EQ(b.screen.CaptureWindow(bar).Dimensions(), (gfx::Size{100, 100}));
    EXPECT_TRUE(b.screen.CaptureWindow(child).IsNull());
    EXPECT_FALSE(gfx::WritePng(gfx::Bitmap(), path));
}

TEST(Painting, TopLevelWindowsPresentOnlyOnceShownAndMoveWithoutRepainting)
{
    Bench b;
    Probe w{b.log, "w", kRed};
    // The window is made hidden, so nothing paints or presents until it is shown.
    w.Create(b.desktop, {.rect = gfx::Rect::FromSize(10, 10, 40, 30), .visible = false});
    b.desktop.Pump();
    EXPECT_EQ(w.paints, 0);
    EXPECT_FALSE(b.screen.Surface(w)->shown);
    w.Show();
    b.desktop.Pump();
    EXPECT_EQ(w.paints, 1);
    EXPECT_TRUE(b.screen.Surface(w)->shown);
    EXPECT_EQ(b.screen.CaptureWindow(w).GetPixel(39, 29), kRed);

    // Moving a top-level window moves only its surface, so there is no repaint, yet the screen
    // shows it at the new place.
    w.Move(gfx::Rect::FromSize(300, 200, 40, 30));
    b.desktop.Pump();
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(b.screen.Surface(w)->rect, gfx::Rect::FromSize(300, 200, 40, 30));
    EXPECT_EQ(b.screen.CaptureScreen().GetPixel(339, 229), kRed);

    // A change of size needs a paint; the window repaints the new size.
    w.Resize({60, 30});
    b.desktop.Pump();
    EXPECT_EQ(w.paints, 2);
    EXPECT_EQ(b.screen.CaptureWindow(w).GetPixel(59, 0), kRed);

    // While minimised, the invalidation waits. Restore brings the paint.
    w.Minimise();
    w.Invalidate();
    b.desktop.Pump();
    EXPECT_EQ(w.paints, 2); // nobody sees a minimised window
    EXPECT_NE(b.screen.CaptureScreen().GetPixel(301, 201), kRed);
    w.Restore();
    b.desktop.Pump();
    EXPECT_EQ(w.paints, 3);
    EXPECT_EQ(b.screen.CaptureScreen().GetPixel(301, 201), kRed);

    // Update paints at once, and only when something is invalid, so the first call paints nothing.
    w.Update(); // nothing pending: nothing painted
    w.Invalidate();
    w.Update(); // at once, without the loop
    EXPECT_EQ(w.paints, 4);
}

TEST(Painting, ReparentingMovesAWindowBetweenPicturesKeepingItsNumbers)
{
    Bench b;
    Probe canvas{b.log, "canvas", kGrey}, bar{b.log, "bar", kBlue};
    canvas.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 100, 200, 100)});
    bar.Create(b.desktop, {.parent = &canvas, .rect = gfx::Rect::FromSize(10, 10, 50, 20)});
    b.desktop.Pump();
    // WindowRect is in screen coordinates: the canvas at 100,100 plus the bar's 10,10. As a child
    // the bar has surface 0.
    EXPECT_EQ(bar.WindowRect(), gfx::Rect::FromSize(110, 110, 50, 20));
    EXPECT_EQ(bar.Surface(), 0u);

    // The bar keeps its numbers when it becomes top-level: its old relative 10,10 is now on the
    // screen. It gets a surface of its own, making 2.
    bar.SetParent(nullptr);
    EXPECT_TRUE(bar.IsTopLevel());
    EXPECT_EQ(bar.WindowRect(), gfx::Rect::FromSize(10, 10, 50, 20));
    bar.Move(gfx::Rect::FromSize(100, 80, 50, 20)); // the stack's windows are placed after
    b.desktop.Pump();
    const gfx::Bitmap shot = b.screen.CaptureScreen();
    EXPECT_EQ(shot.GetPixel(120, 90), kBlue);
    // 115,115 lay inside the bar's old place (110..160, 110..130), which the canvas has repainted.
    EXPECT_EQ(shot.GetPixel(115, 115), kGrey); // the canvas repainted where the bar was
    EXPECT_EQ(b.screen.SurfaceCount(), 2u);

    // A window cannot become its own descendant's child.
    Probe inner{b.log, "inner"};
    inner.Create(b.desktop, {.parent = &bar, .rect = {0, 0, 5, 5}});
    // inner is bar's child, so making bar inner's child would close a loop. The call is refused
    // and bar stays top-level.
    bar.SetParent(&inner);
    EXPECT_TRUE(bar.IsTopLevel());
    // Back under the canvas, the bar gives up its surface, and inner's top-level window is the
    // canvas again.
    bar.SetParent(&canvas);
    EXPECT_EQ(b.screen.SurfaceCount(), 1u);
    EXPECT_EQ(inner.TopLevel(), &canvas);
}

TEST(Painting, HostileGeometryIsClampedNotTrusted)
{
    Bench b;
    Probe w{b.log, "w", kRed};
    // A width from INT_MIN to INT_MAX would overflow int, so the size is clamped to kMaxExtent.
    w.Create(b.desktop, {.rect = {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, .visible = false});
    EXPECT_LE(w.GetSize().cx, ui::Window::kMaxExtent);
    EXPECT_LE(w.GetSize().cy, ui::Window::kMaxExtent);
    // Right 10 lies left of left 50, and the size becomes 0,0 instead of negative.
    w.Move({50, 50, 10, 10}); // right of left: no negative size
    EXPECT_EQ(w.GetSize(), (gfx::Size{0, 0}));
    w.Show();
    b.desktop.Pump(); // an empty window paints nothing and does not fail
    EXPECT_EQ(w.paints, 0);
    Probe child{b.log, "child", kRed};
    // The child's rectangle lies near INT_MAX, inside a parent of zero size. No window is found at
    // a point there.
    child.Create(b.desktop, {.parent = &w, .rect = {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}});
    EXPECT_EQ(b.desktop.WindowFromPoint({INT_MAX - 1, INT_MAX - 1}), nullptr);
}
