/*
 * Lists one country's enabled stations at the top level and plays one only when a click caused the
 * selection change: OnClick marks a click pending, OnSelChanged consumes the mark, and OnLButtonUp
 * clears it after the base handling.
 */
#include "radio/StationTree.h"

#include "platform/ui/Desktop.h"
#include "radio/StationTable.h"

namespace radio {

int CStationTree::Fill(const std::string& country)
{
    DeleteAllItems();
    int count = 0;
    for (const int position : m_stations.StationsOf(country)) {
        const ItemId item = InsertItem(m_stations[static_cast<std::size_t>(position)].name, kNoItem, 0, 1);
        EnsureVisible(item);
        ++count;
    }
    return count;
}

void CStationTree::OnClick(ItemId) { m_clickPending = true; }

void CStationTree::OnLButtonUp(gfx::Point p)
{
    skin::TreeView::OnLButtonUp(p);
    m_clickPending = false;
}

void CStationTree::OnSelChanged(ItemId, ItemId now, Cause)
{
    if (!m_clickPending) return;
    m_clickPending = false;
    if (!GetDesktop() || !GetDesktop()->ActiveWindow()) return;
    if (!IsItem(now) || HasChildren(now)) return;
    const std::string name = ItemText(now);
    if (!name.empty() && m_onPlay) m_onPlay(name);
}

std::string CStationTree::GetInfoTip(ItemId item) const
{
    // Looked up by name, so of two stations with one name the first one's description shows.
    const int position = m_stations.FindStationByName(ItemText(item));
    return position >= 0 ? m_stations[static_cast<std::size_t>(position)].description : std::string();
}

} // namespace radio
