#pragma once
#include <string>
#include <initializer_list>
#include <vector>

namespace support {

// Writes an audio disc image, "NAME.bin" with its cue sheet "NAME.cue", into
// `folder` and gives the cue sheet's path. Each track lasts the given number
// of sectors (75 a second) and holds a quiet tone of its own, 16-bit stereo
// at 44.1 kHz, so a player has real samples to play.
std::string WriteCdImage(const std::string& folder, const std::string& name, const std::vector<int>& trackSectors);

// The same lengths in whole seconds.
std::vector<int> Seconds(std::initializer_list<int> seconds);

} // namespace support
