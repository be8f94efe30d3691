/*
 * CStation is the skinned radio panel. OnCreate makes an audio-only player, then builds the
 * buttons, sliders, hidden boxes, hidden search box, status picture and station tree, and loads
 * settings, stations, favourites and presets from the settings folder. A station chosen by preset,
 * key or tree name has its stream address fetched through the catalogue; channel.dat is rewritten
 * and the address goes to the player. A stream watch, fed by the player's packet count and state
 * callbacks, steps the status strip while connecting, and DrawSpectrum picks live or idle level
 * bars. The shared registry's station pointer names this panel only while it is shown.
 */
#include "radio/Station.h"

#include <algorithm>
#include <cstdio>

#include "pack/InterfacePack.h"
#include "platform/base/PercentEncode.h"
#include "platform/media/MediaPlayer.h"
#include "platform/shell/Config.h"
#include "platform/ui/Desktop.h"
#include "radio/BrowserHost.h"
#include "radio/LevelBars.h"
#include "radio/StationTree.h"
#include "resources/RadioLayout.h"
#include "resources/SkinColours.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"
#include "skin/SkinCursor.h"
#include "tv/PlaybackScreen.h"
#include "tv/SiteAddress.h"

namespace radio {

namespace layout = resources::radio;

namespace {

// When a key is absent or empty, the radio pages go beside the catalogue site and searches use the
// default service.
constexpr const char* kRadioBaseKey = "radio_base";
constexpr const char* kSearchServiceKey = "search_service";
constexpr const char* kDefaultSearchService = "https://www.google.com";
// The percent-encoded query goes between these two pieces in SearchAddress.
constexpr const char* kSearchQuery = "/search?hl=en&q=";
constexpr const char* kSearchTail = "&btnG=Google+Search";

std::string WithSlash(std::string url)
{
    // Adds a trailing slash so page names can be appended directly, e.g. "a/radio" becomes
    // "a/radio/".
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

std::string ConfigValue(const shell::Config* config, const char* key)
{
    // No configuration reads as an empty value, which callers treat as unset.
    return config ? config->Get(key) : std::string();
}

} // namespace

CStation::CStation(skin::Registry& registry, Services services)
    : CSkinnedPanel(registry, layout::kLayout), m_services(std::move(services)),
      m_catalogue(m_services.config ? tv::ConfiguredSiteBase(*m_services.config) : tv::DefaultSiteBase()),
      m_watch(audio::StreamWatch::Steps::OnDataAfterData,
              {.packets = [this] { return PlayerPackets(); }, .step = [this] { DrawStatusStrip(); }})
{
    const std::string radioBase = ConfigValue(m_services.config, kRadioBaseKey);
    // Our radio pages sit beside the catalogue unless the configuration names a site of their own.
    m_radioBase = radioBase.empty() ? m_catalogue.SiteBase() + "radio/" : WithSlash(radioBase);
    m_searchService = ConfigValue(m_services.config, kSearchServiceKey);
    // The trailing slashes are then stripped, so kSearchQuery, which starts with its own slash,
    // joins with exactly one.
    if (m_searchService.empty()) m_searchService = kDefaultSearchService;
    while (!m_searchService.empty() && m_searchService.back() == '/') m_searchService.pop_back();
}

CStation::~CStation()
{
    Destroy();
    // Cleared only if it still points here, so a panel registered since is left in place.
    if (m_registry.station == this) m_registry.station = nullptr;
}

// A clock from the services takes precedence over the system time; the links tooltip, the preset
// seed and the level bars all read it.
std::time_t CStation::WallClock() const { return m_services.wallClock ? m_services.wallClock() : std::time(nullptr); }

// --- The player -----------------------------------------------------------

void CStation::CreatePlayer()
{
    ui::Desktop* desktop = GetDesktop();
    auto poster = [desktop](media::Player::Task task) { desktop->Post(std::move(task)); };
    media::Player::Options options =
        m_services.config ? tv::CPlaybackScreen::PlayerOptions(*m_services.config) : media::Player::Options{};
    // Sound only: a station that also sends pictures must not cost us a video decoder.
    options.engineOptions.emplace_back("vid", "no");
    // Extra options from the services are appended after the audio-only option.
    for (const auto& option : m_services.extraPlayerOptions) options.engineOptions.push_back(option);
    std::string error;
    media::MediaPlayerFactory engine;
    // A factory from the services is used if given; otherwise a local engine factory serves for
    // this one call.
    media::PlayerFactory& players = m_services.players ? *m_services.players : engine;
    m_player = players.Create(poster, options, error);
    // Without a player, every Player* wrapper below does nothing, and PlayerSetUrl and
    // PlayerSetMute return false.
    if (!m_player) return;
    m_player->SetPictureShown(false);
    // Playing settles the watch only once packets have been counted; otherwise Beat settles it
    // when both hold.
    m_player->SetPlayStateHandler([this](media::PlayState state) {
        using State = media::PlayState;
        // Data arriving, or the stream at rest: the strip now moves with the packets alone.
        if ((state == State::Playing && m_watch.Packets().Stored() > 0) || state == State::Stopped ||
            state == State::Ready || state == State::MediaEnded)
            m_watch.Settled();
    });
    m_player->SetBufferingHandler([this](bool start) {
        // The end of buffering counts as settled only when data has already arrived.
        if (!start && m_watch.Packets().Stored() > 0) m_watch.Settled();
    });
}

void CStation::PlayerClose()
{
    if (m_player) m_player->Close();
}

// False both when there is no player and when the player refuses the address.
bool CStation::PlayerSetUrl(const std::string& url) { return m_player && m_player->SetUrl(url); }

void CStation::PlayerSetVolume(int volume)
{
    if (m_player) m_player->SetVolume(volume);
}

// Returns false without a player, so ToggleMute leaves m_mute unchanged.
bool CStation::PlayerSetMute(bool mute)
{
    if (!m_player) return false;
    m_player->SetMute(mute);
    return true;
}

// The watch's packet source: nothing without a player, otherwise the player's received-packet
// count.
std::optional<std::int64_t> CStation::PlayerPackets() const
{
    if (!m_player) return std::nullopt;
    return m_player->ReceivedPackets();
}

// --- Making the window ------------------------------------------------------

void CStation::OnCreate()
{
    // The order matters. The player and controls must exist before ApplySettings sets the volume
    // slider and player. The tree and buttons must exist before LoadStations fills the tree and
    // sets preset tips. The status bitmap must be loaded before RenderStatus, which draws nothing
    // while it is null.
    CSkinnedPanel::OnCreate();
    SetText(std::string(layout::kCaption));
    // The window takes the background picture's size when there is one.
    if (!Background().IsNull()) Resize(Background().Dimensions());
    m_registry.station = this;
    CreatePlayer();
    CreateControls();
    m_settings = LoadSettings(m_services.settingsFolder);
    ApplySettings(m_settings);
    LoadStations();
    m_favourites = Favourites::Load(m_services.settingsFolder);
    m_statusBitmap = skin::LoadPackBitmap("radiomediastatus.bmp", m_registry.packIndex);
    RestartStatus();
    DrawStatusStrip();
    Invalidate();
}

void CStation::OnDestroy()
{
    // The tree and player are released here, while the window still exists.
    if (m_registry.station == this) m_registry.station = nullptr;
    m_tree.reset();
    m_player.reset();
}

void CStation::CreateControls()
{
    ui::Desktop& desktop = *GetDesktop();
    // The six preset buttons map to PlayPreset 1 to 6, matching m_presets index plus one.
    CreateButtons({
        {layout::kPreset1, [this] { PlayPreset(1); }},
        {layout::kPreset2, [this] { PlayPreset(2); }},
        {layout::kPreset3, [this] { PlayPreset(3); }},
        {layout::kPreset4, [this] { PlayPreset(4); }},
        {layout::kPreset5, [this] { PlayPreset(5); }},
        {layout::kPreset6, [this] { PlayPreset(6); }},
        {layout::kStop, [this] { StopRadio(); }},
        {layout::kHide, [this] { HideStation(); }},
        {layout::kExit, [this] { ExitStation(); }},
        {layout::kBrowser, [this] { ToggleBrowser(); }},
        {layout::kGo, [this] { WebSearch(); }},
        // The channels button opens its menu by resting on it; a click does nothing.
        {layout::kChannels, [] {}},
    });
    // Each link button opens the page LinkAddress gives for its own id.
    for (const int link :
         {layout::kWebSite, layout::kHelp, layout::kContact, layout::kTv, layout::kPageCapture, layout::kLinks})
        if (skin::CSkinButton* button = Button(link))
            button->SetClickHandler([this, link] { OpenInBrowser(LinkAddress(link)); });
    if (skin::CSkinButton* channels = Button(layout::kChannels))
        channels->SetHoverMenu([this] {
            if (m_services.showChannelMenu)
                m_services.showChannelMenu(skin::ChannelMenuKind::RadioStations, kMenuItemHeight);
            else
                m_registry.escapePass = false;
        });
    // The links button's tooltip is one of four, by the seconds of the clock.
    if (skin::CSkinButton* links = Button(layout::kLinks)) {
        const std::time_t now = WallClock();
        std::tm local{};
        localtime_r(&now, &local);
        // tm_sec runs 0 to 60, so the modulo picks tip 0 to 3: second 37 gives tip 1.
        links->SetTooltipText(std::string(layout::kLinksTips[local.tm_sec % 4]));
    }

    skin::CCoolSlider& volume = CreateSlider(layout::kVolumeSlider, {.minimum = 0, .maximum = 100});
    volume.SetPageSize(5);
    volume.SetChangeHandler([this](int position) { VolumeMoved(position); });
    // Settings are written once, when the slider is released, not at every move.
    volume.SetReleaseHandler([this](int) { SaveSettings(); });
    skin::CCoolSlider& colour = CreateSlider(layout::kColourSlider, {.minimum = 0, .maximum = 360});
    colour.SetPageSize(1);
    // The colour slider starts at the shared hue and is bound to it only when the services supply
    // one.
    if (m_services.hue) {
        colour.SetPos(m_services.hue->Current());
        skin::Bind(colour, *m_services.hue);
    }

    // A control missing from the layout gets an empty rectangle.
    auto rect = [](int id) {
        const resources::ControlLayout* row = resources::FindControl(layout::kLayout, id);
        return row ? row->rect : gfx::Rect{};
    };
    m_muteBox.Create(desktop, {.parent = this, .rect = rect(layout::kMute), .id = layout::kMute});
    m_muteBox.SetToggleHandler([this](bool ticked) { ToggleMute(ticked); });
    m_nonStop.Create(desktop,
                     {.parent = this, .rect = rect(layout::kNonStop), .id = layout::kNonStop, .visible = false});
    m_keepSelected.Create(
        desktop, {.parent = this, .rect = rect(layout::kKeepSelected), .id = layout::kKeepSelected, .visible = false});
    m_randomSelection.Create(
        desktop,
        {.parent = this, .rect = rect(layout::kRandomSelection), .id = layout::kRandomSelection, .visible = false});
    // Both boxes are given the same group; ApplySettings selects exactly one of them.
    m_keepSelected.SetGroup({&m_keepSelected, &m_randomSelection});
    m_randomSelection.SetGroup({&m_keepSelected, &m_randomSelection});
    m_searchBox.Create(desktop,
                       {.parent = this, .rect = rect(layout::kSearchBox), .id = layout::kSearchBox, .visible = false});
    m_searchBox.SetLimit(layout::kSearchMaxLength);
    m_searchBox.SetCue(layout::kSearchCue);
    m_statusStatic.Create(desktop,
                          {.parent = this, .rect = rect(layout::kStatusPicture), .id = layout::kStatusPicture});
    // The static points at this panel's own picture, which RenderStatus redraws in place.
    m_statusStatic.SetPicture(&m_statusPicture);

    // The tree is built over m_stations, which LoadStations fills later in OnCreate.
    m_tree = std::make_unique<CStationTree>(m_registry, m_stations);
    m_tree->Create(desktop,
                   {.parent = this, .rect = rect(layout::kStationTree), .id = layout::kStationTree, .visible = false});
    m_tree->SetImages({});
    // The current name is set even when no address resolves. The last station is written, and play
    // starts, only for a resolved address.
    m_tree->SetPlayHandler([this](const std::string& name) {
        PlayerClose();
        m_currentStation = name;
        const std::string address = ResolveStationUrl(name);
        if (address.empty()) return;
        WriteLastStation();
        PlayUrl(address);
    });
    PlaceControls();
}

void CStation::PlaceControls()
{
    // Buttons without a picture of their own keep the size the layout gives them.
    for (const resources::ControlLayout& row : layout::kLayout.controls) {
        // Only skin buttons with no picture of their own are moved back to their layout rectangle.
        if (row.kind != resources::ControlKind::SkinButton || !row.picture.empty()) continue;
        if (skin::CSkinButton* button = Button(row.id)) button->Move(row.rect);
    }
}

void CStation::OnBackgroundLoaded()
{
    // The skin colour the other controls draw with comes from this window's picture too.
    const gfx::Bitmap& background = Background();
    const gfx::Point at = layout::kSkinColourPixel;
    // The pixel is read only when it lies inside the picture; otherwise the previous skin colour
    // stays.
    if (at.x < background.Width() && at.y < background.Height())
        m_registry.skinColour = background.GetPixel(at.x, at.y);
}

void CStation::OnReskin()
{
    ReloadButtonPictures();
    PlaceControls();
    // A hue set on another panel's slider shows on this one too.
    if (skin::CCoolSlider* colour = Slider(layout::kColourSlider)) colour->SetPos(m_registry.hue);
    // Redraws the strip so its bars take the panel colour of the new skin.
    RenderStatus();
}

// --- Stations, presets, settings --------------------------------------------

void CStation::LoadStations()
{
    m_stations = StationTable::LoadStationTable(m_registry.packIndex);
    // Stations are numbered before countries are listed and before presets are looked up by key.
    m_stations.NumberStations();
    m_countries = m_stations.Countries();
    // The tree opens on the first country.
    FillStationTree(0);
    // Presets missing from the file are drawn among the enabled stations, seeded by the clock's
    // seconds.
    m_presets = LoadPresets(m_services.settingsFolder, m_stations.EnabledCount(), static_cast<unsigned>(WallClock()));
    SetPresetTooltips();
}

int CStation::FillStationTree(int countryIndex)
{
    if (!m_tree) return 0;
    // An out-of-range index empties the tree and returns 0 without changing m_countryIndex.
    if (countryIndex < 0 || static_cast<std::size_t>(countryIndex) >= m_countries.size()) {
        m_tree->DeleteAllItems();
        return 0;
    }
    m_countryIndex = countryIndex;
    return m_tree->Fill(m_countries[static_cast<std::size_t>(countryIndex)]);
}

void CStation::SetPresetTooltips()
{
    for (int i = 0; i < kPresetCount; ++i) {
        skin::CSkinButton* button = Button(layout::kPresetIds[i]);
        if (!button) continue;
        // Each preset holds a station key; a key with no station leaves the preset's default tip.
        const int position = m_stations.FindStationByKey(m_presets[static_cast<std::size_t>(i)]);
        button->SetTooltipText(position >= 0 ? m_stations[static_cast<std::size_t>(position)].name
                                             : std::string(layout::kDefaultPresetTips[i]));
    }
}

void CStation::ApplySettings(const RadioSettings& settings)
{
    (settings.keepSelected ? m_keepSelected : m_randomSelection).Select();
    m_nonStop.SetSelected(settings.nonStop);
    m_volume = settings.volume;
    if (skin::CCoolSlider* volume = Slider(layout::kVolumeSlider)) volume->SetPos(m_volume);
    PlayerSetVolume(m_volume);
}

RadioSettings CStation::CurrentSettings() const
{
    // Starts from the last loaded or saved settings, so startTime and hours, which nothing here
    // changes, carry through.
    RadioSettings s = m_settings;
    s.keepSelected = m_keepSelected.IsSelected();
    s.nonStop = m_nonStop.IsSelected();
    s.volume = m_volume;
    return s;
}

void CStation::SaveSettings()
{
    // m_settings takes the new values even if the file write fails.
    m_settings = CurrentSettings();
    (void)radio::SaveSettings(m_services.settingsFolder, m_settings);
}

void CStation::WriteLastStation() { (void)SaveLastStation(m_services.settingsFolder, m_currentStation); }

bool CStation::AddToFavourites(std::string_view name) { return m_favourites.Add(m_services.settingsFolder, name); }

// --- Playing ------------------------------------------------------------------

void CStation::PlayPreset(int n)
{
    if (n < 1 || n > kPresetCount) return;
    // Button n uses m_presets[n - 1]: button 3 reads index 2.
    const int position = m_stations.FindStationByKey(m_presets[static_cast<std::size_t>(n - 1)]);
    if (position >= 0) PlayStation(position);
}

void CStation::PlayStationByKey(int key)
{
    const int position = m_stations.FindStationByKey(key);
    // A disabled station is ignored.
    if (position >= 0 && m_stations[static_cast<std::size_t>(position)].enabled) PlayStation(position);
}

void CStation::PlayStation(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_stations.Count()) return;
    // The strip restarts and the old stream stops before the lookup, so a failed lookup leaves
    // silence and a reset strip.
    RestartStatus();
    DrawStatusStrip();
    PlayerClose();
    m_watch.Settled();
    // The catalogue counts stations from 1, so index 0 asks for entry 1.
    const std::string address = m_catalogue.DownloadCatalogueText(tv::kRadioStation, index + 1);
    if (address.empty()) return;
    // The last station is the one played, whichever way it was chosen.
    m_currentStation = m_stations[static_cast<std::size_t>(index)].name;
    WriteLastStation();
    PlayUrl(address);
}

std::string CStation::ResolveStationUrl(std::string_view name)
{
    const int position = m_stations.FindStationByName(name);
    if (position < 0) return {};
    // Same numbering as PlayStation: position plus one.
    return m_catalogue.DownloadCatalogueText(tv::kRadioStation, position + 1);
}

void CStation::PlayUrl(const std::string& address)
{
    // The watch starts connecting even when the player refuses the address.
    if (PlayerSetUrl(address)) WriteLastStation();
    m_watch.Started();
}

void CStation::StopRadio()
{
    RestartStatus();
    DrawStatusStrip();
    PlayerClose();
    m_watch.Settled();
}

void CStation::VolumeMoved(int position)
{
    PlayerSetVolume(position);
    m_volume = position;
    // The box follows the slider; the player's own mute stays as it was.
    if (m_muteBox.IsSelected()) m_muteBox.Clear();
}

void CStation::ToggleMute(bool)
{
    // m_mute flips on each toggle, whatever the box now shows, and only when a player exists.
    if (PlayerSetMute(!m_mute)) m_mute = !m_mute;
}

// --- Status strip and spectrum ---------------------------------------------

void CStation::RestartStatus()
{
    // A step of 0 draws no bars.
    m_statusStep = 0;
    m_watch.Packets().Restart();
}

void CStation::RenderStatus()
{
    if (m_statusBitmap.IsNull()) return;
    const int width = m_statusBitmap.Width();
    const int height = m_statusBitmap.Height();
    // The picture is remade only when the bitmap's size changes; otherwise it is repainted in
    // place.
    if (m_statusPicture.Width() != width || m_statusPicture.Height() != height)
        m_statusPicture = gfx::Bitmap(width, height, gfx::Rgb(0, 0, 0));
    gfx::Painter painter(m_statusPicture);
    painter.FillRect({0, 0, width, height}, gfx::Rgb(0, 0, 0));
    // Pixels in the skin key colour stay black from the fill.
    painter.TransparentBlt(0, 0, width, height, m_statusBitmap, 0, 0, width, height, resources::kSkinKeyColour);
    namespace status = layout::status;
    // One bar at every kBarStep offset below m_statusStep, grey at even offsets and panel colour
    // at odd ones. If kBarStep were 3 and the step 7, bars would sit at 0 (grey), 3 (panel) and 6
    // (grey).
    for (int o = 0; o < m_statusStep; o += status::kBarStep) {
        const gfx::Colour colour = o % 2 == 0 ? resources::kStatusBarGrey : m_registry.panelColour;
        painter.FillRect(gfx::Rect::FromSize(o + status::kBarOrigin.x, status::kBarOrigin.y, status::kBarSize.cx,
                                             status::kBarSize.cy),
                         colour);
    }
    // Setting the picture again invalidates the static so it repaints.
    m_statusStatic.SetPicture(&m_statusPicture);
}

void CStation::DrawStatusStrip()
{
    RenderStatus();
    // The step advances after drawing and wraps to 0 at kSteps, so the strip grows and then starts
    // over.
    m_statusStep = (m_statusStep + 1) % layout::status::kSteps;
}

void CStation::Beat()
{
    // The beat drives the watch.
    m_watch.Beat();
    // The player may have reported playing before the first data was
    // counted; once both hold, the start is over.
    if (m_watch.Connecting() && m_player && m_player->State() == media::PlayState::Playing &&
        m_watch.Packets().Stored() > 0)
        m_watch.Settled();
}

void CStation::DrawSpectrum(gfx::Painter& frame, int scheme)
{
    // Live bars need the mute box clear, a nonzero volume and at least one counted packet.
    const bool live = !m_muteBox.IsSelected() && m_volume != 0 && m_watch.Packets().Stored() != 0;
    if (live)
        levelbars::DrawLive(frame, scheme, WallClock());
    else
        levelbars::DrawIdle(frame);
}

// --- Hide and exit --------------------------------------------------------------

void CStation::HideStation()
{
    // Hiding also closes an open browser panel and restores the hide button's text.
    if (m_browserOpen) {
        if (skin::CSkinButton* hide = Button(layout::kHide)) hide->SetText(std::string(layout::kHideText));
        if (m_services.browser) m_services.browser->Hide();
        m_browserOpen = false;
    }
    SaveSettings();
    // With random selection, the last station recorded is kRandomStation rather than the playing
    // name.
    if (m_randomSelection.IsSelected()) {
        m_currentStation = kRandomStation;
        WriteLastStation();
    }
    if (ui::Window* shown = m_registry.currentTooltipButton.Get())
        static_cast<skin::CSkinButton*>(shown)->HideTooltip();
    // The sound goes on; only the window and the keys that reach it go.
    m_registry.station = nullptr;
    Hide();
}

void CStation::ExitStation()
{
    SaveSettings();
    // Unlike HideStation, this leaves the browser and the last station as they are; neither closes
    // the player.
    m_registry.station = nullptr;
    Hide();
}

// --- Browser panel and web search ---------------------------------------------

std::string CStation::LinkAddress(int command) const
{
    switch (command) {
    // The browser button and the web-site link both open the index page.
    case layout::kBrowser:
    case layout::kWebSite: return m_radioBase + "index.php";
    case layout::kHelp: return m_radioBase + "support.php";
    case layout::kContact: return m_radioBase + "contact.php";
    case layout::kTv: return m_radioBase + "watchtv.php";
    case layout::kPageCapture: return m_radioBase + "webpagecapture.php";
    // Joined with a slash of its own, as the store link always has been.
    case layout::kLinks: return m_radioBase + "/" + "store.php";
    // Any other id gives an empty address, which OpenInBrowser ignores after placing the panel.
    default: return {};
    }
}

void CStation::OpenInBrowser(const std::string& address)
{
    // The radio window stays where the stereo page has it; the panel hangs below it.
    const gfx::Rect window = WindowRect();
    // Without a desktop, the window's bottom stands in for the screen height.
    const int screenHeight = GetDesktop() ? GetDesktop()->ScreenSize().cy : window.bottom;
    // For example, window {100, 50, 500, 400} on a 768-high screen gives panel {112, 392, 488,
    // 736}.
    m_panelRect = {window.left + 12, window.bottom - 8, window.right - 12, screenHeight - 32};
    if (!m_services.browser || address.empty()) return;
    // A failed open leaves m_browserOpen and the button texts unchanged.
    if (!m_services.browser->Open(address, m_panelRect)) return;
    m_browserOpen = true;
    if (skin::CSkinButton* hide = Button(layout::kHide)) hide->SetText(std::string(layout::kCloseBrowserText));
    if (skin::CSkinButton* browser = Button(layout::kBrowser))
        browser->SetTooltipText(std::string(layout::kHideBrowserTip));
}

void CStation::ToggleBrowser()
{
    // Goes by the browser's actual visibility, not by m_browserOpen.
    if (m_services.browser && m_services.browser->Visible()) {
        m_services.browser->Hide();
        if (skin::CSkinButton* browser = Button(layout::kBrowser))
            browser->SetTooltipText(std::string(layout::kLaunchBrowserTip));
        m_browserOpen = false;
        return;
    }
    OpenInBrowser(LinkAddress(layout::kBrowser));
}

std::string CStation::SearchAddress(const std::string& text) const
{
    // The cue is no query: it opens the search page itself. An empty box is
    // a query like any other.
    if (text == layout::kSearchCue) return m_searchService;
    // Any text but the cue, including an empty box, is percent-encoded into a query.
    return m_searchService + kSearchQuery + base::PercentEncode(text) + kSearchTail;
}

void CStation::WebSearch() { OpenInBrowser(SearchAddress(m_searchBox.Text())); }

std::string CStation::GoTooltip() const
{
    const std::string& text = m_searchBox.Text();
    // An empty box or the cue gets the general tip; any other text is quoted in the tip.
    if (text.empty() || text == layout::kSearchCue) return std::string(layout::kGoTip);
    return std::string(layout::kGoQueryTipStart) + " \"" + text + "\" " + std::string(layout::kGoQueryTipEnd);
}

// --- Input ------------------------------------------------------------------------

bool CStation::OnSetCursor(ui::Window& over)
{
    // The go button's tooltip says what it will search for.
    if (over.Id() == layout::kGo && over.Parent() == this)
        if (skin::CSkinButton* go = Button(layout::kGo)) go->SetTooltipText(GoTooltip());
    // The base panel still handles the cursor itself.
    return CSkinnedPanel::OnSetCursor(over);
}

void CStation::OnMouseMove(gfx::Point)
{
    // Any pushed button is released once the pointer moves over the window itself.
    UnpushButtons();
    // Hidden as it is, the search box takes what is typed while the pointer is over the radio.
    if (!m_searchBox.HasFocus()) m_searchBox.SetFocus();
}

void CStation::OnLButtonDown(gfx::Point)
{
    // A press on the window lets the station menu open again.
    m_registry.escapePass = false;
}

} // namespace radio
