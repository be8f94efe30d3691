#include "cd/CdControl.h"

#include <gtest/gtest.h>

#include "platform/shell/Files.h"
#include "support/CdImage.h"
#include "support/TempFolder.h"

namespace {

using cd::CdControl;

// What the control did to its window.
struct ViewLog {
    std::vector<bool> transportTips;
    std::vector<std::string> ejectTips;
    std::vector<std::string> storeTips;
    int albumsForgotten = 0;
    std::vector<int> sliderPositions;

    CdControl::View View()
    {
        return {.transportTooltips = [this](bool noDisc) { transportTips.push_back(noDisc); },
                .ejectTooltip = [this](std::string_view t) { ejectTips.emplace_back(t); },
                .storeSearchTooltip = [this](std::string_view t) { storeTips.emplace_back(t); },
                .forgetAlbum = [this] { ++albumsForgotten; },
                .volumeSlider = [this](int p) { sliderPositions.push_back(p); },
                .trackListChanged = [] {},
                .muteBox = [](bool) {}};
    }
};

struct Rig {
    explicit Rig(std::vector<int> tracks, bool withDisc = true)
        : cue(withDisc ? support::WriteCdImage(folder.Path(), "disc", tracks) : folder.Path("absent.cue")),
          device({.device = cue, .audioOutput = "null"}),
          control(device, log.View(),
                  {.volumeFile = folder.Path("cdvolume.dat"),
                   .debugNote = [this](const std::string& note) { notes.push_back(note); }})
    {
    }
    support::TempFolder folder{"vantoro-cdcontrol"};
    std::string cue;
    cdaudio::CdAudioDevice device;
    ViewLog log;
    std::vector<std::string> notes;
    CdControl control;
};

TEST(CdControl, NoDiscAtStart)
{
    Rig rig({}, false);
    EXPECT_EQ(rig.control.StartUp(), 0u);
    EXPECT_TRUE(rig.control.NoDisc());
    EXPECT_EQ(rig.control.TrackList(), std::vector<std::string>{"Please Insert Music CD"});
    EXPECT_EQ(rig.control.SelectedEntry(), 0);
    EXPECT_EQ(rig.log.transportTips, std::vector<bool>{true});
    EXPECT_EQ(rig.log.ejectTips, std::vector<std::string>{"Open CD door"});
    EXPECT_EQ(rig.notes, std::vector<std::string>{"No media in CDRom drive\n"});
    // Every transport operation only sets the insert-disc tooltips again.
    using Op = void (CdControl::*)();
    for (Op op : {&CdControl::Play, &CdControl::PauseToggle, &CdControl::Stop, &CdControl::Next,
                  &CdControl::Previous, &CdControl::PlayFirst, &CdControl::PlayLast, &CdControl::ToggleMute,
                  &CdControl::ToggleRandom, &CdControl::ToggleRepeat}) {
        const std::size_t before = rig.log.transportTips.size();
        (rig.control.*op)();
        EXPECT_EQ(rig.log.transportTips.size(), before + 1);
        EXPECT_TRUE(rig.log.transportTips.back());
    }
    EXPECT_FALSE(rig.control.RandomMode());
    EXPECT_FALSE(rig.control.RepeatMode());
    EXPECT_FALSE(rig.control.Muted());
    rig.control.Tick();
    EXPECT_EQ(rig.control.ModeText(), "insert CD");
    EXPECT_EQ(rig.control.CurrentTrack(), 0);
    EXPECT_EQ(rig.control.LengthText(), "00:00:00");
    EXPECT_EQ(rig.control.PositionText(), "00:00:00:00");
}

TEST(CdControl, PlainTrackList)
{
    struct Case {
        std::vector<int> tracks;
        std::vector<std::string> list;
    };
    const Case cases[] = {
        {support::Seconds({2, 3, 1}),
         {"CD / 3 tracks", "Track 1 (00:02:00)", "Track 2 (00:03:00)", "Track 3 (00:00:74)"}},
        {support::Seconds({4}), {"CD / 1 track", "Track 1 (00:03:74)"}},
    };
    for (const Case& c : cases) {
        Rig rig(c.tracks);
        EXPECT_EQ(rig.control.StartUp(), 0u);
        EXPECT_FALSE(rig.control.NoDisc());
        EXPECT_EQ(rig.control.TrackList(), c.list);
        EXPECT_EQ(rig.control.SelectedEntry(), 0);
        EXPECT_EQ(rig.control.TrackCount(), static_cast<int>(c.tracks.size()));
        EXPECT_EQ(rig.log.albumsForgotten, 1);
        rig.control.Tick();
        EXPECT_EQ(rig.control.ModeText(), "stopped");
        EXPECT_EQ(rig.control.CurrentTrack(), 1);
        EXPECT_EQ(rig.control.SelectedEntry(), 1);
        EXPECT_EQ(rig.log.storeTips, std::vector<std::string>{"Click here to find artist's other CDs"});
    }
}

TEST(CdControl, TitlesFromTheLookupReplaceThePlainList)
{
    Rig rig(support::Seconds({2, 3}));
    std::vector<std::function<void(std::optional<cd::DiscTitles>)>> pending;
    std::vector<int> askedTracks;
    rig.control.SetTitleLookup([&](const cdaudio::TableOfContents& toc, auto reply) {
        askedTracks.push_back(toc.TrackCount());
        pending.push_back(std::move(reply));
    });
    ASSERT_EQ(rig.control.StartUp(), 0u);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(askedTracks, std::vector<int>{2});
    EXPECT_EQ(rig.control.TrackList().front(), "CD / 2 tracks");
    pending[0](cd::DiscTitles{"Album: Tide Lines Ambient [2024]", {"Low Water", "Spring Tide"}});
    EXPECT_EQ(rig.control.TrackList(),
              (std::vector<std::string>{"Album: Tide Lines Ambient [2024]", "Track 1: Low Water", "Track 2: Spring Tide"}));
    EXPECT_EQ(rig.control.SelectedEntry(), 0);

    // An unknown disc keeps the plain list; an answer for a disc taken out is dropped.
    rig.control.ToggleDoor();
    rig.control.Tick();
    rig.control.ToggleDoor();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(rig.control.TrackList().front(), "CD / 2 tracks");
    pending[1](std::nullopt);
    EXPECT_EQ(rig.control.TrackList().front(), "CD / 2 tracks");
    rig.control.ToggleDoor();
    rig.control.Tick();
    rig.control.ToggleDoor();
    ASSERT_EQ(pending.size(), 3u);
    pending[1](cd::DiscTitles{"Album: stale", {"x", "y"}});
    EXPECT_EQ(rig.control.TrackList().front(), "CD / 2 tracks");
    // More than 100 titles: the first 100.
    pending[2](cd::DiscTitles{"Album: long", std::vector<std::string>(130, "t")});
    EXPECT_EQ(rig.control.TrackList().size(), 101u);
}

TEST(CdControl, TrayOpenThenCloseRebuildsTheList)
{
    Rig rig(support::Seconds({2, 3}));
    int lookups = 0;
    std::function<void(std::optional<cd::DiscTitles>)> pending;
    rig.control.SetTitleLookup([&](const cdaudio::TableOfContents&, auto reply) {
        ++lookups;
        pending = std::move(reply);
    });
    ASSERT_EQ(rig.control.StartUp(), 0u);
    EXPECT_EQ(lookups, 1);
    const std::vector<std::string> noDisc{"Please Insert Music CD"};
    // The door opens before the lookup answers: the list offers no track of
    // the disc that went, the cover goes, and the late titles are dropped.
    const int forgotten = rig.log.albumsForgotten;
    rig.control.ToggleDoor();
    EXPECT_TRUE(rig.control.DoorOpen());
    EXPECT_EQ(rig.log.ejectTips.back(), "Close CD door");
    EXPECT_EQ(rig.control.TrackList(), noDisc);
    EXPECT_EQ(rig.control.SelectedEntry(), 0);
    EXPECT_GT(rig.log.albumsForgotten, forgotten);
    pending(cd::DiscTitles{"Album: gone", {"x", "y"}});
    EXPECT_EQ(rig.control.TrackList(), noDisc);
    rig.control.Tick();
    EXPECT_EQ(rig.control.ModeText(), "open");
    EXPECT_EQ(rig.control.TrackList(), noDisc);
    // The door closed from elsewhere: the next "stopped" rebuilds the list.
    std::string answer;
    ASSERT_EQ(rig.device.SendString("set cdaudio door closed", answer), 0u);
    rig.control.Tick();
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(rig.control.ModeText(), "stopped");
    rig.control.Tick();
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(rig.control.TrackList().size(), 3u);
    // Opened by the drive's own button: the next poll forgets the tracks.
    ASSERT_EQ(rig.device.SendString("set cdaudio door open", answer), 0u);
    rig.control.Tick();
    EXPECT_EQ(rig.control.TrackList(), noDisc);
    ASSERT_EQ(rig.device.SendString("set cdaudio door closed", answer), 0u);
    rig.control.Tick();
    EXPECT_EQ(lookups, 3);
    rig.control.Tick();
    // Through the eject button: open, then close with the disc in.
    rig.control.ToggleDoor();
    rig.control.ToggleDoor();
    EXPECT_FALSE(rig.control.DoorOpen());
    EXPECT_EQ(rig.log.ejectTips.back(), "Open CD door");
    EXPECT_EQ(lookups, 4);
    EXPECT_EQ(rig.control.TrackList().size(), 3u);
    EXPECT_EQ(rig.log.transportTips.back(), false);
}

TEST(CdControl, VolumeAndMute)
{
    Rig rig(support::Seconds({2}));
    rig.folder.Write("cdvolume.dat", "40000\n");
    ASSERT_EQ(rig.control.StartUp(), 0u);
    EXPECT_EQ(rig.control.VolumeSliderPosition(), 40);
    const auto level = [&] { return rig.control.Mixer().GetLevel(); };
    EXPECT_EQ(level(), 65535 * 40 / 100);
    // The whole travel of the slider reaches the line.
    rig.control.VolumeMoved(100);
    EXPECT_EQ(level(), 65535);
    rig.control.VolumeMoved(70);
    EXPECT_EQ(level(), 65535 * 70 / 100);
    rig.control.ToggleMute();
    EXPECT_TRUE(rig.control.Muted());
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(rig.log.sliderPositions.back(), 0);
    // Moving the slider while muted unmutes and applies the new volume.
    rig.control.VolumeMoved(30);
    EXPECT_FALSE(rig.control.Muted());
    EXPECT_EQ(level(), 65535 * 30 / 100);
    rig.control.SaveVolume();
    auto lines = shell::ReadTextLines(rig.folder.Path("cdvolume.dat"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, std::vector<std::string>{"30000"});
}

TEST(CdControl, StoredVolumeOutsideTheRange)
{
    struct Case {
        const char* file;
        int slider;
    };
    // Negative: the line's own level (full at first); too large: the top.
    const Case cases[] = {{"-1\n", 100}, {"999999999\n", 100}, {"abc\n", 0}, {"25000\n", 25}};
    for (const Case& c : cases) {
        Rig rig(support::Seconds({2}));
        rig.folder.Write("cdvolume.dat", c.file);
        ASSERT_EQ(rig.control.StartUp(), 0u);
        EXPECT_EQ(rig.control.VolumeSliderPosition(), c.slider) << c.file;
    }
}

} // namespace
