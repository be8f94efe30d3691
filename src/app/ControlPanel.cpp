/*
 * Implements the TV page of the control strip: its buttons, sliders, hidden channel selector,
 * presets and media status strip, together with the stack-wide commands it offers. OnCreate
 * registers the panel and its hooks in the shared registry, wires every control, then loads the
 * catalogue, the channel tree, the presets and the status picture in that order. Starting a
 * channel goes PlayChannel, then an asynchronous catalogue lookup, then PlayAddress, which hands
 * the address to the playback screen, resets the status strip and saves the last channel. The
 * other windows of the stack are reached only through registry pointers, each of which is checked
 * for null before use. OnDestroy stops the lookup and removes the hooks, but only while the
 * registry still names this panel.
 */
#include "app/ControlPanel.h"

#include "cd/CDPlayer.h"

#include <algorithm>

#include "app/Canvas.h"
#include "app/ControlCanvas.h"
#include "app/Heartbeat.h"
#include "app/StationMenu.h"
#include "app/SettingsFiles.h"
#include "controls/Message.h"
#include "controls/OwnMenu.h"
#include "pack/InterfacePack.h"
#include "platform/shell/Config.h"
#include "platform/shell/OpenUrl.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WindowRef.h"
#include "resources/CanvasLayout.h"
#include "resources/ControlPanelLayout.h"
#include "resources/MessageBoxLayout.h"
#include "resources/SkinColours.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"
#include "tv/ChannelMenuPictures.h"
#include "tv/LogoControls.h"
#include "tv/LogoScreen.h"
#include "tv/PlaybackScreen.h"
#include "tv/SiteAddress.h"
#include "tv/WideScreen.h"

