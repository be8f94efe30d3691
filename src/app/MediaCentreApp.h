#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/Heartbeat.h"
#include "platform/shell/Config.h"
#include "platform/shell/InstanceLock.h"
#include "platform/shell/SettingsFolder.h"
#include "platform/ui/Desktop.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"

namespace media {
class PlayerFactory;
}
namespace ui {
class Clock;
class Presenter;
} // namespace ui

namespace cd {
class CdControl;
}

namespace app {

class CCanvas;

// The application object: brings the program up, lets only one copy run,
// runs the main window until it ends and tears everything down again. Every
// key press passes through its keyboard filter before any window sees it.
//
// It owns the desktop, the registry, the settings the sliders set and the
// heartbeat, so a test builds a whole program on a headless screen and a
// hand-driven clock and throws it away afterwards.
class CMediaCentreApp {
public:
    // Where start-up looks; an empty field means the real place.
    struct Places {
        std::string settingsFolder; // shell::UserSettingsFolder()
        std::string packPath;       // shell::FindPackPath()
        std::string lockPath;       // shell::InstanceLockPath()
    };
    // Shows a start-up error to a user who has no terminal to read it in.
    using ErrorDialog = std::function<void(const std::string& text)>;

    // The windows take their media players from `players`, which must outlive
    // the application.
    CMediaCentreApp(ui::Presenter& presenter, ui::Clock& clock, media::PlayerFactory& players, Places places = {});
    ~CMediaCentreApp();
    CMediaCentreApp(const CMediaCentreApp&) = delete;
    CMediaCentreApp& operator=(const CMediaCentreApp&) = delete;

    // The whole life of the program: start-up, the main window's loop,
    // teardown. Returns the process exit status: 0 after a normal exit and
    // after the "already running" notice, 1 when the program cannot start
    // (the reason is on stderr, and in the error dialog when there is one).
    int Run();
    // Start-up errors are printed on stderr; with a dialog they are shown
    // there too, before Run returns.
    void SetErrorDialog(ErrorDialog dialog) { m_errorDialog = std::move(dialog); }
    // Ends the program as the exit box's OK does (every box and menu open
    // is closed unanswered, then the usual teardown), or keeps it from
    // starting its main window when start-up is not done yet. Safe from any
    // thread: what a signal to end comes through.
    void RequestExit();

    // --- The steps of Run, for tests and for main -------------------------
    // Takes the single-instance lock, as early as possible.
    void TakeInstanceLock();
    bool AnotherInstanceRuns() const;
    // The lock file cannot be used (see shell::InstanceLock): the reason,
    // else empty. The program does not start then, because it cannot tell
    // whether another copy runs.
    std::string LockProblem() const;
    // The settings folder is made when missing, the configuration in it is
    // read and the pack index loaded. The current folder is left alone.
    // False with the reason in `error` when the folder cannot be made or the
    // pack cannot be read.
    bool InitPaths(std::string* error);
    // InitPaths, then the program's cursors: everything before the main
    // window that does not depend on other copies.
    bool StartUp(std::string* error);
    // The skinned OK-only box of a second copy, above every other window;
    // returns when it is clicked, or by itself after kNoticeTimeoutMs.
    void ShowAlreadyRunning();
    static constexpr int kNoticeTimeoutMs = 10'000;
    // Reads the settings the sliders set, then builds the main window and
    // with it the whole stack, and starts the heartbeat.
    bool CreateMainWindow();
    // Runs the main window until it ends; its result.
    int RunMainWindow();
    // Stops the heartbeat, frees what start-up loaded and ends the stack, once.
    void Teardown();

    // The keyboard filter: true when the key was consumed.
    bool PreTranslateMessage(const ui::KeyEvent& key);

    ui::Desktop& Desktop() { return m_desktop; }
    skin::Registry& Registry() { return *m_registry; }
    const shell::Config& Config() const { return m_config; }
    // Where the settings files are read and written; set by InitPaths.
    const shell::SettingsFolder& Settings() const { return m_settings; }
    CCanvas* Canvas() { return m_canvas.get(); }
    // The settings the sliders set. Committing the hue re-tints every window
    // and saves it; committing the volume saves it; the equalizer's scheme
    // is saved on every commit.
    skin::PendingSetting& Hue() { return m_hue; }
    skin::PendingSetting& Volume() { return m_volume; }
    skin::PendingSetting& EqualizerScheme() { return m_equalizerScheme; }
    app::Heartbeat& Heartbeat() { return m_heartbeat; }

private:
    bool FilterCtrlKey(const ui::KeyEvent& key);
    static bool FilterCdKey(ui::Key key, cd::CdControl& cd);
    void ToggleFullScreen();
    void SwitchSides();
    int FailStart(const std::string& error);
    void ApplyHue(int hue);
    app::Heartbeat::Targets HeartbeatTargets();

    Places m_places;
    shell::SettingsFolder m_settings;
    // Seeded afresh each run, so a fresh settings folder gets new presets.
    std::mt19937 m_random;
    media::PlayerFactory& m_players;
    ui::Desktop m_desktop;
    std::unique_ptr<skin::Registry> m_registry;
    shell::Config m_config;
    skin::PendingSetting m_hue;
    skin::PendingSetting m_volume;
    skin::PendingSetting m_equalizerScheme;
    app::Heartbeat m_heartbeat;
    std::optional<shell::InstanceLock> m_lock;
    std::unique_ptr<CCanvas> m_canvas;
    ErrorDialog m_errorDialog;
    bool m_tornDown = false;
    std::atomic<bool> m_exitRequested{false};
};

} // namespace app
