#include "tv/LogoControls.h"

#include "platform/ui/Desktop.h"
#include "resources/CanvasLayout.h"
#include "skin/Registry.h"
#include "tv/LogoScreen.h"
#include "tv/MiniControlPanel.h"

namespace tv {

namespace layout = resources::titlebar;

CLogoControls::CLogoControls(skin::Registry& registry, ui::Window& canvas)
    : CSkinnedPanel(registry, layout::kLayout), m_canvas(canvas)
{
    SetAlpha(kDefaultAlpha);
}

CLogoControls::~CLogoControls()
{
    Destroy();
    if (m_registry.titleBar == this) m_registry.titleBar = nullptr;
}

void CLogoControls::OnCreate()
{
    CSkinnedPanel::OnCreate();
    CreateButtons();
}

void CLogoControls::OnBackgroundLoaded()
{
    if (!Background().IsNull()) m_registry.titleBarSize = Background().Dimensions();
}

skin::CSkinButton& CLogoControls::CloseButton() { return *Button(layout::kClose); }

skin::CSkinButton& CLogoControls::MinimiseButton() { return *Button(layout::kMinimise); }

// Both buttons stand for the control panel's own operations, which do not
// exist before the panel does (their hooks are empty until then).
void CLogoControls::OnCommand(int id, ui::Window&)
{
    if (m_registry.exitConfirmationOpen) return;
    if (id == layout::kClose)
        skin::Registry::Call(m_registry.hooks.exitWithConfirmation);
    else if (id == layout::kMinimise)
        skin::Registry::Call(m_registry.hooks.minimiseOrRestore);
}

void CLogoControls::OnLButtonDown(gfx::Point)
{
    if (ui::Desktop* desktop = GetDesktop()) desktop->SetCursor(m_registry.grabCursor);
    // Only the small window is moved by hand; the full stack stays centred.
    if (m_registry.smallTv) BeginCaptionDrag();
    m_registry.escapePass = false;
}

void CLogoControls::OnMouseMove(gfx::Point) { UnpushButtons(); }

void CLogoControls::OnMoving(gfx::Rect& proposed)
{
    if (!m_registry.smallTv) return;
    const gfx::Size canvasSize = m_canvas.GetSize();
    m_canvas.SetPosition({proposed.left, proposed.bottom});
    int below = proposed.bottom + canvasSize.cy;
    if (CMiniControlPanel* mini = m_registry.miniControlPanel) {
        mini->SetPosition({proposed.left, below});
        if (mini->IsShown()) below += mini->GetSize().cy;
    }
    if (CLogoScreen* bottomBar = m_registry.bottomBar) bottomBar->SetPosition({proposed.left, below});
    // A press that never moved (a click on the bar) has nothing new to store.
    if (proposed != WindowRect()) m_unsavedSmallTvRect = proposed;
}

// The file is replaced and flushed to the disk, which can take a while; a
// drag sends a move for every pointer motion, so the place is stored once,
// where the drag ends, and never while the stack follows the pointer.
void CLogoControls::OnCaptionDragEnd() { SaveSmallTvRect(); }

// A drag cut short by the end of the program still leaves its place stored.
void CLogoControls::OnDestroy() { SaveSmallTvRect(); }

void CLogoControls::SaveSmallTvRect()
{
    if (!m_unsavedSmallTvRect) return;
    const gfx::Rect rect = *m_unsavedSmallTvRect;
    m_unsavedSmallTvRect.reset();
    if (m_writeSmallTvRect) m_writeSmallTvRect(rect);
}

} // namespace tv
