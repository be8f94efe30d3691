// Exit with confirmation: the skinned box above the control strip, and the
// main window's loop ending with OK.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "StackBench.h"
#include "platform/shell/ExitSignals.h"

using namespace apptest;

namespace {

namespace box = resources::messagebox;

// Where the box's buttons are when it sits above the control panel: centred
// on the panel's width, its bottom 150 pixels above the panel's top.
gfx::Point BoxButton(StackBench& b, int id)
{
    const gfx::Rect panel = b.Panel().WindowRect();
    const gfx::Size size = box::kExitConfirm.size;
    const gfx::Point boxAt{panel.left + (1024 - size.cx) / 2, panel.top - size.cy - box::kGapAboveControlPanel};
    const gfx::Rect button = resources::FindControl(box::kExitConfirm, id)->rect;
    return {boxAt.x + button.left + 10, boxAt.y + button.top + 10};
}

gfx::Point TitleButton(StackBench& b, int id)
{
    const gfx::Rect bar = b.TitleBar().WindowRect();
    const gfx::Rect button = resources::FindControl(resources::titlebar::kLayout, id)->rect;
    return {bar.left + button.left + 5, bar.top + button.top + 5};
}

} // namespace

TEST(Exit, OkInTheBoxAboveTheStripEndsTheMainWindow)
{
    StackBench b;
    b.Start();
    EXPECT_EQ(BoxButton(b, box::kOk), (gfx::Point{128 + 247 + 123 + 10, 727 - 110 - 150 + 68 + 10}));
    // The title bar's close button, then OK: queued before the loop runs.
    b.screen.Click(TitleButton(b, resources::titlebar::kClose));
    b.screen.Click(BoxButton(b, box::kOk));
    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    const int result = b.program.RunMainWindow();
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "the box was not where its OK was clicked";
    EXPECT_EQ(result, ui::kIdOk);
    EXPECT_FALSE(b.Reg().exitConfirmationOpen);
}

TEST(Exit, CancelKeepsTheProgramAndARequestWhileTheBoxIsOpenIsIgnored)
{
    StackBench b;
    b.Start();
    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    int boxes = 0;
    auto real = b.Reg().hooks.exitWithConfirmation;
    b.Reg().hooks.exitWithConfirmation = [&] {
        if (!b.Reg().exitConfirmationOpen) ++boxes;
        real();
    };
    b.screen.KeyDown(ui::Key::F7);
    b.screen.KeyDown(ui::Key::F7);                                        // while the box is open
    b.screen.Click(TitleButton(b, resources::titlebar::kClose));          // the box takes all input
    b.screen.KeyDown(ui::Key::F4, {.ctrl = true});                        // once more
    b.screen.Click(BoxButton(b, box::kCancel));
    b.program.Desktop().Pump();
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(b.Reg().exitConfirmationOpen);
    EXPECT_TRUE(b.OnScreen(b.Canvas()));

    // Answered, the next request asks again.
    Watchdog again(b.screen, std::chrono::seconds(10));
    b.screen.KeyDown(ui::Key::F7);
    b.screen.Click(BoxButton(b, box::kCancel));
    b.program.Desktop().Pump();
    again.Stop();
    EXPECT_FALSE(again.Fired());
    EXPECT_EQ(boxes, 2);
}

TEST(Exit, TitleBarButtonsRestWhileTheBoxIsOpen)
{
    StackBench b;
    b.Start();
    tv::CLogoControls& bar = b.TitleBar();
    b.Reg().exitConfirmationOpen = true;
    bar.SendCommand(resources::titlebar::kMinimise, bar);
    EXPECT_FALSE(b.Canvas().IsMinimised());
    b.Reg().exitConfirmationOpen = false;
    bar.SendCommand(resources::titlebar::kMinimise, bar);
    EXPECT_TRUE(b.Canvas().IsMinimised());
    bar.SendCommand(resources::titlebar::kMinimise, bar);
    EXPECT_FALSE(b.Canvas().IsMinimised());

    // A click on the minimise button itself.
    b.Click(TitleButton(b, resources::titlebar::kMinimise));
    EXPECT_TRUE(b.Canvas().IsMinimised());
}

// A signal to end (a logout, Ctrl+C, kill) takes the road of the box's OK,
// whatever is open at the time: the main window's loop ends with OK, every
// box or menu above it ends unanswered, and the stack is torn down. A
// signal that comes before the main window runs keeps it from running.
TEST(Exit, ASignalToEndEndsTheMainWindowAsOkDoesWithBoxesOpenOrNot)
{
    struct Case {
        const char* what;
        int signal;
        bool boxOpen;
    };
    const Case cases[] = {
        {"SIGTERM, nothing open", SIGTERM, false},
        {"SIGINT, the exit box open", SIGINT, true},
        {"SIGHUP, the exit box open", SIGHUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StackBench b;
        b.Start();
        const shell::ExitSignals signals([&b](int) { b.program.RequestExit(); });
        ASSERT_TRUE(signals.Active());
        if (c.boxOpen) b.screen.KeyDown(ui::Key::F7);
        // Sent from inside the box's own loop when there is to be one.
        bool boxWasOpen = false;
        std::function<void()> send = [&] {
            if (c.boxOpen && !b.Reg().exitConfirmationOpen) {
                b.program.Desktop().Post(send);
                return;
            }
            boxWasOpen = b.Reg().exitConfirmationOpen;
            std::raise(c.signal);
        };
        b.program.Desktop().Post(send);
        Watchdog watchdog(b.screen, std::chrono::seconds(10));
        const int result = b.program.RunMainWindow();
        watchdog.Stop();
        EXPECT_FALSE(watchdog.Fired()) << "the signal did not end the loop";
        EXPECT_EQ(result, ui::kIdOk);
        EXPECT_EQ(boxWasOpen, c.boxOpen);
        EXPECT_FALSE(b.Reg().exitConfirmationOpen);
        EXPECT_EQ(b.program.Desktop().ModalDepth(), 0);
    }

    // Before the main window's loop: it is never entered.
    StackBench b;
    b.Start();
    {
        std::atomic<bool> requested{false};
        const shell::ExitSignals signals([&](int) {
            b.program.RequestExit();
            requested = true;
        });
        std::raise(SIGTERM);
        // The signal reaches us through a thread of its own.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!requested && std::chrono::steady_clock::now() < end) std::this_thread::yield();
        ASSERT_TRUE(requested);
        Watchdog watchdog(b.screen, std::chrono::seconds(10));
        EXPECT_EQ(b.program.RunMainWindow(), ui::kIdCancel);
        watchdog.Stop();
        EXPECT_FALSE(watchdog.Fired());
    }
    // Gone, they leave the handlers as they found them.
    for (int signal : shell::ExitSignals::kSignals) {
        struct sigaction now = {};
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}
