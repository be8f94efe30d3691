#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinBench.h"
#include "skin/SkinButton.h"

using skin::CSkinButton;
using skintest::Bench;
using skintest::Owner;
using skintest::Picture;

namespace {

// An owner at (100, 100) with two buttons side by side: "play" at (10, 20)
// and "stop" at (60, 20), both 40 x 30.
struct Panel : Bench {
    Owner owner{registry};
    CSkinButton play{registry};
    CSkinButton stop{registry};

    Panel() : Bench({Picture("play.bmp", 40, 30, gfx::Rgb(200, 0, 0)), Picture("stop.bmp", 40, 30, gfx::Rgb(0, 200, 0))})
    {
        owner.Create(desktop, {.rect = gfx::Rect::FromSize(100, 100, 300, 200)});
        Make(play, 1001, "play.bmp", 10, 20, "Play");
        Make(stop, 1002, "stop.bmp", 60, 20, "Stop");
        owner.Activate();
        desktop.Pump();
    }
    void Make(CSkinButton& b, int id, const char* picture, int x, int y, const char* tip)
    {
        b.Create(desktop, {.parent = &owner, .id = id});
        b.LoadSkinBitmap(picture, CSkinButton::kTinted);
        b.SetPosition(x, y);
        b.SetTooltipText(tip);
    }
    static constexpr gfx::Point kOverPlay{125, 135};
    static constexpr gfx::Point kOverStop{175, 135};
    static constexpr gfx::Point kOverOwner{250, 250};
};

} // namespace

TEST(SkinButton, TakesItsSizeFromThePackPictureAndLiesAtTheOriginUntilPlaced)
{
    struct Case {
        const char* picture;
        int mode;
        gfx::Size size;
    };
    const Case cases[] = {
        {"play.bmp", CSkinButton::kTinted, {40, 30}},
        {"PLAY.BMP", CSkinButton::kPlain, {40, 30}}, // entry names ignore case
        {"wide.bmp", CSkinButton::kPlain, {97, 13}},
        {"missing.bmp", CSkinButton::kTinted, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Bench b({Picture("play.bmp", 40, 30, gfx::Rgb(1, 2, 3)), Picture("wide.bmp", 97, 13, gfx::Rgb(1, 2, 3))});
        Owner owner(b.registry);
        owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(50, 50, 200, 100)});
        CSkinButton button(b.registry);
        button.Create(b.desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(30, 30, 5, 5), .id = 7});
        button.LoadSkinBitmap(c.picture, c.mode);
        EXPECT_EQ(button.RectInParent(), gfx::Rect::FromSize(0, 0, c.size.cx, c.size.cy));
        button.SetPosition(12, 34);
        EXPECT_EQ(button.RectInParent(), gfx::Rect::FromSize(12, 34, c.size.cx, c.size.cy));
        // A button without a picture is never under the pointer.
        b.desktop.Pump();
        ui::Window* hit = b.desktop.WindowFromPoint({62, 84});
        EXPECT_EQ(hit, c.size.cx > 0 ? static_cast<ui::Window*>(&button) : &owner);
    }
}

