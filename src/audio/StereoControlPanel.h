#pragma once
#include <string_view>

#include "skin/SkinnedPanel.h"

namespace shell {
class Config;
}
namespace skin {
class PendingSetting;
class Registry;
} // namespace skin

namespace audio {

// The audio side's page of the control strip. Its "Go to TV Screen" button
// slides both areas back to the TV side; its close button asks before the
// program ends. Its colour slider sets the interface hue: moving it only
// proposes a hue, letting go applies it to every window.
class CStereoControlPanel : public skin::CSkinnedPanel {
public:
    CStereoControlPanel(skin::Registry& registry, const shell::Config& config, skin::PendingSetting& hue);
    ~CStereoControlPanel() override;

    // "Go to TV Screen": only while both areas are at rest.
    bool GoToTv();
    skin::CCoolSlider& ColourSlider();

protected:
    void OnCreate() override;
    // The colour slider shows the hue applied.
    void OnReskin() override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;

private:
    void OpenSitePage(std::string_view page) const;

    const shell::Config& m_config;
    skin::PendingSetting& m_hue;
};

} // namespace audio
