#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Probe.h"
#include "platform/present/sdl/SdlPresenter.h"
#include "platform/ui/SteadyClock.h"

// Only for reading the screen back.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace uitest;

namespace {

// Pumps the loop until the condition holds or two seconds pass: a real
// display answers in its own time.
template <typename Cond>
bool PumpUntil(ui::Desktop& desktop, Cond cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        desktop.Pump();
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

gfx::Colour ScreenPixel(int x, int y)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return gfx::kInvalidColour;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    gfx::Colour c = gfx::kInvalidColour;
    if (img) {
        const unsigned long px = XGetPixel(img, 0, 0);
        c = gfx::Rgb(static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
                     static_cast<int>(px & 0xFF));
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return c;
}

} // namespace

// Needs an X display (the lead runs it under Xvfb with a window manager);
// skipped where there is none.
TEST(SdlPresenter, ShowsWindowsWhereTheyAreAndBringsTheirClicksBack)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    std::string why;
    auto screen = present::SdlPresenter::Open(&why);
    if (!screen) GTEST_SKIP() << why;

    ui::SteadyClock clock;
    ui::Desktop desktop(*screen, clock);
    Log log;
    const gfx::Colour red = gfx::Rgb(220, 10, 10), blue = gfx::Rgb(10, 10, 220);
    Probe main{log, "main", red}, tip{log, "tip", blue};
    main.Create(desktop, {.rect = gfx::Rect::FromSize(100, 80, 64, 48), .taskbar = true});
    tip.Create(desktop, {.rect = gfx::Rect::FromSize(150, 120, 30, 20), .kind = ui::WindowKind::Tooltip,
                         .topMost = true});

    EXPECT_TRUE(PumpUntil(desktop, [&] { return ScreenPixel(105, 85) == red; })) << "main window not on screen";
    EXPECT_TRUE(PumpUntil(desktop, [&] { return ScreenPixel(155, 125) == blue; })) << "tooltip not on top";
    EXPECT_EQ(ScreenPixel(149, 125), red); // beside the tooltip, the main window
    // Only the changed part is sent again, and it reaches the screen.
    main.SetFill(gfx::Rgb(10, 200, 10));
    EXPECT_TRUE(PumpUntil(desktop, [&] { return ScreenPixel(105, 85) == gfx::Rgb(10, 200, 10); }));

    // A program move lands at the exact place.
    main.Move(gfx::Rect::FromSize(300, 200, 64, 48));
    EXPECT_TRUE(PumpUntil(desktop, [&] { return ScreenPixel(305, 205) == gfx::Rgb(10, 200, 10); }));

    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool to click with";
    ASSERT_EQ(std::system("xdotool mousemove 310 210 click 1"), 0);
    EXPECT_TRUE(PumpUntil(desktop, [&] { return !log.With("main.down").empty(); }));
    EXPECT_EQ(log.With("main.down").front(), "main.down 10,10");
}

// A grab brings the presses and keys of the whole screen, also those over
// no window of ours; let go, the screen keeps them again.
TEST(SdlPresenter, AGrabBringsInputFromAnywhereOnTheScreen)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool to click with";
    std::string why;
    auto screen = present::SdlPresenter::Open(&why);
    if (!screen) GTEST_SKIP() << why;

    ui::SteadyClock clock;
    ui::Desktop desktop(*screen, clock);
    Log log;
    Probe main{log, "main", gfx::Rgb(220, 10, 10)};
    main.Create(desktop, {.rect = gfx::Rect::FromSize(100, 80, 64, 48), .taskbar = true});
    ASSERT_TRUE(PumpUntil(desktop, [&] { return ScreenPixel(105, 85) == gfx::Rgb(220, 10, 10); }));
    main.Activate();
    main.SetCapture(); // shows every press the desktop gets, wherever it was

    // Another program holds the pointer for a moment (a window manager
    // finishing a hover): the grab is taken as soon as it lets go.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                           CurrentTime),
              GrabSuccess);
    XSync(other, False);
    ASSERT_TRUE(desktop.GrabInput(main));
    PumpUntil(desktop, [start = std::chrono::steady_clock::now()] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100);
    });
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
    PumpUntil(desktop, [start = std::chrono::steady_clock::now()] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200);
    });

    ASSERT_EQ(std::system("xdotool mousemove 500 400 click 1 key Escape"), 0);
    EXPECT_TRUE(PumpUntil(desktop, [&] { return !log.With("main.down").empty() && !log.With("main.key").empty(); }));
    EXPECT_EQ(log.With("main.down"), std::vector<std::string>{"main.down 400,320"});
    const std::string esc = "main.key " + std::to_string(static_cast<int>(ui::Key::Escape));
    EXPECT_EQ(log.With("main.key"), std::vector<std::string>{esc});

    desktop.ReleaseInputGrab(main);
    log.Clear();
    ASSERT_EQ(std::system("xdotool mousemove 520 420 click 1 mousemove 110 90 click 1"), 0);
    EXPECT_TRUE(PumpUntil(desktop, [&] { return log.With("main.down").size() >= 1; }));
    EXPECT_EQ(log.With("main.down"), std::vector<std::string>{"main.down 10,10"}) << "the desktop's click is not ours";
}
