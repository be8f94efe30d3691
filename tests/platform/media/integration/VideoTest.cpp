#include <gtest/gtest.h>

#include <thread>

#include "PlayerFixture.h"
#include "platform/gfx/Bitmap.h"

using namespace std::chrono_literals;
using gfx::Bitmap;
using gfx::Rect;

namespace {

constexpr std::uint32_t kSentinel = 0xFF123456u;

bool AllPixels(const Bitmap& b, const Rect& r, const std::function<bool(std::uint32_t)>& test)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!test(b.Row(y)[x])) return false;
    return true;
}

bool AnyPixel(const Bitmap& b, const Rect& r, const std::function<bool(std::uint32_t)>& test)
{
    return !AllPixels(b, r, [&](std::uint32_t p) { return !test(p); });
}

bool IsBlack(std::uint32_t p) { return ((p >> 16) & 0xFF) < 0x10 && ((p >> 8) & 0xFF) < 0x10 && (p & 0xFF) < 0x10; }

// Close to pure blue, as the engine's colour conversion leaves it.
bool IsBlue(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) < 0x20 && ((p >> 8) & 0xFF) < 0x20 && (p & 0xFF) > 0xD0;
}

} // namespace

class Video : public PlayerFixture {
protected:
    // Renders whenever the player says a picture waits, until `done` holds.
    bool RenderUntil(MediaPlayer& player, Bitmap& target, const Rect& area, const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = 8s)
    {
        player.SetFrameHandler([&] { player.Render(target, area); });
        const bool ok = RunUntil(done, timeout);
        player.SetFrameHandler(nullptr);
        return ok;
    }
};

// Frames of a generated source land in the given area only, and move.
TEST_F(Video, FramesAreDrawnIntoTheAreaAndChange)
{
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    EventLog log;
    log.Attach(*player);
    ASSERT_TRUE(player->SetUrl("av://lavfi:testsrc2=size=320x180:rate=25"));
    ASSERT_TRUE(RunUntil([&] { return log.frames > 0 && log.Saw(PlayState::Playing); })) << log.Describe();
    EXPECT_TRUE(log.SawInOrder({PlayState::Transitioning, PlayState::Buffering, PlayState::Playing}))
        << log.Describe();
    EXPECT_EQ(log.buffering, (std::vector<bool>{true, false}));

    Bitmap target(400, 260);
    std::fill(target.Data(), target.Data() + 400 * 260, kSentinel);
    const Rect area = Rect::FromSize(40, 30, 320, 180);
    ASSERT_TRUE(RenderUntil(*player, target, area, [&] {
        return AllPixels(target, area, [](std::uint32_t p) { return p != kSentinel; }) &&
               !AllPixels(target, area, IsBlack);
    }));
    const Bitmap first = target;

    ASSERT_TRUE(RenderUntil(*player, target, area, [&] { return !(target == first); }));
    EXPECT_TRUE(AllPixels(target, area, [](std::uint32_t p) { return (p >> 24) == 0xFF; })) << "opaque pixels";
    // Not a pixel outside the area was touched, the row padding included.
    EXPECT_TRUE(AllPixels(target, Rect{0, 0, 400, 30}, [](std::uint32_t p) { return p == kSentinel; }));
    EXPECT_TRUE(AllPixels(target, Rect{0, 210, 400, 260}, [](std::uint32_t p) { return p == kSentinel; }));
    EXPECT_TRUE(AllPixels(target, Rect{0, 30, 40, 210}, [](std::uint32_t p) { return p == kSentinel; }));
    EXPECT_TRUE(AllPixels(target, Rect{360, 30, 400, 210}, [](std::uint32_t p) { return p == kSentinel; }));

    // An area hanging over the bitmap's edge is clipped, not overrun.
    Bitmap small(100, 100, gfx::Rgb(1, 2, 3));
    ASSERT_TRUE(RenderUntil(*player, small, Rect::FromSize(50, 50, 320, 180),
                            [&] { return AnyPixel(small, Rect{50, 50, 100, 100}, [](std::uint32_t p) { return !IsBlack(p); }); }));
    // A clipped row is no whole number of four-pixel groups; its last pixels are opaque too.
    EXPECT_TRUE(AllPixels(small, Rect{50, 50, 100, 100}, [](std::uint32_t p) { return (p >> 24) == 0xFF; }));
    EXPECT_EQ(small.GetPixel(49, 49), gfx::Rgb(1, 2, 3));
    EXPECT_EQ(small.GetPixel(99, 49), gfx::Rgb(1, 2, 3));
    EXPECT_EQ(small.GetPixel(49, 99), gfx::Rgb(1, 2, 3));
}

