#include "tv/LogoScreen.h"

#include "platform/ui/Desktop.h"
#include "resources/SkinColours.h"
#include "skin/InterfacePack.h"
#include "skin/Registry.h"
#include "tv/MiniControlPanel.h"

namespace tv {

CLogoScreen::CLogoScreen(skin::Registry& registry, ui::Window& controlStrip)
    : m_registry(registry), m_controlStrip(controlStrip)
{
}

CLogoScreen::~CLogoScreen()
{
    Destroy();
    if (m_registry.bottomBar == this) m_registry.bottomBar = nullptr;
}

void CLogoScreen::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    ui::Window::SetAlpha(m_alphaValue);
    LoadBackground();
}

void CLogoScreen::SetAlpha(std::uint8_t alpha)
{
    m_alphaValue = alpha;
    if (IsCreated()) ui::Window::SetAlpha(alpha);
}

void CLogoScreen::LoadBackground()
{
    m_background = skin::LoadTintedBackground(m_imageName, m_registry.packIndex, m_registry.hue);
    if (!m_background.IsNull()) m_registry.bottomBarSize = m_background.Dimensions();
}

void CLogoScreen::Reskin()
{
    LoadBackground();
    Invalidate();
}

bool CLogoScreen::OnEraseBackground(gfx::Painter& painter)
{
    if (m_background.IsNull()) return ui::Window::OnEraseBackground(painter);
    painter.TransparentBlt(0, 0, m_background.Width(), m_background.Height(), m_background, 0, 0,
                           m_background.Width(), m_background.Height(), resources::kSkinKeyColour);
    return true;
}

// Not in small TV: there the strip stays away until the full layout is back,
// or it would reappear at its full-size place, far from the small window.
void CLogoScreen::OnMouseMove(gfx::Point)
{
    if (m_registry.controlPanelHidden && !m_registry.smallTv) {
        m_controlStrip.Show();
        const gfx::Rect strip = m_controlStrip.WindowRect();
        SetPosition({strip.left, strip.bottom});
        m_registry.controlPanelHidden = false;
    }
    if (m_registry.smallTv && m_registry.miniPanelHidden)
        if (CMiniControlPanel* mini = m_registry.miniControlPanel) mini->ShowOverBottomBar();
}

void CLogoScreen::OnLButtonDown(gfx::Point)
{
    if (ui::Desktop* desktop = GetDesktop()) desktop->SetCursor(m_registry.grabCursor);
    m_registry.escapePass = false;
}

} // namespace tv
