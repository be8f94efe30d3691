#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "SineWav.h"
#include "support/LoopbackHttpServer.h"

using namespace std::chrono_literals;

using support::LoopbackHttpServer;

class Playback : public PlayerFixture {};

// A second of tone from a file and from a server: the player reports the
// states of a whole play, buffering in pairs, and data received.
TEST_F(Playback, ToneFromFileAndServerPlaysToTheEnd)
{
    LoopbackHttpServer server;
    const std::string wav = SineWav(1.0, 44100, 1, 440);
    server.Add("/tone.wav", LoopbackHttpServer::Answer(200, wav, "audio/wav"));
    const std::string sources[] = {WriteFile("tone.wav", wav), server.Url("/tone.wav")};

    for (const std::string& url : sources) {
        SCOPED_TRACE(url);
        auto player = MakePlayer();
        ASSERT_TRUE(player);
        EventLog log;
        log.Attach(*player);

        ASSERT_TRUE(player->SetUrl(url));
        ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); })) << log.Describe();
        EXPECT_TRUE(log.SawInOrder({PlayState::Transitioning, PlayState::Buffering, PlayState::Playing,
                                    PlayState::MediaEnded, PlayState::Stopped}))
            << log.Describe();
        EXPECT_FALSE(log.Saw(PlayState::Ready)) << log.Describe();
        ASSERT_FALSE(log.buffering.empty());
        EXPECT_TRUE(log.buffering.front());
        EXPECT_FALSE(log.buffering.back()) << log.Describe();
        // Well over half the second arrived as packets.
        EXPECT_GT(player->ReceivedPackets(), 12);
        EXPECT_EQ(player->State(), PlayState::Stopped);
    }
}

// The counter follows the data: it stands still while the server holds back
// the rest of the stream, and moves again when the data comes.
TEST_F(Playback, CounterStopsWhileTheServerStallsAndResumesWithTheData)
{
    LoopbackHttpServer server;
    // 48 kHz stereo: 192 000 bytes a second; the stall comes after ~2.3 s.
    LoopbackHttpServer::Reply stalling = LoopbackHttpServer::Answer(200, SineWav(5.0, 48000, 2, 440), "audio/wav");
    stalling.stallAfter = 450000;
    server.Add("/stall.wav", stalling);
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    EventLog log;
    log.Attach(*player);

    ASSERT_TRUE(player->SetUrl(server.Url("/stall.wav")));
    ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Playing); })) << log.Describe();
    ASSERT_TRUE(server.WaitStalled(5s));

    // Playback runs dry and the player buffers.
    log.Clear();
    ASSERT_TRUE(RunUntil([&] { return !log.buffering.empty() && log.buffering.back(); })) << log.Describe();
    EXPECT_EQ(player->State(), PlayState::Buffering);
    const auto beforeWait = player->ReceivedPackets();
    EXPECT_GT(beforeWait, 40) << "2.3 s of the stream arrived";
    m_queue.RunFor(1200ms);
    EXPECT_EQ(player->ReceivedPackets(), beforeWait) << "no data arrived while the server stalled";

    server.Release();
    ASSERT_TRUE(RunUntil([&] { return !log.buffering.back(); })) << log.Describe();
    ASSERT_TRUE(RunUntil([&] { return player->ReceivedPackets() > beforeWait + 25; }))
        << player->ReceivedPackets();
    EXPECT_EQ(player->State(), PlayState::Playing);
    player->Close();
    ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); })) << log.Describe();
}

// Addresses that cannot play: refused ones fail at once, the rest fail later;
// either way the player settles on Ready and never claims to play.
TEST_F(Playback, UnplayableAddressesEndInReady)
{
    LoopbackHttpServer server;
    std::string garbage(20000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u) >> 3);
    const std::string garbageFile = WriteFile("garbage.wav", garbage);

    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"fd://0", false},
        {"av://v4l2:/dev/video0", false},
        {"", false},
        {m_folder + "/missing.wav", true},
        {garbageFile, true},
        {server.Url("/missing.wav"), true},
        {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::RefusingPort()) + "/x.wav", true},
        {"av://lavfi:testsrc2=size=320x180:rate=zz", true},
    };
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EventLog log;
        log.Attach(*player);
        EXPECT_EQ(player->SetUrl(c.url), c.accepted);
        ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Ready); })) << log.Describe();
        EXPECT_FALSE(log.Saw(PlayState::Playing)) << log.Describe();
        EXPECT_EQ(player->State(), PlayState::Ready);
        EXPECT_EQ(player->ReceivedPackets(), 0);
    }
}

// A playlist opened as the stream plays the entry it names; the end of the
// playlist itself is no end of the media.
TEST_F(Playback, PlaylistFromTheServerPlaysItsEntry)
{
    LoopbackHttpServer server;
    server.Add("/tone.wav", LoopbackHttpServer::Answer(200, SineWav(0.6, 44100, 1, 440), "audio/wav"));
    server.Add("/radio.m3u", LoopbackHttpServer::Answer(200, "#EXTM3U\n#EXTINF:-1,Tone\n" + server.Url("/tone.wav") + "\n",
                                                     "audio/x-mpegurl"));
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    EventLog log;
    log.Attach(*player);

    ASSERT_TRUE(player->SetUrl(server.Url("/radio.m3u")));
    ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped) || log.Saw(PlayState::Ready); }))
        << log.Describe();
    EXPECT_TRUE(log.SawInOrder({PlayState::Transitioning, PlayState::Playing, PlayState::MediaEnded,
                                PlayState::Stopped}))
        << log.Describe();
    EXPECT_EQ(std::count(log.states.begin(), log.states.end(), PlayState::Stopped), 1) << log.Describe();
    EXPECT_FALSE(log.Saw(PlayState::Ready)) << log.Describe();
    EXPECT_EQ(server.Requests(), 2);
}

// Closing and starting at once, as a channel change does: nothing of the old
// stream reaches the caller after the new address is set.
TEST_F(Playback, ChannelChangeDeliversOnlyTheNewStreamsEvents)
{
    auto player = MakePlayer();
    ASSERT_TRUE(player);
    EventLog log;
    log.Attach(*player);
    ASSERT_TRUE(player->SetUrl("av://lavfi:sine=frequency=440"));
    ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Playing); })) << log.Describe();

    log.Clear();
    player->Close();
    ASSERT_TRUE(player->SetUrl("av://lavfi:sine=frequency=660"));
    ASSERT_TRUE(player->SetUrl("av://lavfi:sine=frequency=880"));
    ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Playing); })) << log.Describe();
    m_queue.RunFor(300ms);
    EXPECT_FALSE(log.Saw(PlayState::Stopped)) << log.Describe();
    EXPECT_FALSE(log.Saw(PlayState::Ready)) << log.Describe();
    EXPECT_FALSE(log.Saw(PlayState::MediaEnded)) << log.Describe();
    EXPECT_EQ(std::count(log.states.begin(), log.states.end(), PlayState::Transitioning), 1) << log.Describe();
    EXPECT_EQ(player->State(), PlayState::Playing);

    // A plain close of a playing stream does report it.
    log.Clear();
    player->Close();
    ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); })) << log.Describe();
    m_queue.RunFor(300ms);
    EXPECT_EQ(log.states, std::vector<PlayState>{PlayState::Stopped}) << log.Describe();
}
