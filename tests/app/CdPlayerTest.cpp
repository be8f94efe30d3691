// The CD player on the stereo page of the whole program, with a disc image or
// none; nothing here plays (that is the integration tests' part).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "StackBench.h"
#include "cd/CDPlayer.h"
#include "cd/DiscId.h"
#include "cd/DiscLookup.h"
#include "cd/StubCddbServer.h"
#include "controls/MenuWindow.h"
#include "controls/OwnMenu.h"
#include "platform/gfx/Picture.h"
#include "platform/shell/Files.h"
#include "resources/CdPlayerLayout.h"
#include "resources/EqualizerLayout.h"
#include "support/CdImage.h"
#include "support/LoopbackHttpServer.h"

using namespace apptest;

namespace {

// The drive the program is given, for one case, and the disc services it
// asks: by default a CDDB port on 127.0.0.1 where nobody listens, so a disc
// keeps its plain track list and no lookup leaves the machine.
class CdDevice {
public:
    explicit CdDevice(const std::string& path, int cddbPort = 9, const std::string& albumBase = "http://127.0.0.1:9/")
    {
        ::setenv("VANTORO_CD_DEVICE", path.c_str(), 1);
        ::setenv("VANTORO_CDDB_HOST", "127.0.0.1", 1);
        ::setenv("VANTORO_CDDB_PORT", std::to_string(cddbPort).c_str(), 1);
        ::setenv("VANTORO_MUSICBRAINZ_BASE", (albumBase + "mb/").c_str(), 1);
        ::setenv("VANTORO_COVERART_BASE", (albumBase + "ca/").c_str(), 1);
    }
    ~CdDevice()
    {
        for (const char* name : {"VANTORO_CD_DEVICE", "VANTORO_CDDB_HOST", "VANTORO_CDDB_PORT",
                                 "VANTORO_MUSICBRAINZ_BASE", "VANTORO_COVERART_BASE"})
            ::unsetenv(name);
    }
};

// Runs the program's loop until `done` holds (the lookups answer from
// threads of their own) or five seconds pass.
bool PumpUntil(StackBench& b, const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b.program.Desktop().Pump();
    }
    return done();
}

void ToAudioSide(StackBench& b)
{
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_TRUE(b.Reg().audioSide);
}

// The stack's pack with the CD player's button pictures, which give the
// buttons their sizes.
void WriteCdPack(StackBench& b)
{
    std::vector<skin::PackFile> files = StackPack();
    for (const resources::ControlLayout& c : resources::cdplayer::kControls)
        if (c.kind == resources::ControlKind::SkinButton && !c.picture.empty())
            files.push_back(Picture(c.picture, {c.rect.Width(), c.rect.Height()}, kButtonColour));
    std::string error;
    EXPECT_TRUE(skin::WritePack(b.folder.Path() + "/kwb.int", files, &error)) << error;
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
    for (skin::CCheckButton* box : {&player.RepeatBox(), &player.RandomBox(), &player.MuteBox()}) {
        const gfx::Rect r = box->WindowRect();
        b.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        EXPECT_TRUE(box->IsSelected());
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
    EXPECT_FALSE(player.MuteBox().IsSelected());
    EXPECT_GT(player.Control().Mixer().GetLevel(), 0);
    auto lines = shell::ReadTextLines(b.folder.Path() + "/cdvolume.dat");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(0), std::to_string(volume.GetPos() * 1000));
}

// The drive's table of contents and the one the disc ids take are the same
// places: the program area starts two seconds into the disc.
TEST(CdPlayer, DriveTableConvertsToDiscIdPlaces)
{
    cdaudio::TableOfContents drive;
    drive.trackStarts = {0, 18630, 89924};
    drive.audio = {true, true, true};
    drive.leadOut = 204627;
    const cd::TableOfContents toc = cd::DiscIdToc(drive);
    ASSERT_EQ(toc.TrackCount(), 3);
    EXPECT_EQ(toc.starts[0], (cd::TrackPosition{0, 2, 0}));
    EXPECT_EQ(toc.starts[1].Frames(), 18780);
    EXPECT_EQ(toc.starts[2].Frames(), 90074);
    EXPECT_EQ(toc.leadOut, (cd::TrackPosition{45, 30, 27}));
    EXPECT_EQ(cd::TotalSeconds(toc), 2728);
    EXPECT_EQ(cd::ComputeDiscId(cd::DiscIdToc(cdaudio::TableOfContents{})), std::nullopt);
}

