#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"
#include "skin/SkinButton.h"

namespace shell {
class Config;
}
namespace skin {
class Registry;
}

namespace app {

// The TV side's page of the control strip. Most of its commands act on the
// whole stack, so the program's mode changes live here: to the audio side,
// small TV, hiding the strip, minimising and exiting. The keyboard filter
// reaches the same operations.
class CControlPanel : public ui::Window {
public:
    CControlPanel(skin::Registry& registry, const shell::Config& config);
    ~CControlPanel() override;

    // Asks with the skinned box; OK ends the main window's loop. Ignored while
    // the box is already open.
    void ExitWithConfirmation();
    // Minimises the stack, or brings it back when it is minimised.
    void MinimiseOrRestore();
    // Slides both areas to the audio side; false (nothing happens) while a
    // slide is still running.
    bool SwitchToAudioSide();
    // Puts the control strip away and moves the bottom bar up into its place.
    void HideControlPanel();
    // The 320 x 200 top-most video window at the place kept in "tv.cr".
    void EnterSmallTv();
    // The help page below the site base, in the user's browser.
    void OpenHelpPage() const;

    // Reloads the background at the current interface hue and samples the
    // panel colour from it again.
    void Reskin();
    const gfx::Bitmap& Background() const { return m_background; }
    skin::CSkinButton* Button(int id);

protected:
    void OnCreate() override;
    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnCommand(int id, ui::Window& from) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;
    bool OnSetCursor(ui::Window& over) override;

private:
    void LoadBackground();

    skin::Registry& m_registry;
    const shell::Config& m_config;
    gfx::Bitmap m_background;
    std::vector<std::unique_ptr<skin::CSkinButton>> m_buttons;
};

} // namespace app
