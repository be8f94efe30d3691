// The radio window: presets, mute and volume, the go button's tooltip, the
// status strip, the spectrum, the browser panel and the web search.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "RadioBench.h"
#include "radio/RadioFiles.h"
#include "radio/LevelBars.h"

using namespace radiotest;
namespace layout = resources::radio;

namespace {

std::optional<std::string> FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Tooltip(RadioBench& b, int id) { return b.station->Button(id)->TooltipText(); }

} // namespace

TEST(Station, PresetsAndTheirTooltips)
{
    RadioBench b;
    // Preset 1 names no station's key; 2, 3 and 4 name Alpha, Charlie and Bravo.
    b.folder.Write(radio::kPresetsFile, "3\n1\n2\n4\n0\n-7\n1\n1\n");
    b.server.Add("/kwb5/package0/1.rd", support::LoopbackHttpServer::Answer(200, "http://127.0.0.1:9/alpha.mp3\r\n"));
    b.Start();

    const std::string tips[] = {"Preset Channel 1", "Alpha",           "Charlie", "Bravo",
                                "Preset Channel 5", "Preset Channel 6"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Tooltip(b, layout::kPresetIds[i]), tips[i]) << "preset " << i + 1;

    // A preset that matches no station asks the catalogue for nothing and plays nothing.
    b.Click(RadioBench::ControlCentre(layout::kPreset1));
    EXPECT_EQ(b.server.Requests(), 0);
    EXPECT_FALSE(b.station->Playing());

    // Preset 2 holds key 1: the first station, number 1 on the server.
    b.Click(RadioBench::ControlCentre(layout::kPreset2));
    EXPECT_EQ(b.server.Paths(), std::vector<std::string>{"/kwb5/package0/1.rd"});
    EXPECT_TRUE(b.station->Playing());
    EXPECT_EQ(b.station->CurrentStation(), "Alpha");
    EXPECT_EQ(FileText(b.folder.Path(radio::kLastStationFile)), "package0\nAlpha\n");

    // A station the catalogue has no answer for leaves the radio stopped.
    b.Click(RadioBench::ControlCentre(layout::kPreset4));
    EXPECT_FALSE(b.station->Playing());
    EXPECT_EQ(b.station->CurrentStation(), "Alpha");

    b.station->StopRadio();
    EXPECT_FALSE(b.station->Playing());
}

