#include "tv/WideScreen.h"

#include "skin/Registry.h"

namespace tv {

CWideScreen::CWideScreen(skin::Registry& registry) : m_registry(registry) {}

CWideScreen::~CWideScreen() { Destroy(); }

void CWideScreen::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    m_movingUp = m_movingDown = false;
    m_upAccumulator = m_downAccumulator = 0;
}

void CWideScreen::OnPaint(gfx::Painter& painter) { painter.FillRect(ClientRect(), gfx::Rgb(0, 0, 0)); }

// A request in the other direction while a slide runs is refused as well: two
// slides at once would fight over the container's position, the first to end
// would stop the timer under the other, and the unfinished one would hold the
// scroll status off -1 for good, locking out every later mode switch.
bool CWideScreen::MoveDown()
{
    if (IsSliding()) return false;
    ++m_registry.scrollStatus;
    m_movingDown = true;
    SetTimer(kSlideTimer, kSlidePeriodMs);
    return true;
}

bool CWideScreen::MoveUP()
{
    if (IsSliding()) return false;
    ++m_registry.scrollStatus;
    m_movingUp = true;
    SetTimer(kSlideTimer, kSlidePeriodMs);
    return true;
}

void CWideScreen::OnTimer(int id)
{
    if (id != kSlideTimer) return;
    StepDown();
    StepUp();
}

void CWideScreen::StepDown()
{
    if (!m_movingDown) return;
    m_downAccumulator += kSlideStep;
    Move(0, -(m_offset + m_downAccumulator), ClientRect().Width(), 2 * m_viewHeight);
    if (m_downAccumulator < m_viewHeight) return;
    m_movingDown = false;
    m_offset += m_viewHeight;
    m_downAccumulator = 0;
    SettleAtOffset();
    FinishSlide();
}

void CWideScreen::StepUp()
{
    if (!m_movingUp) return;
    m_upAccumulator -= kSlideStep;
    Move(0, -(m_offset + m_upAccumulator), ClientRect().Width(), 2 * m_viewHeight);
    if (m_upAccumulator > -m_viewHeight) return;
    m_movingUp = false;
    m_offset -= m_viewHeight;
    m_upAccumulator = 0;
    SettleAtOffset();
    FinishSlide();
}

// With a page height that is not a multiple of the step, the last step
// overshoots by up to 7 pixels; the page is put back where its offset says
// instead of being left a few pixels off until the next slide.
void CWideScreen::SettleAtOffset()
{
    if (RectInParent().top != -m_offset) Move(0, -m_offset, ClientRect().Width(), 2 * m_viewHeight);
}

void CWideScreen::FinishSlide()
{
    KillTimer(kSlideTimer);
    // The pair counts -1, 0, 1 (both started), 2 (one ended), -1 (both ended).
    if (m_registry.scrollStatus == 2)
        m_registry.scrollStatus = -1;
    else
        ++m_registry.scrollStatus;
}

} // namespace tv
