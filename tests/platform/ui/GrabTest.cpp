// Which input reaches the program: the headless screen delivers it as the
// window system does (a press on the bare desktop belongs to nobody of ours,
// keys follow the keyboard focus), and a grab brings all of it to us.
#include <gtest/gtest.h>

#include "Probe.h"

using namespace uitest;

namespace {

// A window at (100, 100) that holds the mouse, so that any press the desktop
// gets shows in the log, wherever on the screen it was; and a popup menu.
struct Screen : Bench {
    Probe main{log, "main"};
    Probe menu{log, "menu"};
    Screen()
    {
        main.Create(desktop, {.rect = gfx::Rect::FromSize(100, 100, 200, 150)});
        menu.Create(desktop, {.rect = gfx::Rect::FromSize(120, 120, 50, 80), .visible = false,
                              .kind = ui::WindowKind::Menu, .topMost = true});
        main.Activate();
        desktop.Pump();
        main.SetCapture();
        log.Clear();
    }
    // The mouse and key lines of the log, in order.
    std::vector<std::string> Input() const
    {
        std::vector<std::string> out;
        for (const std::string& l : log.lines)
            if (l.find(".down") != std::string::npos || l.find(".up") != std::string::npos ||
                l.find(".key") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

constexpr gfx::Point kDesktop{600, 500}; // over none of our windows
constexpr int kEsc = static_cast<int>(ui::Key::Escape);

} // namespace

TEST(InputDelivery, InputReachesUsAsTheWindowSystemDeliversIt)
{
    struct Case {
        const char* what;
        std::function<void(Screen&)> act;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"a click on our window", [](Screen& s) { s.screen.Click({110, 110}); }, {"main.down 10,10", "main.up 10,10"}},
        {"a click on the bare desktop is nobody's of ours", [](Screen& s) { s.screen.Click(kDesktop); }, {}},
        {"under a grab, a click on the bare desktop is ours", [](Screen& s) {
             s.desktop.GrabInput(s.main);
             s.screen.Click(kDesktop);
         },
         {"main.down 500,400", "main.up 500,400"}},
        // The window system holds the pointer for the window a press went down on.
        {"a drag from our window ends outside", [](Screen& s) {
             s.screen.MouseDown({110, 110});
             s.screen.MouseMove(kDesktop);
             s.screen.MouseUp(kDesktop);
         },
         {"main.down 10,10", "main.up 500,400"}},
        {"a release on our window after a press outside is the other program's", [](Screen& s) {
             s.screen.MouseDown(kDesktop);
             s.screen.MouseUp({110, 110});
             s.screen.Click({110, 110});
         },
         {"main.down 10,10", "main.up 10,10"}},
        {"a key while we have the keyboard", [](Screen& s) { s.screen.KeyDown(ui::Key::Escape); },
         {"main.key " + std::to_string(kEsc)}},
        {"a key while another program has it", [](Screen& s) {
             s.screen.FocusElsewhere();
             s.screen.KeyDown(ui::Key::Escape);
         },
         {}},
        {"under a grab, a key while another program has the keyboard", [](Screen& s) {
             s.screen.FocusElsewhere();
             s.desktop.Pump();
             s.main.SetFocus();
             s.desktop.GrabInput(s.main);
             s.screen.KeyDown(ui::Key::Escape);
         },
         {"main.key " + std::to_string(kEsc)}},
        {"activating our window takes the keyboard back", [](Screen& s) {
             s.screen.FocusElsewhere();
             s.desktop.Pump();
             s.main.Activate();
             s.screen.KeyDown(ui::Key::Escape);
         },
         {"main.key " + std::to_string(kEsc)}},
        // A popup is not the window manager's to focus.
        {"a popup menu does not take the keyboard", [](Screen& s) {
             s.screen.FocusElsewhere();
             s.desktop.Pump();
             s.menu.Show();
             s.menu.Activate();
             s.desktop.Pump();
             s.screen.KeyDown(ui::Key::Escape);
         },
         {}},
        {"a released grab brings nothing more", [](Screen& s) {
             s.desktop.GrabInput(s.main);
             s.desktop.ReleaseInputGrab(s.main);
             s.screen.FocusElsewhere();
             s.screen.Click(kDesktop);
             s.screen.KeyDown(ui::Key::Escape);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        c.act(s);
        s.desktop.Pump();
        EXPECT_EQ(s.Input(), c.seen);
    }
}

TEST(InputGrab, IsHeldByATopLevelWindowAndEndsWithIt)
{
    Screen s;
    Probe child{s.log, "child"}, other{s.log, "other"};
    child.Create(s.desktop, {.parent = &s.main, .rect = gfx::Rect::FromSize(5, 5, 20, 20)});
    other.Create(s.desktop, {.rect = gfx::Rect::FromSize(400, 100, 50, 50)});
    Probe never{s.log, "never"};
    EXPECT_FALSE(s.desktop.GrabInput(never)) << "a window that was never made";

    // A child asks; its top-level window holds the grab.
    ASSERT_TRUE(s.desktop.GrabInput(child));
    EXPECT_EQ(s.desktop.InputGrabWindow(), &s.main);
    EXPECT_EQ(s.screen.GrabOwner(), s.main.Surface());
    s.desktop.ReleaseInputGrab(other);
    EXPECT_EQ(s.screen.GrabOwner(), s.main.Surface()) << "only the holder lets go";

    // Another window takes it over.
    ASSERT_TRUE(s.desktop.GrabInput(other));
    EXPECT_EQ(s.screen.GrabOwner(), other.Surface());
    s.desktop.ReleaseInputGrab(other);
    EXPECT_EQ(s.screen.GrabOwner(), 0u);
    EXPECT_EQ(s.desktop.InputGrabWindow(), nullptr);

    // The holder stops being a top-level window, or ends.
    ASSERT_TRUE(s.desktop.GrabInput(other));
    other.SetParent(&s.main);
    EXPECT_EQ(s.screen.GrabOwner(), 0u);
    EXPECT_EQ(s.desktop.InputGrabWindow(), nullptr);
    ASSERT_TRUE(s.desktop.GrabInput(s.menu));
    s.menu.Destroy();
    EXPECT_EQ(s.screen.GrabOwner(), 0u);
    EXPECT_EQ(s.desktop.InputGrabWindow(), nullptr);
    s.screen.Click(kDesktop);
    s.desktop.Pump();
    EXPECT_TRUE(s.Input().empty()) << "no grab is left behind";
}
