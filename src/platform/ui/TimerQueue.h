#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/Clock.h"

namespace ui {

class Window;

// The repeating timers of one event loop: those of windows, by window and id,
// and those of no window, which run a callback. It only keeps the schedule;
// the loop asks for the next due timer and runs it.
class TimerQueue {
public:
    // A timer that fell due, already rescheduled: `window` null means run
    // `callback`.
    struct Due {
        Window* window;
        int id;
        std::function<void()> callback;
    };

    // Setting an id again restarts it with the new period.
    void Set(Window& w, int id, int periodMs, Millis now);
    void Kill(const Window& w, int id);
    bool Has(const Window& w, int id) const;
    // A timer of no window; returns its id, never 0.
    int Start(int periodMs, Millis now, std::function<void()> onTimer);
    // An id that runs no timer (0, or stopped already) is ignored.
    void Stop(int id);
    // Drops every timer of a window that is going away.
    void Forget(const Window& w);

    std::optional<Millis> NextDue() const;
    // The earliest timer due at `now` (the one set first among equals), moved
    // on to its next time; nothing when none is due.
    std::optional<Due> TakeDue(Millis now);

private:
    struct Timer {
        Window* window;
        int id;
        Millis period;
        Millis due;
        std::uint64_t order;
        std::function<void()> callback;
    };

    std::vector<Timer> m_timers;
    std::uint64_t m_order = 0;
    int m_nextWindowless = 1;
};

} // namespace ui
