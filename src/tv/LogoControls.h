#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"
#include "skin/SkinButton.h"

namespace skin {
class Registry;
}

namespace tv {

// The translucent title bar above the video area, with its own close and
// minimise buttons. In small TV it is the handle by which the whole stack is
// dragged, and where it is left is remembered for the next small TV.
class CLogoControls : public ui::Window {
public:
    static constexpr std::uint8_t kDefaultAlpha = 245;

    // `canvas` is the video window that sits right under the bar.
    CLogoControls(skin::Registry& registry, ui::Window& canvas);
    ~CLogoControls() override;

    // Both are set before Create; the translucency is fixed from then on.
    void SetImage(std::string name) { m_imageName = std::move(name); }
    void SetAlpha(std::uint8_t alpha);
    const std::string& Image() const { return m_imageName; }
    // Saves the small TV window rectangle when a drag ends (the settings
    // file belongs to the application, which hands the writer in).
    void SetSmallTvRectWriter(std::function<void(const gfx::Rect&)> writer) { m_writeSmallTvRect = std::move(writer); }
    // Reloads the background at the current interface hue.
    void Reskin();
    const gfx::Bitmap& Background() const { return m_background; }

    skin::CSkinButton& CloseButton() { return m_close; }
    skin::CSkinButton& MinimiseButton() { return m_minimise; }

protected:
    void OnCreate() override;
    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnCommand(int id, ui::Window& from) override;
    void OnLButtonDown(gfx::Point p) override;
    void OnMouseMove(gfx::Point p) override;
    void OnMoving(gfx::Rect& proposed) override;
    void OnCaptionDragEnd() override;
    void OnDestroy() override;
    bool OnSetCursor(ui::Window& over) override;

private:
    void LoadBackground();
    void SaveSmallTvRect();

    skin::Registry& m_registry;
    ui::Window& m_canvas;
    std::string m_imageName;
    std::uint8_t m_alphaValue = kDefaultAlpha;
    gfx::Bitmap m_background;
    skin::CSkinButton m_close;
    skin::CSkinButton m_minimise;
    std::function<void(const gfx::Rect&)> m_writeSmallTvRect;
    // Where the drag under way has put the small TV, not yet in its file.
    std::optional<gfx::Rect> m_unsavedSmallTvRect;
};

} // namespace tv
