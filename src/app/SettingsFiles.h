#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/shell/SettingsFolder.h"

// The small settings files, each in the settings folder it is given. A file
// that cannot be opened means "use the default" and is never reported.
namespace app {

inline constexpr const char* kVolumeFile = "ivolume.dat";
inline constexpr const char* kHueFile = "iface.dat";
inline constexpr const char* kTvPresetsFile = "tvpresets.dat";
inline constexpr const char* kSmallTvRectFile = "tv.cr";

inline constexpr int kDefaultVolume = 50;
inline constexpr int kDefaultHue = 360;
inline constexpr gfx::Rect kDefaultSmallTvRect{0, 0, 320, 200};

// "ivolume.dat": the TV volume, clamped to 0..100 on reading. Returns `current`
// when the file cannot be opened.
int ReadVolume(const shell::SettingsFolder& folder, int current = kDefaultVolume);
bool WriteVolume(const shell::SettingsFolder& folder, int volume);

// "iface.dat": the interface hue; not clamped on reading.
int ReadHue(const shell::SettingsFolder& folder, int current = kDefaultHue);
bool WriteHue(const shell::SettingsFolder& folder, int hue);

// "tvpresets.dat": three channel command numbers. Without the file, each preset
// is the next draw of `random` modulo `channelCount` (all 0 for an empty
// table); the caller seeds it, so presets differ from run to run in the
// program and not in a test. The program only reads this file.
std::array<int, 3> ReadChannelPresets(const shell::SettingsFolder& folder, int channelCount, std::mt19937& random);

// "tv.cr": the small-TV window rectangle, 16 bytes (four little-endian int32:
// left, top, right, bottom). Writing forces the size to 320 x 200.
bool WriteSmallTvRect(const shell::SettingsFolder& folder, const gfx::Rect& titleBarRect);
gfx::Rect ReadSmallTvRect(const shell::SettingsFolder& folder);

// Every settings file of the program, by name within the folder.
std::vector<std::string> SettingsFileNames();
// A save cut short (the program killed, the machine off) leaves its temporary
// file beside the setting. Removes those of the files above from `folder`,
// except any a running copy of the program may still be writing, and
// returns how many. Start-up calls it once it holds the single-instance lock,
// when no other copy can be saving into the folder.
int RemoveSaveLeftovers(const shell::SettingsFolder& folder);

} // namespace app
