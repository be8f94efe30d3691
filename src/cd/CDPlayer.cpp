/*
 * Builds the CD player panel from its skin layout and connects every button, box and slider to a
 * CdControl that owns the playback logic. OnCreate makes the device first, then the control (which
 * keeps a reference to the device), and starts the timer whose ticks drive the control's poll. The
 * control reports back only through the View callbacks given here: tooltips, the volume slider,
 * the mute box and forgetting the album. The album lookup brings the cover and artist in through
 * ShowAlbum. OnDestroy takes things down in reverse order, and any work done before OnCreate or
 * after OnDestroy sees a null control.
 */
#include "cd/CDPlayer.h"

#include <cstdio>

#include "pack/InterfacePack.h"
#include "platform/base/PercentEncode.h"
#include "platform/gfx/Painter.h"
#include "platform/shell/OpenUrl.h"
#include "platform/ui/Button.h"
#include "resources/CdPlayerLayout.h"
#include "skin/ChannelMenuKind.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"

namespace cd {

namespace layout = resources::cdplayer;

namespace {

// The row height passed to the channel-menu hook when the album-tracks menu opens.
constexpr int kMenuItemHeight = 24;
constexpr int kDateOrderDayFirst = 0;

// The tooltips that say "insert a disc" while there is none.
constexpr int kTransportIds[] = {layout::kPlay,      layout::kStop,          layout::kPause,     layout::kLastTrack,
                                 layout::kFirstTrack, layout::kPreviousTrack, layout::kNextTrack, layout::kStoreSearch};

} // namespace

// Only stores its arguments; every child control, the device and the control are made in OnCreate.
CCDPlayer::CCDPlayer(skin::Registry& registry, skin::PendingSetting& hue, Setup setup)
    : CSkinnedPanel(registry, layout::kLayout), m_hue(hue), m_setup(std::move(setup)), m_display(registry)
{
}

CCDPlayer::~CCDPlayer() { Destroy(); }

const std::vector<std::string>& CCDPlayer::TrackList() const
{
    // A static empty list lets callers hold the returned reference before OnCreate or after
    // OnDestroy, when there is no control.
    static const std::vector<std::string> kNone;
    return m_control ? m_control->TrackList() : kNone;
}

void CCDPlayer::OnCreate()
{
    CSkinnedPanel::OnCreate();
    SetText("CD-Player");
    skin::Registry& r = m_registry;
    // Registers the panel in the shared registry; OnDestroy removes it only if the registry still
    // points here.
    r.cdPlayer = this;
    ui::Desktop& desktop = *GetDesktop();

    m_defaultCover = skin::LoadPackBitmap(layout::kDefaultCoverPicture, r.packIndex);

    // These handlers use m_control, which is made further down in this method and reset in
    // OnDestroy.
    CreateButtons({
        {layout::kPlay, [this] { m_control->Play(); }},
        {layout::kStop, [this] { m_control->Stop(); }},
        {layout::kPause, [this] { m_control->PauseToggle(); }},
        {layout::kLastTrack, [this] { m_control->PlayLast(); }},
        {layout::kFirstTrack, [this] { m_control->PlayFirst(); }},
        {layout::kPreviousTrack, [this] { m_control->Previous(); }},
        {layout::kNextTrack, [this] { m_control->Next(); }},
        {layout::kEject, [this] { m_control->ToggleDoor(); }},
        {layout::kExit, [] {}},
        {layout::kVersion,
         [this] {
             // The version button opens the player page only when one is configured, in the
             // configured browser or the desktop's own.
             if (!m_setup.cdPlayerPage.empty()) shell::OpenUrl(m_setup.cdPlayerPage, m_setup.browser);
         }},
        {layout::kAlbumTracks, [] {}},
        {layout::kMinimise, [] {}},
        {layout::kStoreSearch, [this] { OpenStoreSearch(); }},
    });
    // Hovering the album-tracks button asks the registry's hook for the CD-track menu; the lambda
    // keeps the registry by reference.
    if (skin::CSkinButton* tracks = Button(layout::kAlbumTracks))
        tracks->SetHoverMenu([&r] { skin::Registry::Call(r.hooks.showChannelMenu, skin::ChannelMenuKind::CdTracks, kMenuItemHeight); });

    const std::pair<skin::CCheckButton*, int> boxes[] = {
        {&m_mute, layout::kMute}, {&m_repeat, layout::kRepeat}, {&m_random, layout::kRandom}};
    for (auto [box, id] : boxes) {
        const resources::ControlLayout* at = resources::FindControl(layout::kLayout, id);
        // A box without a layout entry is still created, with an empty rectangle.
        box->Create(desktop, {.parent = this, .rect = at ? at->rect : gfx::Rect{}, .id = id});
        box->SetClassCursor(r.appCursor);
    }
    // Each box shows what the control made of the click, not merely the flip.
    m_mute.SetToggleHandler([this](bool) { m_control->ToggleMute(); });
    // Re-reading the mode puts the box back when the control refuses the click: without a disc,
    // ToggleRepeat returns before flipping, so RepeatMode is unchanged and the box shows it again.
    m_repeat.SetToggleHandler([this](bool) {
        m_control->ToggleRepeat();
        m_repeat.SetSelected(m_control->RepeatMode());
    });
    m_random.SetToggleHandler([this](bool) {
        m_control->ToggleRandom();
        m_random.SetSelected(m_control->RandomMode());
    });

    // The template's own controls that the player never shows: the metrics
    // placeholder, the track combo box (its list is the album-tracks menu)
    // and three plain buttons without a command.
    for (int id : {layout::kMetrics, layout::kTrackList, layout::kRandomTracksButton, layout::kRepeatButton,
                   layout::kMuteButton}) {
        const resources::ControlLayout* at = resources::FindControl(layout::kLayout, id);
        if (!at) continue;
        // Push-button entries become real buttons and all other entries plain windows; whether
        // each is shown comes from the layout.
        auto control = at->kind == resources::ControlKind::PushButton ? std::make_unique<ui::Button>()
                                                                      : std::make_unique<ui::Window>();
        control->Create(desktop, {.parent = this, .rect = at->rect, .id = id, .visible = at->IsShown()});
        m_plainControls.push_back(std::move(control));
    }

    // The slider range of 0..100 matches the clamp in VolumeMoved. Moving the slider sets the
    // mixer at once, and only letting go writes the volume file.
    skin::CCoolSlider& volume = CreateSlider(layout::kVolumeSlider, {.maximum = 100, .ticFrequency = 5});
    volume.SetChangeHandler([this](int position) { m_control->VolumeMoved(position); });
    volume.SetReleaseHandler([this](int) { m_control->SaveVolume(); });
    // The hue slider covers 0..360 degrees, starts at the registry's hue, writes through the
    // pending setting and stays hidden.
    skin::CCoolSlider& hue = CreateSlider(layout::kHueSlider, {.maximum = 360, .ticFrequency = 1});
    hue.SetPos(r.hue);
    skin::Bind(hue, m_hue);
    hue.Hide();

    // Made before the control, which holds a reference to it; OnDestroy resets the control first
    // for the same reason.
    m_device = std::make_unique<cdaudio::CdAudioDevice>(
        cdaudio::CdAudioDevice::Options{.device = m_setup.device, .audioOutput = m_setup.audioOutput});
    m_control = std::make_unique<CdControl>(
        *m_device,
        CdControl::View{.transportTooltips = [this](bool noDisc) { SetTransportTooltips(noDisc); },
                        .ejectTooltip = [this](std::string_view text) { SetTooltip(layout::kEject, text); },
                        .storeSearchTooltip = [this](std::string_view text) { SetTooltip(layout::kStoreSearch, text); },
                        .forgetAlbum =
                            [this] {
                                // Clears the cover and the artist, so OnPaint falls back to the
                                // skin's cover, and hides the store button until ShowAlbum shows
                                // it again.
                                m_albumCover = {};
                                m_artist.clear();
                                if (skin::CSkinButton* store = Button(layout::kStoreSearch)) store->Hide();
                                Invalidate(layout::kCoverArea);
                            },
                        .volumeSlider =
                            [this](int position) {
                                // The slider may be absent from the layout, in which case the
                                // position is dropped.
                                if (skin::CCoolSlider* slider = Slider(layout::kVolumeSlider)) slider->SetPos(position);
                            },
                        .trackListChanged = [] {},
                        .muteBox = [this](bool muted) { m_mute.SetSelected(muted); }},
        CdControl::Options{.volumeFile = m_setup.volumeFile});
    // Must come before StartUp, because StartUp already runs the disc lookup that uses it.
    m_control->SetTitleLookup(m_setup.titleLookup);
    // A non-zero device error is kept for StartResult; the panel is still fully built.
    m_startResult = m_control->StartUp();

    const resources::ControlLayout* displayAt = resources::FindControl(layout::kLayout, layout::kDisplay);
    m_display.Create(desktop, {.parent = this, .rect = displayAt ? displayAt->rect : gfx::Rect{}, .id = layout::kDisplay});
    // The display pulls its readout from the control through Readout whenever it redraws.
    m_display.SetReadoutSource([this] { return Readout(); });
    m_display.Start(kDateOrderDayFirst);
    // Every tick of this timer becomes one CdControl::Tick in OnTimer.
    SetTimer(layout::kTimerId, layout::kPollMilliseconds);
}

void CCDPlayer::OnDestroy()
{
    // The timer is stopped first so that no Tick reaches a control that is being shut down or
    // already reset.
    KillTimer(layout::kTimerId);
    // ShutDown restores the stored volume and stops a playing disc while the device still exists.
    if (m_control) m_control->ShutDown();
    m_control.reset();
    m_device.reset();
    if (m_registry.cdPlayer == this) m_registry.cdPlayer = nullptr;
}

skin::CdReadout CCDPlayer::Readout() const
{
    // Before OnCreate, or after OnDestroy, the display gets an empty readout.
    if (!m_control) return {};
    return {.track = m_control->CurrentTrack(),
            .trackCount = m_control->TrackCount(),
            .length = m_control->LengthText(),
            .position = m_control->PositionText(),
            .mode = m_control->ModeText()};
}

void CCDPlayer::PlayTrack(int track)
{
    if (m_control) m_control->PlayTrack(track);
}

void CCDPlayer::OnTimer(int id)
{
    if (id == layout::kTimerId && m_control) m_control->Tick();
}

void CCDPlayer::OnLButtonDown(gfx::Point) { m_registry.escapePass = false; }

void CCDPlayer::OnMouseMove(gfx::Point) { UnpushButtons(); }

void CCDPlayer::OnBackgroundLoaded()
{
    const gfx::Bitmap& background = Background();
    const gfx::Point at = layout::kSkinColourPixel;
    // Samples the skin colour from one fixed pixel. A background too small to contain that pixel
    // leaves the earlier colour in place.
    if (at.x < background.Width() && at.y < background.Height()) m_registry.skinColour = background.GetPixel(at.x, at.y);
}

void CCDPlayer::OnReskin()
{
    // A new skin restarts the display if it already exists and writes the current volume to the
    // file.
    if (m_display.IsCreated()) m_display.Start(kDateOrderDayFirst);
    if (m_control) m_control->SaveVolume();
}

void CCDPlayer::OnPaint(gfx::Painter& painter)
{
    // The album's cover, else the skin's own; a picture of a single pixel is
    // a placeholder and is not stretched over the area.
    const gfx::Bitmap& cover = m_albumCover ? m_albumCover : m_defaultCover;
    // A bitmap that is one pixel wide or one pixel high counts as a placeholder, so nothing is
    // drawn and the panel background shows through.
    if (!cover || cover.Width() == 1 || cover.Height() == 1) return;
    const gfx::Rect area = layout::kCoverArea;
    // The whole bitmap is stretched over the cover area, whatever its size.
    painter.StretchBlt(area.left, area.top, area.Width(), area.Height(), cover, 0, 0, cover.Width(), cover.Height());
}

void CCDPlayer::ShowAlbum(gfx::Bitmap cover, std::string artist)
{
    m_albumCover = std::move(cover);
    m_artist = std::move(artist);
    // The store button appears only once an album is known; forgetAlbum hides it again.
    if (skin::CSkinButton* store = Button(layout::kStoreSearch)) store->Show();
    Invalidate(layout::kCoverArea);
}

void CCDPlayer::OpenStoreSearch()
{
    // With no store search address the button does nothing.
    if (m_setup.storeSearch.empty()) return;
    // The artist is percent-encoded into the keywords; before any album is shown the keywords are
    // empty.
    shell::OpenUrl(m_setup.storeSearch + "node=0&keywords=" + base::PercentEncode(m_artist) + "&x=13&y=8",
                   m_setup.browser);
}

void CCDPlayer::SetTooltip(int id, std::string_view text)
{
    if (skin::CSkinButton* button = Button(id)) button->SetTooltipText(std::string(text));
}

void CCDPlayer::SetTransportTooltips(bool noDisc)
{
    // With no disc, all eight buttons, the store button included, say how to insert one. With a
    // disc, the layout's own tips come back, except on the store button, whose tip Tick chooses
    // per track.
    for (int id : kTransportIds) {
        if (noDisc) {
            SetTooltip(id, layout::kNoDiscTip);
        } else if (id != layout::kStoreSearch) {
            const resources::ControlLayout* row = resources::FindControl(layout::kLayout, id);
            if (row) SetTooltip(id, row->tooltip);
        }
    }
    // With a disc in the drive, the eject button offers to open the door.
    if (!noDisc) SetTooltip(layout::kEject, layout::kOpenDoorTip);
}

} // namespace cd
