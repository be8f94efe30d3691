/*
 * Drives CdControl against a CD image played through a null audio output, ticking it as the window
 * would. The tests cover transport steps, the heading entry, repeat and the random pick. Rig owns
 * the whole set-up, so each test builds its disc from track lengths and reads positions both from
 * the control and straight from the device.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cd/CdControl.h"
#include "support/CdImage.h"
#include "support/TempFolder.h"

namespace {

using cd::CdControl;

struct Rig {
    // Members are built in declaration order: the folder, then the image written into it, then the
    // device opening that image, then the control on the device. Reordering the fields would take
    // a path from a folder not yet built.
    explicit Rig(std::vector<int> tracks, CdControl::Options options = {})
        : cue(support::WriteCdImage(folder.Path(), "disc", tracks)), device({.device = cue, .audioOutput = "null"}),
          control(device, {}, WithVolumeFile(std::move(options)))
    {
        // The test expects 0 from StartUp.
        EXPECT_EQ(control.StartUp(), 0u);
    }
    CdControl::Options WithVolumeFile(CdControl::Options options)
    {
        // Keeps the volume file inside the temporary folder.
        options.volumeFile = folder.Path("cdvolume.dat");
        return options;
    }
    // Polls as the window does until `done` holds, for at most 20 s.
    bool TickUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            control.Tick();
            // done is checked after every Tick, so a condition met by the first Tick returns
            // without sleeping.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string Position()
    {
        std::string answer;
        device.SendString("status cdaudio position", answer);
        return answer;
    }
    support::TempFolder folder{"vantoro-cdplaying"};
    std::string cue;
    cdaudio::CdAudioDevice device;
    CdControl control;
};

TEST(CdPlaying, TransportSteps)
{
    Rig rig(support::Seconds({4, 4, 4}));
    CdControl& c = rig.control;
    c.Play();
    EXPECT_EQ(c.ModeText(), "playing");
    EXPECT_EQ(c.SelectedEntry(), 1);
    // Positions are fixed-width text led by the track, so the string comparison means more than 20
    // frames into track 1.
    ASSERT_TRUE(rig.TickUntil([&] { return c.PositionText() > "01:00:00:20"; })) << c.PositionText();
    EXPECT_EQ(c.PositionText().substr(0, 3), "01:");
    EXPECT_EQ(c.LengthText(), "00:04:00");

    c.PauseToggle();
    EXPECT_EQ(c.ModeText(), "paused");
    c.Play(); // resumes
    EXPECT_EQ(c.ModeText(), "playing");
    EXPECT_FALSE(c.Paused());

    struct Step {
        const char* what;
        void (CdControl::*op)();
        int track;
    };
    // Next and Previous wrap around the three tracks. Each step must leave its track selected and
    // playing, and still current after a Tick.
    const Step steps[] = {
        {"next", &CdControl::Next, 2},       {"next", &CdControl::Next, 3},
        {"next on the last plays the first", &CdControl::Next, 1},
        {"previous on the first plays the last", &CdControl::Previous, 3},
        {"previous", &CdControl::Previous, 2}, {"first", &CdControl::PlayFirst, 1},
        {"last", &CdControl::PlayLast, 3},
    };
    for (const Step& s : steps) {
        (c.*s.op)();
        EXPECT_EQ(c.CurrentTrack(), s.track) << s.what;
        EXPECT_EQ(c.SelectedEntry(), s.track) << s.what;
        EXPECT_EQ(c.ModeText(), "playing") << s.what;
        c.Tick();
        EXPECT_EQ(c.CurrentTrack(), s.track) << s.what;
    }
    // Pause, then stop: play starts afresh rather than resuming nothing.
    c.PauseToggle();
    c.Stop();
    EXPECT_EQ(c.ModeText(), "stopped");
    EXPECT_EQ(c.PositionText(), "00:00:00:00");
    // After Stop the control shows all zeros, while the device reports track 1 at its start.
    EXPECT_EQ(rig.Position(), "01:00:00:00");
    c.Play();
    EXPECT_EQ(c.ModeText(), "playing");
}

TEST(CdPlaying, SelectingTheHeadingOnlyStops)
{
    Rig rig(support::Seconds({3, 3}));
    CdControl& c = rig.control;
    // Entry numbers follow track numbers, so entry 2 plays track 2 and entry 0, the heading, has
    // no track.
    c.PlaySelected(2);
    EXPECT_EQ(c.ModeText(), "playing");
    EXPECT_EQ(c.CurrentTrack(), 2);
    c.PlaySelected(0);
    EXPECT_EQ(c.ModeText(), "stopped");
    c.Tick();
    EXPECT_EQ(c.ModeText(), "stopped");
}

TEST(CdPlaying, RepeatRestartsOnlyAfterTheLastTrack)
{
    // Track 2 lasts one second, so the last track plays out well inside TickUntil's 20 s.
    Rig rig(support::Seconds({3, 1}));
    CdControl& c = rig.control;
    c.ToggleRepeat();
    // Stopped on track 1: nothing restarts.
    c.Tick();
    EXPECT_EQ(c.ModeText(), "stopped");
    // The last track plays out: the disc starts again at track 1.
    c.PlayLast();
    ASSERT_TRUE(rig.TickUntil([&] { return c.CurrentTrack() == 1 && c.ModeText() == "playing"; }))
        << c.ModeText() << " " << c.CurrentTrack();
    // Without repeat the end of the disc stays stopped.
    c.ToggleRepeat();
    c.PlayLast();
    ASSERT_TRUE(rig.TickUntil([&] { return c.ModeText() == "stopped"; }));
    c.Tick();
    EXPECT_EQ(c.ModeText(), "stopped");
}

TEST(CdPlaying, RandomTrackZeroBecomesOne)
{
    struct Case {
        int draw;
        int seconds;
        int track;
    };
    // Three tracks: 3 x 7 = 21 is 0 modulo 3, which plays track 1.
    const Case cases[] = {{3, 7, 1}, {5, 1, 2}, {0, 30, 1}};
    // 5 × 1 = 5 is 2 modulo 3, which gives track 2, and 0 × 30 = 0 gives track 1. Each case builds
    // a fresh Rig, so every pick starts from a stopped disc.
    for (const Case& k : cases) {
        Rig rig(support::Seconds({2, 2, 2}),
                {.draw = [&] { return k.draw; }, .localSeconds = [&] { return k.seconds; }});
        CdControl& c = rig.control;
        c.ToggleRandom();
        c.Play();
        EXPECT_EQ(c.CurrentTrack(), k.track) << k.draw << " x " << k.seconds;
        EXPECT_EQ(c.ModeText(), "playing");
        std::string answer;
        rig.device.SendString("status cdaudio current track", answer);
        EXPECT_EQ(answer, std::to_string(k.track));
    }
}

TEST(CdPlaying, RandomPlaysOneTrackThenPicksAnother)
{
    int draws = 0;
    // Each draw returns the next count and the seconds stay 1, so the picks are 1 and 2 modulo 3:
    // tracks 1, then 2. The second draw comes only when the one-second track 1 ends.
    Rig rig(support::Seconds({1, 1, 1}), {.draw = [&] { return ++draws; }, .localSeconds = [] { return 1; }});
    CdControl& c = rig.control;
    c.ToggleRandom();
    c.Play(); // track 1
    EXPECT_EQ(draws, 1);
    ASSERT_TRUE(rig.TickUntil([&] { return draws == 2; }));
    EXPECT_EQ(c.ModeText(), "playing");
    EXPECT_EQ(c.CurrentTrack(), 2);
}

} // namespace
