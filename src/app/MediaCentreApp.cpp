#include "app/MediaCentreApp.h"

#include <iostream>

#include "app/Canvas.h"
#include "app/ControlPanel.h"
#include "app/ProgramCursors.h"
#include "app/SettingsFiles.h"
#include "audio/Equalizer.h"
#include "audio/EqualizerSettings.h"
#include "audio/StereoControlPanel.h"
#include "audio/StereoNation.h"
#include "cd/CDPlayer.h"
#include "controls/Message.h"
#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "platform/shell/OpenUrl.h"
#include "platform/shell/Paths.h"
#include "radio/Station.h"
#include "radio/WebBrowserHost.h"
#include "resources/CanvasLayout.h"
#include "resources/EqualizerLayout.h"
#include "resources/Layouts.h"
#include "resources/MessageBoxLayout.h"
#include "tv/MiniControlPanel.h"
#include "tv/PlaybackScreen.h"

namespace app {

namespace {
constexpr const char* kAlreadyRunningText = "Vantoro is already running";
constexpr const char* kConfigFile = "vantoro.conf";

// A file can read as a pack and still hold nothing to show: a file of zeros
// is a pack of no entries. The windows would come up black, without a word.
bool HoldsAWindowPicture(const skin::PackIndex& pack)
{
    for (const resources::PictureLayout& picture : resources::AllPictures()) {
        const std::uint16_t entry = skin::FindPackEntry(picture.name, pack);
        if (entry == skin::kNoPackEntry) continue;
        const auto data = skin::ReadPackEntryData(entry, pack);
        if (data && skin::ReadBmpInfo(data->data(), data->size())) return true;
    }
    return false;
}

} // namespace

CMediaCentreApp::CMediaCentreApp(ui::Presenter& presenter, ui::Clock& clock, media::PlayerFactory& players,
                                 Places places)
    : m_places(std::move(places)), m_random(std::random_device{}()), m_players(players), m_desktop(presenter, clock),
      m_registry(std::make_unique<skin::Registry>()), m_hue(m_registry->hue, [this](int hue) { ApplyHue(hue); }),
      m_volume(kDefaultVolume, [this](int volume) { WriteVolume(m_settings, volume); }),
      m_equalizerScheme(resources::equalizer::kFirstScheme), m_heartbeat(m_desktop, *m_registry, HeartbeatTargets())
{
    m_desktop.SetKeyFilter([this](const ui::KeyEvent& key) { return PreTranslateMessage(key); });
}

CMediaCentreApp::~CMediaCentreApp()
{
    m_desktop.SetKeyFilter({});
    Teardown();
}

int CMediaCentreApp::Run()
{
    TakeInstanceLock();
    std::string error;
    if (!StartUp(&error)) return FailStart(error);
    if (const std::string problem = LockProblem(); !problem.empty()) {
        Teardown();
        return FailStart(problem + "; the program cannot tell whether another copy of it runs");
    }
    if (AnotherInstanceRuns()) {
        ShowAlreadyRunning();
        Teardown();
        return 0;
    }
    // The lock is ours now, so no other copy is in the middle of a save here.
    RemoveSaveLeftovers(m_settings);
    if (!CreateMainWindow()) {
        Teardown();
        return FailStart("the main window could not be made");
    }
    if (m_canvas->PlayerMissing()) {
        Teardown();
        return 1;
    }
    RunMainWindow();
    Teardown();
    return 0;
}

// Started from a desktop menu, nobody reads stderr: without the dialog the
// program would simply never appear.
int CMediaCentreApp::FailStart(const std::string& error)
{
    std::cerr << "vantoro: " << error << "\n";
    if (m_errorDialog) m_errorDialog(error);
    return 1;
}

void CMediaCentreApp::TakeInstanceLock()
{
    if (m_lock) return;
    if (!m_places.lockPath.empty()) {
        m_lock.emplace(m_places.lockPath);
        return;
    }
    const std::string settings =
        m_places.settingsFolder.empty() ? shell::UserSettingsFolder() : m_places.settingsFolder;
    m_lock.emplace(shell::InstanceLockPath(settings));
}

bool CMediaCentreApp::AnotherInstanceRuns() const
{
    return m_lock && m_lock->GetState() == shell::InstanceLock::State::Busy;
}

std::string CMediaCentreApp::LockProblem() const { return m_lock ? m_lock->Problem() : std::string(); }

bool CMediaCentreApp::InitPaths(std::string* error)
{
    const std::string folder =
        m_places.settingsFolder.empty() ? shell::UserSettingsFolder() : m_places.settingsFolder;
    if (folder.empty()) {
        if (error) *error = "there is no settings folder: neither XDG_CONFIG_HOME nor a home folder is known";
        return false;
    }
    const std::string packPath = m_places.packPath.empty() ? shell::FindPackPath() : m_places.packPath;
    if (!shell::MakeFolders(folder)) {
        if (error) *error = "cannot make the settings folder \"" + folder + "\"";
        return false;
    }
    m_settings = shell::SettingsFolder(folder);
    m_config.Load(m_settings.FilePath(kConfigFile));

    std::string why;
    std::optional<skin::PackIndex> index = skin::ReadPackIndex(packPath, &why);
    if (index && !HoldsAWindowPicture(*index)) {
        why = "it holds none of the pictures the windows need";
        index.reset();
    }
    if (!index) {
        // Every picture of the program comes from the pack: without it there is nothing to show.
        if (error) *error = "cannot read the interface pack \"" + packPath + "\": " + why;
        return false;
    }
    m_registry->packIndex = std::move(*index);
    return true;
}

bool CMediaCentreApp::StartUp(std::string* error)
{
    if (!InitPaths(error)) return false;
    RegisterProgramCursors(m_desktop, *m_registry);
    return true;
}

void CMediaCentreApp::ShowAlreadyRunning()
{
    CMessage box(*m_registry);
    box.SetText(kAlreadyRunningText);
    box.SetBackground(std::string(resources::messagebox::kAlreadyRunningPicture));
    box.SetOkOnly();
    // Two copies started together (a double click on a menu entry) put the
    // first copy's windows up while this box is already open: it must stay
    // above them, and a box nobody sees must not keep this process forever.
    box.SetTopMost();
    box.SetAutoClose(kNoticeTimeoutMs);
    box.DoModal(m_desktop);
}

bool CMediaCentreApp::CreateMainWindow()
{
    if (m_canvas) return false;
    m_hue.Set(ReadHue(m_settings, m_registry->hue));
    m_registry->hue = m_hue.Current();
    m_volume.Set(ReadVolume(m_settings));
    audio::LoadEqualizerScheme(m_settings, m_equalizerScheme);
    // Without our helper the radio's pages go to the browser the user named
    // for the program's other pages.
    m_browser = std::make_unique<radio::WebBrowserHost>(
        m_webHelper.empty() ? web::WebPanel::FindHelper() : m_webHelper,
        web::WebPanel::DesktopBrowser(m_config.Get(shell::kBrowserKey)));
    m_canvas = std::make_unique<CCanvas>(*m_registry, m_config,
                                         AppServices{.hue = m_hue,
                                                     .volume = m_volume,
                                                     .equalizerScheme = m_equalizerScheme,
                                                     .heartbeat = m_heartbeat,
                                                     .players = m_players,
                                                     .settings = m_settings,
                                                     .random = m_random,
                                                     .browser = m_browser.get()});
    const gfx::Size video = resources::canvas::kVideoAreaSize;
    if (!m_canvas->Create(m_desktop, {.rect = {0, 0, video.cx, video.cy}, .text = "Vantoro", .taskbar = true}))
        return false;
    m_heartbeat.Start();
    return true;
}

// The heartbeat finds the windows it drives through the registry, so it
// does nothing for one that is not there.
Heartbeat::Targets CMediaCentreApp::HeartbeatTargets()
{
    skin::Registry& r = *m_registry;
    return {
        .tvPackets = [&r]() -> std::optional<std::int64_t> {
            const tv::CPlaybackScreen* screen = r.playbackScreen;
            if (!screen || !screen->Player()) return std::nullopt;
            return screen->Player()->ReceivedPackets();
        },
        .stepTvStatus =
            [&r] {
                if (r.controlPanel) r.controlPanel->AnimateMediaStatus();
            },
        .checkAutoHide =
            [&r](int seconds) {
                if (r.miniControlPanel) r.miniControlPanel->CheckAutoHide(seconds);
            },
        .drawEqualizerFrame =
            [&r] {
                if (audio::CEqualizer* equalizer = r.stereoNation ? r.stereoNation->Equalizer() : nullptr)
                    equalizer->DrawFrame();
            },
    };
}

int CMediaCentreApp::RunMainWindow()
{
    if (!m_canvas) return ui::kModalFailed;
    if (m_canvas->PlayerMissing() || m_exitRequested) return ui::kIdCancel;
    return m_desktop.RunModal(*m_canvas);
}

void CMediaCentreApp::RequestExit()
{
    m_exitRequested = true;
    // A loop that is running ends at once, the main window's as its OK
    // would end it and the boxes and menus above it unanswered; a loop not
    // started yet is never entered.
    m_desktop.Post([this] {
        if (m_canvas) m_desktop.EndModal(*m_canvas, ui::kIdOk);
        m_desktop.EndAllModal(ui::kIdCancel);
    });
}

void CMediaCentreApp::Teardown()
{
    if (m_tornDown) return;
    m_tornDown = true;
    m_heartbeat.Stop();
    skin::FreeTintedBackgroundBuffer();
    m_canvas.reset();
    // The helper's window must not stay on the screen after ours.
    m_browser.reset();
    m_registry->packIndex = {};
}

bool CMediaCentreApp::PreTranslateMessage(const ui::KeyEvent& key)
{
    skin::Registry& r = *m_registry;
    // The pass is set only while a channel menu is open. The menu owns the
    // keyboard then: a shortcut acting on the stack beneath it (a slide, small
    // TV, exit) would pull the windows away from under the open menu.
    if (r.escapePass && key.key != ui::Key::Escape) return false;
    if (key.Ctrl()) return FilterCtrlKey(key);

    if (key.key == ui::Key::Escape) {
        // Esc only ever closes a channel menu; anywhere else it must not
        // reach a window that would end its dialog with it.
        if (!r.escapePass) return true;
        r.escapePass = false;
    }
    if (!r.smallTv) {
        switch (key.key) {
        case ui::Key::F1:
            ToggleFullScreen();
            break;
        case ui::Key::F2:
            if (r.controlPanel) r.controlPanel->TogglePlayerControls();
            break;
        case ui::Key::F3:
            if (r.controlPanel) r.controlPanel->HideControlPanel();
            break;
        case ui::Key::F4:
            SwitchSides();
            break;
        case ui::Key::F5:
            if (!r.audioSide && !r.fullScreen && r.controlPanel) r.controlPanel->EnterSmallTv();
            break;
        case ui::Key::F6:
            skin::Registry::Call(r.hooks.minimiseOrRestore);
            break;
        case ui::Key::F7:
            skin::Registry::Call(r.hooks.exitWithConfirmation);
            break;
        default:
            break;
        }
    }
    if ((key.key == ui::Key::F9 || key.key == ui::Key::F10) && r.controlPanel) r.controlPanel->OpenHelpPage();
    return false;
}

// With Ctrl: the TV presets on the TV side; on the audio side the CD
// player's keys, and the radio's presets and stop while its window is open;
// minimise and exit work on both sides.
bool CMediaCentreApp::FilterCtrlKey(const ui::KeyEvent& key)
{
    skin::Registry& r = *m_registry;
    const int digit = key.DigitValue();
    if (digit >= 1 && digit <= CControlPanel::kPresetCount && !r.audioSide && r.controlPanel)
        r.controlPanel->PlayPreset(digit);
    else if (r.audioSide && r.cdPlayer && FilterCdKey(key.key, r.cdPlayer->Control()))
        return false;
    else if (digit >= 1 && digit <= radio::kPresetCount && r.audioSide && r.station)
        r.station->PlayPreset(digit);
    else if (key.key == ui::Key::S && r.audioSide && r.station)
        r.station->StopRadio();
    else if (key.key == ui::Key::M)
        skin::Registry::Call(r.hooks.minimiseOrRestore);
    else if (key.key == ui::Key::F4)
        skin::Registry::Call(r.hooks.exitWithConfirmation);
    return false;
}

// Ctrl+P plays or resumes, E opens or closes the door, N and B step, X stops.
bool CMediaCentreApp::FilterCdKey(ui::Key key, cd::CdControl& cd)
{
    switch (key) {
    case ui::Key::P: cd.Play(); return true;
    case ui::Key::E: cd.ToggleDoor(); return true;
    case ui::Key::N: cd.Next(); return true;
    case ui::Key::B: cd.Previous(); return true;
    case ui::Key::X: cd.Stop(); return true;
    default: return false;
    }
}

void CMediaCentreApp::ToggleFullScreen()
{
    if (m_registry->canvas) m_registry->canvas->SetFullScreen(!m_registry->fullScreen);
}

// A committed hue: every window shows it, and it is saved.
void CMediaCentreApp::ApplyHue(int hue)
{
    m_registry->hue = hue;
    if (m_canvas) m_canvas->ReskinAll();
    WriteHue(m_settings, hue);
}

void CMediaCentreApp::SwitchSides()
{
    skin::Registry& r = *m_registry;
    if (!r.audioSide) {
        if (r.controlPanel) r.controlPanel->SwitchToAudioSide();
    } else if (r.stereoControlPanel) {
        r.stereoControlPanel->GoToTv();
    }
}

} // namespace app
