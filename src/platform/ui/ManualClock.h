#pragma once
#include <functional>

#include "platform/ui/Clock.h"

namespace ui {

// Time that moves only by hand, for tests and the headless screenshot. It
// stands still until Advance is called; a Desktop built on it then steps
// through every timer that falls due on the way, at its own due time and in
// order (a 10 ms timer fires 71 times in Advance(710)), handles
// posted tasks and queued input, and paints at the end.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Millis start = 0) : m_now(start) {}

    Millis Now() const override { return m_now; }
    bool IsManual() const override { return true; }

    // Moves time forward by ms (negative counts as 0), driving the attached desktop.
    void Advance(Millis ms);

    // Used by the desktop while it steps: sets the time, never backwards.
    void MoveTo(Millis t) override
    {
        if (t > m_now) m_now = t;
    }

    // The desktop attaches itself here; a clock with no desktop just moves.
    void SetDriver(Driver driver) override { m_driver = std::move(driver); }

private:
    Millis m_now;
    Driver m_driver;
};

} // namespace ui
