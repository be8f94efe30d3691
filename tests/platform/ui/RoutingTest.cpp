/*
 * Drives a headless screen with synthetic mouse and key events, pumps the desktop, and reads the
 * Probe logs to check how the window layer routes input. The tests cover hit testing into nested
 * children, mouse capture, hover enter and leave, the set-cursor question, stacking with top-most
 * windows, activation, double clicks, caption drags, the key filter and modal loops. Most tests or
 * cases build a fresh Bench or Stack, queue input on the screen, then call Pump so the queued
 * events are delivered before the assertions read the log. Modal cases queue their input with Post
 * so it runs inside the loop being tested.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Probe.h"
#include "platform/ui/Button.h"

using namespace uitest;
using ui::Key;

namespace {

// A top-level window at (100, 100) with a child panel at (10, 10) and a
// button inside the panel at (5, 5): the shape of every skinned window.
struct Stack : Bench {
    Probe top{log, "top"};
    Probe panel{log, "panel"};
    Probe leaf{log, "leaf"};
    // Child rectangles are relative to the parent's client area, so the leaf's screen origin is
    // 100+10+5 = 115 on both axes.
    Stack()
    {
        top.Create(desktop, {.rect = gfx::Rect::FromSize(100, 100, 200, 150)});
        panel.Create(desktop, {.parent = &top, .rect = gfx::Rect::FromSize(10, 10, 100, 80)});
        leaf.Create(desktop, {.parent = &panel, .rect = gfx::Rect::FromSize(5, 5, 20, 20)});
        // Pumps the events raised by creation, then clears the log so each test sees only the
        // events it caused.
        desktop.Pump();
        log.Clear();
    }
};

} // namespace

TEST(Routing, MouseGoesToTheDeepestShownEnabledWindowInClientCoordinates)
{
    // Each case may change the Stack before the press, then names the one ".down" line it expects,
    // or none.
    struct Case {
        const char* what;
        gfx::Point at;
        std::function<void(Stack&)> prepare;
        std::string expect;
    };
    const Case cases[] = {
        {"over the leaf", {117, 117}, {}, "leaf.down 2,2"},
        {"over the panel beside the leaf", {140, 140}, {}, "panel.down 30,30"},
        {"over the top outside the panel", {290, 240}, {}, "top.down 190,140"},
        {"hidden leaf is passed through", {117, 117}, [](Stack& s) { s.leaf.Hide(); }, "panel.down 7,7"},
        {"disabled leaf is passed through", {117, 117}, [](Stack& s) { s.leaf.Enable(false); }, "panel.down 7,7"},
        {"a hidden panel hides the leaf too", {117, 117}, [](Stack& s) { s.panel.Hide(); }, "top.down 17,17"},
        // The leaf pokes out of the panel; outside the panel it cannot be hit.
        {"clipped part of a child", {112, 195},
         [](Stack& s) { s.leaf.Move(gfx::Rect::FromSize(0, 70, 20, 20)); }, "top.down 12,95"},
        {"outside every window", {5, 5}, {}, ""},
    };
    for (const Case& c : cases) {
        Stack s;
        // Pumping after prepare applies the hide, disable or move before the press, and clearing
        // drops the events that change raised.
        if (c.prepare) c.prepare(s);
        s.desktop.Pump();
        s.log.Clear();
        // Worked example: (117,117) minus the leaf origin (115,115) gives "leaf.down 2,2";
        // (140,140) minus the panel origin (110,110) gives 30,30.
        s.screen.MouseDown(c.at);
        s.screen.MouseUp(c.at);
        s.desktop.Pump();
        // Joins every ".down" line with no separator, so a second press anywhere would lengthen
        // the string and fail the match.
        const auto downs = [&] {
            std::string all;
            for (const auto& l : s.log.lines)
                if (l.find(".down") != std::string::npos) all += l;
            return all;
        }();
        EXPECT_EQ(downs, c.expect) << c.what;
    }
}

TEST(Routing, ThePressCapturesTheMouseUntilTheRelease)
{
    Stack s;
    s.screen.MouseDown({117, 117});
    // At (400,400) the leaf still gets the move, in its own coordinates 400-115 = 285.
    s.screen.MouseMove({400, 400}); // off every window
    s.screen.MouseUp({400, 400});
    s.screen.MouseMove({290, 240});
    s.desktop.Pump();
    // The leaf learns the pointer has left it, but keeps getting its input.
    EXPECT_EQ(s.log.With("leaf."), (std::vector<std::string>{"leaf.enter", "leaf.setcursor", "leaf.down 2,2",
                                                               "leaf.leave", "leaf.move 285,285", "leaf.up 285,285"}));
    // After the release the top window gets moves again.
    EXPECT_EQ(s.log.With("top.move"), (std::vector<std::string>{"top.move 190,140"}));
    // The release at (400,400) has already ended the press's capture.
    EXPECT_EQ(s.desktop.CaptureWindow(), nullptr);
}

TEST(Routing, ExplicitCaptureOutlivesTheReleaseUntilReleased)
{
    Stack s;
    // Taking capture inside the press handler keeps it past the release that follows.
    s.leaf.onLButtonDown = [&](gfx::Point) { s.leaf.SetCapture(); };
    s.screen.Click({117, 117});
    s.screen.MouseMove({290, 240});
    s.desktop.Pump();
    // 290-115 = 175 and 240-115 = 125: the move went to the leaf although the pointer is over the
    // top window.
    EXPECT_EQ(s.log.With("leaf.move").back(), "leaf.move 175,125");
    s.leaf.ReleaseCapture();
    s.screen.MouseMove({291, 240});
    s.desktop.Pump();
    // Once released, the same area routes to the top window again: 291-100 = 191.
    EXPECT_EQ(s.log.With("top.move").back(), "top.move 191,140");
}

namespace {

// A bare owner window that records the command ids it receives, for counting button clicks.
class CountingOwner : public ui::Window {
public:
    std::vector<int> commands;

protected:
    void OnCommand(int id, ui::Window&) override { commands.push_back(id); }
};

} // namespace

TEST(Routing, AButtonClicksOnlyWhenReleasedOverItself)
{
    struct Case {
        const char* what;
        // Ranges: the button spans x 10..50 and y 10..30, so (50,20) is on its right edge and
        // counts as outside.
        std::vector<gfx::Point> path; // press at the first point, release at the last
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", {{20, 20}, {25, 25}}, 1},
        {"leave and come back before releasing", {{20, 20}, {200, 200}, {22, 22}}, 1},
        {"release outside", {{20, 20}, {200, 200}}, 0},
        {"release just past the right edge", {{20, 20}, {50, 20}}, 0},
        {"press outside, release inside", {{200, 200}, {20, 20}}, 0},
    };
    for (const Case& c : cases) {
        Bench b;
        CountingOwner owner;
        owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 300, 300)});
        ui::Button button;
        button.Create(b.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(10, 10, 40, 20), .id = 1035});
        // Moving there first lets the hover reach the button before it is pressed.
        b.screen.MouseMove(c.path.front());
        b.screen.MouseDown(c.path.front());
        for (std::size_t i = 1; i < c.path.size(); ++i) b.screen.MouseMove(c.path[i]);
        b.desktop.Pump();
        // Pushed while held over the button, wherever the press began there.
        const bool pressedOn = button.WindowRect().Contains(c.path.front());
        EXPECT_EQ(button.IsPushed(), pressedOn && button.WindowRect().Contains(c.path.back())) << c.what;
        b.screen.MouseUp(c.path.back());
        b.desktop.Pump();
        EXPECT_EQ(static_cast<int>(owner.commands.size()), c.clicks) << c.what;
        if (c.clicks) {
            EXPECT_EQ(owner.commands.front(), 1035) << c.what;
        }
        // However the press ends, the button is no longer pushed after the release.
        EXPECT_FALSE(button.IsPushed()) << c.what;
    }
}

TEST(Routing, CommandsGoToTheOwnerWhenOneIsGiven)
{
    Stack s;
    Probe bar{s.log, "bar"};
    bar.Create(s.desktop, {.rect = gfx::Rect::FromSize(0, 0, 10, 10)});
    s.leaf.SetId(7);
    // With no owner set, the command goes to the parent, the panel; after SetOwner it goes to bar
    // instead.
    s.leaf.NotifyOwner();
    s.leaf.SetOwner(&bar);
    s.leaf.NotifyOwner();
    EXPECT_EQ(s.log.With("panel.command"), (std::vector<std::string>{"panel.command 7"}));
    EXPECT_EQ(s.log.With("bar.command"), (std::vector<std::string>{"bar.command 7"}));
}

TEST(Routing, TheSetCursorQuestionGoesToTheChildThenItsParentWhichDecides)
{
    Stack s;
    // Registers a custom 8x8 cursor with hot spot (1,1); the asserts check it got a new id and
    // reached the presenter.
    const ui::CursorId own = s.desktop.RegisterCursor(gfx::Bitmap(8, 8, gfx::Rgb(1, 2, 3)), {1, 1});
    ASSERT_NE(own, ui::CursorId::Arrow);
    EXPECT_TRUE(s.screen.HasCursor(own));
    ui::Window* askedAbout = nullptr;
    // The panel plays the owner of skin buttons: over its children it shows the hand.
    s.panel.onSetCursor = [&](ui::Window& over) {
        // Returning false over the panel itself leaves the panel's class cursor to be used, as the
        // check after the second move shows.
        if (&over == &s.panel) return false; // not decided: the class cursor
        askedAbout = &over;
        s.desktop.SetCursor(ui::CursorId::Hand);
        return true;
    };
    s.panel.SetClassCursor(own);

    s.screen.MouseMove({117, 117});
    s.desktop.Pump();
    EXPECT_EQ(s.log.With("leaf.setcursor").size(), 1u);
    EXPECT_EQ(s.log.With("panel.setcursor").size(), 1u);
    // The panel returned true over the leaf, so the question never went up to the top window.
    EXPECT_TRUE(s.log.With("top.setcursor").empty()); // the panel decided
    EXPECT_EQ(askedAbout, &s.leaf);
    EXPECT_EQ(s.screen.Cursor(), ui::CursorId::Hand);
    // The question is asked before the move arrives.
    EXPECT_LT(std::find(s.log.lines.begin(), s.log.lines.end(), "leaf.setcursor"),
              std::find(s.log.lines.begin(), s.log.lines.end(), "leaf.move 2,2"));

    s.screen.MouseMove({140, 140}); // the panel itself: its class cursor
    s.desktop.Pump();
    EXPECT_EQ(s.screen.Cursor(), own);

    // Nobody in the top window's chain decides, so the desktop falls back to the arrow.
    s.screen.MouseMove({290, 240}); // the top window: default arrow from the root
    s.desktop.Pump();
    EXPECT_EQ(s.screen.Cursor(), ui::CursorId::Arrow);
    EXPECT_EQ(s.log.With("top.setcursor").size(), 1u);
}

TEST(Routing, HoverEntersAndLeavesAsThePointerCrossesWindows)
{
    Stack s;
    s.screen.MouseMove({290, 240}); // top
    s.screen.MouseMove({140, 140}); // panel
    s.screen.MouseMove({117, 117}); // leaf
    // A move within the same window raises no further enter or leave.
    s.screen.MouseMove({118, 118}); // still leaf
    // (5,5) is outside every window, so the leaf gets a leave and no window is hovered.
    s.screen.MouseMove({5, 5});     // nothing
    s.desktop.Pump();
    std::vector<std::string> hover;
    for (const auto& l : s.log.lines)
        if (l.ends_with(".enter") || l.ends_with(".leave")) hover.push_back(l);
    EXPECT_EQ(hover, (std::vector<std::string>{"top.enter", "top.leave", "panel.enter", "panel.leave", "leaf.enter",
                                               "leaf.leave"}));
    EXPECT_EQ(s.desktop.HoverWindow(), nullptr);

    // Hiding the window under a resting pointer is leaving it.
    s.screen.MouseMove({117, 117});
    s.desktop.Pump();
    s.log.Clear();
    // Hiding the panel also hides the leaf under the pointer, which gets a leave with no move at
    // all.
    s.panel.Hide();
    EXPECT_EQ(s.log.With("leaf.leave").size(), 1u);
    EXPECT_EQ(s.desktop.HoverWindow(), nullptr);
}

TEST(Routing, WindowFromPointHonoursTopMostHiddenAndMinimisedWindows)
{
    Bench b;
    Probe low{b.log, "low"}, high{b.log, "high"}, pinned{b.log, "pinned"};
    const gfx::Rect area = gfx::Rect::FromSize(50, 50, 100, 100);
    pinned.Create(b.desktop, {.rect = area, .topMost = true});
    low.Create(b.desktop, {.rect = area});
    high.Create(b.desktop, {.rect = area});
    const gfx::Point p{60, 60};
    // Made last, the normal windows still stay under the top-most one.
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &pinned);
    pinned.Hide();
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &high);
    low.BringToTop();
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &low);
    low.Minimise();
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &high);
    low.Restore();
    high.SetTopMost(true);
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &high);
    pinned.Show();
    // Both high and pinned are top-most now, and high was pinned more recently than pinned was
    // shown again.
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &high); // the most recently pinned is on top
    pinned.BringToTop();
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &pinned);
    high.SetTopMost(false);
    pinned.Hide();
    EXPECT_EQ(b.desktop.WindowFromPoint(p), &high);
    // x 49 is one pixel left of the area that starts at 50.
    EXPECT_EQ(b.desktop.WindowFromPoint({49, 60}), nullptr);
    // The presenter was told the same order.
    const auto order = b.screen.StackOrder();
    // Three top-level windows give three surfaces; pinned, brought to the top last, is at the back
    // of the presenter's order.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), pinned.Surface());
    EXPECT_TRUE(b.screen.Surface(pinned)->topMost);
    EXPECT_FALSE(b.screen.Surface(high)->topMost);
}

TEST(Routing, ClickingActivatesTheTopLevelWindowButNotATooltip)
{
    Bench b;
    Probe a{b.log, "a"}, c{b.log, "c"}, tip{b.log, "tip"};
    a.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 50, 50)});
    c.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 0, 50, 50)});
    // A top-most tooltip at x 200..250, away from the other two windows.
    tip.Create(b.desktop, {.rect = gfx::Rect::FromSize(200, 0, 50, 50), .kind = ui::WindowKind::Tooltip,
                           .topMost = true});
    b.desktop.Pump();
    EXPECT_EQ(b.desktop.ActiveWindow(), nullptr);
    b.screen.Click({10, 10});
    b.desktop.Pump();
    EXPECT_EQ(b.desktop.ActiveWindow(), &a);
    b.screen.Click({110, 10});
    b.desktop.Pump();
    EXPECT_EQ(b.desktop.ActiveWindow(), &c);
    EXPECT_EQ(b.screen.ActiveSurface(), c.Surface());
    b.screen.Click({210, 10});
    b.desktop.Pump();
    // Clicking the tooltip delivers the press to it but leaves c active.
    EXPECT_EQ(b.desktop.ActiveWindow(), &c);
    EXPECT_EQ(b.log.With("tip.down").size(), 1u);
    std::vector<std::string> seen;
    for (const auto& l : b.log.With("a."))
        if (l.find("activate") != std::string::npos || l.find(".down") != std::string::npos) seen.push_back(l);
    // a is activated before its press is delivered, and deactivated when c is clicked.
    EXPECT_EQ(seen, (std::vector<std::string>{"a.activate", "a.down 10,10", "a.deactivate"}));
    // The window system taking the focus away leaves no active window.
    ui::InputEvent lost;
    // An event the presenter raises when the window system takes the focus away.
    lost.type = ui::InputEvent::Type::Deactivated;
    b.screen.Inject(lost);
    b.desktop.Pump();
    EXPECT_EQ(b.desktop.ActiveWindow(), nullptr);
}

TEST(Routing, ASecondQuickPressIsADoubleClickOnlyInTimeAndPlace)
{
    struct Case {
        const char* what;
        // The case varies the delay between the clicks and where the second click lands.
        ui::Millis gap;
        gfx::Point second;
        bool dbl;
    };
    const Case cases[] = {
        {"quick, same place", 100, {10, 10}, true},
        {"slow", 600, {10, 10}, false},
        {"moved away", 100, {30, 10}, false},
    };
    for (const Case& c : cases) {
        Bench b;
        Probe w{b.log, "w"};
        w.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 50, 50)});
        b.screen.Click({10, 10});
        b.desktop.Pump();
        // The manual clock advances only here, so the gap between the two clicks is exactly c.gap.
        b.clock.Advance(c.gap);
        b.screen.Click(c.second);
        b.desktop.Pump();
        EXPECT_EQ(b.log.With("w.dblclk").size(), c.dbl ? 1u : 0u) << c.what;
    }
}

TEST(Routing, DraggingLikeACaptionMovesTheTopLevelWindowAndLetsOthersFollow)
{
    Bench b;
    Probe bar{b.log, "bar"}, follower{b.log, "follower"};
    bar.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 100, 320, 20)});
    follower.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 120, 320, 200)});
    // Starting the drag from the press handler makes the rest of this press a caption drag.
    bar.onLButtonDown = [&](gfx::Point) { bar.BeginCaptionDrag(); };
    bar.onMoving = [&](gfx::Rect& r) {
        // Trace: the move to (160,-5) is +50,-110 from the press, which would put the bar's top at
        // -10; the offset moves it down 10 to top 0.
        if (r.top < 0) r = r.Offset(0, -r.top); // a handler may adjust the rectangle
        // The follower is kept under the bar: r.bottom is the bar's top plus its height of 20.
        follower.Move(gfx::Rect::FromSize(r.left, r.bottom, 320, 200));
    };
    b.screen.MouseMove({110, 105});
    b.screen.MouseDown({110, 105});
    b.screen.MouseMove({150, 125});
    b.screen.MouseMove({160, -5});
    b.screen.MouseUp({160, -5});
    b.screen.MouseMove({170, 10});
    b.desktop.Pump();
    // The first move (+40,+20) put the bar at (140,120); the clamped second move left it at
    // (150,0).
    EXPECT_EQ(bar.WindowRect(), gfx::Rect::FromSize(150, 0, 320, 20));
    EXPECT_EQ(follower.WindowRect(), gfx::Rect::FromSize(150, 20, 320, 200));
    EXPECT_EQ(b.screen.Surface(bar)->rect, bar.WindowRect());
    // The drag swallowed the moves and the release; the move after it is ordinary.
    EXPECT_TRUE(b.log.With("bar.up").empty());
    EXPECT_EQ(b.log.With("bar.moved"), (std::vector<std::string>{"bar.moved 140,120", "bar.moved 150,0"}));
    // The trailing space excludes "bar.moved" lines; (170,10) minus the bar at (150,0) gives
    // 20,10.
    EXPECT_EQ(b.log.With("bar.move ").back(), "bar.move 20,10");
}

// However a drag stops, the dragged window hears of it once, after its last
// move: a release ends it, and so does a modal loop that takes the input
// while the button is still down (a box popping up mid-drag).
TEST(Routing, TheEndOfACaptionDragIsToldOnceAfterItsLastMove)
{
    struct Case {
        const char* what;
        bool modal;
        // Released: the move to (160,135) takes the bar to (150,130). Modal: the drag ends at
        // (140,120), so that move does not move the bar.
        gfx::Point at; // where the bar ends up
    };
    for (const Case c :
         {Case{"released", false, {150, 130}}, Case{"a modal loop took the input", true, {140, 120}}}) {
        Bench b;
        Probe bar{b.log, "bar"}, box{b.log, "box"};
        bar.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 100, 320, 20)});
        box.Create(b.desktop, {.rect = gfx::Rect::FromSize(600, 600, 50, 50), .visible = false});
        bar.onLButtonDown = [&](gfx::Point) { bar.BeginCaptionDrag(); };
        b.screen.MouseMove({110, 105});
        b.screen.MouseDown({110, 105});
        b.screen.MouseMove({150, 125});
        b.desktop.Pump();
        if (c.modal) {
            // The outer task queues EndModal and then runs the box's modal loop; the queued task
            // runs inside that loop and ends it, while the button is still down.
            b.desktop.Post([&] {
                b.desktop.Post([&] { box.EndModal(ui::kIdOk); });
                box.RunModal();
            });
            b.desktop.Pump();
        }
        b.screen.MouseMove({160, 135});
        b.screen.MouseUp({160, 135});
        b.desktop.Pump();
        const std::vector<std::string>& lines = b.log.lines;
        // The drag end is logged exactly once, after the move to c.at and before any later move.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "bar.dragend"), 1) << c.what;
        const auto end = std::find(lines.begin(), lines.end(), "bar.dragend");
        EXPECT_LT(std::find(lines.begin(), lines.end(), "bar.moved " + Pt(c.at)), end) << c.what;
        EXPECT_TRUE(std::none_of(end, lines.end(), [](const std::string& l) { return l.starts_with("bar.moved"); }))
            << c.what;
        EXPECT_EQ(bar.WindowRect(), gfx::Rect::FromSize(c.at.x, c.at.y, 320, 20)) << c.what;
    }
}

TEST(Routing, TheKeyFilterSeesEveryKeyBeforeAnyWindow)
{
    Stack s;
    std::vector<std::string> seen;
    s.desktop.SetKeyFilter([&](const ui::KeyEvent& k) {
        // Records every key it sees, then returns true to swallow Escape and Ctrl+1 and false to
        // pass the rest on.
        seen.push_back(std::to_string(static_cast<int>(k.key)) + (k.Ctrl() ? "+ctrl" : ""));
        return k.key == Key::Escape || (k.Ctrl() && k.DigitValue() == 1);
    });
    // The press lands on the leaf but activates the top window, which then has the key focus.
    s.screen.Click({117, 117}); // activates the top window
    s.screen.KeyDown(Key::Escape);
    s.screen.KeyDown(Key::F1);
    s.screen.KeyDown(Key::Numpad1, {.ctrl = true});
    s.screen.KeyDown(Key::Digit1, {.ctrl = true});
    s.screen.KeyDown(Key::Digit1);
    s.desktop.Pump();
    EXPECT_EQ(seen.size(), 5u);
    // The third key reached the filter as Numpad1 with Ctrl held.
    EXPECT_EQ(seen[2], std::to_string(static_cast<int>(Key::Numpad1)) + "+ctrl");
    // Only what the filter let through reached the window with the focus.
    EXPECT_EQ(s.log.With("top.key"), (std::vector<std::string>{"top.key " + std::to_string(int(Key::F1)),
                                                               "top.key " + std::to_string(int(Key::Digit1))}));
    // The focus can be given to a child.
    s.leaf.SetFocus();
    s.screen.KeyDown(Key::Enter);
    s.desktop.Pump();
    EXPECT_EQ(s.log.With("leaf.key").size(), 1u);
}

TEST(Routing, ADialogDisablesOnlyItsOwnerWhileItRuns)
{
    Bench b;
    Probe main{b.log, "main"}, bar{b.log, "bar"}, box{b.log, "box"};
    main.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 100, 100)});
    bar.Create(b.desktop, {.rect = gfx::Rect::FromSize(200, 0, 100, 100)});
    box.Create(b.desktop, {.rect = gfx::Rect::FromSize(400, 0, 100, 100), .visible = false, .owner = &main});
    // Input is handled before timers, so the timer ends the box after the clicks.
    box.onTimer = [&](int) { box.EndModal(ui::kIdOk); };
    // The posted task runs inside the box's modal loop, so the clicks below are queued while the
    // owner is disabled.
    b.desktop.Post([&] {
        b.screen.Click({10, 10});  // the owner: ignored
        b.screen.Click({210, 10}); // another window of the stack: works
        b.screen.Click({410, 10}); // the box itself
        box.SetTimer(1, 10);
    });
    // RunModal returns the code passed to EndModal.
    EXPECT_EQ(box.RunModal(), ui::kIdOk);
    EXPECT_TRUE(b.log.With("main.down").empty());
    EXPECT_EQ(b.log.With("bar.down").size(), 1u);
    EXPECT_EQ(b.log.With("box.down").size(), 1u);
    // Only the owner was disabled, and it is enabled again once the loop ends.
    EXPECT_TRUE(main.IsEnabled());
    EXPECT_FALSE(box.IsShown());
    EXPECT_EQ(b.desktop.ActiveWindow(), &main); // the owner gets the focus back
}

TEST(Routing, AnExclusiveLoopShutsOutEveryWindowButItsOwn)
{
    Bench b;
    Probe main{b.log, "main"}, menu{b.log, "menu"}, tip{b.log, "tip"};
    main.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 100, 100)});
    // The menu starts hidden; running it modally is what brings it up.
    menu.Create(b.desktop, {.rect = gfx::Rect::FromSize(200, 0, 100, 100), .visible = false,
                            .kind = ui::WindowKind::Menu});
    // The tooltip is owned by the menu, which is why the exclusive loop still lets it take clicks.
    tip.Create(b.desktop, {.rect = gfx::Rect::FromSize(400, 0, 100, 100), .owner = &menu,
                           .kind = ui::WindowKind::Tooltip});
    menu.onTimer = [&](int) { menu.EndModal(5); };
    b.desktop.Post([&] {
        b.screen.Click({10, 10});
        b.screen.Click({410, 10});
        b.screen.Click({210, 10});
        b.screen.KeyDown(Key::Down);
        menu.SetTimer(1, 10);
    });
    // Exclusive mode shuts out main even though main owns nothing in the loop; the result is the
    // code the timer hook passes to EndModal.
    EXPECT_EQ(b.desktop.RunModal(menu, ui::ModalMode::Exclusive), 5);
    EXPECT_TRUE(b.log.With("main.down").empty());
    EXPECT_EQ(b.log.With("tip.down").size(), 1u);
    EXPECT_EQ(b.log.With("menu.down").size(), 1u);
    EXPECT_EQ(b.log.With("menu.key").size(), 1u);
    // After the loop, main takes clicks again.
    b.screen.Click({10, 10});
    b.desktop.Pump();
    EXPECT_EQ(b.log.With("main.down").size(), 1u);
}

TEST(Routing, ALoopOpenedByAPressOrAClickGetsTheClicksThatFollow)
{
    // A button whose command asks for confirmation, and a window that pops
    // a menu up on the press itself: neither may keep the mouse to itself.
    for (bool onPress : {false, true}) {
        Bench b;
        Probe owner{b.log, "owner"}, box{b.log, "box"};
        owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 100, 100)});
        ui::Button button;
        button.Create(b.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(10, 10, 40, 20), .id = 3});
        box.Create(b.desktop, {.rect = gfx::Rect::FromSize(300, 300, 100, 50), .visible = false});
        int result = 0;
        auto runBox = [&] {
            // The box ends its loop with kIdOk only if the queued click is routed to it.
            box.onLButtonDown = [&](gfx::Point) { box.EndModal(ui::kIdOk); };
            box.onTimer = [&](int) { box.EndModal(-5); }; // the click never came
            box.SetTimer(99, 1000);
            // The click is queued to run inside the box's loop, while the press that opened the
            // loop may still be held.
            b.desktop.Post([&] { b.screen.Click({310, 310}); });
            result = box.RunModal();
        };
        // onPress opens the loop from the owner's own press handler; otherwise the loop opens from
        // the command the button sends its parent.
        if (onPress)
            owner.onLButtonDown = [&](gfx::Point) { runBox(); };
        else
            owner.onCommand = [&](int, ui::Window&) { runBox(); };
        // (20,20) is on the button (id 3); (80,80) is on the owner outside the button.
        b.screen.Click(onPress ? gfx::Point{80, 80} : gfx::Point{20, 20});
        b.desktop.Pump();
        EXPECT_EQ(result, ui::kIdOk) << (onPress ? "press" : "click");
        EXPECT_EQ(b.log.With("box.down").size(), 1u) << (onPress ? "press" : "click");
    }
}
