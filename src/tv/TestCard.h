#pragma once
#include <string>
#include <string_view>

namespace tv {

// Stream addresses for the bundled site: pictures and sound that the media
// player makes itself (libavfilter sources), so a fresh install plays
// something with no network. Every channel number gets its own pattern, hue
// and tone, the channel's number and name on screen and the name running
// along the bottom so the picture always moves. A radio station number gets
// its own tone.
std::string TestCardAddress(int kind, int number, std::string_view name);

} // namespace tv
