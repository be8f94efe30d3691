#pragma once
#include <string>

#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"

namespace skin {

class Registry;

// What the text and picture popups share: a small top-most window that
// never takes the focus, shown for a limited time and sized to its text.
class PopupWindow : public ui::Window {
public:
    // The display timer; both popups use the same id.
    static constexpr int kDisplayTimer = 19846;
    // Heights a popup may take when it sizes itself to a text.
    static constexpr int kMinHeight = 15;
    static constexpr int kMaxHeight = 25;

    explicit PopupWindow(Registry& registry) : m_registry(registry) {}
    ~PopupWindow() override { Destroy(); }

    // Makes the hidden popup; false when it exists already.
    bool Create(ui::Desktop& desktop);

    // Shows the popup without taking the focus; with ms > 0 it hides itself
    // after that long, with 0 it stays until Hide.
    void Show(int ms);
    // Hides a shown popup and stops its timer; nothing when it is hidden.
    void Hide();
    bool IsVisible() const { return IsShown(); }

    // Sets the text and sizes the popup to it: the text's width plus the
    // horizontal margin on each side; the text's height plus the vertical
    // margins, or the present height when the vertical margin is 0; the
    // height always within kMinHeight..kMaxHeight. The position stays.
    void SetWindowText(const std::string& text);

    void SetMargins(int horizontal, int vertical)
    {
        m_marginX = horizontal;
        m_marginY = vertical;
    }
    int MarginX() const { return m_marginX; }
    int MarginY() const { return m_marginY; }
    const gfx::Font& GetFont() const { return m_font; }
    void SetFont(gfx::Font font) { m_font = std::move(font); }

protected:
    void OnTimer(int id) override;
    // A popup has a one-pixel black border around its client area.
    static void DrawBorder(gfx::Painter& painter, const gfx::Rect& client);

    Registry& m_registry;

private:
    int m_marginX = 4;
    int m_marginY = 4;
    gfx::Font m_font = gfx::Font::Menu();
};

} // namespace skin
