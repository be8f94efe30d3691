// The window stack as start-up builds it, and the whole-stack operations:
// full screen, minimise and restore, hiding the control strip.
#include <gtest/gtest.h>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "audio/EqualizerSettings.h"
#include "tv/MiniControlPanel.h"

using namespace apptest;

TEST(StackOrigin, CentresTheStackRoundingTowardsZero)
{
    struct Case {
        gfx::Size screen;
        gfx::Point origin;
    };
    const Case cases[] = {
        {{1024, 768}, {0, 0}},      // 769 high: -1 / 2 is 0, not -1
        {{1280, 1024}, {128, 127}}, // 255 / 2
        {{1920, 1080}, {448, 155}},
        {{800, 600}, {-112, -84}},  // -169 / 2 is -84, not -85
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::CCanvas::StackOrigin(c.screen), c.origin) << c.screen.cx << "x" << c.screen.cy;
        StackBench b(c.screen);
        b.Start();
        EXPECT_EQ(b.Reg().screenOrigin, c.origin);
        EXPECT_EQ(b.TitleBar().WindowRect().left, c.origin.x);
        EXPECT_EQ(b.TitleBar().WindowRect().top, c.origin.y);
    }
}

TEST(Stack, FourTopLevelWindowsLineUpWithoutGapsOrOverlaps)
{
    StackBench b;
    b.Start();
    const int x = 128, y = 127;
    EXPECT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(x, y, 1024, 32));
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(x, y + 32, 1024, 568));
    EXPECT_EQ(b.Strip().WindowRect(), gfx::Rect::FromSize(x, y + 32 + 568, 1024, 144));
    EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(x, y + 32 + 568 + 144, 1024, 25));
    for (ui::Window* w : {static_cast<ui::Window*>(&b.TitleBar()), static_cast<ui::Window*>(&b.Canvas()),
                          static_cast<ui::Window*>(&b.Strip()), static_cast<ui::Window*>(&b.BottomBar())}) {
        EXPECT_TRUE(w->IsTopLevel());
        EXPECT_TRUE(b.OnScreen(*w));
    }
    // The bars are translucent; the rest is solid.
    EXPECT_EQ(b.screen.Surface(b.TitleBar())->alpha, resources::titlebar::kAlpha);
    EXPECT_EQ(b.screen.Surface(b.BottomBar())->alpha, resources::bottombar::kAlpha);
    EXPECT_EQ(b.screen.Surface(b.Canvas())->alpha, 255);
    EXPECT_EQ(b.screen.Surface(b.Strip())->alpha, 255);
    // Only the main window is listed in the task bar.
    EXPECT_TRUE(b.screen.Surface(b.Canvas())->taskbar);
    EXPECT_FALSE(b.screen.Surface(b.TitleBar())->taskbar);

    // Pixels along the seams: the last row of one window, the first of the next.
    const gfx::Bitmap shot = b.screen.CaptureScreen();
    EXPECT_EQ(shot.GetPixel(x + 5, y + 32 + 568), kPanelBackColour);
    EXPECT_EQ(shot.GetPixel(x + 5, y + 32 + 568 - 1), gfx::Rgb(0, 0, 0)); // the video area
    EXPECT_EQ(shot.GetPixel(x + 5, y + 32 + 568 + 143), kPanelBackColour);
    EXPECT_EQ(shot.GetPixel(x + 1023, y + 32 + 300), gfx::Rgb(0, 0, 0));
    EXPECT_NE(shot.GetPixel(x + 1024, y + 32 + 300), gfx::Rgb(0, 0, 0)); // the desktop beside it
}

