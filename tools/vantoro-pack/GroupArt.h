#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace packtool {

// How an imported channel group's picture looks: a caption, a tile colour
// and one of the group symbols the default skin draws (0 globe, 1 note,
// 2 ball, 3 mountains, 4 star, 5 film reel).
struct GroupArt {
    std::string caption;
    unsigned colour = 0; // 0xRRGGBB
    int symbol = 0;
};

// Chosen from the group's name: well-known themes get the symbol and colour
// of the default skin's group of that theme; any other name gets a symbol and colour
// of its own that stay the same on every import. The caption is the first
// word in capitals, shortened with a full stop when it is wider than `room`
// pixels as `widthOf` measures it.
GroupArt ArtForGroup(std::string_view group, const std::function<int(std::string_view)>& widthOf, int room);

} // namespace packtool
