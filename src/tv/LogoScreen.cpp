#include "tv/LogoScreen.h"

#include "platform/ui/Desktop.h"
#include "resources/CanvasLayout.h"
#include "skin/Registry.h"
#include "tv/MiniControlPanel.h"

namespace tv {

CLogoScreen::CLogoScreen(skin::Registry& registry, ui::Window& controlStrip)
    : CSkinnedPanel(registry, resources::bottombar::kLayout), m_controlStrip(controlStrip)
{
    SetAlpha(kDefaultAlpha);
}

CLogoScreen::~CLogoScreen()
{
    Destroy();
    if (m_registry.bottomBar == this) m_registry.bottomBar = nullptr;
}

void CLogoScreen::OnBackgroundLoaded()
{
    if (!Background().IsNull()) m_registry.bottomBarSize = Background().Dimensions();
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
