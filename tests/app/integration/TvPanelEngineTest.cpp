// The TV control panel with the real engine: what only the engine itself
// shows (its transport bar over the picture, frames taken undrawn out of
// sight) and an engine that refuses an option of the configuration.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "app/TvBench.h"

using namespace apptest;

namespace {
using PlayState = media::PlayState;
} // namespace

// An engine that refuses an option of the configuration: the box says what
// is missing, and once it is clicked away the program ends.
TEST(TvPanelEngine, APlayerThatCannotStartIsReportedAndTheProgramEnds)
{
    TvBench b(kFourChannels, Players::Engine);
    std::ofstream(b.folder.Path("vantoro.conf"), std::ios::app) << "player_options = no-such-engine-option=1\n";
    b.RunAndExpectTheMissingPlayerBox();
}

// The player's transport bar follows our pointer over the picture while the
// controls are on, and F2 takes it away.
TEST(TvPanelEngine, TheTransportBarComesUpUnderThePointerWhileTheControlsAreOn)
{
    TvBench b({"Blue"}, Players::Engine);
    ASSERT_TRUE(b.site.WriteCatalogueFile(tv::kTvChannel, 1, "av://lavfi:color=c=blue:size=320x180:rate=25"));
    b.Start();
    b.P().PlayChannel(0);
    ASSERT_TRUE(b.WaitFor([&] { return b.Player().GetUiMode() == "none"; })) << "the stream never settled";
    const gfx::Rect video = b.Canvas().WindowRect();
    const gfx::Rect band = gfx::Rect::FromSize(video.left + 100, video.bottom - 60, 800, 40);
    auto barShown = [&] {
        const gfx::Bitmap shot = b.screen.CaptureScreen();
        for (int y = band.top; y < band.bottom; y += 2)
            for (int x = band.left; x < band.right; x += 4)
                if (const gfx::Colour c = shot.GetPixel(x, y); gfx::BlueOf(c) < 200 || gfx::RedOf(c) > 40)
                    return true;
        return false;
    };
    ASSERT_TRUE(b.WaitFor([&] { return !barShown(); }));

    b.Key(ui::Key::F2);
    ASSERT_EQ(b.Player().GetUiMode(), "full");
    // The pointer keeps moving, as a hand's does.
    int step = 0;
    EXPECT_TRUE(b.WaitFor(
        [&] {
            b.screen.MouseMove({video.left + 500 + (++step % 20), video.bottom - 30});
            return barShown();
        }));

    b.Key(ui::Key::F2);
    EXPECT_EQ(b.Player().GetUiMode(), "none");
    b.screen.MouseMove({video.left + 520, video.bottom - 30});
    EXPECT_TRUE(b.WaitFor([&] { return !barShown(); }));
}

// Out of sight, on the stereo side or with the stack minimised, the player is
// told that nobody can see its picture: it takes the frames without drawing
// them, so the engine drops none while the stream goes on, and back in sight
// the picture is drawn again from the newest frame.
TEST(TvPanelEngine, OutOfSightThePlayerTakesItsFramesUndrawnAndTheyComeBackCurrent)
{
    TvBench b(kFourChannels, Players::Engine);
    std::ofstream(b.folder.Path(app::kTvPresetsFile)) << "0\n1\n2\n";
    b.Start();
    b.Key(ui::Key::Digit1, true);
    ASSERT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Playing && !b.Connecting(); }));
    auto videoArea = [&] { return b.VideoArea(); };
    const gfx::Bitmap black(200, 150, gfx::Rgb(0, 0, 0));
    ASSERT_TRUE(b.WaitFor([&] { return videoArea() != black; }));
    EXPECT_TRUE(b.Player().PictureShown());

    struct Case {
        const char* what;
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"the stereo side", [&] { b.Key(ui::Key::F4); }, [&] { b.Key(ui::Key::F4); }},
        {"minimised", [&] { b.Key(ui::Key::M, true); }, [&] { b.Key(ui::Key::M, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const gfx::Bitmap before = videoArea();
        c.hide();
        ASSERT_TRUE(b.WaitFor([&] { return !b.Player().PictureShown() && b.Reg().scrollStatus == -1; }));
        EXPECT_FALSE(b.Screen().PictureInSight());
        // A stretch of the stream goes by unseen, and the engine drops
        // (almost) none of its frames, as it would if they were never taken.
        const std::int64_t packets = b.Player().ReceivedPackets();
        const std::int64_t dropped = b.Player().DroppedFrames();
        ASSERT_TRUE(b.WaitFor([&] { return b.Player().ReceivedPackets() >= packets + 50; }));
        EXPECT_EQ(b.Player().State(), PlayState::Playing);
        EXPECT_LT(4 * (b.Player().DroppedFrames() - dropped), b.Player().ReceivedPackets() - packets);

        c.show();
        ASSERT_TRUE(b.WaitFor([&] { return b.Player().PictureShown() && b.Reg().scrollStatus == -1; }));
        EXPECT_TRUE(b.Screen().PictureInSight());
        ASSERT_TRUE(b.WaitFor([&] {
            const gfx::Bitmap now = videoArea();
            return now != black && now != before;
        }));
    }
}
