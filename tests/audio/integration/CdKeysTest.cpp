// The CD player's keys and its track menu in the whole program, playing a
// disc image through the real engine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/StackBench.h"
#include "cd/CDPlayer.h"
#include "controls/MenuWindow.h"
#include "controls/OwnMenu.h"
#include "resources/CdPlayerLayout.h"
#include "support/CdImage.h"

using namespace apptest;

namespace {

// Members are constructed before the body runs, so bench's folder already exists when the disc
// image of three four-second tracks is written into it. Every variable and the pack are in place
// before bench.Start, so the program reads them at start-up; the destructor removes the variables
// so that later tests in the same process never see them.
class CdStack {
public:
    CdStack()
    {
        ::setenv("VANTORO_MPV_AO", "null", 1);
        // The disc's lookup asks a port on this machine where nobody listens.
        ::setenv("VANTORO_CDDB_HOST", "127.0.0.1", 1);
        ::setenv("VANTORO_CDDB_PORT", "9", 1);
        ::setenv("VANTORO_CD_DEVICE",
                 support::WriteCdImage(bench.folder.Path(), "disc", support::Seconds({4, 4, 4})).c_str(), 1);
        // The stack's pack with the CD player's button pictures, which give
        // the buttons their sizes.
        std::vector<skin::PackFile> files = StackPack();
        // Only skin buttons that name a picture get one, sized to the button's layout rectangle,
        // so each button takes the size its layout gives.
        for (const resources::ControlLayout& c : resources::cdplayer::kControls)
            if (c.kind == resources::ControlKind::SkinButton && !c.picture.empty())
                files.push_back(Picture(c.picture, {c.rect.Width(), c.rect.Height()}, kButtonColour));
        std::string error;
        // A failed pack write is reported with its error text but does not end the test, so Start
        // still runs.
        EXPECT_TRUE(skin::WritePack(bench.folder.Path() + "/kwb.int", files, &error)) << error;
        bench.Start();
    }
    ~CdStack()
    {
        ::unsetenv("VANTORO_CD_DEVICE");
        ::unsetenv("VANTORO_MPV_AO");
        ::unsetenv("VANTORO_CDDB_HOST");
        ::unsetenv("VANTORO_CDDB_PORT");
    }
    cd::CdControl& Cd() { return bench.Reg().cdPlayer->Control(); }
    StackBench bench;
};

} // namespace

TEST(CdKeys, CtrlKeysDriveTheCdPlayerOnTheAudioSide)
{
    CdStack s;
    StackBench& b = s.bench;
    // On the TV side the keys are not the CD player's.
    b.Tick(100);
    // The same key press as the steps below, made before the audio side is shown; the player must
    // stay "stopped".
    b.Key(ui::Key::P, true);
    EXPECT_EQ(s.Cd().ModeText(), "stopped");
    // F4 and a second of ticks switch to the audio side, which the next line requires.
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_TRUE(b.Reg().audioSide);
    struct Step {
        ui::Key key;
        const char* mode;
        int track;
    };
    // P starts track 1, N moves to 2 and then 3, B goes back to 2, X stops and E opens; the track
    // is checked only in the "playing" steps.
    const Step steps[] = {{ui::Key::P, "playing", 1}, {ui::Key::N, "playing", 2}, {ui::Key::N, "playing", 3},
                          {ui::Key::B, "playing", 2}, {ui::Key::X, "stopped", 1}, {ui::Key::E, "open", 1}};
    for (const Step& step : steps) {
        b.Key(step.key, true);
        // The key is printed as a character so a failure names the step.
        EXPECT_EQ(s.Cd().ModeText(), step.mode) << static_cast<char>(step.key);
        if (std::string(step.mode) == "playing") {
            EXPECT_EQ(s.Cd().CurrentTrack(), step.track);
        }
    }
}

TEST(CdKeys, RestingOnAlbumTracksOpensTheTrackMenuAndAChosenTrackPlays)
{
    CdStack s;
    StackBench& b = s.bench;
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_TRUE(b.Reg().audioSide);
    const gfx::Rect button = b.Reg().cdPlayer->Button(resources::cdplayer::kAlbumTracks)->WindowRect();
    // Rests the pointer 20 by 10 pixels inside the album-tracks button; the keys that follow are
    // queued for the menu that should open there.
    b.screen.MouseMove({button.left + 20, button.top + 10});
    // The heading is the first entry: three steps down is track 2.
    b.screen.KeyDown(ui::Key::Down);
    b.screen.KeyDown(ui::Key::Down);
    b.screen.KeyDown(ui::Key::Down);
    b.screen.KeyDown(ui::Key::Enter);
    std::optional<skin::ChannelMenuKind> kind;
    std::size_t entries = 0;
    // Records the kind and entry count of the first top-level menu window it finds, and posts
    // itself again until one exists, so it keeps checking on each pass of the loop. Four entries
    // are the heading plus the disc's three tracks.
    std::function<void()> look = [&] {
        for (ui::Window* w : b.program.Desktop().TopLevels()) {
            if (auto* menu = dynamic_cast<app::CMenuWindow*>(w)) {
                kind = menu->Menu().Kind();
                entries = menu->Menu().Count();
                return;
            }
        }
        b.program.Desktop().Post(look);
    };
    b.program.Desktop().Post(look);
    // Pump is expected to return after the menu closes; the watchdog limits that wait to 20
    // seconds and reports whether it had to step in.
    Watchdog watchdog(b.screen, std::chrono::seconds(20));
    b.program.Desktop().Pump();
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "the menu never closed";
    EXPECT_EQ(kind, skin::ChannelMenuKind::CdTracks);
    EXPECT_EQ(entries, 4u);
    EXPECT_FALSE(b.Reg().escapePass);
    EXPECT_EQ(s.Cd().ModeText(), "playing");
    EXPECT_EQ(s.Cd().CurrentTrack(), 2);
}
