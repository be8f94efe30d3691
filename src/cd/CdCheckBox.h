#pragma once
#include <functional>

#include "platform/ui/Window.h"

namespace cd {

// The CD player's mute, repeat and random boxes: a small square with an
// orange frame, its inside orange when set and near-black when clear; the
// caption is part of the player's background. A click flips it and tells the
// owner through its handler.
class CCdCheckBox : public ui::Window {
public:
    ~CCdCheckBox() override { Destroy(); }
    bool IsChecked() const { return m_checked; }
    // Sets the look without telling the owner.
    void SetChecked(bool checked);
    void SetClickHandler(std::function<void()> onClick) { m_onClick = std::move(onClick); }
    // What a click does.
    void Click();

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnPaint(gfx::Painter& painter) override;
    void OnLButtonDown(gfx::Point) override { m_pressed = true; }
    void OnLButtonUp(gfx::Point p) override;

private:
    bool m_checked = false;
    bool m_pressed = false;
    std::function<void()> m_onClick;
};

} // namespace cd
