// The two-page scrollers: the slide between the TV and the audio side.
#include <gtest/gtest.h>

#include "StackBench.h"
#include "radio/Station.h"

using namespace apptest;

namespace {

// The status and the two offsets after every 10 ms tick until both rest.
struct Trace {
    std::vector<int> status;
    int videoEndTick = 0;
    int controlsEndTick = 0;
};

Trace Follow(StackBench& b, int maxTicks = 200)
{
    Trace t;
    for (int tick = 1; tick <= maxTicks; ++tick) {
        b.Tick(10);
        const int s = b.Reg().scrollStatus;
        if (t.status.empty() || t.status.back() != s) t.status.push_back(s);
        if (!t.videoEndTick && !b.Video().IsSliding()) t.videoEndTick = tick;
        if (!t.controlsEndTick && !b.Controls().IsSliding()) t.controlsEndTick = tick;
        if (s == -1) break;
    }
    return t;
}

} // namespace

TEST(Slide, APairTakes71And18TicksAndCountsTheStatusThrough)
{
    StackBench b;
    b.Start();
    EXPECT_EQ(b.Reg().scrollStatus, -1);
    // Started one after the other, as the stereo command does.
    ASSERT_TRUE(b.Video().MoveUP());
    EXPECT_EQ(b.Reg().scrollStatus, 0);
    ASSERT_TRUE(b.Controls().MoveDown());
    EXPECT_EQ(b.Reg().scrollStatus, 1);

    const Trace t = Follow(b);
    EXPECT_EQ(t.controlsEndTick, 18);  // 144 / 8
    EXPECT_EQ(t.videoEndTick, 71);     // 568 / 8
    EXPECT_EQ(t.status, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(b.Video().Offset(), 0);
    EXPECT_EQ(b.Video().RectInParent().top, 0);
    EXPECT_EQ(b.Controls().Offset(), 144);
    EXPECT_EQ(b.Controls().RectInParent().top, -144);
    EXPECT_FALSE(b.Video().HasTimer(tv::CWideScreen::kSlideTimer));
    EXPECT_FALSE(b.Controls().HasTimer(tv::CWideScreen::kSlideTimer));
}

TEST(Slide, MovesEightPixelsATickAndTheStereoPagesComeIntoSight)
{
    StackBench b;
    b.Start();
    b.Key(ui::Key::F4);
    EXPECT_TRUE(b.Reg().audioSide);
    EXPECT_EQ(b.Reg().scrollStatus, 1);
    b.Tick(10);
    EXPECT_EQ(b.Video().RectInParent().top, -568 + 8);
    EXPECT_EQ(b.Controls().RectInParent().top, -8);
    b.Tick(90);
    EXPECT_EQ(b.Video().RectInParent().top, -568 + 80);
    EXPECT_EQ(b.Controls().RectInParent().top, -80);
    Follow(b);

    ui::Desktop& d = b.program.Desktop();
    // Below the CD player, the radio window on the page.
    ui::Window* under = d.WindowFromPoint({128 + 512, 159 + 450});
    while (under && under != b.Reg().station) under = under->Parent();
    ASSERT_NE(b.Reg().station, nullptr);
    EXPECT_EQ(under, b.Reg().station);
    EXPECT_EQ(d.WindowFromPoint({128 + 300, 727 + 130}), &b.StereoPanel());
    EXPECT_EQ(b.ScreenPixel({128 + 300, 727 + 130}), kStereoPanelColour);
}

TEST(Slide, RequestsDuringASlideStartNothing)
{
    StackBench b;
    b.Start();
    b.Key(ui::Key::F4);
    b.Tick(50);
    // Either direction, on either scroller, and the keyboard's switch.
    EXPECT_FALSE(b.Video().MoveUP());
    EXPECT_FALSE(b.Video().MoveDown());
    EXPECT_FALSE(b.Controls().MoveDown());
    EXPECT_FALSE(b.Panel().SwitchToAudioSide());
    EXPECT_FALSE(b.StereoPanel().GoToTv());
    b.Key(ui::Key::F4);
    b.Key(ui::Key::F4);
    EXPECT_EQ(b.Reg().scrollStatus, 1);
    EXPECT_TRUE(b.Reg().audioSide);

    // The short slide has ended, the long one runs: still nothing starts.
    b.Tick(200);
    ASSERT_EQ(b.Reg().scrollStatus, 2);
    b.Key(ui::Key::F4);
    EXPECT_EQ(b.Reg().scrollStatus, 2);
    EXPECT_TRUE(b.Reg().audioSide);

    const Trace t = Follow(b);
    EXPECT_EQ(t.status.back(), -1);
    EXPECT_EQ(b.Video().Offset(), 0);
    EXPECT_EQ(b.Controls().Offset(), 144);

    // At rest, F4 on the audio side goes back to TV.
    b.Key(ui::Key::F4);
    EXPECT_FALSE(b.Reg().audioSide);
    Follow(b);
    EXPECT_EQ(b.Video().Offset(), 568);
    EXPECT_EQ(b.Video().RectInParent().top, -568);
    EXPECT_EQ(b.Controls().Offset(), 0);
}

TEST(Slide, TheStripButtonsSwitchSidesAndAQuickSecondPressStartsOnePairOnly)
{
    StackBench b;
    b.Start();
    const gfx::Point strip{128, 727};
    const auto* stereo = resources::FindControl(resources::controlpanel::kLayout, resources::controlpanel::kStereo);
    b.Click({strip.x + stereo->rect.left + 10, strip.y + stereo->rect.top + 10});
    EXPECT_TRUE(b.Reg().audioSide);
    Follow(b);
    ASSERT_EQ(b.Controls().Offset(), 144);

    // "Go to TV Screen" sits where the stereo button was; press it twice.
    const auto* tvButton =
        resources::FindControl(resources::stereocontrolpanel::kLayout, resources::stereocontrolpanel::kTv);
    const gfx::Point at{strip.x + tvButton->rect.left + 10, strip.y + tvButton->rect.top + 10};
    b.Click(at);
    EXPECT_FALSE(b.Reg().audioSide);
    EXPECT_EQ(b.Reg().scrollStatus, 1);
    b.Tick(20);
    b.Click(at); // now over the page sliding away; must not start another pair
    EXPECT_EQ(b.Reg().scrollStatus, 1);
    const Trace t = Follow(b);
    EXPECT_EQ(t.status, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(b.Video().Offset(), 568);
    EXPECT_EQ(b.Controls().Offset(), 0);
}

// A page height that is not a multiple of the step: the container lands on
// the page exactly, however far the last step overshot.
TEST(Slide, ALastStepThatOvershootsStillLandsOnThePage)
{
    StackBench b;
    b.Start();
    tv::CWideScreen& w = b.Controls();
    w.SetViewHeight(100);
    w.Move(0, 0, 1024, 200);
    ASSERT_TRUE(w.MoveDown());
    b.Tick(120);
    EXPECT_TRUE(w.IsSliding()); // 12 steps: 96
    b.Tick(10);
    EXPECT_FALSE(w.IsSliding()); // 13 steps: 104 >= 100
    EXPECT_EQ(w.Offset(), 100);
    EXPECT_EQ(w.RectInParent().top, -100);
    ASSERT_TRUE(w.MoveUP());
    b.Tick(130);
    EXPECT_EQ(w.Offset(), 0);
    EXPECT_EQ(w.RectInParent().top, 0);
}
