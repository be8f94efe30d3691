/*
 * Runs the real engine through PlayerFixture in three checks. Creation must fail with a reason
 * that names a bad option. Volume and mute are measured on the sound the engine writes to a WAV
 * file through its pcm output. Two players fed generated sources must play, count packets and stop
 * independently. Waits go through RunUntil and the fixture's queue.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PlayerFixture.h"
#include "SineWav.h"

using namespace std::chrono_literals;

namespace {

// Largest absolute sample of the 16-bit data chunk of a WAV file; -1 when the
// file has no readable data chunk.
int PeakOfWav(const std::string& path)
{
    // The whole file is read; a missing file leaves bytes empty, and the loop then returns -1.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Chunks start after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size; at + 8
    // <= size keeps both inside the file.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // A data chunk whose size runs past the file is clamped to what was written.
            const std::size_t end = std::min(bytes.size(), at + 8 + size);
            int peak = 0;
            for (std::size_t i = at + 8; i + 2 <= end; i += 2) {
                std::int16_t s;
                std::memcpy(&s, bytes.data() + i, 2);
                peak = std::max(peak, std::abs(static_cast<int>(s)));
            }
            // An empty data chunk gives -1, so a silent file (peak 0) and an empty one stay
            // distinct.
            return end > at + 8 ? peak : -1;
        }
        // Odd-sized chunks are followed by one pad byte, as RIFF requires.
        at += 8 + size + (size & 1);
    }
    return -1;
}

} // namespace

class Engine : public PlayerFixture {};

TEST_F(Engine, StartFailureIsReportedWithAReason)
{
    struct Case {
        MediaPlayer::Options options;
        const char* mention;
    };
    // Each bad engine option must fail creation and be named in the error.
    const Case cases[] = {
        {{"null", 10.0, {{"no-such-engine-option", "1"}}}, "no-such-engine-option"},
        {{"null", 10.0, {{"volume", "loud"}}}, "volume=loud"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto player = MediaPlayer::Create(m_queue.Poster(), c.options, error);
        EXPECT_FALSE(player);
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }
    std::string error;
    // A null poster must also fail, with a non-empty error.
    EXPECT_FALSE(MediaPlayer::Create(nullptr, {}, error));
    EXPECT_FALSE(error.empty());
}

// The volume and mute reach the sound itself: the engine's sound output is
// written to a file and measured.
TEST_F(Engine, VolumeAndMuteChangeTheSound)
{
    const std::string tone = WriteFile("tone.wav", SineWav(0.5, 44100, 1, 440, 0.8));
    // Each call plays the half-second tone to the end into its own output file and returns the
    // file's peak, or -1 if no player could be made.
    auto peakWith = [&](int volume, bool mute, const char* name) {
        const std::string out = m_folder + "/" + name;
        auto player = MakePlayer({"pcm", 10.0, {{"ao-pcm-file", out}}});
        if (!player) return -1;
        EventLog log;
        log.Attach(*player);
        player->SetVolume(volume);
        player->SetMute(mute);
        EXPECT_EQ(player->Volume(), std::clamp(volume, 0, 100));
        EXPECT_EQ(player->Muted(), mute);
        EXPECT_TRUE(player->SetUrl(tone));
        EXPECT_TRUE(RunUntil([&] { return log.Saw(PlayState::Stopped); })) << log.Describe();
        player.reset();
        return PeakOfWav(out);
    };
    const int full = peakWith(100, false, "full.wav");
    const int over = peakWith(250, false, "over.wav");
    const int low = peakWith(40, false, "low.wav");
    const int muted = peakWith(100, true, "muted.wav");
    EXPECT_GT(full, 20000);
    // A volume of 250 is clamped to 100, as checked above, so it must peak exactly like full.
    EXPECT_EQ(over, full) << "volume is capped at 100";
    EXPECT_GT(low, 0);
    EXPECT_LT(low, full / 2);
    // Muted output must be written but silent: peak 0, not -1.
    EXPECT_EQ(muted, 0);
}

// TV and radio play at once, each with its own events and counter; closing
// one leaves the other playing.
TEST_F(Engine, TwoPlayersPlayIndependently)
{
    auto tv = MakePlayer();
    auto radio = MakePlayer();
    ASSERT_TRUE(tv && radio);
    EventLog tvLog, radioLog;
    tvLog.Attach(*tv);
    radioLog.Attach(*radio);

    ASSERT_TRUE(tv->SetUrl("av://lavfi:testsrc2=size=320x180:rate=25"));
    ASSERT_TRUE(radio->SetUrl("av://lavfi:sine=frequency=440"));
    ASSERT_TRUE(RunUntil([&] { return tvLog.Saw(PlayState::Playing) && radioLog.Saw(PlayState::Playing); }))
        << tvLog.Describe() << " / " << radioLog.Describe();
    gfx::Bitmap picture(64, 36);
    ASSERT_TRUE(RunUntil([&] { return tv->Render(picture, picture.Bounds()); }));
    EXPECT_FALSE(radio->Render(picture, picture.Bounds())) << "sound alone brings no picture";

    tv->Close();
    ASSERT_TRUE(RunUntil([&] { return tvLog.Saw(PlayState::Stopped); }));
    // Lets the closed TV's remaining events run out before its count is taken.
    m_queue.RunFor(300ms);
    const auto tvPackets = tv->ReceivedPackets();
    const auto radioPackets = radio->ReceivedPackets();
    // The radio must gain more than ten packets while the TV's count stays where it was.
    ASSERT_TRUE(RunUntil([&] { return radio->ReceivedPackets() > radioPackets + 10; }));
    EXPECT_EQ(tv->ReceivedPackets(), tvPackets);
    EXPECT_FALSE(radioLog.Saw(PlayState::Stopped)) << radioLog.Describe();
    EXPECT_EQ(radio->State(), PlayState::Playing);
}
