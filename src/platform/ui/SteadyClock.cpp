/*
 * Reads std::chrono::steady_clock and reports its time in whole milliseconds.
 */
#include "platform/ui/SteadyClock.h"

#include <chrono>

namespace ui {

Millis SteadyClock::Now() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace ui
