#pragma once
#include <cstdint>

namespace ui {

// Milliseconds on a monotonic scale; only differences mean anything.
using Millis = std::int64_t;

// Where the event loop gets the time. The program runs on SteadyClock; tests
// run on ManualClock and move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Millis Now() const = 0;
    // True when time only moves when someone moves it: then the loop must
    // never sleep waiting for a timer, it jumps to it instead.
    virtual bool IsManual() const { return false; }
};

} // namespace ui
