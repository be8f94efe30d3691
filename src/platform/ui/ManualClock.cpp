/*
 * Moves hand-driven time forward, letting any attached driver step through it first.
 */
#include "platform/ui/ManualClock.h"

namespace ui {

void ManualClock::Advance(Millis ms)
{
    const Millis target = m_now + (ms > 0 ? ms : 0);
    if (m_driver) m_driver(target);
    MoveTo(target);
}

} // namespace ui
