#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/shell/Files.h"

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

bool WriteIntSetting(const std::string& path, int value);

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

// Every settings file of the program, by bare name.
std::vector<std::string> SettingsFileNames();
// A save cut short (the program killed, the machine off) leaves its temporary
// file beside the setting. Removes those of the files above from the current
// folder, except any a running copy of the program may still be writing, and
// returns how many. Start-up calls it once it holds the single-instance lock,
// when no other copy can be saving into the folder.
int RemoveSaveLeftovers();

} // namespace app
