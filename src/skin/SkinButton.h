#pragma once
#include <string>
#include <string_view>

#include "platform/ui/Button.h"
#include "resources/Layout.h"
#include "skin/PopupText.h"

namespace skin {

class Registry;

// The push button of every skinned window: an invisible hot area sized from
// a pack picture and laid over the button's art in its owner's background.
// It paints nothing; it adds a tooltip, a hover flag, the click command to
// its owner (on release over the button) and, for the four buttons the
// registry names, the channel menu that opens when the pointer rests on it.
//
// An owner creates it, loads its picture, places it and gives it a tooltip:
//     m_play.Create(desktop, {.parent = this, .id = kPlay});
//     m_play.LoadSkinBitmap("play.bmp", 1);
//     m_play.SetPosition(12, 40);
//     m_play.SetTooltipText("Play");
// (CreateFromLayout does all four from a layout table row), and answers the
// set-cursor question with HandleSkinSetCursor (SkinCursor.h).
class CSkinButton : public ui::Button {
public:
    // How LoadSkinBitmap reads its picture.
    static constexpr int kPlain = 0;
    static constexpr int kTinted = 1;
    // How long a tooltip stays up, and where it sits relative to the button.
    static constexpr int kTooltipMs = 500;
    static constexpr int kTooltipOffsetX = 24;

    explicit CSkinButton(Registry& registry);
    ~CSkinButton() override;

    // Creates the button in `owner` from a layout row: picture (tinted),
    // position, tooltip, control id and whether it starts shown.
    bool CreateFromLayout(ui::Desktop& desktop, ui::Window& owner, const resources::ControlLayout& layout);

    // Sizes the button to the named pack picture (mode kTinted: re-coloured
    // by the interface hue) and puts it at the owner's origin until
    // SetPosition places it. A picture the pack does not have gives a
    // zero-sized button, which the pointer never finds.
    void LoadSkinBitmap(std::string_view name, int mode);
    gfx::Size ImageSize() const { return m_imageSize; }

    // Moves the button's top-left corner to (x, y) of its owner, keeping its size.
    using ui::Window::SetPosition;
    void SetPosition(int x, int y);
    gfx::Point ImagePosition() const { return m_imagePos; }

    void SetTooltipText(std::string text) { m_tooltipText = std::move(text); }
    const std::string& TooltipText() const { return m_tooltipText; }
    // Shows the tooltip below the button for kTooltipMs, unless it is up
    // already: a pointer that keeps moving over the button brings it back
    // after each period.
    void ShowTooltip();
    // Hides the tooltip if it is up.
    void HideTooltip();
    CPopupText& Tooltip() { return m_tooltip; }
    const CPopupText& Tooltip() const { return m_tooltip; }

    void SetHover(bool hover) { m_hover = hover; }
    bool IsHover() const { return m_hover; }

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnMouseMove(gfx::Point p) override;
    void OnMouseLeave() override { m_hover = false; }
    void OnLButtonDown(gfx::Point p) override;
    bool OnSetCursor(ui::Window& over) override;
    void OnDestroy() override;

private:
    bool RunChannelMenuHook();

    Registry& m_registry;
    gfx::Size m_imageSize{};
    gfx::Point m_imagePos{};
    bool m_hover = false;
    CPopupText m_tooltip;
    std::string m_tooltipText;
};

} // namespace skin
