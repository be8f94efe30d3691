// The CD player on the stereo page of the whole program, with a disc image or
// none; nothing here plays (that is the integration tests' part).
#include <gtest/gtest.h>

#include <cstdlib>

#include "StackBench.h"
#include "cd/CDPlayer.h"
#include "platform/shell/Files.h"
#include "resources/CdPlayerLayout.h"
#include "resources/EqualizerLayout.h"
#include "support/CdImage.h"

using namespace apptest;

namespace {

// The drive the program is given, for one case.
class CdDevice {
public:
    explicit CdDevice(const std::string& path) { ::setenv("VANTORO_CD_DEVICE", path.c_str(), 1); }
    ~CdDevice() { ::unsetenv("VANTORO_CD_DEVICE"); }
};

void ToAudioSide(StackBench& b)
{
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_TRUE(b.Reg().audioSide);
}

std::string Tooltip(cd::CCDPlayer& player, int id) { return player.Button(id)->TooltipText(); }

} // namespace

TEST(CdPlayer, NoDiscAtStart)
{
    StackBench b;
    CdDevice device(b.folder.Path() + "/absent.cue");
    b.Start();
    cd::CCDPlayer* player = b.Reg().cdPlayer;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->RectInParent(),
              gfx::Rect::FromSize(0, resources::equalizer::kLayout.size.cy, 1024, resources::cdplayer::kLayout.size.cy));
    EXPECT_EQ(player->TrackList(), std::vector<std::string>{"Please Insert Music CD"});
    for (int id : {resources::cdplayer::kPlay, resources::cdplayer::kStop, resources::cdplayer::kPause,
                   resources::cdplayer::kLastTrack, resources::cdplayer::kFirstTrack,
                   resources::cdplayer::kPreviousTrack, resources::cdplayer::kNextTrack,
                   resources::cdplayer::kStoreSearch})
        EXPECT_EQ(Tooltip(*player, id), "Please Insert Music CD first") << id;
    b.Tick(100);
    EXPECT_EQ(player->Control().ModeText(), "insert CD");
    // The keys only repeat the tooltips.
    ToAudioSide(b);
    b.Key(ui::Key::P, true);
    b.Tick(100);
    EXPECT_EQ(player->Control().ModeText(), "insert CD");
}

TEST(CdPlayer, DiscImageListsItsTracksAndTheDoorKeyRebuildsThem)
{
    StackBench b;
    CdDevice device(support::WriteCdImage(b.folder.Path(), "disc", support::Seconds({2, 3})));
    b.Start();
    cd::CCDPlayer& player = *b.Reg().cdPlayer;
    EXPECT_EQ(player.TrackList(),
              (std::vector<std::string>{"CD / 2 tracks", "Track 1 (00:02:00)", "Track 2 (00:02:74)"}));
    EXPECT_EQ(Tooltip(player, resources::cdplayer::kPlay), "Play CD from the currently selected track");
    b.Tick(100);
    EXPECT_EQ(player.Control().ModeText(), "stopped");

    // Ctrl+E is the CD door, on the audio side only.
    b.Key(ui::Key::E, true);
    EXPECT_FALSE(player.Control().DoorOpen());
    ToAudioSide(b);
    b.Key(ui::Key::E, true);
    EXPECT_TRUE(player.Control().DoorOpen());
    EXPECT_EQ(Tooltip(player, resources::cdplayer::kEject), "Close CD door");
    b.Tick(100);
    EXPECT_EQ(player.Control().ModeText(), "open");
    b.Key(ui::Key::E, true);
    EXPECT_FALSE(player.Control().DoorOpen());
    EXPECT_EQ(player.TrackList().size(), 3u);
    b.Tick(100);
    EXPECT_EQ(player.Control().ModeText(), "stopped");
}

TEST(CdPlayer, CheckBoxesAndVolumeSlider)
{
    StackBench b;
    CdDevice device(support::WriteCdImage(b.folder.Path(), "disc", support::Seconds({2})));
    b.Start();
    ToAudioSide(b);
    cd::CCDPlayer& player = *b.Reg().cdPlayer;
    for (cd::CCdCheckBox* box : {&player.RepeatBox(), &player.RandomBox(), &player.MuteBox()}) {
        const gfx::Rect r = box->WindowRect();
        b.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        EXPECT_TRUE(box->IsChecked());
    }
    EXPECT_TRUE(player.Control().RepeatMode());
    EXPECT_TRUE(player.Control().RandomMode());
    EXPECT_TRUE(player.Control().Muted());
    EXPECT_EQ(player.Control().Mixer().GetLevel(), 0);
    EXPECT_EQ(player.Slider(resources::cdplayer::kVolumeSlider)->GetPos(), 0);
    // Moving the volume slider while muted unmutes and applies it; letting
    // it go writes the CD volume.
    skin::CCoolSlider& volume = *player.Slider(resources::cdplayer::kVolumeSlider);
    const gfx::Rect track = volume.WindowRect();
    b.Drag({track.left + 5, (track.top + track.bottom) / 2}, {track.right - 5, (track.top + track.bottom) / 2});
    EXPECT_FALSE(player.Control().Muted());
    EXPECT_FALSE(player.MuteBox().IsChecked());
    EXPECT_GT(player.Control().Mixer().GetLevel(), 0);
    auto lines = shell::ReadTextLines(b.folder.Path() + "/cdvolume.dat");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(0), std::to_string(volume.GetPos() * 1000));
}
