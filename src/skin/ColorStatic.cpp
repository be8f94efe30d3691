/*
 * Each setter stores its value and invalidates, so the next paint draws the shown text centred in
 * black over a gradient chosen by the title flag.
 */
#include "skin/ColorStatic.h"

#include "skin/Registry.h"

namespace skin {

void CColorStatic::SetStoredText(std::string text)
{
    m_text = std::move(text);
    Invalidate();
}

void CColorStatic::SetTitle(bool title)
{
    m_title = title;
    Invalidate();
}

void CColorStatic::SetFont(gfx::Font font)
{
    m_font = std::move(font);
    Invalidate();
}

void CColorStatic::OnPaint(gfx::Painter& painter)
{
    const gfx::Rect client = ClientRect();
    if (m_title)
        painter.FillColumnGradient(client, gfx::Rgb(255, 255, 255), m_registry.skinColour);
    else
        painter.FillVerticalGradient(client, m_registry.skinColour, kFadeColour);
    // The text is black whatever the skin colour.
    painter.DrawText(ShownText(), client, m_font, gfx::Rgb(0, 0, 0), gfx::kTextCenter | gfx::kTextVCenter);
}

} // namespace skin
