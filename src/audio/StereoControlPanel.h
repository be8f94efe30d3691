#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"
#include "skin/CoolSlider.h"
#include "skin/SkinButton.h"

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
class CStereoControlPanel : public ui::Window {
public:
    CStereoControlPanel(skin::Registry& registry, const shell::Config& config, skin::PendingSetting& hue);
    ~CStereoControlPanel() override;

    // "Go to TV Screen": only while both areas are at rest.
    bool GoToTv();
    // Reloads the background at the current interface hue; the colour slider
    // shows that hue and takes its backdrop from the new background.
    void Reskin();
    const gfx::Bitmap& Background() const { return m_background; }
    skin::CSkinButton* Button(int id);
    skin::CCoolSlider& ColourSlider() { return m_colourSlider; }

protected:
    void OnCreate() override;
    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnCommand(int id, ui::Window& from) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;
    bool OnSetCursor(ui::Window& over) override;

private:
    void LoadBackground();
    void OpenSitePage(std::string_view page) const;

    skin::Registry& m_registry;
    const shell::Config& m_config;
    skin::PendingSetting& m_hue;
    gfx::Bitmap m_background;
    std::vector<std::unique_ptr<skin::CSkinButton>> m_buttons;
    skin::CCoolSlider m_colourSlider;
};

} // namespace audio
