/*
 * Builds the radio's station menu and runs it. FillStationMenu appends entries to an owner-drawn
 * menu and records, in a parallel vector, what each entry does, so that a vector index equals the
 * number MakeOwnerDrawn later gives that entry depth first. Sub-menu headers, the separator and
 * grey favourites get a None action to keep the two in step. ShowStationMenu tracks the menu at
 * the cursor and maps the chosen number back through that vector to play a station or add a
 * favourite.
 */
#include "app/StationMenu.h"

#include <optional>
#include <string>

#include "controls/OwnMenu.h"
#include "platform/ui/Desktop.h"
#include "radio/Station.h"

namespace app {

std::vector<StationMenuAction> FillStationMenu(COwnMenu& menu, const radio::CStation& station)
{
    using Kind = StationMenuAction::Kind;
    const radio::StationTable& stations = station.Stations();
    // MakeOwnerDrawn numbers the entries depth first; filling every sub-menu
    // right after adding it keeps this list in that order.
    std::vector<StationMenuAction> actions;
    // Adds the station at `position` as "<key> - <name>" and pushes its Play action in the same
    // step, so an entry and its action are never added apart.
    auto stationEntry = [&](COwnMenu& into, int position) {
        const radio::StationRecord& record = stations[static_cast<std::size_t>(position)];
        into.AppendItem(COwnMenu::EntryText(record.key, record.name), 0);
        actions.push_back({Kind::Play, record.key});
    };

    COwnMenu& favourites = menu.AppendSubMenu(kMyChannelsText);
    // The "My Channels" header takes a number of its own, so it gets an empty action.
    actions.push_back({});
    for (const std::string& name : station.GetFavourites().Names()) {
        const int position = stations.FindStationByName(name);
        // A favourite whose name is not found, or whose station is disabled, is added greyed
        // (third argument true) with a None action, so choosing it does nothing.
        if (position >= 0 && stations[static_cast<std::size_t>(position)].enabled) {
            stationEntry(favourites, position);
        } else {
            favourites.AppendItem(name, 0, true);
            actions.push_back({});
        }
    }
    const std::string& current = station.CurrentStation();
    // Offered only when the last-played station is still in the table and not yet a favourite.
    if (stations.FindStationByName(current) >= 0 && !station.GetFavourites().Contains(current)) {
        menu.AppendItem(kAddToMyChannelsText, 0);
        actions.push_back({Kind::AddFavourite, 0});
    }
    menu.AppendSeparator();
    actions.push_back({});
    for (const std::string& country : station.CountryList()) {
        COwnMenu& sub = menu.AppendSubMenu(country);
        actions.push_back({});
        // Stations with an empty name are skipped, so a country's sub-menu can be left with no
        // entries.
        for (const int position : stations.StationsOf(country))
            if (!stations[static_cast<std::size_t>(position)].name.empty()) stationEntry(sub, position);
    }
    // Numbering runs only once the whole tree is filled, in the same depth-first order in which
    // `actions` was built.
    menu.MakeOwnerDrawn(0, skin::ChannelMenuKind::RadioStations);
    // Grey: an entry that is neither a country nor holds a station's name.
    menu.SetStationMatcher([&stations](std::string_view text) {
        // The two fixed texts always match, so they are never shown grey.
        if (text == kMyChannelsText || text == kAddToMyChannelsText) return true;
        for (const radio::StationRecord& record : stations.Records()) {
            if (!record.enabled) continue;
            // Matching is by equality with an enabled station's country, or by containing an
            // enabled station's non-empty name anywhere in the text; "7 - Name" matches a station
            // called "Name", while a favourite whose station was removed or disabled matches
            // nothing.
            if (text == record.country) return true;
            if (!record.name.empty() && text.find(record.name) != std::string_view::npos) return true;
        }
        return false;
    });
    return actions;
}

void ShowStationMenu(ui::Desktop& desktop, skin::Registry& registry, radio::CStation& station, int itemHeight)
{
    COwnMenu menu(itemHeight);
    const std::vector<StationMenuAction> actions = FillStationMenu(menu, station);
    // The result is the depth-first number of the chosen entry; nothing when the menu is
    // dismissed.
    const std::optional<int> chosen = menu.Track(desktop, desktop.CursorPos(), &registry);
    // Cleared after every tracking, whether or not an entry was chosen.
    registry.escapePass = false;
    // A number outside the recorded actions is ignored, just like a dismissed menu.
    if (!chosen || *chosen < 0 || static_cast<std::size_t>(*chosen) >= actions.size()) return;
    const StationMenuAction action = actions[static_cast<std::size_t>(*chosen)];
    switch (action.kind) {
    case StationMenuAction::Kind::Play: station.PlayStationByKey(action.key); break;
    // The station added is the one current when the entry is chosen, looked up again by name
    // rather than taken from the menu.
    case StationMenuAction::Kind::AddFavourite: station.AddToFavourites(station.CurrentStation()); break;
    case StationMenuAction::Kind::None: break;
    }
}

} // namespace app
