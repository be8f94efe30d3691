#pragma once
#include <random>

#include "platform/shell/SettingsFolder.h"

namespace media {
class PlayerFactory;
}
namespace skin {
class PendingSetting;
}
namespace radio {
class BrowserHost;
}

namespace app {

class Heartbeat;

// What the application lends the windows of its stack: the settings their
// sliders set, the heartbeat, where their media players come from, the folder
// the settings files live in and the generator random choices are drawn from.
// The application owns them and outlives every window.
struct AppServices {
    skin::PendingSetting& hue;             // the interface hue
    skin::PendingSetting& volume;          // the TV volume
    skin::PendingSetting& equalizerScheme; // the equalizer's colour scheme
    Heartbeat& heartbeat;
    media::PlayerFactory& players;         // the real engine's in the program
    shell::SettingsFolder settings;
    std::mt19937& random;
    // Where the radio shows web pages; none: its links do nothing.
    radio::BrowserHost* browser = nullptr;
};

} // namespace app
