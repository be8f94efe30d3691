// The TV control panel with the real player: channels started from presets
// and from a catalogue site on disk, the status strip, small TV, re-skin of
// every window, and a player that cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "StackBench.h"
#include "app/Heartbeat.h"
#include "app/SettingsFiles.h"
#include "controls/MenuWindow.h"
#include "controls/Message.h"
#include "controls/OwnMenu.h"
#include "platform/shell/Files.h"
#include "resources/MiniControlPanelLayout.h"
#include "resources/SkinColours.h"
#include "tooling/SiteFolder.h"
#include "tv/Catalogue.h"
#include "tv/MiniControlPanel.h"
#include "tv/SiteAddress.h"

using namespace apptest;

namespace {

namespace panel = resources::controlpanel;
namespace status = resources::controlpanel::mediastatus;
using PlayState = media::MediaPlayer::PlayState;

constexpr gfx::Colour kStatusColour = gfx::Rgb(0, 60, 200);
constexpr gfx::Colour kGreyPatch = gfx::Rgb(128, 128, 128);
constexpr gfx::Point kGreyPatchAt{700, 120};
constexpr gfx::Colour kMiniColour = gfx::Rgb(200, 120, 0);

// A channel list in the pack's own format: count line, then blocks of group,
// description, attribute and name, lines ending in CR LF.
std::string ChannelsText(const std::vector<std::string>& names)
{
    std::string text = std::to_string(names.size()) + "\r\n";
    for (const std::string& name : names) text += "News\r\nA channel\r\n0\r\n" + name + "\r\n";
    return text;
}

// Small generated pictures, cheap enough for the engine on a loaded machine.
std::string Stream(int pattern)
{
    static const char* const kSources[] = {"testsrc2=size=160x120:rate=25", "testsrc=size=160x120:rate=25",
                                           "testsrc2=size=176x144:rate=30"};
    return std::string("av://lavfi:") + kSources[pattern % 3];
}

// The stack bench with what the TV panel needs besides: a channel list and
// a status strip in the pack, a catalogue site on disk and the player's
// sound going nowhere.
struct TvBench : StackBench {
    TvBench(const std::vector<std::string>& names = {"Alpha", "Bravo", "Charlie", "Delta"})
        : site(folder.Path() + "/site")
    {
        std::vector<skin::PackFile> files = StackPack();
        // The status strip gets a picture of its own below.
        std::erase_if(files, [](const skin::PackFile& f) { return f.name == "mediastatus.bmp"; });
        for (skin::PackFile& f : files) {
            if (f.name != panel::kLayout.background) continue;
            // A grey patch, which no hue may colour.
            gfx::Bitmap background(1024, 144, kPanelBackColour);
            background.SetPixel(panel::kPanelColourPixel.x, panel::kPanelColourPixel.y, kPanelSampleColour);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) background.SetPixel(kGreyPatchAt.x + x, kGreyPatchAt.y + y, kGreyPatch);
            f.data = skin::EncodeBmp32(background);
        }
        gfx::Bitmap strip(172, 34, kStatusColour);
        strip.SetPixel(1, 1, resources::kSkinKeyColour);
        files.push_back({"mediastatus.bmp", skin::EncodeBmp32(strip)});
        files.push_back(Picture(resources::minicontrolpanel::kLayout.background,
                                resources::minicontrolpanel::kLayout.size, kMiniColour));
        for (const resources::ControlLayout& c : resources::minicontrolpanel::kControls)
            files.push_back(Picture(c.picture, {c.rect.Width(), c.rect.Height()}, kButtonColour));
        const std::string channels = ChannelsText(names);
        files.push_back({"channels.tv", std::vector<std::uint8_t>(channels.begin(), channels.end())});
        std::string error;
        EXPECT_TRUE(skin::WritePack(folder.Path() + "/kwb.int", files, &error)) << error;
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(site.WriteCatalogueFile(tv::kTvChannel, static_cast<int>(i) + 1, Stream(static_cast<int>(i))));
        std::ofstream(folder.Path("vantoro.conf")) << "site_base = " << site.BaseUrl() << "\nmpv_ao = null\n";
    }