// A disc image and a CDDB server on 127.0.0.1: the track menu lists the
// album line and the titles, and the cover the album lookup finds through
// the disc's MusicBrainz id shows beside the player with the store search.
TEST(CdPlayer, TitlesAndCoverOfADiscComeFromTheServers)
{
    cdtest::StubCddbServer cddb(cdtest::StubCddbServer::AnyDisc(
        "DTITLE=The Band / The Album\r\nDYEAR=1999\r\nDGENRE=Rock\r\nTTITLE0=Opening\r\nTTITLE1=Closing\r\n"));
    const gfx::Colour coverColour = gfx::Rgb(12, 200, 34);
    const std::string release = "11111111-2222-3333-4444-555555555555";
    const auto png = gfx::EncodePng(gfx::Bitmap(40, 40, coverColour));
    std::string discId;
    support::LoopbackHttpServer services([&](const std::string& path) {
        if (path == "/mb/ws/2/discid/" + discId + "?cdstubs=no")
            return support::LoopbackHttpServer::Answer(200,
                                                       "<metadata><disc><release-list count=\"1\"><release id=\"" +
                                                           release + "\"/></release-list></disc></metadata>",
                                                       "application/xml");
        if (path == "/ca/release/" + release + "/front-500")
            return support::LoopbackHttpServer::Answer(200, std::string(png.begin(), png.end()), "image/png");
        return support::LoopbackHttpServer::Answer(404, "none");
    });

    StackBench b;
    WriteCdPack(b);
    const std::string image = support::WriteCdImage(b.folder.Path(), "disc", support::Seconds({2, 3}));
    CdDevice device(image, cddb.Port(), services.BaseUrl());
    const std::optional<cdaudio::TableOfContents> drive = cdaudio::CdAudioDevice({.device = image}).Toc();
    ASSERT_TRUE(drive);
    discId = cd::MusicBrainzDiscId(cd::DiscIdToc(*drive));
    b.Start();
    cd::CCDPlayer& player = *b.Reg().cdPlayer;
    const std::vector<std::string> titled{"Album: The Band / The Album Rock [1999]", "Track 1: Opening",
                                          "Track 2: Closing"};
    ASSERT_TRUE(PumpUntil(b, [&] { return player.TrackList() == titled; }));
    // The server was asked about this very disc.
    const std::vector<std::string> requests = cddb.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(cdtest::StubCddbServer::DiscIdOf(requests.back()),
              cd::DiscIdText(*cd::ComputeDiscId(cd::DiscIdToc(*drive))));

    ToAudioSide(b);
    b.SettleSlides();
    skin::CSkinButton& store = *player.Button(resources::cdplayer::kStoreSearch);
    ASSERT_TRUE(PumpUntil(b, [&] { return store.IsVisible(); }));
    const gfx::Rect cover = player.WindowRect();
    b.program.Desktop().Pump();
    EXPECT_EQ(b.ScreenPixel({cover.left + resources::cdplayer::kCoverArea.left + 20,
                             cover.top + resources::cdplayer::kCoverArea.top + 20}),
              coverColour);

    // The album-tracks button's menu lists what the player lists.
    const gfx::Rect button = player.Button(resources::cdplayer::kAlbumTracks)->WindowRect();
    std::vector<std::string> shown;
    std::function<void()> look = [&] {
        for (ui::Window* w : b.program.Desktop().TopLevels()) {
            if (auto* menu = dynamic_cast<app::CMenuWindow*>(w)) {
                for (const app::COwnMenu::Item& item : menu->Menu().Items()) shown.push_back(item.text);
                b.screen.KeyDown(ui::Key::Escape);
                return;
            }
        }
        b.program.Desktop().Post(look);
    };
    b.program.Desktop().Post(look);
    Watchdog watchdog(b.screen, std::chrono::seconds(20));
    b.screen.MouseMove({button.left + 20, button.top + 10});
    b.program.Desktop().Pump();
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "the menu never closed";
    EXPECT_EQ(shown, (std::vector<std::string>{"0 - Album: The Band / The Album Rock [1999]", "1 - Track 1: Opening",
                                               "2 - Track 2: Closing"}));

    // The door opens: the cover and titles go with the disc.
    b.Key(ui::Key::E, true);
    EXPECT_EQ(player.TrackList(), std::vector<std::string>{"Please Insert Music CD"});
    EXPECT_FALSE(store.IsVisible());
}
