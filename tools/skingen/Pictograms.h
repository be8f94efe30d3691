#pragma once
#include "ArtCanvas.h"

// The symbols on the skin's buttons, as shapes centred on (cx, cy) and sized by
// s, the height of the symbol in pixels.
namespace skingen::pictogram {

enum class Kind {
    Play,
    Pause,
    Stop,
    First,
    Previous,
    Next,
    Last,
    Eject,
    Close,
    Minimise,
    Controls,   // three mixer faders
    FullScreen, // four corners pointing out
    List,       // lines with bullets
    Speaker,
    Broadcast, // a mast with waves
    ChevronDown,
};

Shape Make(Kind kind, float cx, float cy, float s);

} // namespace skingen::pictogram