// The counter grows while a generated source plays and freezes once closed.
TEST_F(Video, CounterGrowsWhilePlayingAndStopsAfterClose)
{
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    EventLog log;
    log.Attach(*player);
    ASSERT_TRUE(player->SetUrl("av://lavfi:testsrc2=size=320x180:rate=25"));
    ASSERT_TRUE(RunUntil([&] { return player->ReceivedPackets() > 0; }));
    const auto early = player->ReceivedPackets();
    ASSERT_TRUE(RunUntil([&] { return player->ReceivedPackets() >= early + 20; })) << player->ReceivedPackets();

    player->Close();
    ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); })) << log.Describe();
    m_queue.RunFor(300ms);
    const auto closed = player->ReceivedPackets();
    m_queue.RunFor(1000ms);
    EXPECT_EQ(player->ReceivedPackets(), closed);

    // A new stream counts on from there: the counter never goes back.
    ASSERT_TRUE(player->SetUrl("av://lavfi:testsrc2=size=320x180:rate=25"));
    ASSERT_TRUE(RunUntil([&] { return player->ReceivedPackets() > closed + 10; })) << player->ReceivedPackets();
}

// A caller whose picture cannot be seen (its page out of sight, its window
// minimised) does not draw. The player takes the frames itself: the stream
// and the frame notices go on at the stream's pace, the engine drops next to
// none of them, and once shown again the very next Render draws the newest
// frame, not the one drawn before hiding.
TEST_F(Video, AHiddenPictureKeepsTheStreamMovingAndComesBackCurrent)
{
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    player->SetUiMode("none");
    player->SetStretchToFit(true);
    EXPECT_TRUE(player->PictureShown());
    ASSERT_TRUE(player->SetUrl("av://lavfi:testsrc2=size=320x180:rate=25"));
    Bitmap target(320, 180);
    const Rect area = target.Bounds();
    ASSERT_TRUE(RenderUntil(*player, target, area, [&] { return !AllPixels(target, area, IsBlack); }));
    const Bitmap lastSeen = target;

    player->SetPictureShown(false);
    int notices = 0;
    player->SetFrameHandler([&] { ++notices; });
    const std::int64_t packets = player->ReceivedPackets();
    const std::int64_t dropped = player->DroppedFrames();
    m_queue.RunFor(2000ms);
    EXPECT_EQ(player->State(), PlayState::Playing);
    EXPECT_GT(player->ReceivedPackets(), packets + 10) << "the stream went on";
    EXPECT_GT(notices, 10) << "frames went on arriving";
    const std::int64_t droppedHidden = player->DroppedFrames() - dropped;
    EXPECT_LE(4 * droppedHidden, notices) << droppedHidden << " of " << notices << " frames dropped";
    EXPECT_EQ(target, lastSeen) << "nothing was drawn";

    player->SetPictureShown(true);
    player->SetFrameHandler(nullptr);
    player->Render(target, area);
    EXPECT_NE(target, lastSeen) << "the first picture shown again is the newest";
    EXPECT_FALSE(AllPixels(target, area, IsBlack));
    const Bitmap shownAgain = target;
    ASSERT_TRUE(RenderUntil(*player, target, area, [&] { return target != shownAgain; })) << "and it moves on";
}

