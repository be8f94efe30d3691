#include "app/Canvas.h"

#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include "app/ControlCanvas.h"
#include "app/ControlPanel.h"
#include "app/Heartbeat.h"
#include "app/SettingsFiles.h"
#include "audio/Equalizer.h"
#include "audio/StereoControlPanel.h"
#include "audio/StereoNation.h"
#include "cd/DiscLookup.h"
#include "controls/Message.h"
#include "platform/shell/Config.h"
#include "platform/shell/OpenUrl.h"
#include "platform/ui/Desktop.h"
#include "radio/Station.h"
#include "resources/CanvasLayout.h"
#include "resources/StereoLayout.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"
#include "tv/LogoControls.h"
#include "tv/LogoScreen.h"
#include "tv/MiniControlPanel.h"
#include "tv/PlaybackScreen.h"
#include "tv/SiteAddress.h"
#include "tv/WideScreen.h"

namespace app {

namespace stack = resources::canvas;

namespace {
constexpr const char* kPlayerMissingText =
    "The libmpv media engine could not be started, so TV cannot play. Please install or repair libmpv "
    "(Debian package libmpv2).";
constexpr int kVideoWidth = stack::kVideoAreaSize.cx;
constexpr int kVideoHeight = stack::kVideoAreaSize.cy;
constexpr int kStripHeight = stack::kControlStripSize.cy;

// A bar's size: its picture's, or the size its layout was drawn for when the
// pack lacks the picture, so the windows under it still line up.
gfx::Size BarSize(const gfx::Bitmap& background, gfx::Size laidOut)
{
    return background.IsNull() ? laidOut : background.Dimensions();
}
} // namespace

CCanvas::CCanvas(skin::Registry& registry, const shell::Config& config, AppServices services)
    : m_registry(registry), m_config(config), m_services(services)
{
}

CCanvas::~CCanvas() { Destroy(); }

gfx::Point CCanvas::StackOrigin(gfx::Size screen)
{
    return {(screen.cx - kVideoWidth) / 2, (screen.cy - stack::kStackHeight) / 2};
}

void CCanvas::OnCreate()
{
    SetText("Vantoro");
    SetClassCursor(m_registry.appCursor);
    m_registry.canvas = this;
    ui::Desktop& desktop = *GetDesktop();

    const gfx::Point origin = StackOrigin(desktop.ScreenSize());
    m_registry.screenOrigin = origin;

    // The title bar first: everything below it is placed by its height.
    m_titleBar = std::make_unique<tv::CLogoControls>(m_registry, *this);
    m_titleBar->SetImage(std::string(resources::titlebar::kLayout.background));
    m_titleBar->SetAlpha(resources::titlebar::kAlpha);
    m_titleBar->SetSmallTvRectWriter(
        [settings = m_services.settings](const gfx::Rect& r) { WriteSmallTvRect(settings, r); });
    const gfx::Rect titleRect = gfx::Rect::FromSize(origin.x, origin.y, resources::titlebar::kLayout.size.cx,
                                                    resources::titlebar::kLayout.size.cy);
    m_titleBar->Create(desktop, {.rect = titleRect, .visible = false, .text = "Vantoro"});
    const gfx::Size titleSize = BarSize(m_titleBar->Background(), resources::titlebar::kLayout.size);
    m_registry.titleBarSize = titleSize;
    m_titleBar->Move(origin.x, origin.y, titleSize.cx, titleSize.cy);
    m_registry.titleBar = m_titleBar.get();

    const int videoTop = origin.y + titleSize.cy;
    Move(origin.x, videoTop, kVideoWidth, kVideoHeight);
    m_videoHolder.Create(desktop, {.parent = this, .rect = {0, 0, kVideoWidth, kVideoHeight}, .id = stack::kVideoHolder});

    m_videoScroller = std::make_unique<tv::CWideScreen>(m_registry);
    m_videoScroller->Create(desktop, {.parent = &m_videoHolder, .rect = {0, 0, kVideoWidth, kVideoHeight}});
    m_registry.videoScroller = m_videoScroller.get();

    m_playbackScreen = std::make_unique<tv::CPlaybackScreen>(m_registry, m_config, m_services.players);
    // A settled stream ends the status strip's run; one at rest shows it
    // one more step.
    m_playbackScreen->SetSettledHandler([this](bool atRest) {
        m_services.heartbeat.StreamSettled();
        if (atRest && m_registry.controlPanel) m_registry.controlPanel->AnimateMediaStatus();
    });
    m_playbackScreen->Create(desktop, {.parent = m_videoScroller.get(),
                                       .rect = gfx::Rect::FromSize(0, kVideoHeight, kVideoWidth, kVideoHeight),
                                       .visible = false});

    m_stereoPage = std::make_unique<audio::CStereoNation>(m_registry, m_services.equalizerScheme, m_services.hue,
                                                          CdPlayerSetup());
    m_stereoPage->Create(desktop, {.parent = m_videoScroller.get(), .rect = {0, 0, kVideoWidth, kVideoHeight},
                                   .visible = false});
    CreateStation();

    m_controlCanvas = std::make_unique<CControlCanvas>(m_registry, m_config, m_services);
    m_controlCanvas->Create(desktop, {.rect = gfx::Rect::FromSize(origin.x, videoTop + kVideoHeight, kVideoWidth,
                                                                  kStripHeight),
                                      .text = "Vantoro"});
    m_registry.controlCanvas = m_controlCanvas.get();

    m_bottomBar = std::make_unique<tv::CLogoScreen>(m_registry, *m_controlCanvas);
    m_bottomBar->SetImage(std::string(resources::bottombar::kLayout.background));
    m_bottomBar->SetAlpha(resources::bottombar::kAlpha);
    const int bottomTop = videoTop + kVideoHeight + kStripHeight;
    m_bottomBar->Create(desktop, {.rect = gfx::Rect::FromSize(origin.x, bottomTop, resources::bottombar::kLayout.size.cx,
                                                              resources::bottombar::kLayout.size.cy),
                                  .visible = false,
                                  .text = "Vantoro"});
    const gfx::Size bottomSize = BarSize(m_bottomBar->Background(), resources::bottombar::kLayout.size);
    m_registry.bottomBarSize = bottomSize;
    m_bottomBar->Move(origin.x, bottomTop, bottomSize.cx, bottomSize.cy);
    m_registry.bottomBar = m_bottomBar.get();

    m_titleBar->Show();
    m_playbackScreen->Show();
    m_stereoPage->Show();
    m_bottomBar->Show();

    // The lower page, the TV picture, is the one in sight.
    m_videoScroller->Move(0, -kVideoHeight, kVideoWidth, 2 * kVideoHeight);
    m_videoScroller->SetViewWidth(kVideoWidth);
    m_videoScroller->SetViewHeight(kVideoHeight);
    m_videoScroller->SetOffset(kVideoHeight);

    // Without its player the program has nothing to show on the TV side:
    // the user is told what is missing, and the program ends.
    if (!m_playbackScreen->Player()) {
        m_playerMissing = true;
        std::cerr << "vantoro: " << m_playbackScreen->PlayerError() << "\n";
        ShowNotice(desktop, m_registry, kPlayerMissingText, "", this);
    }
}

void CCanvas::OnDestroy() { DestroyStack(); }

// The bars go out of sight first, so the user never sees a half-torn stack.
void CCanvas::DestroyStack()
{
    if (m_bottomBar) m_bottomBar->Hide();
    if (m_titleBar) m_titleBar->Hide();
    m_controlCanvas.reset();
    m_videoScroller.reset();
    m_bottomBar.reset();
    m_miniPanel.reset();
    m_titleBar.reset();
    m_playbackScreen.reset();
    if (m_radioBeat) m_services.heartbeat.RemoveAudioSideBeat(m_radioBeat);
    m_radioBeat = 0;
    m_station.reset();
    m_stereoPage.reset();
    m_discLookup.reset();
    if (m_registry.canvas == this) m_registry.canvas = nullptr;
    m_registry.videoScroller = nullptr;
    m_registry.controlCanvas = nullptr;
}

void CCanvas::OnPaint(gfx::Painter& painter)
{
    if (m_registry.fullScreen) painter.FillRect(ClientRect(), kFullScreenBackdrop);
}

void CCanvas::SetFullScreen(bool fullScreen)
{
    const gfx::Point origin = m_registry.screenOrigin;
    const int videoTop = origin.y + m_registry.titleBarSize.cy;
    m_registry.fullScreen = fullScreen;
    if (fullScreen) {
        const gfx::Size screen = GetDesktop()->ScreenSize();
        Move(0, 0, screen.cx, screen.cy);
        m_videoHolder.Move(origin.x, videoTop, kVideoWidth, kVideoHeight);
        // The rest of the screen, bars included, turns to the backdrop.
        BringToTop();
    } else {
        Move(origin.x, videoTop, kVideoWidth, kVideoHeight);
        m_videoHolder.Move(0, 0, kVideoWidth, kVideoHeight);
    }
    Invalidate();
}

void CCanvas::ReskinAll()
{
    if (m_controlCanvas) {
        if (CControlPanel* panel = m_controlCanvas->ControlPanel()) panel->Reskin();
        if (audio::CStereoControlPanel* stereo = m_controlCanvas->StereoControlPanel()) stereo->Reskin();
    }
    if (m_titleBar) m_titleBar->Reskin();
    if (m_bottomBar) m_bottomBar->Reskin();
    if (m_stereoPage) m_stereoPage->ReskinChildren();
    if (m_station) m_station->Reskin();
    if (m_miniPanel) m_miniPanel->Reskin();
}

// What the CD player takes from the settings: the drive or disc image, the
// pages its two link buttons open, its volume file in the settings folder,
// and the disc lookup that brings titles and the cover.
cd::CCDPlayer::Setup CCanvas::CdPlayerSetup()
{
    skin::Registry& registry = m_registry;
    ui::Desktop& desktop = *GetDesktop();
    // The cover belongs to the disc whose titles head the track list; one
    // that comes after the disc went (or another came) is dropped.
    auto showAlbum = [&registry](const std::string& albumLine, cd::AlbumResult album) {
        cd::CCDPlayer* player = registry.cdPlayer;
        if (!player || player->Control().NoDisc() || player->TrackList().empty() ||
            player->TrackList().front() != albumLine)
            return;
        player->ShowAlbum(std::move(album.cover), std::move(album.artist));
    };
    m_discLookup = std::make_unique<cd::DiscLookup>(
        m_config, [&desktop](std::function<void()> task) { desktop.Post(std::move(task)); }, std::move(showAlbum));
    return {.device = m_config.Get("cd_device", "/dev/cdrom"),
            .cdPlayerPage = tv::SitePageUrl(tv::ConfiguredSiteBase(m_config), "cdplayer/"),
            .storeSearch = m_config.Get("store_search_url"),
            .browser = m_config.Get(shell::kBrowserKey),
            .volumeFile = m_services.settings.FilePath("cdvolume.dat"),
            .audioOutput = m_config.Get("mpv_ao"),
            .titleLookup = m_discLookup->Titles()};
}

// The radio window, the stereo page's bottom strip. The equalizer above it
// shows its level bars, and every beat on the audio side follows its stream.
void CCanvas::CreateStation()
{
    skin::Registry& registry = m_registry;
    auto showMenu = [&registry](skin::ChannelMenuKind kind, int itemHeight) {
        if (registry.controlPanel)
            registry.controlPanel->ShowChannelMenu(kind, itemHeight);
        else
            registry.escapePass = false;
    };
    radio::CStation::Services services{
        .hue = &m_services.hue,
        .config = &m_config,
        .settingsFolder = m_services.settings.Path(),
        .browser = m_services.browser,
        .showChannelMenu = showMenu,
        .players = &m_services.players,
    };
    m_station = std::make_unique<radio::CStation>(registry, std::move(services));
    const gfx::Point at = resources::stereoview::kRadioOrigin;
    const gfx::Size size = resources::radio::kLayout.size;
    m_station->Create(*GetDesktop(),
                      {.parent = m_stereoPage.get(), .rect = gfx::Rect::FromSize(at.x, at.y, size.cx, size.cy)});
    skin::PendingSetting& scheme = m_services.equalizerScheme;
    if (audio::CEqualizer* equalizer = m_stereoPage->Equalizer())
        equalizer->SetBarPainter([&registry, &scheme](gfx::Painter& frame) {
            if (registry.station) registry.station->DrawSpectrum(frame, scheme.Pending());
        });
    m_radioBeat = m_services.heartbeat.AddAudioSideBeat([&registry] {
        if (registry.station) registry.station->Beat();
    });
}

tv::CMiniControlPanel* CCanvas::ShowMiniControlPanel()
{
    if (m_miniPanel) return m_miniPanel.get();
    skin::Registry& registry = m_registry;
    auto toggle = [&registry] {
        if (registry.controlPanel) registry.controlPanel->TogglePlayerControls();
    };
    auto showControls = [&registry] {
        if (registry.controlPanel) registry.controlPanel->ShowPlayerControlsStep();
    };
    auto showMenu = [&registry](skin::ChannelMenuKind kind, int itemHeight) {
        if (registry.controlPanel) registry.controlPanel->ShowChannelMenu(kind, itemHeight);
    };
    m_miniPanel = std::make_unique<tv::CMiniControlPanel>(
        registry, tv::CMiniControlPanel::Stack{.canvas = this,
                                               .videoHolder = &m_videoHolder,
                                               .controlCanvas = m_controlCanvas.get(),
                                               .togglePlayerControls = toggle,
                                               .showPlayerControls = showControls,
                                               .showChannelMenu = showMenu});
    if (!m_miniPanel->Create(*GetDesktop(), this)) m_miniPanel.reset();
    return m_miniPanel.get();
}

// Our window layer minimises one top-level window at a time; the stack's
// other windows follow the canvas by hiding while it is minimised. The mini
// panel too: it is top-most, and in small TV it would stay alone on the
// screen.
void CCanvas::OnMinimise(bool minimised)
{
    if (minimised) {
        m_hiddenWithCanvas.clear();
        for (ui::Window* w : {static_cast<ui::Window*>(m_titleBar.get()), static_cast<ui::Window*>(m_controlCanvas.get()),
                              static_cast<ui::Window*>(m_bottomBar.get()), static_cast<ui::Window*>(m_miniPanel.get())}) {
            if (w && w->IsShown()) {
                m_hiddenWithCanvas.emplace_back(w);
                w->Hide();
            }
        }
        return;
    }
    for (const ui::WindowRef& ref : m_hiddenWithCanvas)
        if (ui::Window* w = ref.Get()) w->Show();
    m_hiddenWithCanvas.clear();
}

} // namespace app
