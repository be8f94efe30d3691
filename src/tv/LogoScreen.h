#pragma once
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"

namespace skin {
class Registry;
}

namespace tv {

// The translucent bar under the control strip. Moving the mouse over it
// brings back a control strip that "Hide Control Panel" put away.
class CLogoScreen : public ui::Window {
public:
    static constexpr std::uint8_t kDefaultAlpha = 245;

    // `controlStrip` is the window the bar brings back and sits under.
    CLogoScreen(skin::Registry& registry, ui::Window& controlStrip);
    ~CLogoScreen() override;

    // Both are set before Create; the translucency is fixed from then on.
    void SetImage(std::string name) { m_imageName = std::move(name); }
    void SetAlpha(std::uint8_t alpha);
    const std::string& Image() const { return m_imageName; }
    // Reloads the background at the current interface hue.
    void Reskin();
    const gfx::Bitmap& Background() const { return m_background; }

protected:
    void OnCreate() override;
    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;

private:
    void LoadBackground();

    skin::Registry& m_registry;
    ui::Window& m_controlStrip;
    std::string m_imageName;
    std::uint8_t m_alphaValue = kDefaultAlpha;
    gfx::Bitmap m_background;
};

} // namespace tv
