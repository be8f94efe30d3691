#pragma once
#include <functional>
#include <optional>
#include <string>

#include "skin/SkinnedPanel.h"

namespace skin {
class Registry;
}

namespace tv {

// The translucent title bar above the video area, with its own close and
// minimise buttons. In small TV it is the handle by which the whole stack is
// dragged, and where it is left is remembered for the next small TV.
class CLogoControls : public skin::CSkinnedPanel {
public:
    static constexpr std::uint8_t kDefaultAlpha = 245;

    // `canvas` is the video window that sits right under the bar.
    CLogoControls(skin::Registry& registry, ui::Window& canvas);
    ~CLogoControls() override;

    // Set before Create, like the translucency (SetAlpha).
    void SetImage(std::string name) { SetBackgroundName(std::move(name)); }
    const std::string& Image() const { return BackgroundName(); }
    // Saves the small TV window rectangle when a drag ends (the settings
    // file belongs to the application, which hands the writer in).
    void SetSmallTvRectWriter(std::function<void(const gfx::Rect&)> writer) { m_writeSmallTvRect = std::move(writer); }

    skin::CSkinButton& CloseButton();
    skin::CSkinButton& MinimiseButton();

protected:
    void OnCreate() override;
    void OnCommand(int id, ui::Window& from) override;
    void OnLButtonDown(gfx::Point p) override;
    void OnMouseMove(gfx::Point p) override;
    void OnMoving(gfx::Rect& proposed) override;
    void OnCaptionDragEnd() override;
    void OnDestroy() override;
    // The bars below are placed by the title bar's height.
    void OnBackgroundLoaded() override;

private:
    void SaveSmallTvRect();

    ui::Window& m_canvas;
    std::function<void(const gfx::Rect&)> m_writeSmallTvRect;
    // Where the drag under way has put the small TV, not yet in its file.
    std::optional<gfx::Rect> m_unsavedSmallTvRect;
};

} // namespace tv
