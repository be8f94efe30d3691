#include "tv/LogoControls.h"

#include "platform/ui/Desktop.h"
#include "resources/CanvasLayout.h"
#include "resources/SkinColours.h"
#include "skin/InterfacePack.h"
#include "skin/Registry.h"
#include "skin/SkinCursor.h"
#include "tv/LogoScreen.h"
#include "tv/MiniControlPanel.h"

namespace tv {

namespace layout = resources::titlebar;

CLogoControls::CLogoControls(skin::Registry& registry, ui::Window& canvas)
    : m_registry(registry), m_canvas(canvas), m_close(registry), m_minimise(registry)
{
}

CLogoControls::~CLogoControls()
{
    Destroy();
    if (m_registry.titleBar == this) m_registry.titleBar = nullptr;
}

void CLogoControls::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    ui::Window::SetAlpha(m_alphaValue);
    LoadBackground();
    for (const resources::ControlLayout& control : layout::kControls) {
        skin::CSkinButton& button = control.id == layout::kClose ? m_close : m_minimise;
        button.CreateFromLayout(*GetDesktop(), *this, control);
    }
}

void CLogoControls::SetAlpha(std::uint8_t alpha)
{
    m_alphaValue = alpha;
    if (IsCreated()) ui::Window::SetAlpha(alpha);
}

void CLogoControls::LoadBackground()
{
    m_background = skin::LoadTintedBackground(m_imageName, m_registry.packIndex, m_registry.hue);
    if (!m_background.IsNull()) m_registry.titleBarSize = m_background.Dimensions();
}

void CLogoControls::Reskin()
{
    LoadBackground();
    Invalidate();
}

bool CLogoControls::OnEraseBackground(gfx::Painter& painter)
{
    if (m_background.IsNull()) return ui::Window::OnEraseBackground(painter);
    painter.TransparentBlt(0, 0, m_background.Width(), m_background.Height(), m_background, 0, 0,
                           m_background.Width(), m_background.Height(), resources::kSkinKeyColour);
    return true;
}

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

void CLogoControls::OnMouseMove(gfx::Point)
{
    m_close.SetPushed(false);
    m_minimise.SetPushed(false);
}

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

bool CLogoControls::OnSetCursor(ui::Window& over)
{
    return skin::HandleSkinSetCursor(over, m_registry) || ui::Window::OnSetCursor(over);
}

} // namespace tv
