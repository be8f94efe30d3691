#pragma once
#include <functional>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowRef.h"

namespace skin {

// The radio-button form of CCheckButton's flat box, with the window text as
// its caption. A click selects it; the other buttons of its group (given by
// the owner that made them, the radio window's selection modes) are cleared.
// A button without a group leaves clearing the others to its owner.
class CRadioButton : public ui::Button {
public:
    CRadioButton() = default;
    ~CRadioButton() override { Destroy(); }

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected);
    // Selects this button and clears the group, as a click does, without a notice.
    void Select();

    // The buttons that clear when this one is selected; this one may be among them.
    void SetGroup(const std::vector<CRadioButton*>& group);
    void SetTextColour(gfx::Colour colour) { m_textColour = colour; }
    // Runs after a click has selected the button.
    void SetSelectHandler(std::function<void()> onSelect) { m_onSelect = std::move(onSelect); }

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnPaint(gfx::Painter& painter) override;
    void OnClicked() override;

private:
    bool m_selected = false;
    std::vector<ui::WindowRef> m_group;
    gfx::Colour m_textColour = gfx::Rgb(0, 0, 0);
    gfx::Font m_font = gfx::Font::DefaultGui();
    std::function<void()> m_onSelect;
};

} // namespace skin
