#pragma once

namespace skin {
class PendingSetting;
}
namespace radio {
class BrowserHost;
}

namespace app {

class Heartbeat;

// What the application lends the windows of its stack: the settings their
// sliders set and the heartbeat. The application owns them and outlives
// every window.
struct AppServices {
    skin::PendingSetting& hue;             // the interface hue
    skin::PendingSetting& volume;          // the TV volume
    skin::PendingSetting& equalizerScheme; // the equalizer's colour scheme
    Heartbeat& heartbeat;
    // Where the radio shows web pages; none: its links do nothing.
    radio::BrowserHost* browser = nullptr;
};

} // namespace app
