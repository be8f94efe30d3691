#pragma once
#include <memory>

#include "app/AppServices.h"
#include "platform/ui/Window.h"

namespace shell {
class Config;
}
namespace skin {
class Registry;
}
namespace tv {
class CWideScreen;
}
namespace audio {
class CStereoControlPanel;
}

namespace app {

class CControlPanel;

// The control strip under the video area: a top-level window whose scroller
// holds the TV control panel above the stereo control panel.
class CControlCanvas : public ui::Window {
public:
    CControlCanvas(skin::Registry& registry, const shell::Config& config, AppServices services);
    ~CControlCanvas() override;

    tv::CWideScreen* ControlScroller() { return m_controlScroller.get(); }
    CControlPanel* ControlPanel() { return m_controlPanel.get(); }
    audio::CStereoControlPanel* StereoControlPanel() { return m_stereoControlPanel.get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    skin::Registry& m_registry;
    const shell::Config& m_config;
    AppServices m_services;
    std::unique_ptr<tv::CWideScreen> m_controlScroller;
    std::unique_ptr<CControlPanel> m_controlPanel;
    std::unique_ptr<audio::CStereoControlPanel> m_stereoControlPanel;
};

} // namespace app
