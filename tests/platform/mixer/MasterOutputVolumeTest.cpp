/*
 * Checks MasterOutputVolume against MixerLine doubles: no mixer at all, lines lacking a usable
 * volume control, the level's accepted range, mute and selector switching, and change callbacks
 * shared by handles on one line. Each check reads either the handle's getters or the control
 * values the line recorded.
 */
#include "platform/mixer/MasterOutputVolume.h"

#include <gtest/gtest.h>

namespace {

using mixer::MasterOutputVolume;
using mixer::MixerLine;

// Records each (level, user) pair given to Remember; it is global because the callback is a plain
// function pointer.
std::vector<std::pair<std::int32_t, std::int32_t>> g_heard;

int Remember(std::int32_t level, std::int32_t user)
{
    g_heard.emplace_back(level, user);
    return 0;
}

TEST(MasterOutputVolume, WithoutMixerEveryQueryIsMinusOne)
{
    MasterOutputVolume volume(nullptr);
    EXPECT_FALSE(volume.IsOpened());
    EXPECT_FALSE(volume.IsUsable());
    EXPECT_EQ(volume.GetLevel(), -1);
    EXPECT_EQ(volume.GetMinimum(), -1);
    EXPECT_EQ(volume.GetMaximum(), -1);
    EXPECT_EQ(volume.GetSteps(), -1);
    // With no mixer the setters are harmless and the level stays -1.
    volume.SetLevel(100); // does nothing
    volume.Enable();
    volume.Disable();
    EXPECT_EQ(volume.GetLevel(), -1);
}

TEST(MasterOutputVolume, LineWithoutUsableVolumeControl)
{
    struct Case {
        const char* what;
        std::vector<MixerLine::Control> controls;
        // A disabled volume control still counts as a found line; a line with no volume control
        // does not.
        bool lineFound;
    };
    const Case cases[] = {
        {"no volume control", {{.id = 2, .type = MixerLine::ControlType::Mute, .maximum = 1, .uniform = true}}, false},
        {"disabled volume control",
         {{.id = 1, .type = MixerLine::ControlType::Volume, .maximum = 65535, .disabled = true},
          {.id = 2, .type = MixerLine::ControlType::Mute, .maximum = 1, .uniform = true}},
         true},
    };
    for (const Case& c : cases) {
        MixerLine line(7, 2, c.controls);
        MasterOutputVolume volume(&line);
        EXPECT_TRUE(volume.IsOpened()) << c.what;
        EXPECT_EQ(volume.LineFound(), c.lineFound) << c.what;
        EXPECT_FALSE(volume.IsUsable()) << c.what;
        EXPECT_EQ(volume.GetLevel(), -1) << c.what;
        volume.SetLevel(10);
        EXPECT_EQ(volume.GetLevel(), -1) << c.what;
        // Switching works on a found line even without a usable volume.
        volume.Disable();
        // Disable mutes the line only when the line was found.
        EXPECT_EQ(line.OutputSilenced(), c.lineFound) << c.what;
    }
}

TEST(MasterOutputVolume, LevelStaysInItsRange)
{
    MixerLine line = MixerLine::CdAudio();
    MasterOutputVolume volume(&line);
    ASSERT_TRUE(volume.IsUsable());
    EXPECT_EQ(volume.GetMinimum(), 0);
    EXPECT_EQ(volume.GetMaximum(), 65535);
    struct Step {
        std::int32_t set;
        std::int32_t expected;
    };
    // 65536 and -1 leave the level at 25000, so out-of-range values are ignored; 100000 likewise
    // leaves 65535.
    const Step steps[] = {{25000, 25000}, {65536, 25000}, {-1, 25000}, {0, 0}, {65535, 65535}, {100000, 65535}};
    for (const Step& s : steps) {
        volume.SetLevel(s.set);
        EXPECT_EQ(volume.GetLevel(), s.expected) << s.set;
    }
    // Every channel got the level.
    for (std::int32_t v : line.Find(MixerLine::ControlType::Volume)->values) EXPECT_EQ(v, 65535);
    volume.SetLevel(32768);
    // 32768 / 65535 is about 0.50001, within 0.001 of 0.5.
    EXPECT_NEAR(line.OutputShare(), 0.5, 0.001);
}

TEST(MasterOutputVolume, SwitchingSetsMuteAndSelector)
{
    MixerLine line = MixerLine::CdAudio();
    MasterOutputVolume volume(&line);
    const auto value = [&](MixerLine::ControlType type) { return line.Find(type)->values.at(0); };
    volume.Disable();
    EXPECT_EQ(value(MixerLine::ControlType::Mute), 1);
    EXPECT_EQ(value(MixerLine::ControlType::Mux), 0);
    EXPECT_TRUE(line.OutputSilenced());
    volume.Enable();
    EXPECT_EQ(value(MixerLine::ControlType::Mute), 0);
    EXPECT_EQ(value(MixerLine::ControlType::Mux), 1);
    EXPECT_FALSE(line.OutputSilenced());
    // A selector with several items gets every entry.
    MixerLine wide(3, 2,
                   {{.id = 1, .type = MixerLine::ControlType::Volume, .maximum = 100},
                    {.id = 4, .type = MixerLine::ControlType::Mux, .maximum = 1, .items = 3}});
    MasterOutputVolume other(&wide);
    other.Enable();
    // Three items on two channels make six entries, all set to 1.
    EXPECT_EQ(wide.Find(MixerLine::ControlType::Mux)->values, std::vector<std::int32_t>(6, 1));
    other.Disable();
    EXPECT_EQ(wide.Find(MixerLine::ControlType::Mux)->values, std::vector<std::int32_t>(6, 0));
}

TEST(MasterOutputVolume, ChangesAreToldToEveryHandle)
{
    g_heard.clear();
    MixerLine line = MixerLine::CdAudio();
    MasterOutputVolume mine(&line);
    // Two handles on one line: a change made through either reaches the callback registered on the
    // other.
    MasterOutputVolume elsewhere(&line);
    mine.SetChangeCallback(&Remember, 42);
    elsewhere.SetLevel(1234);
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0], std::make_pair(1234, 42));
    // No change, no news; the mute control is not the volume.
    elsewhere.SetLevel(1234);
    elsewhere.Disable();
    EXPECT_EQ(g_heard.size(), 1u);
    mine.SetLevel(5);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[1].first, 5);
    // Without a callback nothing is called; a gone handle hears nothing.
    mine.SetChangeCallback(nullptr, 0);
    elsewhere.SetLevel(6);
    EXPECT_EQ(g_heard.size(), 2u);
    {
        // This handle registers and is destroyed at once, so the later change to 8 reaches nobody.
        MasterOutputVolume brief(&line);
        brief.SetChangeCallback(&Remember, 7);
    }
    elsewhere.SetLevel(8);
    EXPECT_EQ(g_heard.size(), 2u);
}

} // namespace
