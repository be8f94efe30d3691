#pragma once
#include <cstdint>
#include <functional>

namespace ui {

// Milliseconds on a monotonic scale; only differences mean anything.
using Millis = std::int64_t;

// Where the event loop gets the time. The program runs on SteadyClock; tests
// and the headless screenshot run on ManualClock and move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Millis Now() const = 0;
    // True when time only moves when someone moves it: then the loop must
    // never sleep waiting for a timer, it jumps to it instead.
    virtual bool IsManual() const { return false; }

    // For a manual clock only (a real one ignores both). The desktop attaches
    // itself to step through what falls due when the time is moved (an empty
    // driver detaches it), and jumps the time to its next timer.
    using Driver = std::function<void(Millis target)>;
    virtual void SetDriver(Driver) {}
    // Sets the time, never backwards.
    virtual void MoveTo(Millis) {}
};

} // namespace ui
