/*
 * Makes the popup hidden and top-most, shows it for a timed period, resizes it to its text, and
 * hides it when the display timer fires.
 */
#include "skin/PopupWindow.h"

#include <algorithm>

#include "skin/Registry.h"

namespace skin {

bool PopupWindow::Create(ui::Desktop& desktop)
{
    // Starts 1 pixel wide and kMinHeight tall at the origin; SetWindowText later gives it its real
    // size.
    return ui::Window::Create(desktop, {.rect = gfx::Rect::FromSize(0, 0, 1, kMinHeight),
                                        .visible = false,
                                        .kind = ui::WindowKind::Tooltip,
                                        .topMost = true});
}

void PopupWindow::Show(int ms)
{
    if (!IsCreated()) return;
    // Each Show restarts the timer; ms <= 0 cancels a running one, so the popup stays until Hide.
    if (ms > 0)
        SetTimer(kDisplayTimer, ms);
    else
        KillTimer(kDisplayTimer);
    SetTopMost(true);
    BringToTop();
    ui::Window::Show(true);
    Invalidate();
    Update();
}

void PopupWindow::Hide()
{
    if (!IsShown()) return;
    KillTimer(kDisplayTimer);
    ui::Window::Show(false);
}

void PopupWindow::SetWindowText(const std::string& text)
{
    if (IsCreated()) {
        const gfx::Rect window = RectInParent();
        const gfx::Rect measured = m_font.TextRect(text, window, 0);
        const int width = measured.Width() + 2 * m_marginX;
        // Example: text 12 high with a vertical margin of 4 gives 20; with margin 0 the present
        // height is kept, and then the 15..25 clamp applies.
        int height = m_marginY != 0 ? measured.Height() + 2 * m_marginY : window.Height();
        height = std::clamp(height, kMinHeight, kMaxHeight);
        Resize({std::max(width, 0), height});
    }
    // The text is stored even before Create, but the popup is only resized once it exists.
    SetText(text);
    Invalidate();
}

void PopupWindow::OnTimer(int id)
{
    if (id != kDisplayTimer) return;
    // Killed here too, so a popup hidden behind our back never keeps ticking.
    KillTimer(kDisplayTimer);
    Hide();
    // Clears the registry's picture-popup slot only when it still points at this popup.
    if (m_registry.currentPicturePopup == this) m_registry.currentPicturePopup.Reset();
}

void PopupWindow::DrawBorder(gfx::Painter& painter, const gfx::Rect& client)
{
    painter.FrameRect(client, gfx::Rgb(0, 0, 0));
}

} // namespace skin
