#include "audio/StereoControlPanel.h"

#include "platform/shell/OpenUrl.h"
#include "resources/SkinColours.h"
#include "resources/StereoLayout.h"
#include "skin/InterfacePack.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"
#include "skin/SkinCursor.h"
#include "tv/SiteAddress.h"
#include "tv/WideScreen.h"

namespace audio {

namespace layout = resources::stereocontrolpanel;

CStereoControlPanel::CStereoControlPanel(skin::Registry& registry, const shell::Config& config,
                                         skin::PendingSetting& hue)
    : m_registry(registry), m_config(config), m_hue(hue), m_colourSlider(registry)
{
}

CStereoControlPanel::~CStereoControlPanel()
{
    Destroy();
    if (m_registry.stereoControlPanel == this) m_registry.stereoControlPanel = nullptr;
}

void CStereoControlPanel::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    m_registry.stereoControlPanel = this;
    LoadBackground();
    for (const resources::ControlLayout& control : layout::kControls) {
        if (control.kind != resources::ControlKind::SkinButton) continue;
        auto button = std::make_unique<skin::CSkinButton>(m_registry);
        button->CreateFromLayout(*GetDesktop(), *this, control);
        m_buttons.push_back(std::move(button));
    }

    const gfx::Rect sliderRect = resources::FindControl(layout::kLayout, layout::kColourSlider)->rect;
    m_colourSlider.Create(*GetDesktop(), {.parent = this, .rect = sliderRect, .id = layout::kColourSlider});
    m_colourSlider.SetStyle(skin::CCoolSlider::kSavedBackground);
    m_colourSlider.SetRange(0, 360);
    m_colourSlider.SetTicFreq(1);
    m_colourSlider.SetPos(m_registry.hue);
    m_colourSlider.SetRectangle(sliderRect);
    m_colourSlider.CopyBackground(m_background);
    skin::Bind(m_colourSlider, m_hue);
}

void CStereoControlPanel::LoadBackground()
{
    m_background = skin::LoadTintedBackground(layout::kLayout.background, m_registry.packIndex, m_registry.hue);
}

void CStereoControlPanel::Reskin()
{
    skin::FreeTintedBackgroundBuffer();
    LoadBackground();
    m_colourSlider.SetPos(m_registry.hue);
    m_colourSlider.CopyBackground(m_background);
    Invalidate();
}

skin::CSkinButton* CStereoControlPanel::Button(int id)
{
    for (auto& button : m_buttons)
        if (button->Id() == id) return button.get();
    return nullptr;
}

bool CStereoControlPanel::OnEraseBackground(gfx::Painter& painter)
{
    if (m_background.IsNull()) return ui::Window::OnEraseBackground(painter);
    painter.TransparentBlt(0, 0, m_background.Width(), m_background.Height(), m_background, 0, 0,
                           m_background.Width(), m_background.Height(), resources::kSkinKeyColour);
    return true;
}

bool CStereoControlPanel::GoToTv()
{
    if (m_registry.scrollStatus != -1) return false;
    tv::CWideScreen* video = m_registry.videoScroller;
    tv::CWideScreen* controls = m_registry.controlScroller;
    if (!video || !controls) return false;
    video->MoveDown();
    controls->MoveUP();
    m_registry.audioSide = false;
    return true;
}

void CStereoControlPanel::OpenSitePage(std::string_view page) const
{
    shell::OpenUrl(tv::SitePageUrl(tv::ConfiguredSiteBase(m_config), page));
}

void CStereoControlPanel::OnCommand(int id, ui::Window&)
{
    switch (id) {
    case layout::kClose:
        skin::Registry::Call(m_registry.hooks.exitWithConfirmation);
        break;
    case layout::kHelp:
        OpenSitePage("kwb5/help.php?source=stereocontrolhelp");
        break;
    case layout::kWebSite:
        OpenSitePage("kwb5/website.php?source=stereocontrolhelp");
        break;
    case layout::kTv:
        GoToTv();
        break;
    case layout::kMinimise:
        skin::Registry::Call(m_registry.hooks.minimiseOrRestore);
        break;
    default:
        break;
    }
}

void CStereoControlPanel::OnMouseMove(gfx::Point)
{
    for (auto& button : m_buttons) button->SetPushed(false);
}

void CStereoControlPanel::OnLButtonDown(gfx::Point) { m_registry.escapePass = false; }

bool CStereoControlPanel::OnSetCursor(ui::Window& over)
{
    return skin::HandleSkinSetCursor(over, m_registry) || ui::Window::OnSetCursor(over);
}

} // namespace audio