TEST(Station, StartsFromItsFiles)
{
    RadioBench b;
    b.folder.Write(radio::kSettingsFile, "0\n1\n3\n4\n35");
    b.Start();
    EXPECT_EQ(b.station->Volume(), 35);
    EXPECT_EQ(b.station->Slider(layout::kVolumeSlider)->GetPos(), 35);
    EXPECT_FALSE(b.station->CurrentSettings().keepSelected);
    EXPECT_EQ(b.station->Stations().Count(), 3u);
    EXPECT_EQ(b.station->CountryList(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(b.registry.station, b.station.get());
    EXPECT_EQ(b.station->Slider(layout::kColourSlider)->GetPos(), 360);
    // A hue applied elsewhere moves the radio's colour slider with the re-skin.
    b.registry.hue = 90;
    b.station->Reskin();
    EXPECT_EQ(b.station->Slider(layout::kColourSlider)->GetPos(), 90);

    // Hiding with random selection chosen keeps "random" as the last station
    // and the settings as they stand; the keys no longer reach the radio.
    b.station->HideStation();
    EXPECT_EQ(FileText(b.folder.Path(radio::kLastStationFile)), "package0\nrandom\n");
    EXPECT_EQ(FileText(b.folder.Path(radio::kSettingsFile)), "0\n1\n3\n4\n35");
    EXPECT_EQ(b.registry.station, nullptr);
    EXPECT_FALSE(b.station->IsShown());
}

TEST(Station, NoStationListLeavesEverythingEmpty)
{
    RadioBench b("");
    b.Start();
    EXPECT_TRUE(b.station->Stations().Empty());
    EXPECT_TRUE(b.station->CountryList().empty());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Tooltip(b, layout::kPresetIds[i]), layout::kDefaultPresetTips[i]);
    for (int n = 1; n <= 6; ++n) b.station->PlayPreset(n);
    EXPECT_EQ(b.server.Requests(), 0);
    // The missing settings file was made with the defaults.
    EXPECT_EQ(FileText(b.folder.Path(radio::kSettingsFile)), "1\n1\n0\n0\n50");
}

TEST(Station, VolumeSliderClearsTheMuteBox)
{
    RadioBench b;
    b.Start();
    b.Click(RadioBench::ControlCentre(layout::kMute));
    EXPECT_TRUE(b.station->MuteBox().IsSelected());
    EXPECT_TRUE(b.station->Muted());

    const gfx::Rect slider = resources::FindControl(layout::kLayout, layout::kVolumeSlider)->rect;
    const gfx::Rect thumb = b.station->Slider(layout::kVolumeSlider)->ThumbRect();
    const gfx::Point from{kOrigin.x + slider.left + (thumb.left + thumb.right) / 2,
                          kOrigin.y + slider.top + (thumb.top + thumb.bottom) / 2};
    b.screen.MouseMove(from);
    b.screen.MouseDown(from);
    b.screen.MouseMove({from.x + 40, from.y});
    b.desktop.Pump();
    EXPECT_FALSE(b.station->MuteBox().IsSelected()) << "moving the volume clears the box";
    EXPECT_TRUE(b.station->Muted()) << "the player's own mute is left alone";
    EXPECT_GT(b.station->Volume(), 50);
    b.screen.MouseUp({from.x + 40, from.y});
    b.desktop.Pump();
    // Letting go keeps the volume.
    EXPECT_EQ(FileText(b.folder.Path(radio::kSettingsFile)), "1\n1\n0\n0\n" + std::to_string(b.station->Volume()));

    // The next tick of the box turns the player's mute off again.
    b.Click(RadioBench::ControlCentre(layout::kMute));
    EXPECT_FALSE(b.station->Muted());
}

TEST(Station, GoTooltipAndWebSearch)
{
    RadioBench b;
    b.Start();
    struct Case {
        const char* name;
        std::string typed; // after the pointer came over the window; "\b" erases the box
        std::string tooltip;
        std::string address;
    };
    const std::string service = "http://127.0.0.1:9/find";
    const Case cases[] = {
        {"the cue alone", "", "Search The Internet using Google", service},
        {"an ampersand and spaces", "rock & roll", "Search The Internet for \"rock & roll\" using Google",
         service + "/search?hl=en&q=rock%20%26%20roll&btnG=Google+Search"},
        {"a plus", "a+b", "Search The Internet for \"a+b\" using Google",
         service + "/search?hl=en&q=a%2Bb&btnG=Google+Search"},
        {"an emptied box searches for nothing", "\b", "Search The Internet using Google",
         service + "/search?hl=en&q=&btnG=Google+Search"},
    };
    for (const Case& c : cases) {
        b.station->SearchBox().SetCue(layout::kSearchCue);
        b.Move({kOrigin.x + 300, kOrigin.y + 200});
        EXPECT_TRUE(b.station->SearchBox().HasFocus()) << c.name;
        if (c.typed == "\b")
            b.screen.KeyDown(ui::Key::Backspace);
        else if (!c.typed.empty())
            b.screen.TypeText(c.typed);
        b.desktop.Pump();
        b.Move(RadioBench::ControlCentre(layout::kGo));
        EXPECT_EQ(Tooltip(b, layout::kGo), c.tooltip) << c.name;
        b.browser.opened.clear();
        b.Click(RadioBench::ControlCentre(layout::kGo));
        ASSERT_EQ(b.browser.opened.size(), 1u) << c.name;
        EXPECT_EQ(b.browser.opened[0].address, c.address) << c.name;
    }
    // The panel hangs below the window, down to near the screen's bottom.
    EXPECT_EQ(b.browser.opened[0].panel, (gfx::Rect{12, kOrigin.y + 272 - 8, 1024 - 12, 768 - 32}));
}

TEST(Station, BrowserButtonAndLinks)
{
    RadioBench b;
    b.Start();
    const gfx::Point button = RadioBench::ControlCentre(layout::kBrowser);
    b.Click(button);
    ASSERT_EQ(b.browser.opened.size(), 1u);
    EXPECT_EQ(b.browser.opened[0].address, "http://127.0.0.1:9/radio/index.php");
    EXPECT_EQ(Tooltip(b, layout::kBrowser), "Hide Browser");
    EXPECT_EQ(b.station->Button(layout::kHide)->Text(), "Close Browser");

    // Open: the button hides the panel without loading anything.
    b.Click(button);
    EXPECT_EQ(b.browser.opened.size(), 1u);
    EXPECT_FALSE(b.browser.visible);
    EXPECT_EQ(Tooltip(b, layout::kBrowser), "Launch Browser");
    // Hidden: the next press opens the start page again.
    b.Click(button);
    ASSERT_EQ(b.browser.opened.size(), 2u);
    EXPECT_EQ(b.browser.opened[1].address, "http://127.0.0.1:9/radio/index.php");

    struct Link {
        int command;
        const char* address;
    };
    const Link links[] = {
        {layout::kWebSite, "http://127.0.0.1:9/radio/index.php"},
        {layout::kHelp, "http://127.0.0.1:9/radio/support.php"},
        {layout::kContact, "http://127.0.0.1:9/radio/contact.php"},
        {layout::kTv, "http://127.0.0.1:9/radio/watchtv.php"},
        {layout::kPageCapture, "http://127.0.0.1:9/radio/webpagecapture.php"},
        {layout::kLinks, "http://127.0.0.1:9/radio//store.php"},
    };
    for (const Link& l : links) EXPECT_EQ(b.station->LinkAddress(l.command), l.address) << l.command;

    // Hiding the radio hides an open panel and gives the hide button its text back.
    b.station->HideStation();
    EXPECT_FALSE(b.browser.visible);
    EXPECT_EQ(b.station->Button(layout::kHide)->Text(), "Hide");
}

TEST(Station, WithoutABrowserLinksDoNothing)
{
    RadioBench b;
    b.Start(nullptr);
    b.Click(RadioBench::ControlCentre(layout::kBrowser));
    b.Click(RadioBench::ControlCentre(layout::kGo));
    EXPECT_FALSE(b.station->BrowserOpen());
    EXPECT_EQ(Tooltip(b, layout::kBrowser), "Launch Browser");
}

TEST(Station, StatusStripWrapsAt83)
{
    RadioBench b;
    b.registry.panelColour = gfx::Rgb(200, 0, 200);
    b.Start();
    const gfx::Colour grey = gfx::Rgb(120, 120, 120);
    auto at = [&](int o) { return b.station->StatusPicture().GetPixel(o + 12 + 1, 7 + 8); };

    // Stop draws the bare strip and leaves the step at 1.
    b.station->StopRadio();
    EXPECT_EQ(b.station->StatusStep(), 1);
    EXPECT_EQ(at(0), kStatusColour);
    b.station->DrawStatusStrip();
    EXPECT_EQ(at(0), grey);
    EXPECT_EQ(at(5), kStatusColour) << "one bar per five steps";
    while (b.station->StatusStep() != 82) b.station->DrawStatusStrip();
    b.station->DrawStatusStrip(); // the step-82 picture: bars at 0, 5, ... 80
    EXPECT_EQ(at(5), gfx::Rgb(200, 0, 200)) << "odd offsets take the panel colour";
    EXPECT_EQ(at(80), grey);
    EXPECT_EQ(b.station->StatusStep(), 0);
    b.station->DrawStatusStrip();
    EXPECT_EQ(at(0), kStatusColour) << "the strip empties and refills";
    EXPECT_EQ(b.station->StatusStep(), 1);
}

TEST(Station, MutedSpectrumIsIdle)
{
    RadioBench b;
    b.Start();
    b.Click(RadioBench::ControlCentre(layout::kMute));
    gfx::Bitmap frame(1024, 200, gfx::Rgb(0, 0, 0));
    gfx::Painter painter(frame);
    b.station->DrawSpectrum(painter, 1);
    for (int bar = 1; bar <= radio::levelbars::kBars; ++bar)
        for (int row = 0; row < radio::levelbars::kRows; ++row) {
            // The top rows lie above the display; what lies on it is unlit.
            for (const gfx::Rect& cell : {radio::levelbars::Cell(bar, row * radio::levelbars::kRowStep),
                                          radio::levelbars::MirrorCell(bar, row * radio::levelbars::kRowStep)})
                if (cell.top >= 0) {
                    EXPECT_EQ(frame.GetPixel(cell.left, cell.top), radio::levelbars::kUnlit);
                    EXPECT_EQ(frame.GetPixel(cell.right - 1, cell.bottom - 1), radio::levelbars::kUnlit);
                }
        }
}
