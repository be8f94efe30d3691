#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

// The small settings files. They are opened by bare name, so they live in the
// current directory, which start-up makes the user's settings folder. A file
// that cannot be opened means "use the default" and is never reported.
namespace app {

inline constexpr const char* kVolumeFile = "ivolume.dat";
inline constexpr const char* kHueFile = "iface.dat";
inline constexpr const char* kTvPresetsFile = "tvpresets.dat";
inline constexpr const char* kSmallTvRectFile = "tv.cr";

inline constexpr int kDefaultVolume = 50;
inline constexpr int kDefaultHue = 360;
inline constexpr gfx::Rect kDefaultSmallTvRect{0, 0, 320, 200};

// atoi's rules (leading blanks, optional sign, digits up to the first other
// character, 0 without digits), except that a number too large for an int
// saturates instead of being undefined.
int ParseInt(const std::string& text);

// Lines of a text file with "\n" or "\r\n" stripped; nullopt when it cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

// Replaces a file atomically: a temporary file beside it, flushed, then renamed
// over it, so a crash in the middle never leaves half a setting. False on failure
// (the old file, if any, is then untouched).
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
bool WriteIntSetting(const std::string& path, int value);

// The whole file, or nullopt when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxSize = 1 << 20);

// "ivolume.dat": the TV volume, clamped to 0..100 on reading. Returns `current`
// when the file cannot be opened.
int ReadVolume(int current = kDefaultVolume);
bool WriteVolume(int volume);

// "iface.dat": the interface hue; not clamped on reading.
int ReadHue(int current = kDefaultHue);
bool WriteHue(int hue);

// "tvpresets.dat": three channel command numbers. Without the file, each preset
// is a pseudo-random channel number below `channelCount` (all 0 for an empty
// table), seeded from the time. The program only reads this file.
std::array<int, 3> ReadChannelPresets(int channelCount);
// The same with an explicit seed for the missing-file case.
std::array<int, 3> ReadChannelPresets(int channelCount, unsigned seed);

// "tv.cr": the small-TV window rectangle, 16 bytes (four little-endian int32:
// left, top, right, bottom). Writing forces the size to 320 x 200.
bool WriteSmallTvRect(const gfx::Rect& titleBarRect);
gfx::Rect ReadSmallTvRect();

} // namespace app
