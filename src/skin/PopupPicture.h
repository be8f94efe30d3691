#pragma once
#include "platform/gfx/Bitmap.h"
#include "skin/PopupWindow.h"

namespace skin {

// The picture twin of the tooltip: shows a picture stretched inside its
// border, and renders the same picture into other windows on request (the CD
// player draws its album cover this way).
class CPopupPicture : public PopupWindow {
public:
    explicit CPopupPicture(Registry& registry) : PopupWindow(registry) {}
    ~CPopupPicture() override { Destroy(); }

    // The popup keeps its own copy; a null bitmap removes the picture.
    void SetPicture(gfx::Bitmap picture);
    const gfx::Bitmap& Picture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.IsNull(); }

    // Stretches the picture over `rect` of the painter's surface. Does
    // nothing without a painter or a picture, or when the rectangle's right
    // or bottom edge is 0.
    void RenderTo(gfx::Painter* painter, const gfx::Rect& rect) const;

protected:
    void OnPaint(gfx::Painter& painter) override;

private:
    gfx::Bitmap m_picture;
};

} // namespace skin
