#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "platform/media/Player.h"
#include "platform/ui/Window.h"

namespace shell {
class Config;
}
namespace skin {
class Registry;
}

namespace tv {

// The page of the video area where TV plays. It hosts the TV's media player
// for the life of the program: the picture is drawn into the host area of
// the page, the transport bar (ui mode "full") follows our mouse, and the
// player's two events tell the page's owner when the stream settles. Outside
// the host area the page is black.
class CPlaybackScreen : public ui::Window {
public:
    // Where the picture goes, in the page's client coordinates.
    static constexpr gfx::Rect kInitialHostArea{12, 5, 1013, 560};
    static constexpr gfx::Rect kSmallHostArea{0, 0, 320, 200};
    static constexpr gfx::Rect kFullHostArea{0, 0, 1024, 568};

    // While a stream that finished buffering has not yet been seen to
    // deliver data, it is looked at again this often.
    static constexpr int kSettleTimer = 1;
    static constexpr int kSettleCheckMs = 100;

    static constexpr std::string_view kUiModeNone = "none";
    static constexpr std::string_view kUiModeFull = "full";

    // The player comes from `players` when the page is created, with engine
    // settings from the configuration: "player_options" holds extra engine
    // options as blank-separated name=value words.
    CPlaybackScreen(skin::Registry& registry, const shell::Config& config, media::PlayerFactory& players);
    ~CPlaybackScreen() override;

    // Engine options from the "player_options" text; a word without '=' is
    // a switch turned on ("name=yes"). The audio output is "mpv_ao".
    static media::Player::Options PlayerOptions(const shell::Config& config);

    // Null when the player could not be made; PlayerError then says why.
    media::Player* Player() { return m_player.get(); }
    const media::Player* Player() const { return m_player.get(); }
    const std::string& PlayerError() const { return m_playerError; }

    // Closes the current media and starts `address`; true when the player
    // took it. Without a player, false.
    bool OpenUrl(const std::string& address);
    // Stops the current media, if there is a player.
    void CloseMedia();
    // Packets received since the current media was opened.
    std::int64_t PacketsSinceOpen() const;

    void HidePlayerControls();
    void ShowPlayerControls();
    // Told whenever the controls are shown (true) or hidden (false), so the
    // toggle that offers the opposite can say so.
    void SetControlsHandler(std::function<void(bool shown)> handler) { m_onControls = std::move(handler); }
    // Told when the stream settles: the player stopped or is ready (`atRest`),
    // or a playing stream was seen to deliver data.
    void SetSettledHandler(std::function<void(bool atRest)> handler) { m_onSettled = std::move(handler); }
    // The player's ui mode, "full" or "none" (empty without a player).
    std::string UiMode() const;

    // The picture at 320 x 200 in the top-left corner (small TV), and back
    // at the whole page.
    void ShrinkVideo();
    void RestoreVideo();
    const gfx::Rect& HostArea() const { return m_hostArea; }
    // Whether any of the picture can be seen: the page and every window that
    // holds it shown, the stack not minimised, and the host area not slid
    // out of the video area (the stereo side).
    bool PictureInSight() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnPaint(gfx::Painter& painter) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;
    void OnLButtonUp(gfx::Point p) override;
    void OnMouseLeave() override;
    void OnTimer(int id) override;

private:
    void CreatePlayer();
    void MoveHost(const gfx::Rect& area);
    void OnFrame();
    void OnPlayState(media::PlayState state);
    void OnBuffering(bool start);
    // The stream plays with data arriving: no longer connecting, controls away.
    bool SettleIfDataArrived();

    skin::Registry& m_registry;
    const shell::Config& m_config;
    media::PlayerFactory& m_players;
    std::unique_ptr<media::Player> m_player;
    std::string m_playerError;
    gfx::Rect m_hostArea = kInitialHostArea;
    // The picture when only part of the host area is to be repainted.
    gfx::Bitmap m_scratch;
    std::int64_t m_packetsAtOpen = 0;
    std::function<void(bool)> m_onControls;
    std::function<void(bool)> m_onSettled;
};

} // namespace tv
