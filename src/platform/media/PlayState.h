#pragma once

namespace media {

// The media player's play-state codes, as its play-state event reports them.
enum class PlayState {
    Undefined = 0,
    Stopped = 1,
    Paused = 2,
    Playing = 3,
    Buffering = 6,
    Waiting = 7,
    MediaEnded = 8,
    Transitioning = 9,
    Ready = 10,
};

// The state's name as the player's documentation writes it, for messages.
const char* PlayStateName(PlayState state);

} // namespace media
