/*
 * Draws and runs one small check box: a one-pixel orange frame, a near-black inside and an orange
 * centre when checked. A click flips the state and then calls the owner's handler.
 */
#include "cd/CdCheckBox.h"

#include "platform/gfx/Painter.h"

namespace cd {

namespace {
constexpr gfx::Colour kOrange = gfx::Rgb(255, 140, 0);
constexpr gfx::Colour kNearBlack = gfx::Rgb(16, 16, 16);
} // namespace

void CCdCheckBox::SetChecked(bool checked)
{
    // Setting the state it already has causes no repaint.
    if (m_checked == checked) return;
    m_checked = checked;
    Invalidate();
}

void CCdCheckBox::Click()
{
    SetChecked(!m_checked);
    if (m_onClick) m_onClick();
}

void CCdCheckBox::OnLButtonUp(gfx::Point p)
{
    // Counts as a click only when the press began on the box and the release lands inside it.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && ClientRect().Contains(p)) Click();
}

void CCdCheckBox::OnPaint(gfx::Painter& painter)
{
    const gfx::Rect r = ClientRect();
    painter.FillRect(r, kOrange);
    painter.FillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kNearBlack);
    // The inner square is inset three pixels on each side.
    if (m_checked) painter.FillRect({r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, kOrange);
}

} // namespace cd
