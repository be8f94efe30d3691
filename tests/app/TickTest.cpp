// The equalizer's 300 ms tick: what it watches and drives on each side.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AudioBench.h"
#include "platform/gfx/Painter.h"

using namespace audiotest;

namespace {

// Installs hooks that log what the tick asks for, and a TV counter the test sets.
struct TickLog {
    explicit TickLog(skin::Registry& r)
    {
        r.hooks.tvReceivedPackets = [this]() -> std::optional<std::int64_t> {
            calls.push_back("tv packets");
            return tv;
        };
        r.hooks.radioReceivedPackets = [this]() -> std::optional<std::int64_t> {
            calls.push_back("radio packets");
            return radio;
        };
        r.hooks.animateMediaStatus = [this] { calls.push_back("animate"); };
        r.hooks.checkAutoHide = [this](int seconds) { calls.push_back("auto-hide " + std::to_string(seconds)); };
        r.hooks.drawStatusStrip = [this] { calls.push_back("status strip"); };
        r.hooks.drawSpectrum = [this](gfx::Painter&) { calls.push_back("spectrum"); };
    }
    int Count(const std::string& what) const
    {
        int n = 0;
        for (const std::string& c : calls) n += c == what;
        return n;
    }

    std::optional<std::int64_t> tv;
    std::optional<std::int64_t> radio;
    std::vector<std::string> calls;
};

} // namespace

TEST(Tick, RunsEvery300MsInTheWrittenOrder)
{
    StereoBench b;
    TickLog log(b.registry);
    b.Start();
    b.registry.smallTv = true;
    b.registry.tvConnecting = true;
    log.tv = 40;

    b.Tick(299);
    EXPECT_TRUE(log.calls.empty());
    b.Tick(1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"tv packets", "animate", "animate", "auto-hide 3"}))
        << "new data and the connecting flag each step the strip, then the mini panel checks the pointer";

    log.calls.clear();
    b.Tick(300 * 4);
    EXPECT_EQ(log.Count("tv packets"), 4);
    EXPECT_EQ(log.Count("animate"), 4) << "the counter stood still: only the connecting flag steps the strip";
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
        StereoBench b;
        TickLog log(b.registry);
        b.Start();
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            log.tv = c.readings[i];
            log.calls.clear();
            b.Tick();
            EXPECT_EQ(log.Count("animate"), c.steps[i]) << "tick " << i;
            EXPECT_EQ(b.registry.tvPacketCount, c.stored[i]) << "tick " << i;
        }
    }
}

TEST(Tick, AChannelStartResettingTheStoredCountDoesNotFakeNewData)
{
    StereoBench b;
    TickLog log(b.registry);
    b.Start();
    log.tv = 300;
    b.Tick();
    b.registry.tvPacketCount = 0; // the next channel starts; its stream sends nothing yet
    log.calls.clear();
    b.Tick();
    EXPECT_EQ(log.Count("animate"), 0);
    EXPECT_EQ(b.registry.tvPacketCount, 300);
    log.tv = 301;
    b.Tick();
    EXPECT_EQ(log.Count("animate"), 1);
}

TEST(Tick, TheMiniPanelChecksThePointerOnlyWhileItIsUpInSmallTv)
{
    for (int state = 0; state < 8; ++state) {
        const bool smallTv = state & 1;
        const bool hidden = state & 2;
        const bool menuOpen = state & 4;
        SCOPED_TRACE("small TV " + std::to_string(smallTv) + ", panel hidden " + std::to_string(hidden) +
                     ", escape pass " + std::to_string(menuOpen));
        StereoBench b;
        TickLog log(b.registry);
        b.Start();
        b.registry.smallTv = smallTv;
        b.registry.miniPanelHidden = hidden;
        b.registry.escapePass = menuOpen;
        b.Tick(900);
        EXPECT_EQ(log.Count("auto-hide 3"), smallTv && !hidden && !menuOpen ? 3 : 0);
    }
}

TEST(Tick, OnTheAudioSideItDrawsTheFrameAndWatchesOnlyTheRadio)
{
    StereoBench b;
    TickLog log(b.registry);
    b.Start();
    b.registry.audioSide = true;
    b.registry.smallTv = true;
    b.registry.tvConnecting = true;
    log.tv = 100;

    struct Step {
        std::int64_t radio;
        bool playing;
        bool stationStarts; // the radio sets its stored count back to 0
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
        log.radio = s.radio;
        b.registry.radioPlaying = s.playing;
        if (s.stationStarts) b.registry.radioPacketCount = 0;
        log.calls.clear();
        b.Tick();
        EXPECT_EQ(log.Count("status strip"), s.strips) << "step " << i;
        EXPECT_EQ(log.calls.front(), "spectrum") << "the frame comes first";
        ++i;
    }
    EXPECT_EQ(b.registry.radioPacketCount, 0);
    b.Tick(3000);
    EXPECT_EQ(log.Count("tv packets") + log.Count("animate") + log.Count("auto-hide 3"), 0);
}

TEST(Tick, TheFrameShowsTheBackgroundWithTheBarsTheRadioPaints)
{
    StereoBench b;
    const gfx::Colour bar = gfx::Rgb(250, 20, 200);
    int paints = 0;
    b.registry.hooks.drawSpectrum = [&](gfx::Painter& p) {
        ++paints;
        p.FillSolid(300, 10, 24, 6, bar);
    };
    b.Start();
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
    b.registry.hooks.drawSpectrum = [](gfx::Painter&) {};
    b.Tick();
    EXPECT_EQ(b.ScreenPixel({305, 12}), picture.GetPixel(305, 12));
}

TEST(Tick, StopsWithTheDisplay)
{
    StereoBench b;
    TickLog log(b.registry);
    b.Start();
    log.tv = 1;
    b.Tick();
    ASSERT_EQ(log.Count("tv packets"), 1);
    b.page.Destroy();
    b.Tick(3000);
    EXPECT_EQ(log.Count("tv packets"), 1);
}
