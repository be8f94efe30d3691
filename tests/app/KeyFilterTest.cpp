// The keyboard filter: every key press passes it before any window.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "tv/SiteAddress.h"

using namespace apptest;

namespace {

// A window that takes the keyboard focus and writes down the keys it gets.
class KeyProbe : public ui::Window {
public:
    // Destroy runs here, while the probe's own members still exist, because each test builds the
    // probe on its stack and it goes out of scope at the test's end.
    ~KeyProbe() override { Destroy(); }
    std::vector<ui::Key> keys;

protected:
    // Only the key itself is recorded, with no modifiers, so a Ctrl+F4 press shows up as a plain
    // F4 entry in keys.
    void OnKeyDown(const ui::KeyEvent& key) override { keys.push_back(key.key); }
};

// Counts the exit requests that reach the control panel, and still makes them.
struct ExitSpy {
    // The registry's current hook is saved in real before it is replaced, so each counted call
    // still reaches the program's own exit handling. The new hook captures this, so the spy must
    // stay in place for as long as the hook can be called.
    explicit ExitSpy(skin::Registry& r) : real(r.hooks.exitWithConfirmation)
    {
        r.hooks.exitWithConfirmation = [this] {
            ++calls;
            real();
        };
    }
    std::function<void()> real;
    int calls = 0;
};

} // namespace

TEST(KeyFilter, EscIsSwallowedUnlessAChannelMenuLetItThrough)
{
    StackBench b;
    b.Start();
    KeyProbe probe;
    probe.Create(b.program.Desktop(), {.rect = {0, 0, 10, 10}});
    probe.SetFocus();

    b.Key(ui::Key::Escape);
    EXPECT_TRUE(probe.keys.empty());
    // Called directly, the filter returns true for a bare Esc, which matches the probe having
    // received nothing above.
    EXPECT_TRUE(b.program.PreTranslateMessage({.key = ui::Key::Escape}));

    // The pass lets exactly one Esc through to the focused window and is cleared by that Esc, so
    // the third Esc is swallowed again and the probe still holds one key.
    b.Reg().escapePass = true;
    b.Key(ui::Key::Escape);
    EXPECT_EQ(probe.keys, std::vector<ui::Key>{ui::Key::Escape});
    EXPECT_FALSE(b.Reg().escapePass) << "the pass is good for one Esc";
    b.Key(ui::Key::Escape);
    EXPECT_EQ(probe.keys.size(), 1u);

    // Keys the filter acts on still reach the window afterwards.
    b.Key(ui::Key::F2);
    EXPECT_EQ(probe.keys.back(), ui::Key::F2);
}

TEST(KeyFilter, WhileAChannelMenuIsOpenTheShortcutsRestAndKeysGoToTheMenu)
{
    StackBench b;
    b.Start();
    // Only counted: a real exit box would wait for an answer.
    int exits = 0;
    // The hook is replaced outright rather than wrapped, so an exit request only raises the count.
    b.Reg().hooks.exitWithConfirmation = [&exits] { ++exits; };
    KeyProbe menu;
    menu.Create(b.program.Desktop(), {.rect = {0, 0, 10, 10}});
    menu.SetFocus();

    b.Reg().escapePass = true;
    const gfx::Rect canvasBefore = b.Canvas().WindowRect();
    for (ui::Key k : {ui::Key::F4, ui::Key::F5, ui::Key::F1, ui::Key::F7}) b.Key(k);
    b.Key(ui::Key::F4, /*ctrl=*/true);
    // Waiting a second gives any delayed side switch time to finish, so the false checks below
    // mean that nothing happened, not that it has not happened yet.
    b.Tick(1000);
    EXPECT_FALSE(b.Reg().audioSide);
    EXPECT_FALSE(b.Reg().smallTv);
    EXPECT_FALSE(b.Reg().fullScreen);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(b.Canvas().WindowRect(), canvasBefore);
    // The count is five: F4, F5, F1, F7 and the Ctrl+F4 press, which the probe records as F4.
    EXPECT_EQ(menu.keys.size(), 5u) << "the menu gets every key";
    // No Esc was pressed, so the pass that stands for the open menu is still set.
    EXPECT_TRUE(b.Reg().escapePass);

    // Once the menu has closed, the same key acts again.
    b.Reg().escapePass = false;
    // With the pass cleared, F4 switches to the audio side at once, without a tick.
    b.Key(ui::Key::F4);
    EXPECT_TRUE(b.Reg().audioSide);
}

