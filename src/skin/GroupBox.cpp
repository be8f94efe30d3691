/*
 * Paints a frame whose top edge runs at half the caption's height, so the caption straddles it.
 * SetFont invalidates because the edge height and gap depend on the font's measure.
 */
#include "skin/GroupBox.h"

namespace skin {

void CGroupBox::SetFont(gfx::Font font)
{
    m_font = std::move(font);
    Invalidate();
}

void CGroupBox::OnPaint(gfx::Painter& painter)
{
    const gfx::Rect r = ClientRect();
    if (r.IsEmpty()) return;
    const gfx::Size caption = m_font.Measure(Text());
    const int y = r.top + caption.cy / 2;
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    painter.Line(r.left, y, r.left, bottom, kFrameColour);
    painter.Line(r.left, bottom, right, bottom, kFrameColour);
    painter.Line(right, bottom, right, y, kFrameColour);
    // The top edge leaves a gap of 5 pixels either side of the caption.
    const int topFrom = Text().empty() ? r.left : r.left + caption.cx + 15;
    painter.Line(right, y, topFrom, y, kFrameColour);
    painter.Line(r.left, y, r.left + 5, y, kFrameColour);
    if (!Text().empty())
        painter.DrawText(Text(), gfx::Rect{r.left + 10, r.top, r.right, r.top + caption.cy}, m_font, kFrameColour,
                         gfx::kTextLeft | gfx::kTextTop | gfx::kTextSingleLine);
}

} // namespace skin
