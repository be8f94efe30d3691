#pragma once
#include <optional>

// "iequalizer.dat": the equalizer's colour scheme, in decimal and a line
// feed. It is opened by bare name, in the settings folder start-up makes
// current.
namespace audio {

inline constexpr const char* kEqualizerFile = "iequalizer.dat";

// The scheme by atoi's rules from the first line (an empty file reads as 0),
// as it stands: the caller decides what a value outside 1..11 means. Nothing
// when the file cannot be read.
std::optional<int> ReadEqualizerScheme();
// Replaces the file atomically; false when it could not be written.
bool WriteEqualizerScheme(int scheme);

} // namespace audio
