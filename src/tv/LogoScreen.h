#pragma once
#include <string>

#include "skin/SkinnedPanel.h"

namespace skin {
class Registry;
}

namespace tv {

// The translucent bar under the control strip. Moving the mouse over it
// brings back a control strip that "Hide Control Panel" put away.
class CLogoScreen : public skin::CSkinnedPanel {
public:
    static constexpr std::uint8_t kDefaultAlpha = 245;

    // `controlStrip` is the window the bar brings back and sits under.
    CLogoScreen(skin::Registry& registry, ui::Window& controlStrip);
    ~CLogoScreen() override;

    // Set before Create, like the translucency (SetAlpha).
    void SetImage(std::string name) { SetBackgroundName(std::move(name)); }
    const std::string& Image() const { return BackgroundName(); }

protected:
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;
    // Small TV places the bar by its height.
    void OnBackgroundLoaded() override;

private:
    ui::Window& m_controlStrip;
};

} // namespace tv
