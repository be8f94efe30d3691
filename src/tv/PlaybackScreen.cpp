#include "tv/PlaybackScreen.h"

#include <sstream>

#include "platform/shell/Config.h"
#include "platform/ui/Desktop.h"
#include "skin/Registry.h"

namespace tv {

namespace {
constexpr gfx::Colour kBlack = gfx::Rgb(0, 0, 0);
constexpr const char* kPlayerOptionsKey = "player_options";
constexpr const char* kAudioOutputKey = "mpv_ao";
} // namespace

CPlaybackScreen::CPlaybackScreen(skin::Registry& registry, const shell::Config& config,
                                 media::PlayerFactory& players)
    : m_registry(registry), m_config(config), m_players(players)
{
}

CPlaybackScreen::~CPlaybackScreen()
{
    Destroy();
    if (m_registry.playbackScreen == this) m_registry.playbackScreen = nullptr;
}

media::Player::Options CPlaybackScreen::PlayerOptions(const shell::Config& config)
{
    media::Player::Options options;
    options.audioOutput = config.Get(kAudioOutputKey);
    std::istringstream words(config.Get(kPlayerOptionsKey));
    std::string word;
    while (words >> word) {
        const std::size_t eq = word.find('=');
        if (eq == 0) continue;
        if (eq == std::string::npos)
            options.engineOptions.emplace_back(word, "yes");
        else
            options.engineOptions.emplace_back(word.substr(0, eq), word.substr(eq + 1));
    }
    return options;
}

void CPlaybackScreen::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    m_registry.playbackScreen = this;
    CreatePlayer();
}

void CPlaybackScreen::CreatePlayer()
{
    ui::Desktop* desktop = GetDesktop();
    // The engine's threads reach us only through posted tasks; the player
    // drops the ones that arrive after it is gone.
    auto poster = [desktop](media::Player::Task task) { desktop->Post(std::move(task)); };
    m_player = m_players.Create(poster, PlayerOptions(m_config), m_playerError);
    if (!m_player) {
        if (m_playerError.empty()) m_playerError = "The media engine could not be started.";
        return;
    }
    m_player->SetStretchToFit(true);
    m_player->SetPlayStateHandler([this](media::PlayState state) { OnPlayState(state); });
    m_player->SetBufferingHandler([this](bool start) { OnBuffering(start); });
    m_player->SetFrameHandler([this] { OnFrame(); });
}

// The engine goes before the window: no frame or event may arrive for a
// page that is being torn down.
void CPlaybackScreen::OnDestroy() { m_player.reset(); }

bool CPlaybackScreen::OpenUrl(const std::string& address)
{
    if (!m_player) return false;
    KillTimer(kSettleTimer);
    m_player->Close();
    m_packetsAtOpen = m_player->ReceivedPackets();
    return m_player->SetUrl(address);
}

void CPlaybackScreen::CloseMedia()
{
    KillTimer(kSettleTimer);
    if (m_player) m_player->Close();
}

std::int64_t CPlaybackScreen::PacketsSinceOpen() const
{
    return m_player ? m_player->ReceivedPackets() - m_packetsAtOpen : 0;
}

void CPlaybackScreen::HidePlayerControls()
{
    if (!m_player) return;
    m_player->SetUiMode(kUiModeNone);
    if (m_onControls) m_onControls(false);
}

void CPlaybackScreen::ShowPlayerControls()
{
    if (!m_player) return;
    m_player->SetUiMode(kUiModeFull);
    if (m_onControls) m_onControls(true);
}

std::string CPlaybackScreen::UiMode() const { return m_player ? m_player->GetUiMode() : std::string(); }

void CPlaybackScreen::ShrinkVideo() { MoveHost(kSmallHostArea); }

void CPlaybackScreen::RestoreVideo() { MoveHost(kFullHostArea); }

void CPlaybackScreen::MoveHost(const gfx::Rect& area)
{
    Invalidate(m_hostArea);
    m_hostArea = area;
    Invalidate(m_hostArea);
}

// Every frame is a chance to notice the page going out of sight or coming
// back, which no window tells us of: the scroller slides the page away, and
// minimising happens to the stack's top window. Out of sight, the player
// takes its frames without drawing them; the area is still marked, which
// costs nothing where it cannot be seen, and a minimised stack repaints it,
// with the newest frame, as it is restored.
void CPlaybackScreen::OnFrame()
{
    m_player->SetPictureShown(PictureInSight());
    Invalidate(m_hostArea);
}

