#pragma once
#include <cstdint>
#include <string>

namespace tv {

// One channel of "channels.tv". Radio stations share the layout.
struct ChannelRecord {
    std::string group;
    std::string description;  // the channel tree's info tip
    std::int32_t attribute = 0; // kept as read, never interpreted here
    std::string name;         // display name, and the key a tree item finds its record by
    std::int32_t position = 0; // 0-based block order; the channel's number on the server is position + 1
    std::int32_t commandNumber = 0; // given by ChannelTable::Number: presets and menus refer to it
    std::int32_t groupIndex = 0; // the record's place in the group list, see GroupList
};

} // namespace tv
