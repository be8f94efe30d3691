#include "app/ControlPanel.h"

#include "app/Canvas.h"
#include "app/ControlCanvas.h"
#include "app/Message.h"
#include "app/SettingsFiles.h"
#include "audio/StereoControlPanel.h"
#include "platform/shell/OpenUrl.h"
#include "platform/ui/Desktop.h"
#include "resources/CanvasLayout.h"
#include "resources/ControlPanelLayout.h"
#include "resources/MessageBoxLayout.h"
#include "resources/SkinColours.h"
#include "skin/InterfacePack.h"
#include "skin/Registry.h"
#include "skin/SkinCursor.h"
#include "tv/LogoControls.h"
#include "tv/LogoScreen.h"
#include "tv/SiteAddress.h"
#include "tv/WideScreen.h"

namespace app {

namespace layout = resources::controlpanel;

CControlPanel::CControlPanel(skin::Registry& registry, const shell::Config& config)
    : m_registry(registry), m_config(config)
{
}

CControlPanel::~CControlPanel()
{
    Destroy();
    for (auto& button : m_buttons)
        if (m_registry.tvLogoButton == button.get()) m_registry.tvLogoButton = nullptr;
    if (m_registry.controlPanel == this) {
        m_registry.controlPanel = nullptr;
        m_registry.hooks.exitWithConfirmation = nullptr;
        m_registry.hooks.minimiseOrRestore = nullptr;
        m_registry.hooks.reSkinAll = nullptr;
    }
}

void CControlPanel::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    m_registry.controlPanel = this;
    m_registry.hooks.exitWithConfirmation = [this] { ExitWithConfirmation(); };
    m_registry.hooks.minimiseOrRestore = [this] { MinimiseOrRestore(); };
    m_registry.hooks.reSkinAll = [this] {
        Reskin();
        if (audio::CStereoControlPanel* stereo = m_registry.stereoControlPanel) stereo->Reskin();
        if (CCanvas* canvas = m_registry.canvas) canvas->ReskinAll();
    };
    LoadBackground();
    for (const resources::ControlLayout& control : layout::kControlTable) {
        if (control.kind != resources::ControlKind::SkinButton) continue;
        auto button = std::make_unique<skin::CSkinButton>(m_registry);
        button->CreateFromLayout(*GetDesktop(), *this, control);
        if (control.id == layout::kLogo) m_registry.tvLogoButton = button.get();
        m_buttons.push_back(std::move(button));
    }
}

void CControlPanel::LoadBackground()
{
    m_background = skin::LoadTintedBackground(layout::kLayout.background, m_registry.packIndex, m_registry.hue);
    if (m_background.IsNull()) return;
    m_registry.controlPanelBackgroundSize = m_background.Dimensions();
    m_registry.panelColour = m_background.GetPixel(layout::kPanelColourPixel.x, layout::kPanelColourPixel.y);
}

void CControlPanel::Reskin()
{
    skin::FreeTintedBackgroundBuffer();
    LoadBackground();
    Invalidate();
}

skin::CSkinButton* CControlPanel::Button(int id)
{
    for (auto& button : m_buttons)
        if (button->Id() == id) return button.get();
    return nullptr;
}

bool CControlPanel::OnEraseBackground(gfx::Painter& painter)
{
    if (m_background.IsNull()) return ui::Window::OnEraseBackground(painter);
    painter.TransparentBlt(0, 0, m_background.Width(), m_background.Height(), m_background, 0, 0,
                           m_background.Width(), m_background.Height(), resources::kSkinKeyColour);
    return true;
}

void CControlPanel::OnCommand(int id, ui::Window&)
{
    switch (id) {
    case layout::kClose:
        ExitWithConfirmation();
        break;
    case layout::kHelp:
        OpenHelpPage();
        break;
    case layout::kMyChannels:
        HideControlPanel();
        break;
    case layout::kStereo:
        SwitchToAudioSide();
        break;
    case layout::kSmallTv:
        EnterSmallTv();
        break;
    case layout::kMinimise:
        MinimiseOrRestore();
        break;
    default:
        break;
    }
}

void CControlPanel::OnMouseMove(gfx::Point)
{
    for (int id : {layout::kClose, layout::kDownload, layout::kHelp, layout::kLogo})
        if (skin::CSkinButton* button = Button(id)) button->SetPushed(false);
}

void CControlPanel::OnLButtonDown(gfx::Point) { m_registry.escapePass = false; }

bool CControlPanel::OnSetCursor(ui::Window& over)
{
    return skin::HandleSkinSetCursor(over, m_registry) || ui::Window::OnSetCursor(over);
}

void CControlPanel::ExitWithConfirmation()
{
    if (m_registry.exitConfirmationOpen) return;
    m_registry.exitConfirmationOpen = true;
    // The box is placed above the panel wherever the stack stands now.
    const gfx::Rect panel = WindowRect();
    m_registry.controlPanelOrigin = {panel.left, panel.top};
    const int answer = ShowMessage(*GetDesktop(), m_registry, "", resources::messagebox::kExitConfirmPicture,
                                   m_registry.canvas);
    m_registry.exitConfirmationOpen = false;
    if (answer == ui::kIdOk && m_registry.canvas) m_registry.canvas->EndModal(ui::kIdOk);
}

void CControlPanel::MinimiseOrRestore()
{
    CCanvas* canvas = m_registry.canvas;
    if (!canvas) return;
    if (canvas->IsMinimised())
        canvas->Restore();
    else
        canvas->Minimise();
}

bool CControlPanel::SwitchToAudioSide()
{
    if (m_registry.scrollStatus != -1) return false;
    tv::CWideScreen* video = m_registry.videoScroller;
    tv::CWideScreen* controls = m_registry.controlScroller;
    if (!video || !controls) return false;
    video->MoveUP();
    controls->MoveDown();
    m_registry.audioSide = true;
    return true;
}

void CControlPanel::HideControlPanel()
{
    CControlCanvas* strip = m_registry.controlCanvas;
    if (!strip) return;
    const gfx::Rect stripRect = strip->WindowRect();
    strip->Hide();
    if (tv::CLogoScreen* bottomBar = m_registry.bottomBar) bottomBar->SetPosition({stripRect.left, stripRect.top});
    m_registry.controlPanelHidden = true;
}

void CControlPanel::EnterSmallTv()
{
    CCanvas* canvas = m_registry.canvas;
    if (!canvas) return;
    const gfx::Rect saved = ReadSmallTvRect();
    const gfx::Point at{saved.left, saved.top};
    const gfx::Size small = resources::canvas::kSmallTvSize;
    const int titleHeight = m_registry.titleBarSize.cy;

    if (m_registry.controlCanvas) m_registry.controlCanvas->Hide();
    if (tv::CLogoControls* titleBar = m_registry.titleBar) titleBar->Move(at.x, at.y, small.cx, titleHeight);
    if (tv::CLogoScreen* bottomBar = m_registry.bottomBar)
        bottomBar->Move(at.x, at.y + titleHeight + small.cy, small.cx, m_registry.bottomBarSize.cy);
    // The player shrinks its picture here once it is hosted.
    if (m_registry.fullScreen) canvas->VideoHolder().Move(at.x, at.y, small.cx, small.cy);
    canvas->Move(at.x, at.y + titleHeight, small.cx, small.cy);
    canvas->SetTopMost(true);
    canvas->Show();
    m_registry.smallTv = true;
}

void CControlPanel::OpenHelpPage() const
{
    shell::OpenUrl(tv::SitePageUrl(tv::ConfiguredSiteBase(m_config), "kwb5/help.php?source=tvcontrolhelp"));
}

} // namespace app
