// The application's 300 ms heartbeat: what it watches and drives on each side.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Heartbeat.h"
#include "audio/AudioBench.h"
#include "audio/PacketWatch.h"
#include "platform/gfx/Painter.h"

using namespace audiotest;

namespace {

// The stereo page with a heartbeat beside it, as the application runs one:
// its targets log what it asks for and read a TV counter the test sets; the
// equalizer draws its frames for real, with bars that log themselves. A
// stream watch stands for a window of the audio side that follows its own
// stream (the radio's, once there is one).
struct TickBench : StereoBench {
    void Start()
    {
        StereoBench::Start();
        Equalizer().SetBarPainter([this](gfx::Painter&) { calls.push_back("spectrum"); });
        radioBeat = heartbeat.AddAudioSideBeat([this] { radio.Beat(); });
        heartbeat.Start();
    }
    void Tick(ui::Millis ms = app::Heartbeat::kPeriodMs) { clock.Advance(ms); }
    int Count(const std::string& what) const
    {
        int n = 0;
        for (const std::string& c : calls) n += c == what;
        return n;
    }

    std::optional<std::int64_t> tv;
    std::optional<std::int64_t> radioReading;
    std::vector<std::string> calls;
    int radioBeat = 0;
    audio::StreamWatch radio{audio::StreamWatch::Steps::OnDataAfterData,
                             {.packets =
                                  [this]() {
                                      calls.push_back("radio packets");
                                      return radioReading;
                                  },
                              .step = [this] { calls.push_back("status strip"); }}};
    app::Heartbeat heartbeat{desktop, registry,
                             {.tvPackets =
                                  [this]() {
                                      calls.push_back("tv packets");
                                      return tv;
                                  },
                              .stepTvStatus = [this] { calls.push_back("animate"); },
                              .checkAutoHide = [this](int seconds) { calls.push_back("auto-hide " + std::to_string(seconds)); },
                              .drawEqualizerFrame = [this] { Equalizer().DrawFrame(); }}};
};

} // namespace

TEST(Tick, RunsEvery300MsInTheWrittenOrder)
{
    TickBench b;
    b.Start();
    b.registry.smallTv = true;
    b.heartbeat.ChannelStarted();
    b.tv = 40;

    b.Tick(299);
    EXPECT_TRUE(b.calls.empty());
    b.Tick(1);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"tv packets", "animate", "animate", "auto-hide 3"}))
        << "new data and the connecting flag each step the strip, then the mini panel checks the pointer";

    b.calls.clear();
    b.Tick(300 * 4);
    EXPECT_EQ(b.Count("tv packets"), 4);
    EXPECT_EQ(b.Count("animate"), 4) << "the counter stood still: only the connecting flag steps the strip";

    // The stream settles: the strip rests too.
    b.heartbeat.StreamSettled();
    EXPECT_FALSE(b.heartbeat.TvConnecting());
    b.calls.clear();
    b.Tick(300 * 4);
    EXPECT_EQ(b.Count("animate"), 0);
}