TEST(KeyFilter, SmallTvOnlyFromTheTvSideOutsideFullScreen)
{
    struct Case {
        const char* name;
        std::vector<ui::Key> before;
        bool entersSmallTv;
    };
    const Case cases[] = {
        {"tv side", {}, true},
        {"full screen", {ui::Key::F1}, false},
        {"audio side", {ui::Key::F4}, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh bench, so one case's side or size cannot carry over into the
        // next.
        StackBench b;
        // The rect is written before Start so that the program finds it when it starts. The canvas
        // then sits one 32-pixel title bar lower, at y 50 + 32 = 82, and the 25-pixel bottom bar
        // starts at 82 + 200 = 282.
        ASSERT_TRUE(app::WriteSmallTvRect(b.settings, gfx::Rect::FromSize(40, 50, 320, 200)));
        b.Start();
        for (ui::Key k : c.before) b.Key(k);
        b.Tick(1000);
        const gfx::Rect canvasBefore = b.Canvas().WindowRect();
        b.Key(ui::Key::F5);
        EXPECT_EQ(b.Reg().smallTv, c.entersSmallTv) << c.name;
        // When F5 is refused, the only check is that the canvas did not move, and the small-TV
        // layout checks are skipped.
        if (!c.entersSmallTv) {
            EXPECT_EQ(b.Canvas().WindowRect(), canvasBefore) << c.name;
            continue;
        }
        EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(40, 50 + 32, 320, 200));
        EXPECT_TRUE(b.Canvas().IsTopMost());
        EXPECT_TRUE(b.screen.Surface(b.Canvas())->topMost);
        EXPECT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(40, 50, 320, 32));
        EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(40, 50 + 32 + 200, 320, 25));
        EXPECT_FALSE(b.OnScreen(b.Strip()));
    }
}

TEST(KeyFilter, InSmallTvTheFunctionKeysRestButHelpStillOpens)
{
    StackBench b;
    const std::string log = b.folder.Path() + "/opened";
    const std::string browser = b.folder.Path() + "/browser";
    // The script appends its first argument to the log, one line for each page it is asked to
    // open.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << log << "\n";
    ASSERT_EQ(::chmod(browser.c_str(), 0755), 0);
    // The help address is built on site_base: the address expected below is this base followed by
    // kwb5/help.php?source=tvcontrolhelp.
    std::ofstream(b.folder.Path("vantoro.conf")) << "site_base = http://127.0.0.1:9/\nbrowser = " << browser << "\n";
    b.Start();
    b.Key(ui::Key::F5);
    ASSERT_TRUE(b.Reg().smallTv);
    ExitSpy spy(b.Reg());
    const gfx::Rect canvas = b.Canvas().WindowRect();

    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    for (ui::Key k : {ui::Key::F1, ui::Key::F2, ui::Key::F3, ui::Key::F4, ui::Key::F5, ui::Key::F6, ui::Key::F7})
        b.Key(k);
    b.Tick(1000);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_FALSE(b.Reg().fullScreen);
    EXPECT_FALSE(b.Reg().controlPanelHidden);
    EXPECT_FALSE(b.Reg().audioSide);
    EXPECT_EQ(b.Reg().scrollStatus, -1);
    EXPECT_FALSE(b.Canvas().IsMinimised());
    EXPECT_EQ(spy.calls, 0);
    EXPECT_EQ(b.Canvas().WindowRect(), canvas);

    b.Key(ui::Key::F9);
    b.Key(ui::Key::F10);
    std::vector<std::string> opened;
    // The browser runs in its own process, so the log is read again every 10 ms, for at most 500
    // rounds (5 seconds), until it has two lines.
    for (int i = 0; i < 500 && opened.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opened.clear();
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) opened.push_back(line);
    }
    const std::string help = "http://127.0.0.1:9/kwb5/help.php?source=tvcontrolhelp";
    // F9 and F10 both open the same help page, one line each.
    EXPECT_EQ(opened, (std::vector<std::string>{help, help}));
}

TEST(KeyFilter, CtrlKeysMinimiseAndExitOnBothSidesAndTheRestWait)
{
    StackBench b;
    b.Start();
    ExitSpy spy(b.Reg());
    // Presets, radio and CD keys have no window to act on yet: nothing moves.
    for (ui::Key k : {ui::Key::Digit1, ui::Key::Numpad3, ui::Key::S, ui::Key::P, ui::Key::E, ui::Key::X})
        b.Key(k, true);
    EXPECT_FALSE(b.Canvas().IsMinimised());
    EXPECT_EQ(b.Reg().scrollStatus, -1);

    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_TRUE(b.Reg().audioSide);
    b.Key(ui::Key::M, true);
    EXPECT_TRUE(b.Canvas().IsMinimised());
    b.Key(ui::Key::M, true);
    EXPECT_FALSE(b.Canvas().IsMinimised());

    // Ctrl+F4 asks; a Quit ends the box unanswered.
    b.screen.KeyDown(ui::Key::F4, {.ctrl = true});
    // The Quit event is queued before the pump, so the confirmation box that Ctrl+F4 opens ends
    // without an answer. The spy sees one request, and the box's flag is cleared afterwards.
    b.screen.Inject(WindowEvent(ui::InputEvent::Type::Quit));
    b.program.Desktop().Pump();
    EXPECT_EQ(spy.calls, 1);
    EXPECT_FALSE(b.Reg().exitConfirmationOpen);
    EXPECT_TRUE(b.Reg().audioSide) << "Ctrl+F4 is not F4";
}
