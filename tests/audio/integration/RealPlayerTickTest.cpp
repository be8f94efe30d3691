// The heartbeat watching a real TV player: libmpv playing a stream it makes
// itself, with silent audio.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/Heartbeat.h"
#include "audio/AudioBench.h"
#include "platform/media/MediaPlayer.h"

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

// Ticks in real time, so the engine has time to deliver data between ticks.
// Stops early once `done` holds; returns whether it did.
template <typename Done>
bool TickUntil(StereoBench& b, Done done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(100ms);
        b.clock.Advance(app::Heartbeat::kPeriodMs);
        if (done()) return true;
    }
    return false;
}

} // namespace

TEST(RealPlayerTick, TheStatusStripRunsWhilePacketsArriveAndStopsWithTheStream)
{
    StereoBench b;
    std::string error;
    media::MediaPlayer::Options options;
    options.audioOutput = "null";
    std::unique_ptr<media::MediaPlayer> player = media::MediaPlayer::Create(
        [&b](media::MediaPlayer::Task task) { b.desktop.Post(std::move(task)); }, options, error);
    ASSERT_TRUE(player) << error;

    int steps = 0;
    app::Heartbeat heartbeat(b.desktop, b.registry,
                             {.tvPackets = [&]() -> std::optional<std::int64_t> { return player->ReceivedPackets(); },
                              .stepTvStatus = [&] { ++steps; }});
    b.Start();
    heartbeat.Start();

    b.clock.Advance(900);
    EXPECT_EQ(steps, 0) << "nothing plays yet";

    ASSERT_TRUE(player->SetUrl("av://lavfi:testsrc2=size=160x90:rate=25"));
    EXPECT_TRUE(TickUntil(b, [&] { return steps >= 5; }, 10s)) << "steps " << steps << ", packets "
                                                                  << player->ReceivedPackets();

    player->Close();
    // Whatever was still on its way when the stream closed arrives within a tick or two.
    TickUntil(b, [] { return false; }, 600ms);
    const std::int64_t packets = player->ReceivedPackets();
    steps = 0;
    TickUntil(b, [] { return false; }, 2s);
    EXPECT_EQ(player->ReceivedPackets(), packets);
    EXPECT_EQ(steps, 0) << "the stream stopped, so must the strip";
    heartbeat.Stop();
    player.reset();
    b.desktop.Pump();
}