namespace app {

namespace layout = resources::controlpanel;

namespace status = layout::mediastatus;

namespace {
constexpr std::string_view kStatusPictureName = "mediastatus.bmp";
// A catalogue answer equal to this text is taken to be an error page, and the channel is not
// played.
constexpr std::string_view kHtmlPage = "<html>";
} // namespace

// The lookup is built on the catalogue, and the tree on both; this works because the members are
// declared in that order, so each exists before it is referenced.
CControlPanel::CControlPanel(skin::Registry& registry, const shell::Config& config, AppServices services)
    : CSkinnedPanel(registry, layout::kLayout), m_config(config), m_services(services), m_lookup(m_catalogue),
      m_tree(registry, m_catalogue, m_lookup)
{
}

CControlPanel::~CControlPanel() { Destroy(); }

void CControlPanel::OnCreate()
{
    CSkinnedPanel::OnCreate();
    skin::Registry& r = m_registry;
    r.controlPanel = this;
    // The hooks let other windows, such as the keyboard filter, reach these commands without
    // holding the panel.
    r.hooks.exitWithConfirmation = [this] { ExitWithConfirmation(); };
    r.hooks.minimiseOrRestore = [this] { MinimiseOrRestore(); };
    r.hooks.showChannelMenu = [this](skin::ChannelMenuKind kind, int itemHeight) { ShowChannelMenu(kind, itemHeight); };

    // Answers come back the way the player's events do.
    m_lookup.Start([desktop = GetDesktop()](tv::CatalogueLookup::Task task) { desktop->Post(std::move(task)); });

    // Close and Minimise run the same methods as the hooks above, so the button and the key act
    // alike.
    CreateButtons({
        {layout::kClose, [this] { ExitWithConfirmation(); }},
        {layout::kHelp, [this] { OpenHelpPage(); }},
        {layout::kMyChannels, [this] { HideControlPanel(); }},
        {layout::kStereo, [this] { SwitchToAudioSide(); }},
        {layout::kSmallTv, [this] { EnterSmallTv(); }},
        {layout::kMinimise, [this] { MinimiseOrRestore(); }},
        {layout::kControls, [this] { TogglePlayerControls(); }},
        {layout::kPreset1, [this] { PlayPreset(1); }},
        {layout::kPreset2, [this] { PlayPreset(2); }},
        {layout::kPreset3, [this] { PlayPreset(3); }},
    });
    // Resting on the logo shows the player's controls and the channel menu.
    if (skin::CSkinButton* logo = Button(layout::kLogo))
        logo->SetHoverMenu([this] {
            ShowPlayerControlsStep();
            ShowChannelMenu(skin::ChannelMenuKind::TvChannels, layout::kMenuItemHeight);
        });
    if (tv::CPlaybackScreen* screen = Screen())
        screen->SetControlsHandler([this](bool shown) { SetControlsTooltip(shown); });
    CreateSliders();

    // The channel selector's own controls stay out of sight; the popup menu
    // and the presets are how channels are picked.
    ui::Desktop& desktop = *GetDesktop();
    const std::pair<ui::Window*, int> selectorControls[] = {{&m_groupCombo, layout::kGroupCombo},
                                                             {&m_channelList, layout::kChannelList}};
    for (auto [window, id] : selectorControls) {
        // An id missing from the layout gives an empty rectangle rather than a failure.
        const resources::ControlLayout* at = resources::FindControl(layout::kLayout, id);
        window->Create(desktop, {.parent = this, .rect = at ? at->rect : gfx::Rect{}, .id = id, .visible = false});
    }
    m_channelList.SetText(std::string(layout::kChannelListColumn));

    const resources::ControlLayout* treeAt = resources::FindControl(layout::kLayout, layout::kChannelTree);
    m_tree.Create(desktop, {.parent = this, .rect = treeAt ? treeAt->rect : gfx::Rect{}, .id = layout::kChannelTree,
                            .visible = false});
    m_tree.AddImages();
    // A channel started from the tree also sets m_currentChannel before PlayAddress, so the name
    // that gets saved is the tree's choice.
    m_tree.SetTvPlayer({.closeMedia =
                            [this] {
                                if (tv::CPlaybackScreen* screen = Screen()) screen->CloseMedia();
                            },
                        .startChannel =
                            [this](const std::string& name, const std::string& address) {
                                m_currentChannel = name;
                                PlayAddress(address);
                            }});

    // The site base and the settings folder must be set before the channels load. The presets are
    // read against the loaded channel count, with the random source in case they need to be
    // chosen.
    m_catalogue.SetSiteBase(tv::ConfiguredSiteBase(m_config));
    m_catalogue.SetSettingsFolder(m_services.settings);
    m_catalogue.LoadChannels(r.packIndex);
    m_tree.FillChannelTree(0);
    m_presets = ReadChannelPresets(m_services.settings, static_cast<int>(m_catalogue.Channels().Count()),
                                   m_services.random);
    // Loading the picture sizes the frame before the first draw. The tooltips need the channels
    // and the presets that were just loaded.
    LoadStatusPicture();
    DrawStatusFrame(0);
    SetPresetTooltips();
}

void CControlPanel::OnDestroy()
{
    // Nothing may wait on a catalogue server at exit.
    m_lookup.Stop();
    skin::Registry& r = m_registry;
    if (tv::CPlaybackScreen* screen = Screen()) screen->SetControlsHandler(nullptr);
    // If another panel has since registered itself, its entries and hooks are left alone.
    if (r.controlPanel == this) {
        r.controlPanel = nullptr;
        r.hooks.exitWithConfirmation = nullptr;
        r.hooks.minimiseOrRestore = nullptr;
        r.hooks.showChannelMenu = nullptr;
    }
}

tv::CPlaybackScreen* CControlPanel::Screen() const { return m_registry.playbackScreen; }

void CControlPanel::CreateSliders()
{
    // Volume runs 0..100 with a tick every 5; hue runs 0..360 with a tick every degree.
    skin::CCoolSlider& volumeSlider = CreateSlider(layout::kVolumeSlider, {.maximum = 100, .ticFrequency = 5});
    skin::CCoolSlider& hueSlider = CreateSlider(layout::kHueSlider, {.maximum = 360, .ticFrequency = 1});

    // The sliders store what they hold only when let go; the volume is heard at once.
    skin::PendingSetting& volume = m_services.volume;
    volumeSlider.SetPos(volume.Current());
    SetPlayerVolume(volume.Current());
    // Each move proposes the value and sets the player's volume; only letting go commits it.
    volumeSlider.SetChangeHandler([this](int position) {
        m_services.volume.Propose(position);
        SetPlayerVolume(position);
    });
    volumeSlider.SetReleaseHandler([this](int) { m_services.volume.Commit(); });
    hueSlider.SetPos(m_registry.hue);
    skin::Bind(hueSlider, m_services.hue);
}

// Only valid after OnCreate has made the slider; the pointer is dereferenced without a check.
skin::CCoolSlider& CControlPanel::VolumeSlider() { return *Slider(layout::kVolumeSlider); }

skin::CCoolSlider& CControlPanel::HueSlider() { return *Slider(layout::kHueSlider); }

void CControlPanel::SetPlayerVolume(int volume)
{
    if (tv::CPlaybackScreen* screen = Screen())
        if (media::Player* player = screen->Player()) player->SetVolume(volume);
}

void CControlPanel::OnBackgroundLoaded()
{
    const gfx::Bitmap& background = Background();
    // A missing background leaves the previously recorded size and colour in place.
    if (background.IsNull()) return;
    m_registry.controlPanelBackgroundSize = background.Dimensions();
    m_registry.panelColour = background.GetPixel(layout::kPanelColourPixel.x, layout::kPanelColourPixel.y);
}

void CControlPanel::OnReskin()
{
    ReloadButtonPictures();
    LoadStatusPicture();
    // Redraws with the counter already on show, so a reskin keeps the same number of bars rather
    // than advancing a step.
    DrawStatusFrame(m_drawnCounter);
    HueSlider().SetPos(m_registry.hue);
}

void CControlPanel::OnPaint(gfx::Painter& painter)
{
    const gfx::Rect at = StatusRect();
    painter.BitBlt(at.left, at.top, at.Width(), at.Height(), m_statusFrame, 0, 0);
}

void CControlPanel::OnMouseMove(gfx::Point)
{
    // When the pointer is over the panel itself, these buttons lose any pushed look left over from
    // before.
    for (int id : {layout::kClose, layout::kDownload, layout::kHelp, layout::kLogo})
        if (skin::CSkinButton* button = Button(id)) button->SetPushed(false);
}

void CControlPanel::OnLButtonDown(gfx::Point) { m_registry.escapePass = false; }

void CControlPanel::ExitWithConfirmation()
{
    // The box is modal and the exit hook can fire again while it is open; the flag stops a second
    // box from opening.
    if (m_registry.exitConfirmationOpen) return;
    m_registry.exitConfirmationOpen = true;
    // The box is placed above the panel wherever the stack stands now.
    const gfx::Rect panel = WindowRect();
    m_registry.controlPanelOrigin = {panel.left, panel.top};
    const int answer = ShowMessage(*GetDesktop(), m_registry, "", resources::messagebox::kExitConfirmPicture,
                                   m_registry.canvas);
    m_registry.exitConfirmationOpen = false;
    // The canvas is checked again after the modal box returns. Ending its modal loop is what ends
    // the program.
    if (answer == ui::kIdOk && m_registry.canvas) m_registry.canvas->EndModal(ui::kIdOk);
}

void CControlPanel::MinimiseOrRestore()
{
    CCanvas* canvas = m_registry.canvas;
    if (!canvas) return;
    if (canvas->IsMinimised())
        canvas->Restore();
    else
        canvas->Minimise();
}

bool CControlPanel::SwitchToAudioSide()
{
    // A scrollStatus other than -1 means a slide is still running, so the request is refused.
    if (m_registry.scrollStatus != -1) return false;
    tv::CWideScreen* video = m_registry.videoScroller;
    tv::CWideScreen* controls = m_registry.controlScroller;
    if (!video || !controls) return false;
    // The two areas move in opposite directions: the video up, the controls down.
    video->MoveUP();
    controls->MoveDown();
    m_registry.audioSide = true;
    return true;
}

void CControlPanel::HideControlPanel()
{
    CControlCanvas* strip = m_registry.controlCanvas;
    if (!strip) return;
    // The strip's rectangle is read before hiding it, and the bottom bar takes the strip's
    // top-left corner.
    const gfx::Rect stripRect = strip->WindowRect();
    strip->Hide();
    if (tv::CLogoScreen* bottomBar = m_registry.bottomBar) bottomBar->SetPosition({stripRect.left, stripRect.top});
    m_registry.controlPanelHidden = true;
}

void CControlPanel::EnterSmallTv()
{
    CCanvas* canvas = m_registry.canvas;
    if (!canvas) return;
    const gfx::Rect saved = ReadSmallTvRect(m_services.settings);
    const gfx::Size small = resources::canvas::kSmallTvSize;
    const int titleHeight = m_registry.titleBarSize.cy;
    // "tv.cr" may come from a larger screen, or be damaged: the small stack
    // (title bar, picture, bottom bar) opens where the file says as long as
    // all of it can be seen there, and is moved just far enough onto the
    // screen otherwise. The bounds also keep the sums below from overflowing.
    const gfx::Size screenSize = GetDesktop() ? GetDesktop()->ScreenSize() : gfx::Size{};
    const int stackHeight = titleHeight + small.cy + m_registry.bottomBarSize.cy;
    // The upper bounds use std::max with 0 so that each stays at or above the lower bound when the
    // screen is smaller than the stack. Example: with a 1280 x 800 screen, a 320 x 200 picture and
    // bars 20 and 30 high, a saved left of 2000 becomes 960 and a top of -5 becomes 0. With no
    // desktop, both come out as 0.
    const gfx::Point at{std::clamp(saved.left, 0, std::max(0, screenSize.cx - small.cx)),
                        std::clamp(saved.top, 0, std::max(0, screenSize.cy - stackHeight))};

    if (m_registry.controlCanvas) m_registry.controlCanvas->Hide();
    if (tv::CLogoControls* titleBar = m_registry.titleBar) titleBar->Move(at.x, at.y, small.cx, titleHeight);
    if (tv::CLogoScreen* bottomBar = m_registry.bottomBar)
        bottomBar->Move(at.x, at.y + titleHeight + small.cy, small.cx, m_registry.bottomBarSize.cy);
    if (tv::CPlaybackScreen* screen = Screen()) screen->ShrinkVideo();
    // In full screen the video holder was covering the screen, so it is brought down to the small
    // picture's rectangle too.
    if (m_registry.fullScreen) canvas->VideoHolder().Move(at.x, at.y, small.cx, small.cy);
    // The stack is laid out from at.y: the title bar at y, the canvas at y plus the title height,
    // and the bottom bar below the picture.
    canvas->Move(at.x, at.y + titleHeight, small.cx, small.cy);
    canvas->SetTopMost(true);
    canvas->Show();
    // Makes the mini panel on the first call; the flag set below keeps it out of sight until the
    // pointer reaches the bottom bar.
    canvas->ShowMiniControlPanel();
    m_registry.smallTv = true;
    // The mini panel stays away until the pointer comes to the bottom bar.
    m_registry.miniPanelHidden = true;
}

void CControlPanel::OpenHelpPage() const
{
    shell::OpenUrl(tv::SitePageUrl(tv::ConfiguredSiteBase(m_config), "kwb5/help.php?source=tvcontrolhelp"),
                   m_config.Get(shell::kBrowserKey));
}

// --- Channels ---------------------------------------------------------------

int CControlPanel::FindByCommandNumber(int commandNumber) const
{
    const auto& records = m_catalogue.Channels().Records();
    // Returns the first record whose command number matches, or -1 when none does.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].commandNumber == commandNumber) return static_cast<int>(i);
    return -1;
}

void CControlPanel::PlayChannel(int index)
{
    const tv::ChannelTable& channels = m_catalogue.Channels();
    // An out-of-range index does nothing, not even closing the current media.
    if (index < 0 || static_cast<std::size_t>(index) >= channels.Count()) return;
    if (tv::CPlaybackScreen* screen = Screen()) screen->CloseMedia();
    const std::string name = channels[static_cast<std::size_t>(index)].name;
    m_currentChannel = name;
    // The request gives the channel's place counted from 1.
    m_lookup.RequestCatalogueText(tv::kTvChannel, index + 1,
                                  [this, alive = ui::WindowRef(this), name](const std::string& address) {
                                      if (!alive || address.empty() || address == kHtmlPage) return;
                                      m_catalogue.SaveLastChannel(name);
                                      PlayAddress(address);
                                  });
}

void CControlPanel::PlayAddress(const std::string& address)
{
    tv::CPlaybackScreen* screen = Screen();
    if (!screen || !screen->Player()) return;
    // The strip starts again from an empty frame for each new address.
    m_statusCounter = 0;
    AnimateMediaStatus();
    // The last channel is saved only when the player accepts the address; the heartbeat is told in
    // either case.
    if (screen->OpenUrl(address)) m_catalogue.SaveLastChannel(m_currentChannel);
    m_services.heartbeat.ChannelStarted();
}

void CControlPanel::PlayPreset(int preset)
{
    if (preset < 1 || preset > kPresetCount) return;
    ShowPlayerControlsStep();
    // Presets 1..3 map to slots 0..2. Each slot holds a command number, not a table place.
    const int index = FindByCommandNumber(m_presets[static_cast<std::size_t>(preset - 1)]);
    if (index >= 0) PlayChannel(index);
}

void CControlPanel::SetPresetTooltips()
{
    for (int i = 0; i < kPresetCount; ++i) {
        skin::CSkinButton* button = Button(layout::kPresetIds[i]);
        if (!button) continue;
        const int index = FindByCommandNumber(m_presets[static_cast<std::size_t>(i)]);
        // A preset with no matching channel shows its default tip instead of a channel name.
        button->SetTooltipText(index >= 0 ? m_catalogue.Channels()[static_cast<std::size_t>(index)].name
                                          : std::string(layout::kDefaultPresetTips[i]));
    }
}

void CControlPanel::ShowChannelMenu(skin::ChannelMenuKind kind, int itemHeight)
{
    if (kind == skin::ChannelMenuKind::CdTracks) {
        ShowCdTrackMenu(itemHeight);
        return;
    }
    // Radio stations with no station object fall through to the branch below, which only clears
    // escapePass.
    if (kind == skin::ChannelMenuKind::RadioStations && m_registry.station) {
        ShowStationMenu(*GetDesktop(), m_registry, *m_registry.station, itemHeight);
        return;
    }
    // The CD's tracks belong to a window of the audio side; the TV list is the panel's own.
    if (kind != skin::ChannelMenuKind::TvChannels) {
        m_registry.escapePass = false;
        return;
    }
    const auto& records = m_catalogue.Channels().Records();
    if (records.empty()) {
        m_registry.escapePass = false;
        return;
    }
    // Each entry's id is the channel's command number, so the value chosen is mapped back to a
    // table place below.
    COwnMenu menu(itemHeight);
    for (const tv::ChannelRecord& record : records)
        menu.AppendItem(COwnMenu::EntryText(record.commandNumber, record.name), record.commandNumber);
    menu.MakeOwnerDrawn(0, kind);
    ui::Desktop& desktop = *GetDesktop();
    tv::ChannelMenuPictures pictures(desktop, m_registry, m_catalogue);
    // The listener refers to a local object; this holds because Track returns before pictures goes
    // out of scope.
    menu.SetSelectionListener([&pictures](const skin::MenuSelection& selection) { pictures.OnMenuSelect(selection); });
    const std::optional<int> chosen = menu.Track(desktop, desktop.CursorPos(), &m_registry);
    // Cleared whether or not anything was chosen.
    m_registry.escapePass = false;
    if (!chosen) return;
    const int index = FindByCommandNumber(*chosen);
    if (index >= 0) PlayChannel(index);
}

// The CD player's track list: the heading or album line, then each track;
// a chosen track below the list's length plays.
void CControlPanel::ShowCdTrackMenu(int itemHeight)
{
    cd::CCDPlayer* player = m_registry.cdPlayer;
    if (!player || player->TrackList().empty()) {
        m_registry.escapePass = false;
        return;
    }
    // The list is copied so the menu's entries stay fixed while it is open.
    const std::vector<std::string> entries = player->TrackList();
    COwnMenu menu(itemHeight);
    for (std::size_t i = 0; i < entries.size(); ++i)
        menu.AppendItem(COwnMenu::EntryText(static_cast<int>(i), entries[i]), static_cast<int>(i));
    menu.MakeOwnerDrawn(0, skin::ChannelMenuKind::CdTracks);
    ui::Desktop& desktop = *GetDesktop();
    const std::optional<int> chosen = menu.Track(desktop, desktop.CursorPos(), &m_registry);
    m_registry.escapePass = false;
    // The player is fetched again after the modal menu returns, and the chosen index is checked
    // against its current list.
    player = m_registry.cdPlayer;
    if (!chosen || !player) return;
    if (*chosen < static_cast<int>(player->TrackList().size())) player->PlayTrack(*chosen);
}

// --- Player controls ------------------------------------------------------

void CControlPanel::TogglePlayerControls()
{
    tv::CPlaybackScreen* screen = Screen();
    if (!screen || !screen->Player()) return;
    // Any mode other than kUiModeNone counts as shown, so the toggle hides the controls.
    if (screen->UiMode() == tv::CPlaybackScreen::kUiModeNone)
        screen->ShowPlayerControls();
    else
        screen->HidePlayerControls();
}

void CControlPanel::ShowPlayerControlsStep()
{
    if (tv::CPlaybackScreen* screen = Screen()) screen->ShowPlayerControls();
}

void CControlPanel::SetControlsTooltip(bool controlsShown)
{
    if (skin::CSkinButton* button = Button(layout::kControls))
        button->SetTooltipText(std::string(controlsShown ? layout::kHidePlayerControlsTip
                                                         : layout::kShowPlayerControlsTip));
}

// --- Media status strip ---------------------------------------------------

gfx::Rect CControlPanel::StatusRect() const
{
    const resources::ControlLayout* at = resources::FindControl(layout::kLayout, layout::kMediaStatus);
    const gfx::Point origin = at ? gfx::Point{at->rect.left, at->rect.top} : gfx::Point{};
    // The position comes from the layout and the size from the frame, so it matches what OnPaint
    // copies.
    return gfx::Rect::FromSize(origin.x, origin.y, m_statusFrame.Width(), m_statusFrame.Height());
}

void CControlPanel::LoadStatusPicture()
{
    // The picture is tinted at the current interface hue, which is why a reskin reloads it.
    m_statusPicture = skin::LoadTintedPackBitmap(kStatusPictureName, m_registry.packIndex, m_registry.hue);
    // Without its picture the strip keeps the size it was laid out for, so
    // the bars still show.
    gfx::Size size = m_statusPicture.Dimensions();
    if (m_statusPicture.IsNull()) {
        const resources::ControlLayout* at = resources::FindControl(layout::kLayout, layout::kMediaStatus);
        size = at ? gfx::Size{at->rect.Width(), at->rect.Height()} : gfx::Size{};
    }
    // The frame is reallocated only when its size changes.
    if (m_statusFrame.Dimensions() != size) m_statusFrame = gfx::Bitmap(size.cx, size.cy);
}

void CControlPanel::DrawStatusFrame(int counter)
{
    // The counter is recorded even when there is no frame to draw on.
    m_drawnCounter = counter;
    if (m_statusFrame.IsNull()) return;
    gfx::Painter painter(m_statusFrame);
    painter.FillRect(m_statusFrame.Bounds(), gfx::Rgb(0, 0, 0));
    if (!m_statusPicture.IsNull())
        painter.TransparentBlt(0, 0, m_statusPicture.Width(), m_statusPicture.Height(), m_statusPicture, 0, 0,
                               m_statusPicture.Width(), m_statusPicture.Height(), resources::kSkinKeyColour);
    // One bar per kBarStep of the counter, with even offsets in the panel colour. With a step of 5
    // and a counter of 12, bars sit at offsets 0, 5 and 10, and the bar at 5 is grey.
    for (int offset = 0; offset < counter; offset += status::kBarStep)
        painter.FillSolid(status::kBarOrigin.x + offset, status::kBarOrigin.y, status::kBarSize.cx,
                          status::kBarSize.cy, offset % 2 == 0 ? m_registry.panelColour : kStatusGrey);
    Invalidate(StatusRect());
}

void CControlPanel::AnimateMediaStatus()
{
    DrawStatusFrame(m_statusCounter);
    // Wraps at kFrames, so the strip empties and starts over.
    m_statusCounter = (m_statusCounter + 1) % status::kFrames;
}

} // namespace app
