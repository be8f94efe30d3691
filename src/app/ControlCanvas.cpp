/*
 * Builds the control strip's contents when the window is created and tears them down when it is
 * destroyed. A scroller holds the TV control panel at the top and the stereo control panel
 * directly below it, and only the upper page is in view at first. Each panel takes its background
 * picture's size, or the layout's size when the pack lacks the picture. The scroller is published
 * in the registry, which is how the TV panel's switch to the audio side slides it. OnDestroy
 * clears that pointer so nothing reaches a scroller that is gone.
 */
#include "app/ControlCanvas.h"

#include "app/ControlPanel.h"
#include "audio/StereoControlPanel.h"
#include "resources/CanvasLayout.h"
#include "resources/ControlPanelLayout.h"
#include "resources/StereoLayout.h"
#include "skin/Registry.h"
#include "tv/WideScreen.h"

namespace app {

CControlCanvas::CControlCanvas(skin::Registry& registry, const shell::Config& config, AppServices services)
    : m_registry(registry), m_config(config), m_services(services)
{
}

CControlCanvas::~CControlCanvas() { Destroy(); }

void CControlCanvas::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    ui::Desktop& desktop = *GetDesktop();
    const gfx::Size strip = resources::canvas::kControlStripSize;

    m_controlScroller = std::make_unique<tv::CWideScreen>(m_registry);
    // Made two strip heights tall so both pages fit; it is resized below once the panels' real
    // sizes are known.
    m_controlScroller->Create(desktop, {.parent = this, .rect = {0, 0, strip.cx, 2 * strip.cy}});
    m_registry.controlScroller = m_controlScroller.get();

    m_controlPanel = std::make_unique<CControlPanel>(m_registry, m_config, m_services);
    // Created hidden and shown only after both panels have been sized and placed.
    m_controlPanel->Create(desktop, {.parent = m_controlScroller.get(), .visible = false});
    // The panel takes its background's size; the strip was laid out for the
    // layout's size, which stands in when the pack lacks the picture.
    gfx::Size panel = m_controlPanel->Background().IsNull() ? resources::controlpanel::kLayout.size
                                                           : m_controlPanel->Background().Dimensions();
    m_controlPanel->Move(0, 0, panel.cx, panel.cy);

    m_stereoControlPanel = std::make_unique<audio::CStereoControlPanel>(m_registry, m_config, m_services.hue);
    m_stereoControlPanel->Create(desktop, {.parent = m_controlScroller.get(), .visible = false});
    const gfx::Size stereo = m_stereoControlPanel->Background().IsNull()
                                 ? resources::stereocontrolpanel::kLayout.size
                                 : m_stereoControlPanel->Background().Dimensions();
    // The stereo page starts where the TV page ends: a TV background 60 pixels high puts it at y =
    // 60.
    m_stereoControlPanel->Move(0, panel.cy, stereo.cx, stereo.cy);

    m_controlPanel->Show();
    m_stereoControlPanel->Show();

    // The upper page, the TV control panel, is the one in sight.
    m_controlScroller->Move(0, 0, panel.cx, 2 * panel.cy);
    // The view is one strip high, so at offset 0 only the TV page shows; changing the offset
    // brings the stereo page into view.
    m_controlScroller->SetViewWidth(panel.cx);
    m_controlScroller->SetViewHeight(strip.cy);
    m_controlScroller->SetOffset(0);
    m_controlScroller->Show();
}

void CControlCanvas::OnDestroy()
{
    // The panels go before the scroller, which is their parent, and the registry entry is cleared
    // last.
    m_controlPanel.reset();
    m_stereoControlPanel.reset();
    m_controlScroller.reset();
    m_registry.controlScroller = nullptr;
}

} // namespace app
