/*
 * Tests the small-TV mini control panel, which takes the bottom bar's place under the video. The
 * SmallTv fixture builds a 320 x 200 small-TV stack on a 1280 x 1024 screen and hands the panel
 * its canvases and counting callbacks. A hidden Tick window calls CheckAutoHide every 300 ms, so
 * the tests drive auto-hide only by advancing the bench clock and moving the pointer. The tests
 * check where the panel and bar go, how long the panel stays, how Back to Full screen rebuilds the
 * full stack, what each button does, and the panel's entry in the registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "resources/CanvasLayout.h"
#include "resources/MiniControlPanelLayout.h"
#include "skin/SkinBench.h"
#include "tv/LogoControls.h"
#include "tv/LogoScreen.h"
#include "tv/MiniControlPanel.h"

using skintest::Bench;
using skintest::Picture;
using tv::CMiniControlPanel;
namespace layout = resources::minicontrolpanel;

namespace {

constexpr gfx::Colour kPanelColour = gfx::Rgb(70, 90, 40);

std::vector<skin::PackFile> Pack()
{
    // One solid picture for each name the layouts ask for, sized as the layout expects, so the
    // panel, bars and buttons can all load from this pack.
    std::vector<skin::PackFile> files{
        Picture(std::string(layout::kLayout.background), layout::kLayout.size.cx, layout::kLayout.size.cy, kPanelColour),
        Picture(std::string(resources::titlebar::kLayout.background), 1024, 32, gfx::Rgb(200, 30, 30)),
        Picture(std::string(resources::bottombar::kLayout.background), 1024, 25, gfx::Rgb(30, 30, 200)),
    };
    // Each control's picture matches its layout rect, so a button's size and place come from the
    // layout alone.
    for (const resources::ControlLayout& c : layout::kControls)
        files.push_back(Picture(std::string(c.picture), c.rect.Width(), c.rect.Height(), gfx::Rgb(250, 250, 250)));
    return files;
}

// Where small TV put things: the title bar at (100, 100), the 320 x 200
// video below it, the bottom bar under the video. On a 1280 x 1024 screen
// the full stack starts at (128, 127).
constexpr gfx::Point kSmall{100, 100};
// The full stack is 1024 wide and 32 + 568 + 144 + 25 = 769 tall, so centring it gives x = (1280 -
// 1024) / 2 = 128 and y = (1024 - 769) / 2 = 127, rounded down.
constexpr gfx::Point kOrigin{128, 127};

// The program's 300 ms heartbeat as far as the mini panel is concerned.
class Tick : public ui::Window {
public:
    Tick(skin::Registry& registry, CMiniControlPanel& panel) : m_registry(registry), m_panel(panel) {}
    ~Tick() override { Destroy(); }

protected:
    void OnCreate() override { SetTimer(1, 300); }
    void OnTimer(int) override
    {
        const skin::Registry& r = m_registry;
        // The check is skipped in full-size TV, when the panel is already hidden, and while
        // escapePass is set, which is what keeps the panel up once the channel menu is asked for.
        if (r.smallTv && !r.miniPanelHidden && !r.escapePass) m_panel.CheckAutoHide(layout::kAutoHideSeconds);
    }

private:
    skin::Registry& m_registry;
    CMiniControlPanel& m_panel;
};

struct SmallTv {
    SmallTv()
    {
        b.screen.SetScreenSize({1280, 1024});
        b.registry.screenOrigin = kOrigin;
        // The small video canvas sits just under the 32-pixel title bar, at y = 132.
        canvas.Create(b.desktop, {.rect = gfx::Rect::FromSize(kSmall.x, kSmall.y + 32, 320, 200), .topMost = true});
        videoHolder.Create(b.desktop, {.parent = &canvas, .rect = gfx::Rect::FromSize(0, 0, 320, 200)});
        // The full-size control area sits below the 568-pixel video and stays hidden while the
        // small TV is up.
        controlCanvas.Create(b.desktop, {.rect = gfx::Rect::FromSize(kOrigin.x, kOrigin.y + 32 + 568, 1024, 144),
                                         .visible = false});
        titleBar.SetImage(std::string(resources::titlebar::kLayout.background));
        titleBar.Create(b.desktop, {.rect = gfx::Rect::FromSize(kSmall.x, kSmall.y, 320, 32)});
        bottomBar.SetImage(std::string(resources::bottombar::kLayout.background));
        bottomBar.Create(b.desktop, {.rect = gfx::Rect::FromSize(kSmall.x, kSmall.y + 32 + 200, 320, 25)});
        b.registry.titleBar = &titleBar;
        b.registry.bottomBar = &bottomBar;
        b.registry.smallTv = true;
        b.registry.miniPanelHidden = true;
        panel.Create(b.desktop, &canvas);
        tick.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 1, 1), .visible = false});
        // The pointer starts far from the panel, so the idle count runs from the first tick.
        b.Move({1200, 900});
    }

    gfx::Point ButtonCentre(int id)
    {
        // A point 4 pixels into the button, so a move or click lands on that button.
        return panel.Button(id)->ClientToScreen(gfx::Point{4, 4});
    }

    // Members are built in order: the bench comes first because every window and the panel use its
    // registry and desktop, and tick comes last so that it refers to a panel already built.
    Bench b{Pack()};
    ui::Window canvas;
    ui::Window videoHolder;
    ui::Window controlCanvas;
    tv::CLogoControls titleBar{b.registry, canvas};
    tv::CLogoScreen bottomBar{b.registry, controlCanvas};
    int toggles = 0;
    int controlSteps = 0;
    std::vector<std::pair<skin::ChannelMenuKind, int>> menus;
    CMiniControlPanel panel{b.registry,
                            {.canvas = &canvas,
                             .videoHolder = &videoHolder,
                             .controlCanvas = &controlCanvas,
                             .togglePlayerControls = [this] { ++toggles; },
                             .showPlayerControls = [this] { ++controlSteps; },
                             .showChannelMenu = [this](skin::ChannelMenuKind kind,
                                                       int height) { menus.push_back({kind, height}); }}};
    Tick tick{b.registry, panel};
};

} // namespace

TEST(MiniControlPanel, TakesTheBottomBarsPlaceAndHidesAfterThreeSecondsAway)
{
    SmallTv t;
    EXPECT_FALSE(t.panel.IsShown()) << "made hidden";
    EXPECT_EQ(t.panel.GetSize(), layout::kLayout.size);

    t.panel.ShowOverBottomBar();
    EXPECT_TRUE(t.panel.IsShown());
    EXPECT_TRUE(t.panel.IsTopMost());
    EXPECT_FALSE(t.b.registry.miniPanelHidden);
    // The panel, 44 pixels tall, takes the bar's old top at 100 + 32 + 200 = 332, and the bar is
    // pushed down to 332 + 44 = 376.
    EXPECT_EQ(t.panel.WindowRect(), gfx::Rect::FromSize(100, 332, 320, 44));
    EXPECT_EQ(t.bottomBar.WindowRect(), gfx::Rect::FromSize(100, 376, 320, 25));

    // Ticks come every 300 ms. At 2999 ms the last tick was at 2700 ms, so two whole idle seconds;
    // the tick at 3000 ms reaches three seconds and hides the panel.
    t.b.clock.Advance(2999);
    EXPECT_TRUE(t.panel.IsShown());
    EXPECT_EQ(t.panel.IdleSeconds(), 2);
    t.b.clock.Advance(1);
    EXPECT_FALSE(t.panel.IsShown());
    EXPECT_TRUE(t.b.registry.miniPanelHidden);
    // The bar is back where the panel was.
    EXPECT_EQ(t.bottomBar.WindowRect(), gfx::Rect::FromSize(100, 332, 320, 25));
    // Further checks on the hidden panel leave the bar alone.
    t.panel.CheckAutoHide(3);
    t.b.clock.Advance(5000);
    EXPECT_EQ(t.bottomBar.WindowRect(), gfx::Rect::FromSize(100, 332, 320, 25));

    // Shown again much later, it still gives the full three seconds.
    t.panel.ShowOverBottomBar();
    // 2800 ms stops short of the tick at 3000 ms, and 300 more passes it, so showing the panel
    // restarts the idle count.
    t.b.clock.Advance(2800);
    EXPECT_TRUE(t.panel.IsShown());
    t.b.clock.Advance(300);
    EXPECT_FALSE(t.panel.IsShown());
}

TEST(MiniControlPanel, StaysWhileThePointerRestsOnIt)
{
    struct Case {
        const char* what;
        std::function<gfx::Point(SmallTv&)> where;
    };
    const Case cases[] = {
        {"on the panel", [](SmallTv& t) { return gfx::Point{t.panel.WindowRect().right - 3, t.panel.WindowRect().top + 40}; }},
        {"on Controls On/Off", [](SmallTv& t) { return t.ButtonCentre(layout::kControlsOnOff); }},
        {"on Back to Full screen", [](SmallTv& t) { return t.ButtonCentre(layout::kBackToFullScreen); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallTv t;
        t.panel.ShowOverBottomBar();
        t.b.Move(c.where(t));
        t.b.clock.Advance(10000);
        EXPECT_TRUE(t.panel.IsShown());
        // A tick that finds the pointer over the panel or one of its buttons keeps the idle count
        // at zero, so even 10 s do not hide it.
        EXPECT_EQ(t.panel.IdleSeconds(), 0);
        // Away from it: gone three seconds after the last tick that saw it there.
        t.b.Move({1200, 900});
        t.b.clock.Advance(2800);
        EXPECT_TRUE(t.panel.IsShown());
        t.b.clock.Advance(300);
        EXPECT_FALSE(t.panel.IsShown());
    }
}

TEST(MiniControlPanel, HideMovesTheBarUpByThePanelsHeightOnly)
{
    SmallTv t;
    t.panel.ShowOverBottomBar();
    // A bar dragged 10 pixels below the panel keeps that gap to where the panel was.
    t.bottomBar.Move(100, 386, 320, 25);
    t.panel.Hide();
    // 386 - 44 = 342: the bar keeps its 10-pixel gap below 332, where the panel's top was.
    EXPECT_EQ(t.bottomBar.WindowRect(), gfx::Rect::FromSize(100, 342, 320, 25));
}

TEST(MiniControlPanel, BackToFullScreenRestoresTheStack)
{
    struct Case {
        const char* what;
        bool fullScreen;
        gfx::Rect canvas;
        gfx::Rect holder;
    };
    // Windowed, the canvas takes the video's place below the title bar, at (128, 127 + 32). Full
    // screen, it covers the whole screen and the holder sits at that same place inside it.
    const Case cases[] = {
        {"windowed", false, gfx::Rect::FromSize(128, 159, 1024, 568), gfx::Rect::FromSize(0, 0, 1024, 568)},
        {"full screen", true, gfx::Rect::FromSize(0, 0, 1280, 1024), gfx::Rect::FromSize(128, 159, 1024, 568)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallTv t;
        t.b.registry.fullScreen = c.fullScreen;
        t.panel.ShowOverBottomBar();
        t.b.Click(t.ButtonCentre(layout::kBackToFullScreen));

        EXPECT_EQ(t.canvas.WindowRect(), c.canvas);
        EXPECT_FALSE(t.canvas.IsTopMost());
        EXPECT_TRUE(t.canvas.IsShown());
        EXPECT_EQ(t.videoHolder.RectInParent(), c.holder);
        EXPECT_TRUE(t.controlCanvas.IsShown());
        EXPECT_EQ(t.controlCanvas.WindowRect(), gfx::Rect::FromSize(128, 159 + 568, 1024, 144));
        EXPECT_EQ(t.titleBar.WindowRect(), gfx::Rect::FromSize(128, 127, 1024, 32));
        // Below the 568-pixel video and the 144-pixel control area: 127 + 32 + 712 = 871.
        EXPECT_EQ(t.bottomBar.WindowRect(), gfx::Rect::FromSize(128, 127 + 32 + 712, 1024, 25));
        EXPECT_FALSE(t.panel.IsShown());
        EXPECT_FALSE(t.b.registry.smallTv);
        EXPECT_FALSE(t.b.registry.miniPanelHidden);
        // Going back to full screen does not call the Controls On/Off callback.
        EXPECT_EQ(t.toggles, 0);
    }
}

TEST(MiniControlPanel, ButtonsAndWhatItPublishes)
{
    SmallTv t;
    EXPECT_EQ(t.b.registry.miniControlPanel, &t.panel);
    ASSERT_NE(t.panel.Button(layout::kChannels), nullptr);
    for (const resources::ControlLayout& c : layout::kControls) {
        SCOPED_TRACE(c.id);
        skin::CSkinButton* button = t.panel.Button(c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->RectInParent(), c.rect);
        EXPECT_EQ(button->TooltipText(), c.tooltip);
    }

    t.panel.ShowOverBottomBar();
    t.b.Click(t.ButtonCentre(layout::kControlsOnOff));
    EXPECT_EQ(t.toggles, 1);
    EXPECT_TRUE(t.panel.IsShown());

    // Resting on the channels button asks for the player's controls and the
    // TV menu with 14-pixel entries.
    const std::vector<std::pair<skin::ChannelMenuKind, int>>& menus = t.menus;
    t.b.Move(t.ButtonCentre(layout::kChannels));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].first, skin::ChannelMenuKind::TvChannels);
    EXPECT_EQ(menus[0].second, 14);
    EXPECT_EQ(t.controlSteps, 1);
    // escapePass is the flag that makes Tick stop checking auto-hide while the menu is open.
    EXPECT_TRUE(t.b.registry.escapePass);
}

TEST(MiniControlPanel, GoneFromTheRegistryWhenDestroyed)
{
    Bench b(Pack());
    {
        // Empty callbacks and no canvas are enough: the panel enters the registry on Create and
        // leaves it when destroyed at the end of this block.
        CMiniControlPanel panel(b.registry, {});
        panel.Create(b.desktop, nullptr);
        EXPECT_EQ(b.registry.miniControlPanel, &panel);
    }
    EXPECT_EQ(b.registry.miniControlPanel, nullptr);
}
