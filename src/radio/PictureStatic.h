#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"

namespace radio {

// A static that shows a picture its owner keeps and redraws (the status strip).
class CPictureStatic : public ui::Window {
public:
    CPictureStatic() = default;
    ~CPictureStatic() override { Destroy(); }

    // The picture must outlive the static, or be replaced before it goes.
    void SetPicture(const gfx::Bitmap* picture)
    {
        m_picture = picture;
        Invalidate();
    }

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnPaint(gfx::Painter& painter) override
    {
        if (m_picture && !m_picture->IsNull())
            painter.BitBlt(0, 0, m_picture->Width(), m_picture->Height(), *m_picture, 0, 0);
    }

private:
    const gfx::Bitmap* m_picture = nullptr;
};

} // namespace radio
