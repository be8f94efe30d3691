#include "platform/ui/TimerQueue.h"

#include <algorithm>

namespace ui {

void TimerQueue::Set(Window& w, int id, int periodMs, Millis now)
{
    // A zero period would fire forever without time moving on.
    const Millis period = std::max(periodMs, 1);
    const Millis due = now + period;
    for (Timer& t : m_timers) {
        if (t.window == &w && t.id == id) {
            t.period = period;
            t.due = due;
            t.order = ++m_order;
            return;
        }
    }
    m_timers.push_back({&w, id, period, due, ++m_order, {}});
}

void TimerQueue::Kill(const Window& w, int id)
{
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == &w && t.id == id; });
}

bool TimerQueue::Has(const Window& w, int id) const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.window == &w && t.id == id; });
}

int TimerQueue::Start(int periodMs, Millis now, std::function<void()> onTimer)
{
    const Millis period = std::max(periodMs, 1);
    const int id = m_nextWindowless++;
    m_timers.push_back({nullptr, id, period, now + period, ++m_order, std::move(onTimer)});
    return id;
}

void TimerQueue::Stop(int id)
{
    std::erase_if(m_timers, [id](const Timer& t) { return t.window == nullptr && t.id == id; });
}

void TimerQueue::Forget(const Window& w)
{
    std::erase_if(m_timers, [&w](const Timer& t) { return t.window == &w; });
}

std::optional<Millis> TimerQueue::NextDue() const
{
    std::optional<Millis> due;
    for (const Timer& t : m_timers)
        if (!due || t.due < *due) due = t.due;
    return due;
}

std::optional<TimerQueue::Due> TimerQueue::TakeDue(Millis now)
{
    std::size_t best = m_timers.size();
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        const Timer& t = m_timers[i];
        if (t.due > now) continue;
        if (best == m_timers.size() || t.due < m_timers[best].due ||
            (t.due == m_timers[best].due && t.order < m_timers[best].order))
            best = i;
    }
    if (best == m_timers.size()) return std::nullopt;
    Timer& t = m_timers[best];
    // A loop that fell behind real time does not fire a burst to catch up.
    Millis next = t.due + t.period;
    if (next <= now) next = now + t.period;
    t.due = next;
    // The callback is handed out as a copy: it may stop its own timer, which
    // takes it out of the list.
    return Due{t.window, t.id, t.callback};
}

} // namespace ui
