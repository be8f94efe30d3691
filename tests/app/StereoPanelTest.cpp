// The stereo control panel and the stereo page in the whole program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "audio/Equalizer.h"
#include "cd/CDPlayer.h"
#include "radio/Station.h"
#include "resources/CdPlayerLayout.h"
#include "resources/EqualizerLayout.h"
#include "resources/RadioLayout.h"

using namespace apptest;

namespace {

// The equalizer picture is filled with this colour, so a pixel still equal to it was not tinted.
inline constexpr gfx::Colour kEqualizerColour = gfx::Rgb(160, 60, 40);

// The stack's pack with the equalizer's picture as well.
void WritePackWithEqualizer(StackBench& b)
{
    // The stack's files plus the equalizer picture are written to kwb.int in the bench folder.
    // This has to happen before Start, which reads the pack.
    std::vector<skin::PackFile> files = StackPack();
    files.push_back(Picture(resources::equalizer::kLayout.background, resources::equalizer::kLayout.size,
                            kEqualizerColour));
    std::string error;
    ASSERT_TRUE(skin::WritePack(b.folder.Path() + "/kwb.int", files, &error)) << error;
}

void ToAudioSide(StackBench& b)
{
    // F4 starts the scroll to the stereo pages. A second of ticks lets it finish, and scrollStatus
    // back at -1 shows that no scroll is under way.
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_EQ(b.Reg().scrollStatus, -1);
    ASSERT_TRUE(b.Reg().audioSide);
}

gfx::Point ThumbOnScreen(skin::CCoolSlider& slider)
{
    // The thumb's centre in client coordinates (a thumb from 10 to 30 gives 20), turned into
    // screen coordinates for the pointer events.
    const gfx::Rect t = slider.ThumbRect();
    return slider.ClientToScreen(gfx::Point{(t.left + t.right) / 2, (t.top + t.bottom) / 2});
}

} // namespace

TEST(StereoPanel, TheColourSliderProposesWhileHeldAndAppliesEverywhereWhenLetGo)
{
    StackBench b;
    WritePackWithEqualizer(b);
    b.Start();
    ToAudioSide(b);
    skin::CCoolSlider& colour = b.StereoPanel().ColourSlider();
    skin::CCoolSlider& tvHue = b.Panel().HueSlider();
    // The hue starts at 360 on this bench, as the Current checks below confirm.
    ASSERT_EQ(colour.GetPos(), 360);

    const gfx::Point from = ThumbOnScreen(colour);
    b.screen.MouseMove(from);
    b.screen.MouseDown(from);
    // The pointer moves left in steps of 10 up to 80 pixels with the button held. The events only
    // take effect once the desktop is pumped.
    for (int dx = -10; dx >= -80; dx -= 10) b.screen.MouseMove({from.x + dx, from.y});
    b.program.Desktop().Pump();
    const int chosen = colour.GetPos();
    // Below 300 keeps the chosen value clearly apart from the 360 it started at.
    ASSERT_LT(chosen, 300);
    // Holding the slider only proposes a hue; the commit comes when the button is released.
    EXPECT_EQ(b.program.Hue().Pending(), chosen);
    EXPECT_EQ(b.program.Hue().Current(), 360);
    EXPECT_EQ(b.Reg().hue, 360) << "nothing is applied while the slider is held";
    EXPECT_EQ(tvHue.GetPos(), 360);
    EXPECT_EQ(b.StereoPanel().Background().GetPixel(3, 3), kStereoPanelColour);

    // Releasing the button commits the proposal, so the hue is applied and saved.
    b.screen.MouseUp({from.x - 80, from.y});
    b.program.Desktop().Pump();
    EXPECT_EQ(b.Reg().hue, chosen);
    EXPECT_EQ(app::ReadHue(b.settings), chosen);

    // The TV panel looks as if its own slider had been moved.
    const skin::PackIndex& pack = b.Reg().packIndex;
    EXPECT_EQ(tvHue.GetPos(), chosen);
    // The expected picture is built apart from the program by tinting the pack's own picture with
    // the chosen hue, and the panel must equal it.
    const gfx::Bitmap tvBackground = skin::LoadTintedPackBitmap("controlpanel.bmp", pack, chosen);
    EXPECT_EQ(b.Panel().Background(), tvBackground);
    EXPECT_EQ(b.Reg().panelColour, tvBackground.GetPixel(50, 5));
    EXPECT_NE(b.Reg().panelColour, kPanelSampleColour);

    // The stereo windows took the hue too: the panel, its slider's backdrop, the equalizer.
    const gfx::Bitmap stereoBackground = skin::LoadTintedPackBitmap("stereocontrolpanel.bmp", pack, chosen);
    EXPECT_EQ(b.StereoPanel().Background(), stereoBackground);
    EXPECT_NE(stereoBackground.GetPixel(3, 3), kStereoPanelColour);
    EXPECT_EQ(colour.GetPos(), chosen);
    const gfx::Rect place = colour.Rectangle();
    // The slider keeps a copy of the background under itself. Its pixel (2,2) must equal the
    // tinted picture at the slider's place plus 2, which shows the copy was taken again after
    // tinting.
    EXPECT_EQ(colour.SavedBackground().GetPixel(2, 2), stereoBackground.GetPixel(place.left + 2, place.top + 2));
    const audio::CEqualizer& equalizer = *b.Reg().stereoNation->Equalizer();
    const gfx::Bitmap equalizerBackground = skin::LoadTintedPackBitmap("equalizer.bmp", pack, chosen);
    EXPECT_EQ(equalizer.Background(), equalizerBackground);
    // Read left of the level bars, which the radio paints over the picture.
    EXPECT_NE(equalizerBackground.GetPixel(100, 30), kEqualizerColour);

    // And the screen shows it.
    b.Tick(300);
    const gfx::Rect page = b.Reg().stereoNation->WindowRect();
    EXPECT_EQ(b.ScreenPixel({page.left + 100, page.top + 30}), equalizerBackground.GetPixel(100, 30));
    const gfx::Rect panel = b.StereoPanel().WindowRect();
    EXPECT_EQ(b.ScreenPixel({panel.left + 300, panel.top + 130}), stereoBackground.GetPixel(300, 130));

    // The other way round: a hue applied from the TV side moves this slider.
    b.program.Hue().Propose(90);
    // A commit made on the program's hue, as the TV side does, must move the stereo slider too.
    ASSERT_TRUE(b.program.Hue().Commit());
    EXPECT_EQ(colour.GetPos(), 90);
}

