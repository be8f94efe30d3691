#pragma once
// A whole program on a headless screen and a hand-driven clock: a fresh
// settings folder, an interface pack written by the test from
// the layout tables (every background one plain colour, so where a window
// shows is easy to read off the screen), the application object itself, and
// scripted media players on that clock (or, for integration tests, the real
// engine).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Canvas.h"
#include "app/ControlCanvas.h"
#include "app/ControlPanel.h"
#include "app/MediaCentreApp.h"
#include "audio/StereoControlPanel.h"
#include "audio/StereoNation.h"
#include "pack/BmpFile.h"
#include "pack/PackWriter.h"
#include "platform/media/MediaPlayer.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/shell/SettingsFolder.h"
#include "platform/ui/ManualClock.h"
#include "resources/CanvasLayout.h"
#include "resources/ControlPanelLayout.h"
#include "resources/MessageBoxLayout.h"
#include "resources/StereoLayout.h"
#include "skin/Registry.h"
#include "support/ScriptedPlayer.h"
#include "support/TempFolder.h"
#include "tv/LogoControls.h"
#include "tv/LogoScreen.h"
#include "tv/PlaybackScreen.h"
#include "tv/WideScreen.h"

namespace apptest {

inline constexpr gfx::Colour kTitleColour = gfx::Rgb(200, 30, 30);
inline constexpr gfx::Colour kBottomColour = gfx::Rgb(30, 30, 200);
inline constexpr gfx::Colour kPanelBackColour = gfx::Rgb(30, 140, 30);
inline constexpr gfx::Colour kPanelSampleColour = gfx::Rgb(11, 22, 33); // at the panel colour pixel
inline constexpr gfx::Colour kStereoPanelColour = gfx::Rgb(150, 150, 20);
inline constexpr gfx::Colour kBoxColour = gfx::Rgb(90, 20, 90);
inline constexpr gfx::Colour kButtonColour = gfx::Rgb(250, 250, 250);

// On the 1280 x 1024 screen: a point of the control strip's TV page, and one
// of its audio-side page.
inline constexpr gfx::Point kStripPoint{128 + 5, 727 + 5};
inline constexpr gfx::Point kStereoStripPoint{128 + 300, 727 + 130};

inline skin::PackFile Picture(std::string_view name, gfx::Size size, gfx::Colour colour)
{
    return {std::string(name), skin::EncodeBmp32(gfx::Bitmap(size.cx, size.cy, colour))};
}

// The pictures the stack loads, at the sizes its layout tables were drawn for.
inline std::vector<skin::PackFile> StackPack()
{
    std::vector<skin::PackFile> files;
    files.push_back(Picture(resources::titlebar::kLayout.background, resources::titlebar::kLayout.size, kTitleColour));
    files.push_back(
        Picture(resources::bottombar::kLayout.background, resources::bottombar::kLayout.size, kBottomColour));
    gfx::Bitmap panel(resources::controlpanel::kLayout.size.cx, resources::controlpanel::kLayout.size.cy,
                      kPanelBackColour);
    panel.SetPixel(resources::controlpanel::kPanelColourPixel.x, resources::controlpanel::kPanelColourPixel.y,
                   kPanelSampleColour);
    files.push_back({std::string(resources::controlpanel::kLayout.background), skin::EncodeBmp32(panel)});
    files.push_back(Picture(resources::stereocontrolpanel::kLayout.background,
                            resources::stereocontrolpanel::kLayout.size, kStereoPanelColour));
    files.push_back(Picture(resources::messagebox::kExitConfirm.background, resources::messagebox::kExitConfirm.size,
                            kBoxColour));
    files.push_back(Picture(resources::messagebox::kAlreadyRunning.background,
                            resources::messagebox::kAlreadyRunning.size, kBoxColour));
    auto addButtons = [&](std::span<const resources::ControlLayout> controls) {
        for (const resources::ControlLayout& c : controls) {
            if (c.picture.empty() || c.rect.IsEmpty()) continue;
            bool known = false;
            for (const skin::PackFile& f : files) known = known || f.name == c.picture;
            if (!known) files.push_back(Picture(c.picture, {c.rect.Width(), c.rect.Height()}, kButtonColour));
        }
    };
    addButtons(resources::titlebar::kControls);
    addButtons(resources::controlpanel::kControlTable);
    addButtons(resources::stereocontrolpanel::kControls);
    addButtons(resources::messagebox::kTwoButtonControls);
    return files;
}

inline ui::InputEvent WindowEvent(ui::InputEvent::Type type, ui::SurfaceId surface = 0)
{
    ui::InputEvent e;
    e.type = type;
    e.surface = surface;
    return e;
}

// Ends every modal loop if a case has not finished in time, so a box that
// never gets its click fails the case instead of hanging the run.
class Watchdog {
public:
    Watchdog(present::HeadlessPresenter& screen, std::chrono::milliseconds limit)
        : m_thread([this, &screen, limit] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, limit, [this] { return m_stop; })) return;
              m_fired = true;
              screen.Inject(WindowEvent(ui::InputEvent::Type::Quit));
          })
    {
    }
    ~Watchdog() { Stop(); }
    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    bool Fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// Where the program's players come from.