TEST(SkinButton, ClicksOnlyWhenReleasedOverItself)
{
    struct Case {
        const char* what;
        gfx::Point down;
        gfx::Point up;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"press and release over play", Panel::kOverPlay, {145, 145}, {1001}},
        {"released outside", Panel::kOverPlay, Panel::kOverOwner, {}},
        {"released over the other button", Panel::kOverPlay, Panel::kOverStop, {}},
        {"pressed outside, released over", Panel::kOverOwner, Panel::kOverPlay, {}},
        {"dragged away and back", Panel::kOverPlay, Panel::kOverPlay, {1001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p;
        p.screen.MouseMove(c.down);
        p.screen.MouseDown(c.down);
        p.screen.MouseMove(Panel::kOverOwner);
        p.screen.MouseMove(c.up);
        p.desktop.Pump();
        // Pushed while held over the button it was pressed on.
        EXPECT_EQ(p.play.IsPushed(), c.down == Panel::kOverPlay && p.play.WindowRect().Contains(c.up));
        p.screen.MouseUp(c.up);
        p.desktop.Pump();
        EXPECT_EQ(p.owner.commands, c.commands);
        EXPECT_FALSE(p.play.IsPushed());
    }
}

TEST(SkinButton, APressClearsTheEscapePassButPressesNothingWhileNoWindowOfOursIsActive)
{
    Bench b({Picture("play.bmp", 40, 30, gfx::Rgb(1, 2, 3))});
    // A window a click never activates, like a tooltip.
    Owner owner(b.registry);
    owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 100, 200, 100), .kind = ui::WindowKind::Tooltip});
    CSkinButton button(b.registry);
    button.Create(b.desktop, {.parent = &owner, .id = 5});
    button.LoadSkinBitmap("play.bmp", CSkinButton::kTinted);
    b.desktop.Pump();
    ASSERT_EQ(b.desktop.ActiveWindow(), nullptr);

    b.registry.escapePass = true;
    b.Click({110, 110});
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_FALSE(b.registry.escapePass);

    // The same click once one of our windows is active.
    Owner other(b.registry);
    other.Create(b.desktop, {.rect = gfx::Rect::FromSize(400, 400, 50, 50)});
    other.Activate();
    b.registry.escapePass = true;
    b.Click({110, 110});
    EXPECT_EQ(owner.commands, std::vector<int>{5});
    EXPECT_FALSE(b.registry.escapePass);
}

TEST(SkinButton, TooltipShowsBelowTheButtonForHalfASecondAndReturnsOnTheNextMovement)
{
    Panel p;
    p.Move(Panel::kOverPlay);
    const skin::CPopupText& tip = p.play.Tooltip();
    ASSERT_TRUE(tip.IsVisible());
    EXPECT_EQ(tip.Text(), "Play");
    EXPECT_EQ(p.screen.Cursor(), ui::CursorId::Hand);
    EXPECT_TRUE(p.play.IsHover());
    EXPECT_EQ(p.registry.currentTooltipButton.Get(), &p.play);
    // Below the button, 24 pixels in from its left edge, at the button's
    // height (30 lies within the tooltip's 15..25, so it is clamped to 25).
    const gfx::Rect r = tip.WindowRect();
    EXPECT_EQ(r.left, 100 + 10 + 24);
    EXPECT_EQ(r.top, 100 + 20 + 30);
    EXPECT_EQ(r.Height(), 25);
    EXPECT_GT(r.Width(), 8);
    const auto* surface = p.screen.Surface(tip);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->shown);
    EXPECT_TRUE(surface->topMost);
    EXPECT_EQ(surface->kind, ui::WindowKind::Tooltip);
    // The tooltip never takes the focus from the owner.
    EXPECT_EQ(p.desktop.ActiveWindow(), &p.owner);

    // Movements while it is up neither restart nor re-show it.
    p.clock.Advance(300);
    p.Move({126, 135});
    p.clock.Advance(199);
    EXPECT_TRUE(tip.IsVisible());
    p.clock.Advance(1);
    EXPECT_FALSE(tip.IsVisible());
    EXPECT_FALSE(p.screen.Surface(tip)->shown);

    // Resting brings nothing back; the next movement does, for 500 ms again.
    p.clock.Advance(2000);
    EXPECT_FALSE(tip.IsVisible());
    p.Move({127, 135});
    EXPECT_TRUE(tip.IsVisible());
    p.clock.Advance(499);
    EXPECT_TRUE(tip.IsVisible());
    p.clock.Advance(1);
    EXPECT_FALSE(tip.IsVisible());
}

