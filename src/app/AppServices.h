#pragma once

namespace media {
class PlayerFactory;
}
namespace skin {
class PendingSetting;
}

namespace app {

class Heartbeat;

// What the application lends the windows of its stack: the settings their
// sliders set, the heartbeat, and where their media players come from. The
// application holds them and outlives every window.
struct AppServices {
    skin::PendingSetting& hue;             // the interface hue
    skin::PendingSetting& volume;          // the TV volume
    skin::PendingSetting& equalizerScheme; // the equalizer's colour scheme
    Heartbeat& heartbeat;
    media::PlayerFactory& players;         // the real engine's in the program
};

} // namespace app