enum class Players { Scripted, Engine };

struct StackBench {
    explicit StackBench(gfx::Size screenSize = {1280, 1024}, Players which = Players::Scripted)
        : screen(screenSize), which(which),
          program(screen, clock, which == Players::Engine ? static_cast<media::PlayerFactory&>(engine) : players,
                  {.settingsFolder = folder.Path(), .packPath = folder.Path() + "/kwb.int",
                   .lockPath = folder.Path() + "/vantoro.lock"})
    {
        // Never the real one: a test that wants a helper writes one here.
        program.SetWebHelper(folder.Path() + "/vantoro-webpanel");
        players.RunOn(program.Desktop());
        std::string error;
        EXPECT_TRUE(skin::WritePack(folder.Path() + "/kwb.int", StackPack(), &error)) << error;
    }

    // Start-up as the program does it, short of the main window's loop.
    void Start()
    {
        std::string error;
        ASSERT_TRUE(program.StartUp(&error)) << error;
        ASSERT_TRUE(program.CreateMainWindow());
        program.Desktop().Pump();
    }

    void Key(ui::Key key, bool ctrl = false)
    {
        screen.KeyDown(key, {.ctrl = ctrl});
        program.Desktop().Pump();
    }
    void Click(gfx::Point at)
    {
        screen.Click(at);
        program.Desktop().Pump();
    }
    void Drag(gfx::Point from, gfx::Point to)
    {
        screen.MouseMove(from);
        screen.MouseDown(from);
        screen.MouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
        screen.MouseMove(to);
        screen.MouseUp(to);
        program.Desktop().Pump();
    }
    void Tick(ui::Millis ms) { clock.Advance(ms); }
    // Runs the slides between the sides to their end, as the 10 ms timers would.
    void SettleSlides()
    {
        for (int i = 0; i < 200 && (Video().IsSliding() || Controls().IsSliding()); ++i) Tick(10);
        program.Desktop().Pump();
    }
    // The stack answers keys and the screen follows: F4 to the audio side and back.
    void ExpectSidesSwitchThereAndBack()
    {
        Key(ui::Key::F4);
        EXPECT_TRUE(Reg().audioSide);
        SettleSlides();
        EXPECT_EQ(ScreenPixel(kStereoStripPoint), kStereoPanelColour);
        Key(ui::Key::F4);
        EXPECT_FALSE(Reg().audioSide);
        SettleSlides();
        EXPECT_EQ(ScreenPixel(kStripPoint), kPanelBackColour);
    }

    skin::Registry& Reg() { return program.Registry(); }
    app::CCanvas& Canvas() { return *program.Canvas(); }
    tv::CLogoControls& TitleBar() { return *Reg().titleBar; }
    tv::CLogoScreen& BottomBar() { return *Reg().bottomBar; }
    app::CControlCanvas& Strip() { return *Reg().controlCanvas; }
    app::CControlPanel& Panel() { return *Reg().controlPanel; }
    audio::CStereoControlPanel& StereoPanel() { return *Reg().stereoControlPanel; }
    tv::CWideScreen& Video() { return *Reg().videoScroller; }
    tv::CWideScreen& Controls() { return *Reg().controlScroller; }
    // Whether the screen shows the window (shown and not minimised).
    bool OnScreen(const ui::Window& w) const
    {
        const auto* s = screen.Surface(w);
        return s && s->shown && !s->minimised;
    }
    gfx::Colour ScreenPixel(gfx::Point p) const { return screen.CaptureScreen().GetPixel(p.x, p.y); }

    support::TempFolder folder;
    // The program's settings folder, for reading and planting its files.
    shell::SettingsFolder settings{folder.Path()};
    present::HeadlessPresenter screen;
    ui::ManualClock clock;
    const Players which;
    support::ScriptedPlayers players;
    media::MediaPlayerFactory engine;
    app::CMediaCentreApp program;
};

} // namespace apptest
