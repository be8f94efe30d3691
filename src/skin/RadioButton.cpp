/*
 * Draws the option box and keeps one button of a group selected: Select clears every other live
 * group member, then selects itself.
 */
#include "skin/RadioButton.h"

#include "skin/CheckButton.h"

namespace skin {

void CRadioButton::SetSelected(bool selected)
{
    m_selected = selected;
    Invalidate();
}

void CRadioButton::SetGroup(const std::vector<CRadioButton*>& group)
{
    m_group.clear();
    // Stored as window references, so a group member that has been destroyed comes back null and
    // is skipped.
    for (CRadioButton* button : group) m_group.emplace_back(button);
}

void CRadioButton::Select()
{
    for (const ui::WindowRef& ref : m_group)
        if (auto* other = static_cast<CRadioButton*>(ref.Get()); other && other != this) other->SetSelected(false);
    SetSelected(true);
}

void CRadioButton::OnPaint(gfx::Painter& painter)
{
    DrawOptionBox(painter, ClientRect(), m_selected, Text(), m_font, m_textColour);
}

void CRadioButton::OnClicked()
{
    Select();
    // A select handler replaces the owner notice; the owner is told only when no handler is set.
    if (m_onSelect)
        m_onSelect();
    else
        NotifyOwner();
}

} // namespace skin
