#pragma once
#include "platform/ui/Window.h"

namespace skin {

// The place of a canvas window that another window covers: plain black, so
// nothing shows through while the covering window moves or is hidden.
class CHolderStatic : public ui::Window {
public:
    CHolderStatic() = default;
    ~CHolderStatic() override { Destroy(); }

protected:
    void OnPaint(gfx::Painter& painter) override { painter.FillRect(ClientRect(), gfx::Rgb(0, 0, 0)); }
};

} // namespace skin
