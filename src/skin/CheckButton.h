#pragma once
#include <functional>
#include <string>

#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"

namespace skin {

// The program's own flat check box: a 12-pixel square framed in orange whose
// inner square is orange when set and near-black when clear, with the caption
// to its right drawn over the owner's background.
//
// A click flips the box only when its owner said what a flip does
// (SetToggleHandler): the mute box of the radio, the CD player's boxes. Any
// other box is only repainted and its owner, told through OnCommand, sets the
// state itself.
class CCheckButton : public ui::Button {
public:
    static constexpr gfx::Colour kAccent = gfx::Rgb(255, 125, 0);
    static constexpr gfx::Colour kDark = gfx::Rgb(5, 5, 5);
    static constexpr int kBoxSize = 12;
    static constexpr int kCaptionGap = 5;

    CCheckButton() = default;
    ~CCheckButton() override { Destroy(); }

    bool IsSelected() const { return m_selected; }
    // Sets the state without telling anybody, and repaints.
    void SetSelected(bool selected);
    void Clear() { SetSelected(false); }

    // Captions for the two states; while the set caption is empty the window
    // text is shown in both.
    void SetCaptions(std::string clearCaption, std::string setCaption);
    // The caption as it is drawn now.
    const std::string& ShownText() const;
    void SetTextColour(gfx::Colour colour) { m_textColour = colour; }

    // The box flips on a click and this runs with the new state.
    void SetToggleHandler(std::function<void(bool selected)> onToggle) { m_onToggle = std::move(onToggle); }

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnPaint(gfx::Painter& painter) override;
    void OnClicked() override;

private:
    bool m_selected = false;
    std::string m_clearCaption;
    std::string m_setCaption;
    gfx::Colour m_textColour = gfx::Rgb(0, 0, 0);
    gfx::Font m_font = gfx::Font::DefaultGui();
    std::function<void(bool)> m_onToggle;
};

// Paints the box and caption of a check or radio button into `painter`.
void DrawOptionBox(gfx::Painter& painter, const gfx::Rect& client, bool selected, const std::string& caption,
                   const gfx::Font& font, gfx::Colour textColour);

} // namespace skin