TEST(Stack, StartsOnTheTvPagesWithTheStereoPagesScrolledOut)
{
    StackBench b;
    b.Start();
    EXPECT_EQ(b.Video().Offset(), 568);
    EXPECT_EQ(b.Video().RectInParent(), (gfx::Rect{0, -568, 1024, 568}));
    EXPECT_EQ(b.Controls().Offset(), 0);
    EXPECT_EQ(b.Controls().RectInParent(), (gfx::Rect{0, 0, 1024, 288}));
    ui::Desktop& d = b.program.Desktop();
    const gfx::Point videoMiddle{128 + 512, 127 + 32 + 284};
    EXPECT_EQ(d.WindowFromPoint(videoMiddle), b.Reg().playbackScreen);
    // A point of the strip that no button covers.
    EXPECT_EQ(d.WindowFromPoint({128 + 300, 127 + 32 + 568 + 130}), &b.Panel());
    EXPECT_EQ(b.Reg().panelColour, kPanelSampleColour);
    EXPECT_EQ(b.Reg().controlPanelBackgroundSize, (gfx::Size{1024, 144}));
    EXPECT_FALSE(b.Reg().audioSide);
    EXPECT_EQ(b.Reg().scrollStatus, -1);
}

TEST(Stack, StartUpReadsTheHueFromTheSettingsFolder)
{
    StackBench b;
    ASSERT_TRUE(app::WriteHue(b.settings, 200));
    // The other settings a slider sets are read at the same time.
    ASSERT_TRUE(app::WriteVolume(b.settings, 30));
    ASSERT_TRUE(audio::WriteEqualizerScheme(b.settings, 7));
    b.Start();
    EXPECT_EQ(b.program.Volume().Current(), 30);
    EXPECT_EQ(b.program.EqualizerScheme().Current(), 7);
    EXPECT_EQ(b.Reg().hue, 200);
    EXPECT_EQ(b.program.Hue().Current(), 200);
    EXPECT_EQ(b.program.Hue().Pending(), 200);
    // Re-coloured: the title bar no longer shows its colour as stored.
    EXPECT_NE(b.TitleBar().Background().GetPixel(3, 3), kTitleColour);
}

TEST(Stack, AHueChangeReTintsEveryBackgroundAndIsSaved)
{
    StackBench b;
    b.Start();
    b.program.Hue().Propose(200);
    ASSERT_TRUE(b.program.Hue().Commit());
    EXPECT_EQ(app::ReadHue(b.settings), 200);
    EXPECT_NE(b.TitleBar().Background().GetPixel(3, 3), kTitleColour);
    EXPECT_NE(b.BottomBar().Background().GetPixel(3, 3), kBottomColour);
    EXPECT_NE(b.Panel().Background().GetPixel(3, 3), kPanelBackColour);
    EXPECT_NE(b.StereoPanel().Background().GetPixel(3, 3), kStereoPanelColour);
    EXPECT_EQ(b.Reg().panelColour, b.Panel().Background().GetPixel(50, 5)) << "sampled again";
    EXPECT_NE(b.Reg().panelColour, kPanelSampleColour);
    b.Tick(10);
    EXPECT_EQ(b.ScreenPixel({128 + 300, 727 + 130}), b.Panel().Background().GetPixel(300, 130));
}

