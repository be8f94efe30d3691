#pragma once

namespace skin {
class Registry;
}
namespace ui {
class Desktop;
}
namespace radio {
class CStation;
}

namespace app {

// The radio's station menu, popped up at the pointer: first "My Channels",
// the user's favourite stations, and "Add to My Channels" for the station
// playing now (when it is not a favourite yet); then one sub-menu per
// country with its stations as "<key> - <Name>". Entries that name no
// station (a favourite the list no longer has) are grey and cannot be chosen.
// A chosen station plays; "Add to My Channels" keeps the station in
// "favorites.dat".
void ShowStationMenu(ui::Desktop& desktop, skin::Registry& registry, radio::CStation& station, int itemHeight);

} // namespace app