bool CPlaybackScreen::PictureInSight() const
{
    if (!IsVisible()) return false;
    gfx::Rect area = m_hostArea.Intersect(ClientRect());
    const ui::Window* w = this;
    // Up to the top window, clipped to every window on the way.
    while (const ui::Window* parent = w->Parent()) {
        const gfx::Rect at = w->RectInParent();
        area = area.Offset(at.left, at.top).Intersect(parent->ClientRect());
        if (area.IsEmpty()) return false;
        w = parent;
    }
    return !area.IsEmpty() && !w->IsMinimised();
}

void CPlaybackScreen::OnPlayState(media::PlayState state)
{
    using State = media::PlayState;
    if (state != State::Stopped && state != State::Ready) return;
    if (m_onSettled) m_onSettled(true);
}

// The end of buffering means the stream plays, but only once data has
// arrived. A local stream can finish buffering before the player has counted
// anything, so until the count moves it is looked at again on a short timer
// instead of leaving the stream "connecting" for good.
void CPlaybackScreen::OnBuffering(bool start)
{
    if (start) {
        KillTimer(kSettleTimer);
        return;
    }
    if (!SettleIfDataArrived()) SetTimer(kSettleTimer, kSettleCheckMs);
}

bool CPlaybackScreen::SettleIfDataArrived()
{
    if (PacketsSinceOpen() <= 0) return false;
    KillTimer(kSettleTimer);
    if (m_onSettled) m_onSettled(false);
    HidePlayerControls();
    return true;
}

void CPlaybackScreen::OnTimer(int id)
{
    if (id != kSettleTimer) return;
    if (!m_player || m_player->State() != media::PlayState::Playing) {
        KillTimer(kSettleTimer);
        return;
    }
    SettleIfDataArrived();
}

// The paint covers every pixel, so erasing first would only be drawn over.
bool CPlaybackScreen::OnEraseBackground(gfx::Painter&) { return false; }

void CPlaybackScreen::OnPaint(gfx::Painter& painter)
{
    const gfx::Rect client = ClientRect();
    const gfx::Rect host = m_hostArea.Intersect(client);
    // Black around the picture, strip by strip, so the picture's pixels are
    // written once per frame.
    painter.FillRect({client.left, client.top, client.right, host.top}, kBlack);
    painter.FillRect({client.left, host.bottom, client.right, client.bottom}, kBlack);
    painter.FillRect({client.left, host.top, host.left, host.bottom}, kBlack);
    painter.FillRect({host.right, host.top, client.right, host.bottom}, kBlack);
    if (host.IsEmpty()) return;
    if (!m_player) {
        painter.FillRect(host, kBlack);
        return;
    }
    // The player writes straight into the screen's picture when all of the
    // host area is to be repainted; otherwise it draws aside and only the
    // part inside the clip is copied, so nothing outside it is touched.
    if (m_hostArea.Intersect(painter.Clip()) == m_hostArea) {
        m_player->Render(painter.Target(), m_hostArea.Offset(painter.Origin().x, painter.Origin().y));
        return;
    }
    if (m_scratch.Width() != m_hostArea.Width() || m_scratch.Height() != m_hostArea.Height())
        m_scratch = gfx::Bitmap(m_hostArea.Width(), m_hostArea.Height());
    m_player->Render(m_scratch, m_scratch.Bounds());
    painter.BitBlt(m_hostArea.left, m_hostArea.top, m_hostArea.Width(), m_hostArea.Height(), m_scratch, 0, 0);
}

void CPlaybackScreen::OnMouseMove(gfx::Point p)
{
    if (m_player) m_player->MouseMove(p.x - m_hostArea.left, p.y - m_hostArea.top);
}

void CPlaybackScreen::OnLButtonDown(gfx::Point)
{
    m_registry.escapePass = false;
    if (m_player) m_player->MouseButton(true);
}

void CPlaybackScreen::OnLButtonUp(gfx::Point)
{
    if (m_player) m_player->MouseButton(false);
}

void CPlaybackScreen::OnMouseLeave()
{
    if (m_player) m_player->MouseLeave();
}

} // namespace tv
