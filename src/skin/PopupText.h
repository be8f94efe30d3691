#pragma once
#include "skin/PopupWindow.h"

namespace skin {

// The program's tooltip: one line of black text, centred on a gradient from
// white to the skin colour, inside a thin black border.
class CPopupText : public PopupWindow {
public:
    explicit CPopupText(Registry& registry) : PopupWindow(registry) {}
    ~CPopupText() override { Destroy(); }

protected:
    void OnPaint(gfx::Painter& painter) override;
};

} // namespace skin
