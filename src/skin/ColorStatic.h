#pragma once
#include <string>

#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"

namespace skin {

class Registry;

// A caption: centred text on a gradient of the skin colour. The title
// variant (the message box's text) runs from white at the left to the skin
// colour at the right; the others fade from the skin colour at the top to
// a light grey at the bottom. Takes no input of its own.
class CColorStatic : public ui::Window {
public:
    static constexpr gfx::Colour kFadeColour = gfx::Rgb(0xF0, 0xF0, 0xF0);

    explicit CColorStatic(Registry& registry) : m_registry(registry) {}
    ~CColorStatic() override { Destroy(); }

    // Shown when the window text is empty.
    void SetStoredText(std::string text);
    const std::string& StoredText() const { return m_text; }
    void SetTitle(bool title);
    bool IsTitle() const { return m_title; }
    void SetFont(gfx::Font font);
    const gfx::Font& GetFont() const { return m_font; }
    // The text it shows: the window text, else the stored text.
    const std::string& ShownText() const { return Text().empty() ? m_text : Text(); }

protected:
    void OnPaint(gfx::Painter& painter) override;

private:
    Registry& m_registry;
    std::string m_text;
    bool m_title = false;
    gfx::Font m_font = gfx::Font::DefaultGui();
};

} // namespace skin
