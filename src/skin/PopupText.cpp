/*
 * Paints the tooltip: a column gradient inside the border, the border, then the text centred on
 * one line.
 */
#include "skin/PopupText.h"

#include "skin/Registry.h"

namespace skin {

void CPopupText::OnPaint(gfx::Painter& painter)
{
    const gfx::Rect client = ClientRect();
    const gfx::Rect inside = client.Inflate(-1, -1);
    // Uses the skin colour sampled last by any window, so the tooltip follows the latest re-skin.
    painter.FillColumnGradient(inside, gfx::Rgb(255, 255, 255), m_registry.skinColour);
    DrawBorder(painter, client);
    painter.DrawText(Text(), inside, GetFont(), gfx::Rgb(0, 0, 0),
                     gfx::kTextCenter | gfx::kTextVCenter | gfx::kTextSingleLine);
}

} // namespace skin