    // "tv.dat" byte for byte: the name alone, no line end.
    std::optional<std::string> LastChannelFile() const
    {
        const auto bytes = shell::ReadFileBytes(folder.Path("tv.dat"));
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

    app::CControlPanel& P() { return Panel(); }
    // The status strip runs for a channel that is still connecting.
    bool Connecting() { return program.Heartbeat().TvConnecting(); }
    tv::CPlaybackScreen& Screen() { return *Reg().playbackScreen; }
    media::MediaPlayer& Player() { return *Screen().Player(); }

    // Lets the engine's tasks in until `done` holds or the time is up.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            // The windows' timers run on the hand-driven clock.
            clock.Advance(10);
            program.Desktop().Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The catalogue's answer to the channel last asked for has come (and
    // been acted on), or there was none to wait for.
    void Answered() { EXPECT_TRUE(WaitFor([&] { return !P().Lookup().Pending(); })) << "no answer came"; }

    gfx::Rect PanelRect() { return P().WindowRect(); }
    gfx::Point PanelPoint(int x, int y) { return {PanelRect().left + x, PanelRect().top + y}; }

    tv::SiteFolder site;
};

} // namespace

TEST(TvPanel, PresetsPlayTheirChannelsAndNameThemInTheLastChannelFile)
{
    TvBench b;
    std::ofstream(b.folder.Path(app::kTvPresetsFile)) << "2\n0\n7\n";
    b.Start();
    ASSERT_NE(b.Screen().Player(), nullptr) << b.Screen().PlayerError();

    // Tooltips name the channels the presets hold; one that holds none keeps its own.
    EXPECT_EQ(b.P().Button(panel::kPreset1)->TooltipText(), "Charlie");
    EXPECT_EQ(b.P().Button(panel::kPreset2)->TooltipText(), "Alpha") << "the table's first channel counts too";
    EXPECT_EQ(b.P().Button(panel::kPreset3)->TooltipText(), "Preset Channel 3");

    b.Key(ui::Key::Digit1, true);
    b.Answered();
    EXPECT_EQ(b.LastChannelFile(), "Charlie");
    EXPECT_EQ(b.P().CurrentChannel(), "Charlie");
    EXPECT_TRUE(b.Connecting());
    EXPECT_EQ(b.Player().GetUiMode(), "full") << "a preset shows the player's controls";

    // The stream settles: the player hides its controls and the toggle offers them back.
    ASSERT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Playing && !b.Connecting(); }));
    ASSERT_TRUE(b.WaitFor([&] { return b.Player().GetUiMode() == "none"; }));
    EXPECT_EQ(b.P().Button(panel::kControls)->TooltipText(), "Show Player Controls");

    // The picture reaches the video area and moves there.
    const gfx::Rect area = b.Canvas().WindowRect();
    auto videoArea = [&] {
        const gfx::Bitmap shot = b.screen.CaptureScreen();
        gfx::Bitmap part(200, 150);
        gfx::Painter(part).BitBlt(0, 0, 200, 150, shot, area.left + 300, area.top + 200);
        return part;
    };
    ASSERT_TRUE(b.WaitFor([&] { return videoArea() != gfx::Bitmap(200, 150, gfx::Rgb(0, 0, 0)); }));
    const gfx::Bitmap first = videoArea();
    EXPECT_TRUE(b.WaitFor([&] { return videoArea() != first; }));

    // The button of the second preset does what Ctrl+2 does.
    const gfx::Rect preset2 = resources::FindControl(panel::kLayout, panel::kPreset2)->rect;
    b.Click(b.PanelPoint(preset2.left + 5, preset2.top + 5));
    b.Answered();
    EXPECT_EQ(b.LastChannelFile(), "Alpha");
    EXPECT_EQ(b.Player().GetUiMode(), "full");
    EXPECT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Playing && !b.Connecting(); }));

    // Preset 3 names no channel: nothing starts, nothing is written.
    const PlayState before = b.Player().State();
    b.Key(ui::Key::Numpad3, true);
    b.WaitFor([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(b.LastChannelFile(), "Alpha");
    EXPECT_EQ(b.P().CurrentChannel(), "Alpha");
    EXPECT_FALSE(b.Connecting());
    EXPECT_EQ(b.Player().State(), before);

    // On the audio side Ctrl+1 is the radio's, not a TV preset.
    b.Reg().audioSide = true;
    b.Key(ui::Key::Digit1, true);
    EXPECT_EQ(b.LastChannelFile(), "Alpha");
}

TEST(TvPanel, AChannelWhoseAddressCannotBeHadIsNotPlayed)
{
    TvBench b({"Good", "Empty", "Doctype", "Html", "Missing"});
    std::ofstream(b.site.Root() + tv::CatalogueFilePath(tv::kTvChannel, 2), std::ios::trunc).flush();
    ASSERT_TRUE(b.site.WriteCatalogueFile(tv::kTvChannel, 3, "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">"));
    ASSERT_TRUE(b.site.WriteCatalogueFile(tv::kTvChannel, 4, "<html><body>Not Found</body></html>"));
    std::remove((b.site.Root() + tv::CatalogueFilePath(tv::kTvChannel, 5)).c_str());
    b.Start();

    b.P().PlayChannel(0);
    b.Answered();
    ASSERT_EQ(b.LastChannelFile(), "Good");
    ASSERT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Playing && !b.Connecting(); }));

    // Each broken channel stops what plays (the player is closed before the
    // catalogue is asked) and starts nothing in its place.
    for (int index : {1, 2, 3, 4}) {
        SCOPED_TRACE(index);
        b.P().PlayChannel(index);
        b.Answered();
        EXPECT_EQ(b.LastChannelFile(), "Good");
        EXPECT_EQ(b.P().Catalogue().LastChannel(), "Good");
        EXPECT_FALSE(b.Connecting()) << "no stream was handed to the player";
        EXPECT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Stopped; }));
        b.WaitFor([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(b.Player().State(), PlayState::Stopped);
    }
    // Places outside the table are no channel at all.
    b.P().PlayChannel(0);
    ASSERT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Playing; }));
    for (int index : {-1, 5, 1000}) {
        b.P().PlayChannel(index);
        b.program.Desktop().Pump();
        EXPECT_EQ(b.Player().State(), PlayState::Playing) << index;
    }
}

