#pragma once
#include <string>
#include <string_view>

#include "platform/gfx/Geometry.h"

// Each channel group has a picture in the pack, shown beside the channel menu.
namespace resources {

// The group's picture entry: its name with every blank removed, then ".bmp"
// ("Music Videos" gives "MusicVideos.bmp").
std::string GroupPictureName(std::string_view group);

// The menu shows a group picture at this size, this far right of the cursor,
// and never lower than kGroupPictureBottomMargin above the screen's bottom edge.
inline constexpr gfx::Size kGroupPictureSize{60, 30};
inline constexpr int kGroupPictureCursorOffset = 50;
inline constexpr int kGroupPictureBottomMargin = 150;
inline constexpr int kGroupPictureDelayMs = 1000;

} // namespace resources