TEST(SkinButton, MovingToAnotherButtonHidesTheFirstTooltip)
{
    Panel p;
    p.Move(Panel::kOverPlay);
    ASSERT_TRUE(p.play.Tooltip().IsVisible());
    // Straight across the gap between them, over the owner's own surface.
    p.MoveTo(Panel::kOverPlay, Panel::kOverStop);
    EXPECT_FALSE(p.play.Tooltip().IsVisible());
    EXPECT_TRUE(p.stop.Tooltip().IsVisible());
    EXPECT_EQ(p.stop.Tooltip().Text(), "Stop");
    EXPECT_EQ(p.registry.currentTooltipButton.Get(), &p.stop);
    // Over the owner itself the cursor is the owner's own again.
    p.Move(Panel::kOverOwner);
    EXPECT_EQ(p.screen.Cursor(), p.owner.ClassCursor());
    EXPECT_FALSE(p.stop.IsHover());

    // A button that goes away takes its tooltip along and is forgotten, so
    // the next button has nothing stale to hide.
    p.Move(Panel::kOverStop);
    const ui::SurfaceId stopTip = p.stop.Tooltip().Surface();
    ASSERT_NE(p.screen.Surface(stopTip), nullptr);
    p.stop.Destroy();
    p.desktop.Pump();
    EXPECT_EQ(p.screen.Surface(stopTip), nullptr);
    EXPECT_EQ(p.registry.currentTooltipButton.Get(), nullptr);
    p.Move(Panel::kOverPlay);
    EXPECT_TRUE(p.play.Tooltip().IsVisible());
}

TEST(SkinButton, AnEmptyTooltipStillShowsAtTheSmallestHeight)
{
    Bench b({Picture("tiny.bmp", 8, 6, gfx::Rgb(1, 2, 3))});
    Owner owner(b.registry);
    owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 100, 200, 100)});
    CSkinButton button(b.registry);
    button.Create(b.desktop, {.parent = &owner, .id = 5});
    button.LoadSkinBitmap("tiny.bmp", CSkinButton::kTinted);
    b.desktop.Pump();
    b.Move({103, 103});
    ASSERT_TRUE(button.Tooltip().IsVisible());
    EXPECT_EQ(button.Tooltip().GetSize(), (gfx::Size{8, 15}));
}

TEST(SkinButton, AHoverMenuOpensOnceUntilTheEscapePassIsCleared)
{
    Panel p;
    std::vector<std::string> calls;
    p.play.SetHoverMenu([&] {
        EXPECT_TRUE(p.registry.escapePass) << "set before the menu opens, so Esc can close it";
        calls.push_back("menu");
    });
    const std::vector<std::string> once{"menu"};

    p.Move(Panel::kOverPlay);
    EXPECT_EQ(calls, once);
    EXPECT_TRUE(p.registry.escapePass);
    // The menu took the place of the tooltip.
    EXPECT_FALSE(p.play.Tooltip().IsVisible());

    // Resting and moving on the button opens nothing more...
    p.Move({126, 136});
    p.Move(Panel::kOverOwner);
    p.Move(Panel::kOverPlay);
    EXPECT_EQ(calls, once);
    // ...until a press on a skin button clears the pass.
    p.screen.MouseDown(Panel::kOverStop);
    p.screen.MouseUp(Panel::kOverStop);
    p.desktop.Pump();
    EXPECT_FALSE(p.registry.escapePass);
    p.Move(Panel::kOverPlay);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "menu"}));
}

TEST(SkinButton, AHoverMenuThatOpensNothingStillSetsTheEscapePass)
{
    Panel p;
    p.play.SetHoverMenu([] {});
    p.Move(Panel::kOverPlay);
    EXPECT_TRUE(p.registry.escapePass);
    EXPECT_FALSE(p.play.Tooltip().IsVisible());
    // Any other button keeps its tooltip.
    p.Move(Panel::kOverStop);
    EXPECT_TRUE(p.stop.Tooltip().IsVisible());
}

TEST(SkinButton, AClickHandlerTakesTheClickInsteadOfTheOwner)
{
    Panel p;
    int plays = 0;
    p.play.SetClickHandler([&] { ++plays; });
    p.Click(Panel::kOverPlay);
    p.Click(Panel::kOverStop);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(p.owner.commands, std::vector<int>{1002}) << "a button without a handler still tells its owner";
    // Released elsewhere: no click for the handler either.
    p.screen.MouseMove(Panel::kOverPlay);
    p.screen.MouseDown(Panel::kOverPlay);
    p.screen.MouseMove(Panel::kOverOwner);
    p.screen.MouseUp(Panel::kOverOwner);
    p.desktop.Pump();
    EXPECT_EQ(plays, 1);
}
