/*
 * Forwards each picture to the wrapped presenter, then writes the wall-clock time in nanoseconds
 * since the epoch once, after the first.
 */
#include "app/FirstFrameTrace.h"

#include <chrono>

namespace app {

std::int64_t FirstFrameTrace::WallClockNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void FirstFrameTrace::Present(ui::SurfaceId id, const gfx::Bitmap& picture, std::span<const gfx::Rect> dirty)
{
    // Forwarding first means the time is taken after the inner presenter has handled the frame.
    m_inner.Present(id, picture, dirty);
    if (m_traced) return;
    m_traced = true;
    m_out << "vantoro: first frame " << WallClockNanoseconds() << std::endl;
}

} // namespace app
