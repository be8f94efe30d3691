#pragma once
#include <string>
#include <string_view>
#include <vector>

// The default TV channel list and radio station list that ship in the pack.
// Channel n of the TV list (1-based, in file order) is served by the catalogue
// as n.ch, station n of the radio list as n.rd.
namespace skingen {

struct ListEntry {
    std::string_view group; // TV: theme group; radio: country
    std::string_view description;
    int attribute = 0;
    std::string_view name;
};

struct ChannelGroupArt {
    std::string_view group;
    std::string_view caption; // short word on the group picture
    unsigned colour;          // 0xRRGGBB of the tile
    int symbol;               // index into the group symbols
};

const std::vector<ListEntry>& DefaultTvChannels();
const std::vector<ListEntry>& DefaultRadioStations();
const std::vector<ChannelGroupArt>& DefaultChannelGroups();

// The list as the pack stores it: the count on the first line, then four
// lines per entry (group, description, attribute, name), every line ended by CR LF.
std::string FormatChannelList(const std::vector<ListEntry>& entries);

} // namespace skingen
