#pragma once
#include <string>

namespace tv {

// Stream addresses for the bundled site: pictures and sound that the media
// player makes itself (libavfilter sources), so a fresh install plays
// something with no network. A channel number gets its own test pattern and
// hue, shows its number (up to 999) in segment digits, and has a white square
// running across the picture so it always moves; channels are silent. A radio
// station number gets its own tone. Only generators and simple picture filters are used, none
// that reads files, and the address fits one catalogue read.
std::string TestCardAddress(int kind, int number);

} // namespace tv
