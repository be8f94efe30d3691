#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The radio's small files in the settings folder. Every reader takes the
// folder as a value and reads at most the first few KiB of a plain file;
// every writer replaces its file atomically. A file that cannot be read
// means the defaults; one that cannot be written is skipped without a word.
namespace radio {

inline constexpr const char* kPresetsFile = "presets.dat";
inline constexpr const char* kSettingsFile = "setting.dat";
inline constexpr const char* kLastStationFile = "channel.dat";
inline constexpr const char* kFavouritesFile = "favorites.dat";

inline constexpr int kPresetCount = 6;
using Presets = std::array<int, kPresetCount>;

// "setting.dat": five lines, the last without a line end. A play-time index
// of -1 means nothing is selected in its list.
struct RadioSettings {
    bool keepSelected = true; // false: random selection, which records "random" as the last station on hide
    bool nonStop = true;
    int startTime = 0; // index into StartTimeList, or -1
    int hours = 0;     // index into HoursList, or -1
    int volume = 50;   // 0..100

    bool operator==(const RadioSettings&) const = default;
};

// Reads "setting.dat" as atoi reads each of its five lines (a missing line
// reads as 0). A play-time index outside its list selects nothing (-1); the
// volume is kept within 0..100. Without the file, the defaults are written
// to it and returned.
RadioSettings LoadSettings(const std::filesystem::path& settingsFolder);
bool SaveSettings(const std::filesystem::path& settingsFolder, const RadioSettings& settings);

// "presets.dat": preset n is line n as atoi reads it, for n = 1 to 6; further
// lines are ignored and missing ones leave 0. Without the file each preset is
// a draw of a generator seeded with `seed`, modulo the number of enabled
// stations (all 0 without one). The program never writes this file.
Presets LoadPresets(const std::filesystem::path& settingsFolder, int enabledStations, unsigned seed);

// "channel.dat": the catalogue's package folder and the station's name, each
// followed by "\n".
bool SaveLastStation(const std::filesystem::path& settingsFolder, std::string_view name);

// "favorites.dat": station names each followed by "#", no line ends.
class Favourites {
public:
    static constexpr std::size_t kReadLimit = 64 * 1024;

    // The names the file holds, in order; nothing without the file.
    static Favourites Load(const std::filesystem::path& settingsFolder);

    const std::vector<std::string>& Names() const { return m_names; }
    bool Contains(std::string_view name) const;
    // Adds a name not yet listed and writes the file. A name that is empty
    // or holds the separator "#" cannot be kept and is refused. False when
    // nothing was added.
    bool Add(const std::filesystem::path& settingsFolder, std::string_view name);
    // The file's bytes for these names.
    std::string Text() const;

private:
    std::vector<std::string> m_names;
};

// The two play-time lists: "00:00" to "23:00", and "01 hour", "02 hours" to "24 hours".
std::vector<std::string> StartTimeList();
std::vector<std::string> HoursList();

} // namespace radio
