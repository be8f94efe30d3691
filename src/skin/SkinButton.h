#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Button.h"
#include "resources/Layout.h"
#include "skin/PopupText.h"

namespace skin {

class Registry;

// The push button of every skinned window: an invisible hot area sized from
// a pack picture and laid over the button's art in its owner's background.
// It paints nothing; it adds a tooltip, a hover flag, the click (on release
// over the button) and, when its owner gives it one, a menu that opens when
// the pointer rests on it.
//
// An owner creates it, loads its picture, places it, gives it a tooltip and
// says what a click does:
//     m_play.Create(desktop, {.parent = this, .id = kPlay});
//     m_play.LoadSkinBitmap("play.bmp", 1);
//     m_play.SetPosition(12, 40);
//     m_play.SetTooltipText("Play");
//     m_play.SetClickHandler([this] { Play(); });
// (CreateFromLayout does the first four from a layout table row), and
// answers the set-cursor question with HandleSkinSetCursor (SkinCursor.h).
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

    // What a click does. Without a handler the click goes to the owner's
    // OnCommand with the button's id.
    void SetClickHandler(std::function<void()> onClick) { m_onClick = std::move(onClick); }
    // What resting the pointer on the button opens: a menu, which runs its
    // own loop. The registry's escape pass is set first, so Esc can close
    // it; while the pass is set (a menu is open, or was and no press has
    // come since) resting opens nothing.
    void SetHoverMenu(std::function<void()> open) { m_openMenu = std::move(open); }

protected:
    bool OnEraseBackground(gfx::Painter&) override { return true; }
    void OnMouseMove(gfx::Point p) override;
    void OnMouseLeave() override { m_hover = false; }
    void OnLButtonDown(gfx::Point p) override;
    bool OnSetCursor(ui::Window& over) override;
    void OnDestroy() override;
    void OnClicked() override;

private:
    bool OpenHoverMenu();

    Registry& m_registry;
    gfx::Size m_imageSize{};
    gfx::Point m_imagePos{};
    bool m_hover = false;
    CPopupText m_tooltip;
    std::string m_tooltipText;
    std::function<void()> m_onClick;
    std::function<void()> m_openMenu;
};

} // namespace skin