TEST(StereoPanel, TheStereoPageHoldsTheEqualizerTheCdPlayerAndTheRadio)
{
    StackBench b;
    WritePackWithEqualizer(b);
    b.Start();
    ToAudioSide(b);
    const audio::CEqualizer& equalizer = *b.Reg().stereoNation->Equalizer();
    // The equalizer sits at the top of the page, the CD player starts where the equalizer ends,
    // and the radio where the CD player ends.
    EXPECT_EQ(equalizer.RectInParent(), gfx::Rect::FromSize(0, 0, 1024, resources::equalizer::kLayout.size.cy));
    const gfx::Rect page = b.Reg().stereoNation->WindowRect();
    EXPECT_EQ(b.ScreenPixel({page.left + 100, page.top + 30}), kEqualizerColour);
    const int cdTop = resources::equalizer::kLayout.size.cy;
    ASSERT_NE(b.Reg().cdPlayer, nullptr);
    EXPECT_EQ(b.Reg().cdPlayer->RectInParent(),
              gfx::Rect::FromSize(0, cdTop, 1024, resources::cdplayer::kLayout.size.cy));
    ASSERT_NE(b.Reg().station, nullptr);
    EXPECT_EQ(b.Reg().station->RectInParent(),
              gfx::Rect::FromSize(0, cdTop + resources::cdplayer::kLayout.size.cy, 1024,
                                  resources::radio::kLayout.size.cy));
}

// The two web commands open the maker's pages for this panel below the site base.
TEST(StereoPanel, HelpAndWebSiteOpenTheirPagesInTheBrowser)
{
    StackBench b;
    const std::string out = b.folder.Path() + "/opened";
    const std::string script = b.folder.Path() + "/browser";
    // vantoro.conf in the bench folder sets both the site base and the browser command that
    // start-up reads.
    std::ofstream(b.folder.Path() + "/vantoro.conf") << "site_base = http://127.0.0.1:9/base\nbrowser = " << script
                                                     << "\n";
    // The browser is a shell script that writes its first argument to a .part file and then
    // renames it, so the test never reads a half-written line.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << out << ".part && mv " << out << ".part " << out
                          << "\n";
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    b.Start();
    ToAudioSide(b);

    struct Case {
        int id;
        const char* url;
    };
    const Case cases[] = {
        {resources::stereocontrolpanel::kHelp, "http://127.0.0.1:9/base/kwb5/help.php?source=stereocontrolhelp"},
        {resources::stereocontrolpanel::kWebSite, "http://127.0.0.1:9/base/kwb5/website.php?source=stereocontrolhelp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The output is removed before each click, so a URL left over from the previous case is
        // not read.
        std::remove(out.c_str());
        const gfx::Rect button = b.StereoPanel().Button(c.id)->WindowRect();
        b.Click({button.left + 5, button.top + 5});
        std::string got;
        // Polls up to 300 times at 10 ms each, about three seconds in all, because the script runs
        // apart from the test.
        for (int i = 0; i < 300 && got.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(out);
            std::getline(in, got);
        }
        EXPECT_EQ(got, c.url);
    }
}