// Stretch to fit fills the area; without it a wide picture in a square area
// keeps its shape between black bars.
TEST_F(Video, StretchToFitFillsTheAreaOtherwiseBlackBars)
{
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    player->SetUiMode("none");
    ASSERT_TRUE(player->SetUrl("av://lavfi:color=c=blue:size=320x180:rate=25"));
    Bitmap target(240, 240);
    const Rect area = target.Bounds();
    const Rect topRows{0, 0, 240, 20};
    const Rect middle{0, 110, 240, 130};

    ASSERT_TRUE(RenderUntil(*player, target, area, [&] {
        return AllPixels(target, topRows, IsBlack) && AllPixels(target, middle, IsBlue);
    }));
    player->SetStretchToFit(true);
    ASSERT_TRUE(RenderUntil(*player, target, area, [&] { return AllPixels(target, area, IsBlue); }));
    player->SetStretchToFit(false);
    ASSERT_TRUE(RenderUntil(*player, target, area, [&] { return AllPixels(target, topRows, IsBlack); }));
}

// In "full" mode the transport bar comes up over the picture when the mouse
// moves over it and goes when the mouse leaves; "none" takes it away.
TEST_F(Video, FullModeShowsTheTransportBarUnderTheMouse)
{
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetUiMode(), "full");
    player->SetStretchToFit(true);
    ASSERT_TRUE(player->SetUrl("av://lavfi:color=c=blue:size=320x180:rate=25"));
    Bitmap target(480, 270);
    const Rect area = target.Bounds();
    const Rect bottom{0, 200, 480, 270};
    ASSERT_TRUE(RenderUntil(*player, target, area, [&] { return AllPixels(target, area, IsBlue); }));

    auto barShown = [&] { return AnyPixel(target, bottom, [](std::uint32_t p) { return !IsBlue(p); }); };
    auto barGone = [&] { return AllPixels(target, bottom, IsBlue); };
    player->MouseMove(240, 255);
    ASSERT_TRUE(RenderUntil(*player, target, area, barShown));
    player->MouseLeave();
    ASSERT_TRUE(RenderUntil(*player, target, area, barGone));

    player->MouseMove(240, 250);
    ASSERT_TRUE(RenderUntil(*player, target, area, barShown));
    EXPECT_TRUE(player->SetUiMode("none"));
    EXPECT_EQ(player->GetUiMode(), "none");
    ASSERT_TRUE(RenderUntil(*player, target, area, barGone));
    player->MouseMove(240, 255);
    player->MouseMove(250, 250);
    EXPECT_FALSE(RenderUntil(*player, target, area, barShown, 1500ms)) << "no bar in \"none\" mode";

    EXPECT_FALSE(player->SetUiMode("mini"));
    EXPECT_EQ(player->GetUiMode(), "none");
}

// Destroying a playing player with a frame notification and events still
// queued: the queued tasks run later and reach nobody.
TEST_F(Video, DestroyingAPlayingPlayerLeavesNoCallbacksBehind)
{
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    int calls = 0;
    player->SetPlayStateHandler([&](PlayState) { ++calls; });
    player->SetBufferingHandler([&](bool) { ++calls; });
    player->SetFrameHandler([&] { ++calls; });
    ASSERT_TRUE(player->SetUrl("av://lavfi:testsrc2=size=320x180:rate=25"));
    ASSERT_TRUE(RunUntil([&] { return player->State() == PlayState::Playing; }));
    player->Close();
    ASSERT_TRUE(player->SetUrl("av://lavfi:testsrc2=size=320x180:rate=25"));
    // Let work pile up without running it, then destroy.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (m_queue.Pending() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_GE(m_queue.Pending(), 2u);
    const int before = calls;
    player.reset();
    m_queue.RunFor(500ms);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(m_queue.Pending(), 0u);
}