TEST(TvPanel, TheStatusStripAddsABarEveryFiveStepsAndEmptiesAfterStep119)
{
    TvBench b;
    b.Start();
    const gfx::Rect strip = b.P().StatusRect();
    const gfx::Rect at = strip.Offset(b.PanelRect().left, b.PanelRect().top);
    ASSERT_EQ(strip, gfx::Rect::FromSize(618, 79, 172, 34));
    const gfx::Colour panelColour = b.Reg().panelColour;
    ASSERT_EQ(panelColour, kPanelSampleColour);

    auto barsOnScreen = [&] {
        const gfx::Bitmap shot = b.screen.CaptureScreen();
        int bars = 0;
        for (int k = 0; k < 30; ++k) {
            const int x = at.left + status::kBarOrigin.x + k * status::kBarStep;
            const gfx::Colour c = shot.GetPixel(x + 1, at.top + status::kBarOrigin.y + 8);
            const gfx::Colour expected = k % 2 == 0 ? panelColour : app::CControlPanel::kStatusGrey;
            if (c == kStatusColour) break;
            EXPECT_EQ(c, expected) << "bar " << k;
            // Bars are 3 pixels wide and 17 high, with the strip between them.
            EXPECT_EQ(shot.GetPixel(x + 3, at.top + status::kBarOrigin.y + 8), kStatusColour);
            EXPECT_EQ(shot.GetPixel(x + 1, at.top + status::kBarOrigin.y + 17), kStatusColour);
            ++bars;
        }
        return bars;
    };
    // Before any step the strip shows its picture, its keyed pixels black.
    EXPECT_EQ(barsOnScreen(), 0);
    EXPECT_EQ(b.screen.CaptureScreen().GetPixel(at.left + 1, at.top + 1), gfx::Rgb(0, 0, 0));
    EXPECT_EQ(b.screen.CaptureScreen().GetPixel(at.left + 2, at.top + 1), kStatusColour);

    // Steps so far -> bars shown: each step draws the bars below its
    // counter, then counts on; the counter runs 0..119.
    const struct {
        int steps;
        int bars;
    } cases[] = {{1, 0},    {2, 1},    {6, 1},    {7, 2},   {24, 5},  {116, 23},
                 {117, 24}, {120, 24}, {121, 0}, {122, 1}, {127, 2}};
    int done = 0;
    for (const auto& c : cases) {
        while (done < c.steps) {
            b.P().AnimateMediaStatus();
            ++done;
        }
        b.program.Desktop().Pump();
        EXPECT_EQ(barsOnScreen(), c.bars) << "after " << c.steps << " steps";
    }
    EXPECT_EQ(b.P().StatusCounter(), 127 % 120);

    // The heartbeat reaches the same step: here for a channel that is
    // connecting (the player has counted nothing).
    b.program.Heartbeat().ChannelStarted();
    b.Tick(app::Heartbeat::kPeriodMs);
    EXPECT_EQ(b.P().StatusCounter(), 8);
    b.program.Heartbeat().StreamSettled();
    b.Tick(app::Heartbeat::kPeriodMs);
    EXPECT_EQ(b.P().StatusCounter(), 8);
}

