#pragma once
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/PacketWatch.h"
#include "platform/gfx/Bitmap.h"
#include "radio/RadioFiles.h"
#include "radio/PictureStatic.h"
#include "radio/SearchEdit.h"
#include "radio/StationTable.h"
#include "skin/ChannelMenuKind.h"
#include "skin/CheckButton.h"
#include "skin/RadioButton.h"
#include "skin/SkinnedPanel.h"
#include "tv/Catalogue.h"

namespace media {
class Player;
class PlayerFactory;
}
namespace shell {
class Config;
}
namespace skin {
class PendingSetting;
}

namespace radio {

class BrowserHost;
class CStationTree;

// The radio station window, the bottom strip of the stereo page: six
// presets, the station menu, stop, volume and mute, the colour slider every
// panel shares, the status strip, and the go and browser buttons that show
// web pages in the browser panel below it. It plays through a player of its
// own, sound only. The station list comes from the pack; the stream address
// of a station is fetched from the catalogue when it is played.
class CStation : public skin::CSkinnedPanel {
public:
    static constexpr int kMenuItemHeight = 24;
    static constexpr const char* kRandomStation = "random";

    // What the stereo page lends the radio window.
    struct Services {
        // The interface hue, set by the colour slider as by every panel's.
        skin::PendingSetting* hue = nullptr;
        // Site base, radio site, search service and player options.
        const shell::Config* config = nullptr;
        // Where "setting.dat", "presets.dat", "channel.dat" and "favorites.dat" live.
        std::filesystem::path settingsFolder{};
        // Where web pages are shown; none: links and searches do nothing.
        BrowserHost* browser = nullptr;
        // Opens the program's channel popup menu of a kind (the station menu).
        std::function<void(skin::ChannelMenuKind kind, int itemHeight)> showChannelMenu{};
        // Wall-clock seconds: the spectrum's bars and the links tooltip follow them.
        std::function<std::time_t()> wallClock{};
        // Where the player comes from; none: the real engine.
        media::PlayerFactory* players = nullptr;
        // Player options beyond the configuration's (tests pick a null audio output).
        std::vector<std::pair<std::string, std::string>> extraPlayerOptions{};
    };

    CStation(skin::Registry& registry, Services services);
    ~CStation() override;

    // --- What other windows and the key filter ask of the radio ----------
    // Plays the station at this position of the table.
    void PlayStation(int index);
    // Preset n (1..6): the station whose key the preset holds; nothing when none has it.
    void PlayPreset(int n);
    // The station with this key, when one is enabled.
    void PlayStationByKey(int key);
    // The stream address of the first station named `name`; empty when none.
    std::string ResolveStationUrl(std::string_view name);
    void PlayUrl(const std::string& address);
    void StopRadio();
    // The status strip once, then one step on.
    void DrawStatusStrip();
    // The level bars into the equalizer's frame, in the colours of `scheme`.
    void DrawSpectrum(gfx::Painter& frame, int scheme);
    // One beat of the heartbeat on the audio side: the stream's packets
    // move the status strip.
    void Beat();
    void SaveSettings();
    // The hidden hide and exit commands.
    void HideStation();
    void ExitStation();

    // --- The browser panel and the web search ----------------------------
    void OpenInBrowser(const std::string& address);
    void ToggleBrowser();
    void WebSearch();
    // The address of a link command (web site, help, contact, TV, page
    // capture, links, browser), or empty for another id.
    std::string LinkAddress(int command) const;
    // The go button's tooltip for the search box as it is now.
    std::string GoTooltip() const;
    // The web search address for a query (percent-encoded) or for the cue.
    std::string SearchAddress(const std::string& text) const;
    gfx::Rect PanelRect() const { return m_panelRect; }
    bool BrowserOpen() const { return m_browserOpen; }

    // --- Favourites ("My Channels") ---------------------------------------
    bool AddToFavourites(std::string_view name);
    const Favourites& GetFavourites() const { return m_favourites; }

    // --- State ---------------------------------------------------------
    const StationTable& Stations() const { return m_stations; }
    const Presets& GetPresets() const { return m_presets; }
    const std::vector<std::string>& CountryList() const { return m_countries; }
    const std::string& CurrentStation() const { return m_currentStation; }
    bool Playing() const { return m_watch.Connecting(); }
    bool Muted() const { return m_mute; }
    int Volume() const { return m_volume; }
    int StatusStep() const { return m_statusStep; }
    const gfx::Bitmap& StatusPicture() const { return m_statusPicture; }
    std::int64_t PacketCount() const { return m_watch.Packets().Stored(); }
    skin::CCheckButton& MuteBox() { return m_muteBox; }
    CSearchEdit& SearchBox() { return m_searchBox; }
    media::Player* Player() { return m_player.get(); }
    RadioSettings CurrentSettings() const;
    // The station tree (hidden): the stations of one country of the list.
    int FillStationTree(int countryIndex);
    CStationTree* StationTree() { return m_tree.get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnBackgroundLoaded() override;
    void OnReskin() override;
    bool OnSetCursor(ui::Window& over) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;

private:
    // The player, in one place: everything the window asks of it.
    void CreatePlayer();
    void PlayerClose();
    bool PlayerSetUrl(const std::string& url);
    void PlayerSetVolume(int volume);
    bool PlayerSetMute(bool mute);
    std::optional<std::int64_t> PlayerPackets() const;

    void CreateControls();
    void PlaceControls();
    void LoadStations();
    void SetPresetTooltips();
    void ApplySettings(const RadioSettings& settings);
    void VolumeMoved(int position);
    void ToggleMute(bool boxTicked);
    void RestartStatus();
    // The strip as the step stands, without stepping.
    void RenderStatus();
    void WriteLastStation();
    std::time_t WallClock() const;

    Services m_services;
    tv::Catalogue m_catalogue;
    std::string m_radioBase;
    std::string m_searchService;
    StationTable m_stations;
    std::vector<std::string> m_countries;
    int m_countryIndex = 0;
    Presets m_presets{};
    Favourites m_favourites;
    RadioSettings m_settings;
    std::string m_currentStation;

    std::unique_ptr<media::Player> m_player;
    audio::StreamWatch m_watch;
    int m_volume = 50;
    bool m_mute = false;

    CSearchEdit m_searchBox;
    skin::CCheckButton m_muteBox;
    skin::CCheckButton m_nonStop;
    skin::CRadioButton m_keepSelected;
    skin::CRadioButton m_randomSelection;
    CPictureStatic m_statusStatic;
    std::unique_ptr<CStationTree> m_tree;
    gfx::Bitmap m_statusBitmap;
    gfx::Bitmap m_statusPicture;
    int m_statusStep = 0;

    bool m_browserOpen = false;
    gfx::Rect m_panelRect{};
};

} // namespace radio