// Each case feeds one reading per tick; the strip steps when data came in
// since the tick before. The counter only grows, so a count past 12000 that
// stops must stop the strip too, although what is stored for it is 0.
TEST(Tick, TheTvStatusStripStepsOnlyWhileDataArrives)
{
    struct Case {
        const char* name;
        std::vector<std::optional<std::int64_t>> readings;
        std::vector<int> steps;
        std::vector<std::int64_t> stored;
    };
    const std::optional<std::int64_t> none;
    const Case cases[] = {
        {"growing", {10, 20, 35}, {1, 1, 1}, {10, 20, 35}},
        {"stalled", {10, 10, 10}, {1, 0, 0}, {10, 10, 10}},
        {"no data yet", {0, 0}, {0, 0}, {0, 0}},
        {"past 12000, then stalled", {11990, 12000, 12010, 12010, 12010}, {1, 1, 1, 0, 0}, {11990, 12000, 0, 0, 0}},
        {"past 12000 and growing", {12010, 12500, 13000}, {1, 1, 1}, {0, 0, 0}},
        {"no player", {none, none}, {0, 0}, {0, 0}},
        {"a player made since counts from nothing", {500, 500, 20, 20, 45}, {1, 0, 1, 0, 1}, {500, 500, 20, 20, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickBench b;
        b.Start();
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            b.tv = c.readings[i];
            b.calls.clear();
            b.Tick();
            EXPECT_EQ(b.Count("animate"), c.steps[i]) << "tick " << i;
            EXPECT_EQ(b.heartbeat.TvPacketCount(), c.stored[i]) << "tick " << i;
        }
    }
}

TEST(Tick, AChannelStartCountsAfreshButFakesNoNewData)
{
    TickBench b;
    b.Start();
    b.tv = 300;
    b.Tick();
    b.heartbeat.ChannelStarted(); // the next channel starts; its stream sends nothing yet
    EXPECT_EQ(b.heartbeat.TvPacketCount(), 0);
    b.calls.clear();
    b.Tick();
    EXPECT_EQ(b.Count("animate"), 1) << "the connecting flag's step only: the reading brought nothing new";
    EXPECT_EQ(b.heartbeat.TvPacketCount(), 300);
    b.heartbeat.StreamSettled();
    b.calls.clear();
    b.Tick();
    EXPECT_EQ(b.Count("animate"), 0);
    b.tv = 301;
    b.Tick();
    EXPECT_EQ(b.Count("animate"), 1);
}

TEST(Tick, TheMiniPanelChecksThePointerOnlyWhileItIsUpInSmallTv)
{
    for (int state = 0; state < 8; ++state) {
        const bool smallTv = state & 1;
        const bool hidden = state & 2;
        const bool menuOpen = state & 4;
        SCOPED_TRACE("small TV " + std::to_string(smallTv) + ", panel hidden " + std::to_string(hidden) +
                     ", escape pass " + std::to_string(menuOpen));
        TickBench b;
        b.Start();
        b.registry.smallTv = smallTv;
        b.registry.miniPanelHidden = hidden;
        b.registry.escapePass = menuOpen;
        b.Tick(900);
        EXPECT_EQ(b.Count("auto-hide 3"), smallTv && !hidden && !menuOpen ? 3 : 0);
    }
}

// The radio's rules: its start draws the strip's step for its first data,
// and while it is being started (connecting) it steps on every tick.
TEST(Tick, OnTheAudioSideItDrawsTheFrameAndWatchesOnlyThatSidesStreams)
{
    TickBench b;
    b.Start();
    b.registry.audioSide = true;
    b.registry.smallTv = true;
    b.heartbeat.ChannelStarted();
    b.tv = 100;

    struct Step {
        std::int64_t radio;
        bool playing;
        bool stationStarts; // the count restarts
        int strips;
    };
    const Step steps[] = {
        {0, false, false, 0},
        {50, false, false, 0},  // grew, but from nothing: play drew that step
        {120, false, false, 1}, // grew from data
        {120, false, false, 0},
        {120, true, false, 1},  // playing: every tick
        {200, true, false, 2},  // and once more for new data
        {250, false, true, 0},  // a new station: its first data is no step of its own
        {260, false, false, 1},
        {13000, false, false, 1},
        {13000, false, false, 0}, // stored as 0 now, and the stream stopped
        {13100, false, false, 1}, // stored as 0, yet data came
    };
    int i = 0;
    for (const Step& s : steps) {
        b.radioReading = s.radio;
        b.radio.SetConnecting(s.playing);
        if (s.stationStarts) b.radio.Packets().Restart();
        b.calls.clear();
        b.Tick();
        EXPECT_EQ(b.Count("status strip"), s.strips) << "step " << i;
        EXPECT_EQ(b.calls.front(), "spectrum") << "the frame comes first";
        ++i;
    }
    EXPECT_EQ(b.radio.Packets().Stored(), 0);
    b.Tick(3000);
    EXPECT_EQ(b.Count("tv packets") + b.Count("animate") + b.Count("auto-hide 3"), 0);

    // A beat taken away runs no more.
    b.heartbeat.RemoveAudioSideBeat(b.radioBeat);
    b.calls.clear();
    b.Tick();
    EXPECT_EQ(b.calls, std::vector<std::string>{"spectrum"});
}

TEST(Tick, TheFrameShowsTheBackgroundWithTheBarsTheRadioPaints)
{
    TickBench b;
    const gfx::Colour bar = gfx::Rgb(250, 20, 200);
    int paints = 0;
    b.Start();
    b.Equalizer().SetBarPainter([&](gfx::Painter& p) {
        ++paints;
        p.FillSolid(300, 10, 24, 6, bar);
    });
    const gfx::Bitmap picture = EqualizerPicture();
    // Before the first tick on the audio side: the display without bars.
    EXPECT_EQ(b.ScreenPixel({305, 12}), picture.GetPixel(305, 12));
    b.Tick(900);
    EXPECT_EQ(paints, 0) << "no bars are painted on the TV side";

    b.registry.audioSide = true;
    b.Tick();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(b.ScreenPixel({305, 12}), bar);
    EXPECT_EQ(b.ScreenPixel({400, 30}), picture.GetPixel(400, 30));
    // Below the display the page is black: the CD player and radio have no strips yet.
    EXPECT_EQ(b.ScreenPixel({500, 300}), gfx::Rgb(0, 0, 0));

    // The next frame starts from the background again, not from the last one.
    b.Equalizer().SetBarPainter([](gfx::Painter&) {});
    b.Tick();
    EXPECT_EQ(b.ScreenPixel({305, 12}), picture.GetPixel(305, 12));
}

TEST(Tick, StopsWhenStoppedOrGone)
{
    TickBench b;
    b.Start();
    EXPECT_TRUE(b.heartbeat.IsRunning());
    b.tv = 1;
    b.Tick();
    ASSERT_EQ(b.Count("tv packets"), 1);
    b.heartbeat.Stop();
    EXPECT_FALSE(b.heartbeat.IsRunning());
    b.Tick(3000);
    EXPECT_EQ(b.Count("tv packets"), 1);

    // Started again, it beats again; destroyed, it leaves no timer behind.
    b.heartbeat.Start();
    b.heartbeat.Start();
    b.Tick();
    EXPECT_EQ(b.Count("tv packets"), 2) << "one heartbeat, however often it is started";
    int beats = 0;
    {
        app::Heartbeat other(b.desktop, b.registry, {.stepTvStatus = [&beats] { ++beats; }});
        other.ChannelStarted();
        other.Start();
        b.Tick();
        EXPECT_EQ(beats, 1);
    }
    b.Tick(3000);
    EXPECT_EQ(beats, 1);
}