TEST(TvPanel, SmallTvPutsTheCanvasTopMostWhereTvCrSaysWithTheStripHidden)
{
    TvBench b;
    ASSERT_TRUE(app::WriteSmallTvRect(b.settings, gfx::Rect::FromSize(300, 240, 320, 200)));
    b.Start();
    const gfx::Rect fullCanvas = b.Canvas().WindowRect();

    const gfx::Rect smallTv = resources::FindControl(panel::kLayout, panel::kSmallTv)->rect;
    b.Click(b.PanelPoint(smallTv.left + 5, smallTv.top + 5));
    ASSERT_TRUE(b.Reg().smallTv);
    const int title = b.Reg().titleBarSize.cy;
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(300, 240 + title, 320, 200));
    EXPECT_TRUE(b.Canvas().IsTopMost());
    EXPECT_TRUE(b.screen.Surface(b.Canvas())->topMost);
    EXPECT_FALSE(b.OnScreen(b.Strip()));
    EXPECT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(300, 240, 320, title));
    EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(300, 240 + title + 200, 320, b.Reg().bottomBarSize.cy));
    EXPECT_EQ(b.Screen().HostArea(), tv::CPlaybackScreen::kSmallHostArea);

    // The mini panel exists from now on, out of sight until the pointer
    // comes to the bottom bar.
    tv::CMiniControlPanel* mini = b.Reg().miniControlPanel;
    ASSERT_NE(mini, nullptr);
    EXPECT_FALSE(mini->IsShown());
    EXPECT_TRUE(b.Reg().miniPanelHidden);
    const gfx::Rect bar = b.BottomBar().WindowRect();
    b.screen.MouseMove({bar.left + 100, bar.top + 5});
    b.program.Desktop().Pump();
    ASSERT_TRUE(mini->IsShown());
    EXPECT_EQ(mini->WindowRect().top, 240 + title + 200);
    EXPECT_EQ(b.BottomBar().WindowRect().top, mini->WindowRect().bottom);

    // Dragging the title bar takes the shown panel along, the bottom bar under it.
    b.Drag({320, 240 + 10}, {420, 240 + 60});
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(400, 290 + title, 320, 200));
    EXPECT_EQ(mini->WindowRect().top, 290 + title + 200);
    EXPECT_EQ(mini->WindowRect().left, 400);
    EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(400, mini->WindowRect().bottom, 320, bar.Height()));

    // F5 again does nothing while small TV is on; the panel's way back restores everything.
    b.Key(ui::Key::F5);
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(400, 290 + title, 320, 200));
    mini->BackToFullScreen();
    b.program.Desktop().Pump();
    EXPECT_EQ(b.Canvas().WindowRect(), fullCanvas);
    EXPECT_FALSE(b.Canvas().IsTopMost());
    EXPECT_TRUE(b.OnScreen(b.Strip()));
    EXPECT_EQ(b.Screen().HostArea(), tv::CPlaybackScreen::kFullHostArea);
}

