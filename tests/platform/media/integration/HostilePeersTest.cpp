// The real engine against every hostile peer: the player tells its caller
// how the stream ended, lets go of the peer, and plays the next good stream.
#include <gtest/gtest.h>

#include <map>

#include "PlayerFixture.h"
#include "SineWav.h"
#include "support/HostilePeers.h"

using namespace std::chrono_literals;
using support::PeerKind;

namespace {

// How a peer's stream ends for the player.
enum class End {
    Ready,    // it never plays: the player reports ready
    Stopped,  // it plays what came, then ends: media ended, then stopped
    Opening,  // it is still opening when the caller gives up and closes it
};

} // namespace

class HostilePeers : public PlayerFixture {
protected:
    // Three seconds of tone: 75 packets when all of it arrives.
    const std::string m_tone = SineWav(3.0, 44100, 1, 440);
    // Its RIFF and format chunks are the header that HeaderThenGarbage keeps.
    const support::PeerContent m_content{"audio/wav", m_tone, 36, WriteFile("local.wav", m_tone)};
    static constexpr std::int64_t kWholeTone = 75;
};

TEST_F(HostilePeers, ThePlayerReportsHowEachEndsAndPlaysTheNextStream)
{
    const std::map<PeerKind, End> ends = {
        {PeerKind::Refused, End::Ready},
        {PeerKind::Silent, End::Ready},
        {PeerKind::OneBytePerSecond, End::Opening},
        {PeerKind::EndlessBody, End::Ready},
        {PeerKind::HugeBody, End::Ready},
        {PeerKind::Garbage, End::Ready},
        {PeerKind::RedirectLoop, End::Ready},
        {PeerKind::RedirectToFile, End::Ready}, // the file behind it would play
        {PeerKind::SelfSignedHttps, End::Ready},
        {PeerKind::StopsMidway, End::Stopped},  // the network time-out ends the wait
        {PeerKind::HangsUpMidway, End::Stopped},
        {PeerKind::HeaderThenGarbage, End::Ready},
    };
    // The program's player waits 10 s for a silent network; the engine's
    // behaviour is the same at 2.
    MediaPlayer::Options options;
    options.networkTimeoutSeconds = 2.0;
    // One player for every peer, as the program has one for every channel.
    auto player = MakePlayer(options);
    ASSERT_TRUE(player);

    for (const support::HostilePeer& p : support::HostilePeers()) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(ends.count(p.kind), 1u);
        const End end = ends.at(p.kind);
        support::RunningPeer peer(p.kind, m_content);
        EventLog log;
        log.Attach(*player);
        const std::int64_t packetsBefore = player->ReceivedPackets();

        ASSERT_TRUE(player->SetUrl(peer.Url("/tone.wav")));
        switch (end) {
        case End::Ready:
            ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Ready); }, 15s)) << log.Describe();
            EXPECT_FALSE(log.Saw(PlayState::Playing)) << log.Describe();
            EXPECT_EQ(player->State(), PlayState::Ready);
            EXPECT_EQ(player->ReceivedPackets(), packetsBefore);
            break;
        case End::Stopped:
            ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); }, 15s)) << log.Describe();
            EXPECT_TRUE(log.SawInOrder({PlayState::Playing, PlayState::MediaEnded, PlayState::Stopped}))
                << log.Describe();
            EXPECT_FALSE(log.Saw(PlayState::Ready)) << log.Describe();
            // Half the tone came, and no more.
            EXPECT_GT(player->ReceivedPackets() - packetsBefore, kWholeTone / 4) << log.Describe();
            EXPECT_LT(player->ReceivedPackets() - packetsBefore, kWholeTone * 3 / 4) << log.Describe();
            break;
        case End::Opening:
            // Longer than the network time-out: the dribble keeps it from
            // firing, and nothing may claim to play.
            m_queue.RunFor(3s);
            EXPECT_EQ(log.states, std::vector<PlayState>{PlayState::Transitioning}) << log.Describe();
            EXPECT_EQ(player->ReceivedPackets(), packetsBefore);
            log.Clear();
            player->Close();
            ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); }, 2s)) << log.Describe();
            break;
        }
        // Buffering comes in pairs: whatever started, ended.
        if (!log.buffering.empty()) {
            EXPECT_FALSE(log.buffering.back()) << log.Describe();
        }
        // The engine has let go of the peer.
        if (support::LoopbackHttpServer* server = peer.Server()) {
            EXPECT_TRUE(RunUntil([&] { return server->OpenConnections() == 0; }, 5s))
                << server->OpenConnections() << " connections still open";
        }

        // And the next channel plays.
        log.Clear();
        ASSERT_TRUE(player->SetUrl("av://lavfi:sine=frequency=440"));
        ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Playing); })) << log.Describe();
        log.Clear();
        player->Close();
        ASSERT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); })) << log.Describe();
    }
}

// The refusal of the self-signed stream is the certificate check's: with the
// certificate trusted, the same server plays.
TEST_F(HostilePeers, AStreamOverTlsPlaysOnlyWithATrustedCertificate)
{
    support::RunningPeer peer(PeerKind::SelfSignedHttps, m_content);
    const std::string authority = WriteFile("authority.pem", peer.Server()->CertificatePem());
    MediaPlayer::Options trusting;
    trusting.engineOptions = {{"tls-ca-file", authority}};

    struct Case {
        const char* what;
        MediaPlayer::Options options;
        PlayState end;
    };
    const Case cases[] = {
        {"the system's authorities", {}, PlayState::Ready},
        {"its own certificate as the authority", trusting, PlayState::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto player = MakePlayer(c.options);
        ASSERT_TRUE(player);
        EventLog log;
        log.Attach(*player);
        ASSERT_TRUE(player->SetUrl(peer.Url("/tone.wav")));
        ASSERT_TRUE(RunUntil([&] { return log.Saw(c.end); }, 15s)) << log.Describe();
        EXPECT_EQ(log.Saw(PlayState::Playing), c.end == PlayState::Stopped) << log.Describe();
    }
    EXPECT_GE(peer.Server()->Handshakes(), 1);
}
