/*
 * Turns play states into names, and applies owner settings: each setter checks or clamps its
 * value, stores it, then calls the matching Apply hook so the engine follows. Tell and TellFrame
 * pass notices to the owner's handlers.
 */
#include "platform/media/Player.h"

#include "platform/base/Ascii.h"

#include <algorithm>

namespace media {

const char* PlayStateName(PlayState state)
{
    switch (state) {
    case PlayState::Undefined: return "Undefined";
    case PlayState::Stopped: return "Stopped";
    case PlayState::Paused: return "Paused";
    case PlayState::Playing: return "Playing";
    case PlayState::Buffering: return "Buffering";
    case PlayState::Waiting: return "Waiting";
    case PlayState::MediaEnded: return "MediaEnded";
    case PlayState::Transitioning: return "Transitioning";
    case PlayState::Ready: return "Ready";
    }
    // A value outside the named codes, such as 4 or 5, falls through the switch to here.
    return "?";
}

bool Player::SetUiMode(std::string_view mode)
{
    // Modes are compared lowered, so "FULL" is stored as "full"; any other mode returns false and
    // leaves both setting and engine untouched.
    const std::string lower = base::AsciiLowered(mode);
    if (lower != "full" && lower != "none") return false;
    m_uiMode = lower;
    ApplyUiMode();
    return true;
}

void Player::SetStretchToFit(bool on)
{
    m_stretch = on;
    ApplyStretchToFit();
}

void Player::SetVolume(int volume)
{
    // Clamped before storing, so 150 becomes 100 and -5 becomes 0 before ApplyVolume reads it.
    m_volume = std::clamp(volume, 0, 100);
    ApplyVolume();
}

void Player::SetMute(bool mute)
{
    m_mute = mute;
    ApplyMute();
}

void Player::Tell(const PlayerNotice& notice) const
{
    // A notice whose handler is unset is dropped.
    if (notice.kind == PlayerNotice::Kind::State) {
        if (m_onPlayState) m_onPlayState(notice.state);
    } else if (m_onBuffering) {
        m_onBuffering(notice.buffering);
    }
}

void Player::TellFrame() const
{
    if (m_onFrame) m_onFrame();
}

} // namespace media
