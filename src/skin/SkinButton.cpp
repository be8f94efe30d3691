#include "skin/SkinButton.h"

#include "platform/ui/Desktop.h"
#include "skin/Registry.h"

namespace skin {

CSkinButton::CSkinButton(Registry& registry) : m_registry(registry), m_tooltip(registry) {}

CSkinButton::~CSkinButton() { Destroy(); }

bool CSkinButton::CreateFromLayout(ui::Desktop& desktop, ui::Window& owner, const resources::ControlLayout& layout)
{
    if (!Create(desktop, {.parent = &owner, .id = layout.id, .visible = false})) return false;
    LoadSkinBitmap(layout.picture, kTinted);
    SetPosition(layout.rect.left, layout.rect.top);
    SetTooltipText(std::string(layout.tooltip));
    Show(layout.IsShown());
    return true;
}

void CSkinButton::LoadSkinBitmap(std::string_view name, int mode)
{
    const gfx::Bitmap picture = mode == kTinted ? LoadTintedPackBitmap(name, m_registry.packIndex, m_registry.hue)
                                                : LoadPackBitmap(name, m_registry.packIndex);
    m_imageSize = picture.Dimensions();
    m_imagePos = {};
    Move(0, 0, m_imageSize.cx, m_imageSize.cy);
}

void CSkinButton::SetPosition(int x, int y)
{
    m_imagePos = {x, y};
    ui::Window::SetPosition({x, y});
}

void CSkinButton::ShowTooltip()
{
    if (!IsCreated() || m_tooltip.IsVisible()) return;
    m_registry.currentTooltipButton = this;
    if (!m_tooltip.IsCreated()) {
        if (!m_tooltip.Create(*GetDesktop())) return;
        m_tooltip.SetMargins(4, 0);
    }
    const gfx::Rect r = WindowRect();
    m_tooltip.Move(r.left + kTooltipOffsetX, r.bottom, r.Width(), r.Height());
    m_tooltip.SetWindowText(m_tooltipText);
    m_tooltip.Show(kTooltipMs);
}

void CSkinButton::HideTooltip() { m_tooltip.Hide(); }

void CSkinButton::OnMouseMove(gfx::Point p)
{
    m_hover = ClientRect().Contains(p);
    ui::Button::OnMouseMove(p);
}

void CSkinButton::OnLButtonDown(gfx::Point p)
{
    m_registry.escapePass = false;
    // A press that reaches us while none of our windows is active (a window
    // that a click never activates) does not press the button.
    if (!GetDesktop() || !GetDesktop()->ActiveWindow()) return;
    ui::Button::OnLButtonDown(p);
}

bool CSkinButton::OnSetCursor(ui::Window& over)
{
    if (&over == this && OpenHoverMenu()) return true;
    return ui::Button::OnSetCursor(over);
}

bool CSkinButton::OpenHoverMenu()
{
    // Once a menu has popped up, resting on a menu button opens no other
    // until a press or the menu's closing clears the escape pass.
    if (!m_openMenu || m_registry.escapePass) return false;
    m_registry.escapePass = true;
    // The menu runs its own loop, in which the owner may give us another
    // handler; the one running stays alive until it returns.
    const std::function<void()> open = m_openMenu;
    open();
    return true;
}

void CSkinButton::OnClicked()
{
    if (!m_onClick) {
        ui::Button::OnClicked();
        return;
    }
    const std::function<void()> onClick = m_onClick;
    onClick();
}

void CSkinButton::OnDestroy()
{
    if (m_registry.currentTooltipButton == this) m_registry.currentTooltipButton.Reset();
    m_tooltip.Destroy();
}

} // namespace skin
