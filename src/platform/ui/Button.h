#pragma once
#include "platform/ui/Window.h"

namespace ui {

// A push button's behaviour without any looks: pressed while the left button
// is held over it, and clicked (its owner's OnCommand gets its id) only when
// the button is released over it. Skinned buttons derive from it and paint,
// or leave painting to their owner.
class Button : public Window {
public:
    bool IsPushed() const { return m_pushed; }
    // The pushed look; an owner resets it when the pointer has left.
    void SetPushed(bool pushed);

protected:
    void OnLButtonDown(gfx::Point p) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonUp(gfx::Point p) override;
    void OnCaptureLost() override;
    // A completed click; by default the command goes to the owner.
    virtual void OnClicked() { NotifyOwner(); }

private:
    bool m_tracking = false;
    bool m_pushed = false;
};

} // namespace ui