TEST(TvPanel, AHueChangeRetintsEveryWindowAndLeavesGreysAlone)
{
    TvBench b;
    b.Start();
    // Small TV once and back, so the mini panel exists too.
    b.Key(ui::Key::F5);
    ASSERT_NE(b.Reg().miniControlPanel, nullptr);
    b.Reg().miniControlPanel->BackToFullScreen();
    b.program.Desktop().Pump();
    for (int i = 0; i < 117; ++i) b.P().AnimateMediaStatus();
    b.program.Desktop().Pump();

    // The bars are translucent on the screen; their own pictures tell.
    auto titlePixel = [&] { return b.screen.CaptureWindow(b.TitleBar()).GetPixel(300, 10); };
    auto bottomPixel = [&] { return b.screen.CaptureWindow(b.BottomBar()).GetPixel(300, 10); };
    const gfx::Rect panelRect = b.PanelRect();
    const gfx::Rect strip = b.P().StatusRect().Offset(panelRect.left, panelRect.top);
    ASSERT_EQ(titlePixel(), kTitleColour);
    ASSERT_EQ(bottomPixel(), kBottomColour);
    ASSERT_EQ(b.ScreenPixel({panelRect.left + 300, panelRect.top + 100}), kPanelBackColour);
    ASSERT_EQ(b.ScreenPixel({strip.left + 100, strip.top + 30}), kStatusColour);
    const gfx::Point grey{panelRect.left + kGreyPatchAt.x + 5, panelRect.top + kGreyPatchAt.y + 5};
    ASSERT_EQ(b.ScreenPixel(grey), kGreyPatch);

    // Drag the hue slider's thumb to the left and let go.
    skin::CCoolSlider& hue = b.P().HueSlider();
    const gfx::Rect thumb = hue.ThumbRect();
    const gfx::Point from =
        hue.ClientToScreen(gfx::Point{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
    b.screen.MouseMove(from);
    b.screen.MouseDown(from);
    b.screen.MouseMove({from.x - 60, from.y});
    b.program.Desktop().Pump();
    EXPECT_EQ(b.Reg().hue, 360) << "nothing changes while the slider is held";
    EXPECT_EQ(titlePixel(), kTitleColour);
    b.screen.MouseUp({from.x - 60, from.y});
    b.program.Desktop().Pump();
    const int chosen = b.Reg().hue;
    ASSERT_LT(chosen, 360);
    EXPECT_EQ(hue.GetPos(), chosen);
    EXPECT_EQ(app::ReadHue(b.settings), chosen);

    // Every window on the screen shows its picture at the new hue.
    const skin::PackIndex& pack = b.Reg().packIndex;
    auto tinted = [&](std::string_view name, gfx::Point at) {
        return skin::LoadTintedPackBitmap(name, pack, chosen).GetPixel(at.x, at.y);
    };
    struct Place {
        const char* what;
        gfx::Colour shown;
        gfx::Colour before;
        gfx::Colour after;
    };
    const Place places[] = {
        {"title bar", titlePixel(), kTitleColour, tinted("logoscreen.bmp", {300, 10})},
        {"bottom bar", bottomPixel(), kBottomColour, tinted("BARBOTTOM.bmp", {300, 10})},
        {"control panel", b.ScreenPixel({panelRect.left + 300, panelRect.top + 100}), kPanelBackColour,
         tinted("controlpanel.bmp", {300, 100})},
        {"status strip", b.ScreenPixel({strip.left + 100, strip.top + 30}), kStatusColour,
         tinted("mediastatus.bmp", {100, 30})},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        EXPECT_NE(p.after, p.before);
        EXPECT_EQ(p.shown, p.after);
    }
    EXPECT_EQ(b.ScreenPixel(grey), kGreyPatch);
    // The panel colour is sampled again: the first bar shows it, the grey bars stay grey.
    EXPECT_EQ(b.Reg().panelColour, tinted("controlpanel.bmp", panel::kPanelColourPixel));
    EXPECT_EQ(b.ScreenPixel({strip.left + status::kBarOrigin.x + 1, strip.top + status::kBarOrigin.y + 5}),
              b.Reg().panelColour);
    EXPECT_EQ(b.ScreenPixel({strip.left + status::kBarOrigin.x + status::kBarStep + 1,
                             strip.top + status::kBarOrigin.y + 5}),
              app::CControlPanel::kStatusGrey);

    // The windows out of sight took it too.
    EXPECT_EQ(b.StereoPanel().Background(), skin::LoadTintedPackBitmap("stereocontrolpanel.bmp", pack, chosen));
    EXPECT_EQ(b.Reg().miniControlPanel->Background(),
              skin::LoadTintedPackBitmap(resources::minicontrolpanel::kLayout.background, pack, chosen));
    // And the sliders' backdrops are the new background's.
    const gfx::Rect place = b.P().VolumeSlider().Rectangle();
    EXPECT_EQ(b.P().VolumeSlider().SavedBackground().GetPixel(3, 3),
              tinted("controlpanel.bmp", {place.left + 3, place.top + 3}));
}

TEST(TvPanel, TheVolumeIsHeardAtOnceAndSavedWhenTheSliderIsLetGo)
{
    TvBench b;
    ASSERT_TRUE(app::WriteVolume(b.settings, 80));
    b.Start();
    skin::CCoolSlider& volume = b.P().VolumeSlider();
    EXPECT_EQ(volume.GetPos(), 80);
    EXPECT_EQ(b.Player().Volume(), 80);

    const gfx::Rect thumb = volume.ThumbRect();
    const gfx::Point from =
        volume.ClientToScreen(gfx::Point{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
    b.screen.MouseMove(from);
    b.screen.MouseDown(from);
    b.screen.MouseMove({from.x - 40, from.y});
    b.program.Desktop().Pump();
    const int held = volume.GetPos();
    ASSERT_LT(held, 80);
    EXPECT_EQ(b.Player().Volume(), held);
    EXPECT_EQ(app::ReadVolume(b.settings, -1), 80) << "saved only when let go";
    b.screen.MouseUp({from.x - 40, from.y});
    b.program.Desktop().Pump();
    EXPECT_EQ(app::ReadVolume(b.settings, -1), held);
}

TEST(TvPanel, F2AndTheControlsButtonTurnThePlayersTransportBarOnAndOff)
{
    TvBench b;
    b.Start();
    skin::CSkinButton& button = *b.P().Button(panel::kControls);
    EXPECT_EQ(b.Player().GetUiMode(), "full");
    b.Key(ui::Key::F2);
    EXPECT_EQ(b.Player().GetUiMode(), "none");
    EXPECT_EQ(button.TooltipText(), "Show Player Controls");
    const gfx::Rect at = resources::FindControl(panel::kLayout, panel::kControls)->rect;
    b.Click(b.PanelPoint(at.left + 5, at.top + 5));
    EXPECT_EQ(b.Player().GetUiMode(), "full");
    EXPECT_EQ(button.TooltipText(), "Hide Player Controls");
}

// A player that cannot start: the box says what is missing, and once it is
// clicked away the program ends with a failure status instead of running
// without TV.
TEST(TvPanel, APlayerThatCannotStartIsReportedAndTheProgramEnds)
{
    TvBench b;
    std::ofstream(b.folder.Path("vantoro.conf"), std::ios::app) << "player_options = no-such-engine-option=1\n";
    std::string boxText;
    bool stackBuilt = false;
    // Runs inside the box's own loop, where the box is the top window.
    b.program.Desktop().Post([&] {
        for (ui::Window* w : b.program.Desktop().TopLevels()) {
            if (auto* box = dynamic_cast<app::CMessage*>(w)) {
                boxText = box->TextStatic().Text();
                stackBuilt = b.Reg().controlPanel != nullptr && b.Reg().bottomBar != nullptr;
                const gfx::Rect r = box->WindowRect();
                b.screen.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            }
        }
    });
    Watchdog watchdog(b.screen, std::chrono::seconds(20));
    const int status = b.program.Run();
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "the box never closed";
    EXPECT_EQ(status, 1);
    EXPECT_NE(boxText.find("libmpv"), std::string::npos) << boxText;
    EXPECT_TRUE(stackBuilt);
    EXPECT_EQ(b.program.Canvas(), nullptr) << "the stack is torn down";
    EXPECT_EQ(b.Reg().playbackScreen, nullptr);
}

TEST(TvPanel, RestingOnTheLogoOpensTheChannelMenuAndAChosenEntryPlays)
{
    TvBench b;
    b.Start();
    const gfx::Rect logo = resources::FindControl(panel::kLayout, panel::kLogo)->rect;
    // The menu runs its own loop inside the pointer's move: the keys that
    // choose from it are queued first. Two entries down from the first: the third channel.
    b.screen.MouseMove(b.PanelPoint(logo.left + 20, logo.top + 20));
    b.screen.KeyDown(ui::Key::Down);
    b.screen.KeyDown(ui::Key::Down);
    b.screen.KeyDown(ui::Key::Down);
    b.screen.KeyDown(ui::Key::Enter);
    // Looks, from inside the menu's own loop, at what it shows: the TV
    // channels, 24 pixels an entry.
    std::optional<skin::ChannelMenuKind> kind;
    int itemHeight = 0;
    std::function<void()> look = [&] {
        for (ui::Window* w : b.program.Desktop().TopLevels()) {
            if (auto* menu = dynamic_cast<app::CMenuWindow*>(w)) {
                kind = menu->Menu().Kind();
                itemHeight = menu->Menu().ItemHeight();
                return;
            }
        }
        b.program.Desktop().Post(look);
    };
    b.program.Desktop().Post(look);
    Watchdog watchdog(b.screen, std::chrono::seconds(20));
    b.program.Desktop().Pump();
    watchdog.Stop();
    b.Answered();
    EXPECT_FALSE(watchdog.Fired()) << "the menu never closed";
    EXPECT_EQ(kind, skin::ChannelMenuKind::TvChannels);
    EXPECT_EQ(itemHeight, panel::kMenuItemHeight);
    EXPECT_EQ(itemHeight, 24);
    EXPECT_EQ(b.LastChannelFile(), "Charlie");
    EXPECT_FALSE(b.Reg().escapePass) << "the escape pass is cleared when the menu closes";
    EXPECT_EQ(b.Player().GetUiMode(), "full") << "the menu shows the player's controls first";
    EXPECT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Playing; }));
}

namespace {

// Runs `action` from inside the menu's loop, once a menu is on the screen:
// what the user does while looking at it.
void WhenMenuShown(TvBench& b, std::function<void()> action, int triesLeft = 10000)
{
    b.program.Desktop().Post([&b, action = std::move(action), triesLeft]() mutable {
        for (ui::Window* w : b.program.Desktop().TopLevels()) {
            if (w->Kind() == ui::WindowKind::Menu && b.OnScreen(*w)) {
                action();
                return;
            }
        }
        if (triesLeft > 0) WhenMenuShown(b, std::move(action), triesLeft - 1);
    });
}

// The bottom-right corner of the screen: none of the program's windows.
constexpr gfx::Point kDesktop{1275, 1020};

bool MenuShown(TvBench& b)
{
    for (ui::Window* w : b.program.Desktop().TopLevels())
        if (w->Kind() == ui::WindowKind::Menu && b.OnScreen(*w)) return true;
    return false;
}

} // namespace

// A channel menu holds the screen's input while it is open: a click outside
// every window of the program closes it without choosing, and Esc reaches it
// while another program has the keyboard. Either way the program is out of
// the menu's loop afterwards.
TEST(TvPanel, TheChannelMenuClosesOnAClickOutsideTheProgramAndOnEscFromElsewhere)
{
    struct Case {
        const char* what;
        bool smallTv;
        bool focusElsewhere;
        std::function<void(TvBench&)> inMenu;
    };
    const Case cases[] = {
        {"the logo button, a click on the desktop", false, false, [](TvBench& b) { b.screen.Click(kDesktop); }},
        {"the logo button, Esc from another program", false, true,
         [](TvBench& b) { b.screen.KeyDown(ui::Key::Escape); }},
        {"small TV's Channels button, a click on the desktop", true, false,
         [](TvBench& b) { b.screen.Click(kDesktop); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TvBench b;
        std::ofstream(b.folder.Path(app::kTvPresetsFile)) << "2\n0\n7\n";
        b.Start();
        gfx::Point button = b.PanelPoint(0, 0);
        if (c.smallTv) {
            b.Key(ui::Key::F5);
            ASSERT_TRUE(b.Reg().smallTv);
            const gfx::Rect bar = b.BottomBar().WindowRect();
            b.screen.MouseMove({bar.left + 100, bar.top + 5});
            b.program.Desktop().Pump();
            tv::CMiniControlPanel* mini = b.Reg().miniControlPanel;
            ASSERT_TRUE(mini && mini->IsShown());
            const gfx::Rect channels =
                resources::FindControl(resources::minicontrolpanel::kLayout, resources::minicontrolpanel::kChannels)
                    ->rect;
            button = {mini->WindowRect().left + channels.left + 10, mini->WindowRect().top + channels.top + 10};
        } else {
            const gfx::Rect logo = resources::FindControl(panel::kLayout, panel::kLogo)->rect;
            button = b.PanelPoint(logo.left + 20, logo.top + 20);
        }
        for (ui::Window* w : b.program.Desktop().TopLevels())
            ASSERT_FALSE(w->WindowRect().Contains(kDesktop)) << "the desktop point is on a window of ours";
        if (c.focusElsewhere) b.screen.FocusElsewhere();

        bool opened = false;
        WhenMenuShown(b, [&] {
            opened = true;
            c.inMenu(b);
        });
        b.screen.MouseMove(button);
        Watchdog watchdog(b.screen, std::chrono::seconds(10));
        b.program.Desktop().Pump();
        watchdog.Stop();
        EXPECT_TRUE(opened);
        EXPECT_FALSE(watchdog.Fired()) << "the menu never closed";
        EXPECT_FALSE(MenuShown(b));
        EXPECT_EQ(b.screen.GrabOwner(), 0u) << "the menu let go of the screen's input";
        EXPECT_FALSE(b.Reg().escapePass);
        EXPECT_EQ(b.LastChannelFile(), std::nullopt) << "nothing was chosen";
        // With the keyboard ours, the program answers the next key.
        if (!c.focusElsewhere) {
            b.Key(ui::Key::Digit1, true);
            b.Answered();
            EXPECT_EQ(b.LastChannelFile(), "Charlie");
        }
    }
}

// The player's transport bar follows our pointer over the picture while the
// controls are on, and F2 takes it away.
TEST(TvPanel, TheTransportBarComesUpUnderThePointerWhileTheControlsAreOn)
{
    TvBench b({"Blue"});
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
TEST(TvPanel, OutOfSightThePlayerTakesItsFramesUndrawnAndTheyComeBackCurrent)
{
    TvBench b;
    std::ofstream(b.folder.Path(app::kTvPresetsFile)) << "0\n1\n2\n";
    b.Start();
    b.Key(ui::Key::Digit1, true);
    ASSERT_TRUE(b.WaitFor([&] { return b.Player().State() == PlayState::Playing && !b.Connecting(); }));
    const gfx::Rect area = b.Canvas().WindowRect();
    auto videoArea = [&] {
        const gfx::Bitmap shot = b.screen.CaptureScreen();
        gfx::Bitmap part(200, 150);
        gfx::Painter(part).BitBlt(0, 0, 200, 150, shot, area.left + 300, area.top + 200);
        return part;
    };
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