TEST(Stack, FullScreenKeepsTheVideoWhereItWasAndTurnsTheRestToTheBackdrop)
{
    StackBench b;
    b.Start();
    b.Key(ui::Key::F1);
    EXPECT_TRUE(b.Reg().fullScreen);
    EXPECT_EQ(b.Canvas().WindowRect(), (gfx::Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(b.Canvas().VideoHolder().WindowRect(), gfx::Rect::FromSize(128, 159, 1024, 568));
    const gfx::Bitmap shot = b.screen.CaptureScreen();
    EXPECT_EQ(shot.GetPixel(5, 5), app::CCanvas::kFullScreenBackdrop);
    // Over the bars and the strip too: the canvas covers them.
    EXPECT_EQ(shot.GetPixel(128 + 5, 127 + 5), app::CCanvas::kFullScreenBackdrop);
    EXPECT_EQ(shot.GetPixel(128 + 5, 727 + 5), app::CCanvas::kFullScreenBackdrop);
    EXPECT_EQ(shot.GetPixel(128 + 512, 159 + 284), gfx::Rgb(0, 0, 0));

    b.Key(ui::Key::F1);
    EXPECT_FALSE(b.Reg().fullScreen);
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(128, 159, 1024, 568));
    EXPECT_EQ(b.Canvas().VideoHolder().RectInParent(), (gfx::Rect{0, 0, 1024, 568}));
    EXPECT_EQ(b.ScreenPixel({128 + 5, 727 + 5}), kPanelBackColour);
}

TEST(Stack, MinimiseTakesTheWholeStackAndRestoreBringsBackOnlyWhatWasUp)
{
    StackBench b;
    b.Start();
    b.Key(ui::Key::F3); // the strip is put away first
    ASSERT_FALSE(b.OnScreen(b.Strip()));

    b.Key(ui::Key::F6);
    EXPECT_TRUE(b.Canvas().IsMinimised());
    EXPECT_TRUE(b.screen.Surface(b.Canvas())->minimised);
    EXPECT_FALSE(b.OnScreen(b.TitleBar()));
    EXPECT_FALSE(b.OnScreen(b.BottomBar()));
    EXPECT_FALSE(b.OnScreen(b.Strip()));

    b.Key(ui::Key::M, true); // Ctrl+M restores as F6 would
    EXPECT_FALSE(b.Canvas().IsMinimised());
    EXPECT_TRUE(b.OnScreen(b.Canvas()));
    EXPECT_TRUE(b.OnScreen(b.TitleBar()));
    EXPECT_TRUE(b.OnScreen(b.BottomBar()));
    EXPECT_FALSE(b.OnScreen(b.Strip())) << "a strip hidden before minimising stays hidden";

    // The window system restoring the canvas on its own brings the bars back as well.
    b.Key(ui::Key::F6);
    ASSERT_FALSE(b.OnScreen(b.TitleBar()));
    b.screen.Inject(WindowEvent(ui::InputEvent::Type::Restored, b.Canvas().Surface()));
    b.program.Desktop().Pump();
    EXPECT_TRUE(b.OnScreen(b.TitleBar()));
    EXPECT_TRUE(b.OnScreen(b.BottomBar()));
}

TEST(Stack, MinimiseInSmallTvTakesTheMiniPanelAlongAndRestoreBringsItBack)
{
    StackBench b;
    b.Start();
    b.Key(ui::Key::F5);
    ASSERT_TRUE(b.Reg().smallTv);
    tv::CMiniControlPanel* mini = b.Reg().miniControlPanel;
    ASSERT_NE(mini, nullptr);
    // The pointer on the bottom bar brings the panel up; then it goes away.
    const gfx::Rect bar = b.BottomBar().WindowRect();
    b.screen.MouseMove({bar.left + 100, bar.top + 5});
    b.program.Desktop().Pump();
    ASSERT_TRUE(b.OnScreen(*mini));
    b.screen.MouseMove({5, 5});
    b.program.Desktop().Pump();
    const gfx::Rect panelRect = mini->WindowRect();
    const gfx::Rect barRect = b.BottomBar().WindowRect();

    b.Key(ui::Key::M, true); // F6 rests in small TV
    ASSERT_TRUE(b.Canvas().IsMinimised());
    for (ui::SurfaceId id : b.screen.StackOrder()) {
        const auto* s = b.screen.Surface(id);
        EXPECT_FALSE(s->shown && !s->minimised) << "\"" << s->title << "\" still on the screen at "
                                                << s->rect.left << "," << s->rect.top;
    }
    EXPECT_EQ(b.ScreenPixel({panelRect.left + 5, panelRect.top + 5}), b.ScreenPixel({2, 2}));

    // Away for a while: the panel's own time out does not touch the hidden stack.
    b.Tick(5000);
    b.Key(ui::Key::M, true);
    ASSERT_FALSE(b.Canvas().IsMinimised());
    EXPECT_TRUE(b.OnScreen(*mini));
    EXPECT_TRUE(b.screen.Surface(*mini)->topMost);
    EXPECT_EQ(mini->WindowRect(), panelRect);
    EXPECT_EQ(b.BottomBar().WindowRect(), barRect);
    EXPECT_TRUE(b.OnScreen(b.TitleBar()));
    EXPECT_TRUE(b.OnScreen(b.BottomBar()));
    EXPECT_FALSE(b.OnScreen(b.Strip())) << "small TV has no strip";

    // Back on the screen, the panel gets its full time before it hides by itself.
    b.Tick(2000);
    EXPECT_TRUE(b.OnScreen(*mini));
    b.Tick(2000);
    EXPECT_FALSE(mini->IsShown());
    EXPECT_TRUE(b.Reg().miniPanelHidden);
}

TEST(Stack, HidingTheStripMovesTheBottomBarUpAndTheBarBringsItBack)
{
    StackBench b;
    b.Start();
    const gfx::Rect strip = b.Strip().WindowRect();
    const gfx::Rect bar = b.BottomBar().WindowRect();

    // The "Hide Control Panel" button does what F3 does.
    const resources::ControlLayout* hide =
        resources::FindControl(resources::controlpanel::kLayout, resources::controlpanel::kMyChannels);
    // Its top rows lie under the volume slider; its face is below them.
    b.Click({strip.left + hide->rect.left + 5, strip.top + hide->rect.bottom - 5});
    EXPECT_TRUE(b.Reg().controlPanelHidden);
    EXPECT_FALSE(b.OnScreen(b.Strip()));
    EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(strip.left, strip.top, bar.Width(), bar.Height()));
    EXPECT_EQ(b.screen.Surface(b.BottomBar())->rect.top, strip.top);
    EXPECT_NE(b.ScreenPixel({strip.left + 5, strip.top + 5}), kPanelBackColour);

    // Hiding twice changes nothing.
    b.Key(ui::Key::F3);
    EXPECT_EQ(b.BottomBar().WindowRect().top, strip.top);

    b.screen.MouseMove({strip.left + 300, strip.top + 10});
    b.program.Desktop().Pump();
    EXPECT_FALSE(b.Reg().controlPanelHidden);
    EXPECT_TRUE(b.OnScreen(b.Strip()));
    EXPECT_EQ(b.Strip().WindowRect(), strip);
    EXPECT_EQ(b.BottomBar().WindowRect(), bar);
}

