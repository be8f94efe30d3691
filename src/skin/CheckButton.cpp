/*
 * Implements the flat option box: DrawOptionBox paints it, and CCheckButton feeds it the current
 * state and ShownText. A click either flips the state and calls the toggle handler, or only
 * repaints and notifies the owner.
 */
#include "skin/CheckButton.h"

namespace skin {

void DrawOptionBox(gfx::Painter& painter, const gfx::Rect& client, bool selected, const std::string& caption,
                   const gfx::Font& font, gfx::Colour textColour)
{
    constexpr int box = CCheckButton::kBoxSize;
    painter.FrameRect({0, 0, box, box}, CCheckButton::kAccent);
    // The caption's left edge is box plus gap, 12 + 5 = 17. Its right edge lies 5 past the
    // client's.
    const gfx::Rect captionRect{box + CCheckButton::kCaptionGap, client.top, client.right + CCheckButton::kCaptionGap,
                                client.bottom};
    // DT_VCENTER only centres a single line.
    if (!caption.empty() && !captionRect.IsEmpty())
        painter.DrawText(caption, captionRect, font, textColour,
                         gfx::kTextLeft | gfx::kTextVCenter | gfx::kTextSingleLine);
    painter.FillRect({3, 3, 9, 9}, selected ? CCheckButton::kAccent : CCheckButton::kDark);
}

void CCheckButton::SetSelected(bool selected)
{
    m_selected = selected;
    Invalidate();
}

void CCheckButton::SetCaptions(std::string clearCaption, std::string setCaption)
{
    m_clearCaption = std::move(clearCaption);
    m_setCaption = std::move(setCaption);
    Invalidate();
}

const std::string& CCheckButton::ShownText() const
{
    // Without a set caption both states show the window text, so a caption pair needs a non-empty
    // set caption.
    if (m_setCaption.empty()) return Text();
    return m_selected ? m_setCaption : m_clearCaption;
}

void CCheckButton::OnPaint(gfx::Painter& painter)
{
    DrawOptionBox(painter, ClientRect(), m_selected, ShownText(), m_font, m_textColour);
}

void CCheckButton::OnClicked()
{
    // The state flips before the handler runs, so IsSelected inside the handler already returns
    // the new state.
    if (m_onToggle) {
        m_selected = !m_selected;
        Invalidate();
        m_onToggle(m_selected);
        return;
    }
    Invalidate();
    NotifyOwner();
}

} // namespace skin
