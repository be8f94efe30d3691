#pragma once
#include <vector>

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

class COwnMenu;

// What an entry of the station menu does when chosen.
struct StationMenuAction {
    enum class Kind { None, Play, AddFavourite };
    Kind kind = Kind::None;
    int key = 0; // the station's key, for Play
};

inline constexpr const char* kMyChannelsText = "My Channels";
inline constexpr const char* kAddToMyChannelsText = "Add to My Channels";

// Fills the radio's station menu: first "My Channels", the user's favourite
// stations, and "Add to My Channels" for the station played last (when it is
// not a favourite yet); then one sub-menu per country with its stations as
// "<key> - <Name>". Entries that name no station (a favourite the list no
// longer has) are grey and cannot be chosen. Returns what each entry does,
// indexed by the number MakeOwnerDrawn gives it.
std::vector<StationMenuAction> FillStationMenu(COwnMenu& menu, const radio::CStation& station);

// Pops the menu up at the pointer; a chosen station plays, "Add to My
// Channels" keeps the station in "favorites.dat".
void ShowStationMenu(ui::Desktop& desktop, skin::Registry& registry, radio::CStation& station, int itemHeight);

} // namespace app
