/*
 * Reads and writes the radio's small files, each found by joining the settings folder with its
 * file name. LoadSettings and LoadPresets turn unreadable files into defaults. LoadSettings also
 * writes those defaults back, while LoadPresets draws them from the C generator. Favourites keeps
 * its names in memory and rewrites the whole file through Text on every successful Add, so the
 * file always mirrors the list. The two play-time lists are built here, and a saved index into
 * them is kept only while it lies inside their 24 entries.
 */
#include "radio/RadioFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/shell/Files.h"
#include "tv/SiteAddress.h"

namespace radio {

namespace {

// Gives the joined path as a plain string, the form the shell file functions take.
std::string In(const std::filesystem::path& folder, const char* name) { return (folder / name).string(); }

// One entry of a play-time list, or -1 (nothing selected) for an index the list does not have.
int ListIndex(int value, std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size ? value : -1; }

// Both play-time lists have 24 entries, so a saved index of 24 or more, or any negative one,
// becomes -1.
constexpr std::size_t kPlaytimeEntries = 24;

} // namespace

RadioSettings LoadSettings(const std::filesystem::path& settingsFolder)
{
    const std::string path = In(settingsFolder, kSettingsFile);
    const auto lines = shell::ReadTextLines(path);
    // An unreadable file is replaced by the defaults, so the next load reads "1", "1", "0", "0",
    // "50". The write's result is ignored and the defaults are returned either way.
    if (!lines) {
        const RadioSettings defaults;
        (void)SaveSettings(settingsFolder, defaults);
        return defaults;
    }
    // A missing line reads as 0, so a three-line file yields hours 0 and volume 0, not the default
    // 50.
    auto line = [&](std::size_t n) { return n < lines->size() ? shell::ParseInt((*lines)[n]) : 0; };
    RadioSettings s;
    // Any value of 1 or more counts as ticked: "2" gives true, while "0" or "-1" gives false.
    s.keepSelected = line(0) >= 1;
    s.nonStop = line(1) >= 1;
    s.startTime = ListIndex(line(2), kPlaytimeEntries);
    s.hours = ListIndex(line(3), kPlaytimeEntries);
    // Out-of-range volumes are pulled in: 150 gives 100 and -5 gives 0.
    s.volume = std::clamp(line(4), 0, 100);
    return s;
}

bool SaveSettings(const std::filesystem::path& settingsFolder, const RadioSettings& s)
{
    const std::string text = std::string(s.keepSelected ? "1" : "0") + "\n" + (s.nonStop ? "1" : "0") + "\n" +
                             std::to_string(s.startTime) + "\n" + std::to_string(s.hours) + "\n" +
                             std::to_string(s.volume);
    return shell::WriteFileAtomically(In(settingsFolder, kSettingsFile), text.data(), text.size());
}

Presets LoadPresets(const std::filesystem::path& settingsFolder, int enabledStations, unsigned seed)
{
    Presets presets{};
    if (const auto lines = shell::ReadTextLines(In(settingsFolder, kPresetsFile))) {
        // A readable file is taken as it is, even an empty one, which leaves all six presets at 0
        // from the zeroed array rather than drawing them.
        for (std::size_t i = 0; i < lines->size() && i < presets.size(); ++i) presets[i] = shell::ParseInt((*lines)[i]);
        return presets;
    }
    // Guards the modulo below against division by zero.
    if (enabledStations <= 0) return presets;
    // Reseeds the process-wide C generator, so each preset falls in 0..enabledStations-1: with 10
    // stations, every draw is 0 to 9.
    std::srand(seed);
    for (int& p : presets) p = std::rand() % enabledStations;
    return presets;
}

bool SaveLastStation(const std::filesystem::path& settingsFolder, std::string_view name)
{
    return shell::WriteTextLines(In(settingsFolder, kLastStationFile),
                                 {std::string(tv::kPackageFolder), std::string(name)});
}

Favourites Favourites::Load(const std::filesystem::path& settingsFolder)
{
    Favourites favourites;
    const auto bytes = shell::ReadPlainFileBytes(In(settingsFolder, kFavouritesFile), kReadLimit);
    if (!bytes) return favourites;
    const std::string text(bytes->begin(), bytes->end());
    // start marks where the next name begins; bytes after the last '#' are never taken.
    std::size_t start = 0;
    // Only whole entries: a file cut at the read limit loses its last, partial name.
    for (std::size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', start)) {
        std::string name = text.substr(start, hash - start);
        start = hash + 1;
        // Empty names from "##" and repeats are skipped, keeping the first occurrence: "a#b#a#c"
        // gives a, b, c, and "a#b" gives only a.
        if (!name.empty() && !favourites.Contains(name)) favourites.m_names.push_back(std::move(name));
    }
    return favourites;
}

bool Favourites::Contains(std::string_view name) const
{
    // Exact byte comparison, so names differing only in case count as different.
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

bool Favourites::Add(const std::filesystem::path& settingsFolder, std::string_view name)
{
    // A name holding '#' would be split into two names by the next Load.
    if (name.empty() || name.find('#') != std::string_view::npos || Contains(name)) return false;
    m_names.emplace_back(name);
    // The write's result is ignored: the name stays in memory and true is returned even if the
    // file could not be written.
    const std::string text = Text();
    (void)shell::WriteFileAtomically(In(settingsFolder, kFavouritesFile), text.data(), text.size());
    return true;
}

std::string Favourites::Text() const
{
    std::string text;
    // Every name gets its own trailing '#', so Load of this text gives back the same list.
    for (const std::string& name : m_names) text += name + "#";
    return text;
}

std::vector<std::string> StartTimeList()
{
    std::vector<std::string> list;
    char buffer[16];
    for (int h = 0; h < 24; ++h) {
        // Entry h is hour h, so a start-time index is the hour itself, e.g. 7 gives "07:00".
        std::snprintf(buffer, sizeof buffer, "%02d:00", h);
        list.emplace_back(buffer);
    }
    return list;
}

std::vector<std::string> HoursList()
{
    std::vector<std::string> list;
    char buffer[16];
    for (int h = 1; h <= 24; ++h) {
        // Entry 0 is "01 hour", so an hours index plus one is the number of hours.
        std::snprintf(buffer, sizeof buffer, h == 1 ? "%02d hour" : "%02d hours", h);
        list.emplace_back(buffer);
    }
    return list;
}

} // namespace radio
