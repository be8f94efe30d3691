/*
 * Tracks a left press: moves set the pushed look by whether the pointer is inside, and only a
 * release inside after a press clicks.
 */
#include "platform/ui/Button.h"

namespace ui {

void Button::SetPushed(bool pushed)
{
    if (m_pushed == pushed) return;
    m_pushed = pushed;
    Invalidate();
}

void Button::OnLButtonDown(gfx::Point)
{
    // The desktop holds the capture for us until the release.
    m_tracking = true;
    SetPushed(true);
}

void Button::OnMouseMove(gfx::Point p)
{
    if (m_tracking) SetPushed(ClientRect().Contains(p));
}

void Button::OnLButtonUp(gfx::Point p)
{
    // Read before clearing, so a release with no press before it never clicks.
    const bool wasTracking = m_tracking;
    m_tracking = false;
    SetPushed(false);
    if (wasTracking && ClientRect().Contains(p)) OnClicked();
}

void Button::OnCaptureLost()
{
    m_tracking = false;
    SetPushed(false);
}

} // namespace ui
