#pragma once
#include <optional>

#include "platform/shell/SettingsFolder.h"

namespace skin {
class PendingSetting;
}

// "iequalizer.dat": the equalizer's colour scheme, in decimal and a line
// feed, in the settings folder it is given.
namespace audio {

inline constexpr const char* kEqualizerFile = "iequalizer.dat";

// The scheme by atoi's rules from the first line (an empty file reads as 0),
// as it stands: the caller decides what a value outside 1..11 means. Nothing
// when the file cannot be read.
std::optional<int> ReadEqualizerScheme(const shell::SettingsFolder& folder);
// Replaces the file atomically; false when it could not be written.
bool WriteEqualizerScheme(const shell::SettingsFolder& folder, int scheme);

// Makes `scheme` the program's colour scheme setting: the value the file in
// `folder` holds (kept as read, even outside 1..11; the setting is left as it
// is when the file cannot be read), and a commit that writes the file there
// each time the slider is let go, changed or not.
void LoadEqualizerScheme(const shell::SettingsFolder& folder, skin::PendingSetting& scheme);

} // namespace audio
