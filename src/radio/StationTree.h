#pragma once
#include <functional>
#include <string>

#include "skin/TreeView.h"

namespace radio {

class StationTable;

// The radio's station tree: the stations of one country at the top level.
// As in the TV tree, only a mouse click plays; resting on a station shows its
// description.
class CStationTree : public skin::TreeView {
public:
    CStationTree(skin::Registry& registry, const StationTable& stations)
        : skin::TreeView(registry), m_stations(stations)
    {
    }
    ~CStationTree() override { Destroy(); }

    // What a click on a station does with its name.
    void SetPlayHandler(std::function<void(const std::string& name)> onPlay) { m_onPlay = std::move(onPlay); }
    // Every enabled station of `country`, in table order; the number listed.
    int Fill(const std::string& country);

protected:
    void OnClick(ItemId item) override;
    void OnLButtonUp(gfx::Point p) override;
    void OnSelChanged(ItemId previous, ItemId now, Cause cause) override;
    std::string GetInfoTip(ItemId item) const override;

private:
    const StationTable& m_stations;
    std::function<void(const std::string&)> m_onPlay;
    bool m_clickPending = false;
};

} // namespace radio