TEST(Stack, TeardownLeavesNoWindowAndNoPointer)
{
    StackBench b;
    b.Start();
    EXPECT_GE(b.screen.SurfaceCount(), 4u);
    EXPECT_TRUE(b.program.Heartbeat().IsRunning());
    b.program.Teardown();
    EXPECT_EQ(b.screen.SurfaceCount(), 0u);
    EXPECT_FALSE(b.program.Heartbeat().IsRunning()) << "no beat for a stack that is gone";
    const skin::Registry& r = b.Reg();
    EXPECT_EQ(r.canvas, nullptr);
    EXPECT_EQ(r.titleBar, nullptr);
    EXPECT_EQ(r.bottomBar, nullptr);
    EXPECT_EQ(r.controlCanvas, nullptr);
    EXPECT_EQ(r.controlPanel, nullptr);
    EXPECT_EQ(r.stereoControlPanel, nullptr);
    EXPECT_EQ(r.videoScroller, nullptr);
    EXPECT_EQ(r.controlScroller, nullptr);
    EXPECT_EQ(r.playbackScreen, nullptr);
    EXPECT_EQ(r.stereoNation, nullptr);
    EXPECT_FALSE(r.hooks.exitWithConfirmation);
    EXPECT_TRUE(r.packIndex.entries.empty());
}
