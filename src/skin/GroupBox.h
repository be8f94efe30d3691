#pragma once
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"

namespace skin {

// A thin black frame around a group of options, its caption set into the
// top edge. Takes no input; what lies inside the frame is the owner's.
class CGroupBox : public ui::Window {
public:
    static constexpr gfx::Colour kFrameColour = gfx::Rgb(0, 0, 0);

    CGroupBox() = default;
    ~CGroupBox() override { Destroy(); }

    void SetFont(gfx::Font font);
    const gfx::Font& GetFont() const { return m_font; }

protected:
    void OnPaint(gfx::Painter& painter) override;

private:
    gfx::Font m_font = gfx::Font::DefaultGui();
};

} // namespace skin
