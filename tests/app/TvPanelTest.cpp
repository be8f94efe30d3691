// The TV control panel: channels started from presets and from a catalogue
// site on disk, the status strip, small TV, re-skin of every window, and a
// player that cannot start. The players are scripted and run on the
// hand-driven clock; integration/TvPanelEngineTest.cpp has the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>

#include "TvBench.h"
#include "app/Heartbeat.h"
#include "app/SettingsFiles.h"
#include "controls/MenuWindow.h"
#include "controls/Message.h"
#include "controls/OwnMenu.h"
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
using PlayState = media::PlayState;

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
    auto videoArea = [&] { return b.VideoArea(); };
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

// What the engine does with a channel's stream decides when it stops
// connecting: playing with data, or failing, settles it; a server that never
// answers leaves it connecting, with the player's controls up.
TEST(TvPanel, AChannelStopsConnectingWhenItsStreamPlaysOrFailsAndNotBefore)
{
    struct Case {
        const char* what;
        support::PlayerScript script;
        PlayState state;
        bool connecting;
        const char* uiMode;
    };
    const Case cases[] = {
        {"plays", support::PlayerScript::Plays(500, 1500), PlayState::Playing, false, "none"},
        {"cannot be opened", support::PlayerScript::Fails(1500), PlayState::Ready, false, "full"},
        {"never answers", support::PlayerScript::Hangs(), PlayState::Transitioning, true, "full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TvBench b;
        b.players.Script(Stream(0), c.script);
        b.Start();
        b.P().PlayChannel(0);
        b.Answered();
        EXPECT_TRUE(b.Connecting());
        b.WaitFor([] { return false; }, std::chrono::milliseconds(1000));
        EXPECT_TRUE(b.Connecting()) << "nothing has settled yet";
        b.WaitFor([] { return false; }, std::chrono::seconds(5));
        EXPECT_EQ(b.Player().State(), c.state) << media::PlayStateName(b.Player().State());
        EXPECT_EQ(b.Connecting(), c.connecting);
        EXPECT_EQ(b.Player().GetUiMode(), c.uiMode);
    }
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
    b.players.Refuse("The media engine refused the setting no-such-engine-option=1.");
    b.RunAndExpectTheMissingPlayerBox();
    // The players were asked for with the options of the configuration: the
    // TV's with those alone, the radio's with no video besides.
    using EngineOptions = std::vector<std::pair<std::string, std::string>>;
    std::vector<EngineOptions> asked;
    for (const media::Player::Options& options : b.players.OptionsGiven()) asked.push_back(options.engineOptions);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<EngineOptions>{{{"no-such-engine-option", "1"}},
                                                 {{"no-such-engine-option", "1"}, {"vid", "no"}}}));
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
