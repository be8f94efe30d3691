#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"

namespace audio {

// A picture static: shows a bitmap its owner composes and keeps, at its
// top-left corner, and black where the bitmap does not reach.
class CFrameStatic : public ui::Window {
public:
    CFrameStatic() = default;
    ~CFrameStatic() override { Destroy(); }

    // The picture to show from now on (null shows black); the owner keeps it
    // alive and calls this again whenever it has drawn a new one.
    void SetImage(const gfx::Bitmap* image);
    const gfx::Bitmap* Image() const { return m_image; }

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnPaint(gfx::Painter& painter) override;

private:
    const gfx::Bitmap* m_image = nullptr;
};

} // namespace audio
