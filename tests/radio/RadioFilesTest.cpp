// "setting.dat", "presets.dat", "channel.dat", "favorites.dat" and the play-time lists.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "radio/RadioFiles.h"
#include "support/TempFolder.h"

using namespace radio;

namespace {

std::optional<std::string> FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(RadioFiles, Settings)
{
    struct Case {
        const char* name;
        std::optional<std::string> file;
        RadioSettings settings;
    };
    const Case cases[] = {
        {"missing: the defaults", std::nullopt, {true, true, 0, 0, 50}},
        {"three lines: hours and volume read as 0", "0\n0\n5", {false, false, 5, 0, 0}},
        {"all five", "1\n0\n23\n2\n80", {true, false, 23, 2, 80}},
        {"a play time outside its list selects nothing", "1\n1\n24\n-1\n50", {true, true, -1, -1, 50}},
        {"the volume stays within the slider's range", "1\n1\n0\n0\n250", {true, true, 0, 0, 100}},
        {"words read as atoi reads them", "2 keep\nyes\n7am\n\n40%", {true, false, 7, 0, 40}},
    };
    for (const Case& c : cases) {
        support::TempFolder folder;
        if (c.file) folder.Write(kSettingsFile, *c.file);
        EXPECT_EQ(LoadSettings(folder.Path()), c.settings) << c.name;
    }
}

TEST(RadioFiles, MissingSettingsAreWrittenWithTheDefaults)
{
    support::TempFolder folder;
    (void)LoadSettings(folder.Path());
    EXPECT_EQ(FileText(folder.Path(kSettingsFile)), "1\n1\n0\n0\n50");
    ASSERT_TRUE(SaveSettings(folder.Path(), {false, true, -1, 3, 7}));
    // Five lines, the last with no line end; -1 for a list with nothing selected.
    EXPECT_EQ(FileText(folder.Path(kSettingsFile)), "0\n1\n-1\n3\n7");
    EXPECT_EQ(LoadSettings(folder.Path()), (RadioSettings{false, true, -1, 3, 7}));
}

TEST(RadioFiles, Presets)
{
    struct Case {
        const char* name;
        std::optional<std::string> file;
        int enabled;
        Presets presets;
    };
    const Case cases[] = {
        {"eight lines: the first six", "1\n2\n3\n4\n5\n6\n7\n8\n", 5, {1, 2, 3, 4, 5, 6}},
        {"short file: the rest stay 0", "9\r\n12\r\n", 5, {9, 12, 0, 0, 0, 0}},
        {"no enabled station: all 0", std::nullopt, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        support::TempFolder folder;
        if (c.file) folder.Write(kPresetsFile, *c.file);
        EXPECT_EQ(LoadPresets(folder.Path(), c.enabled, 1), c.presets) << c.name;
    }
    // Without the file: draws below the number of enabled stations, the same
    // for the same seed, and the file is not made.
    support::TempFolder folder;
    const Presets drawn = LoadPresets(folder.Path(), 7, 42);
    for (const int p : drawn) {
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 7);
    }
    EXPECT_EQ(LoadPresets(folder.Path(), 7, 42), drawn);
    EXPECT_FALSE(FileText(folder.Path(kPresetsFile)));
}

TEST(RadioFiles, LastStation)
{
    support::TempFolder folder;
    ASSERT_TRUE(SaveLastStation(folder.Path(), "Radio One"));
    EXPECT_EQ(FileText(folder.Path(kLastStationFile)), "package0\nRadio One\n");
    // A folder that is not there: nothing written, nothing thrown.
    EXPECT_FALSE(SaveLastStation(folder.Path("missing"), "x"));
}

TEST(RadioFiles, Favourites)
{
    support::TempFolder folder;
    Favourites favourites = Favourites::Load(folder.Path());
    EXPECT_TRUE(favourites.Names().empty());
    EXPECT_TRUE(favourites.Add(folder.Path(), "Smooth Jazz"));
    // A name that is only part of one kept already is a favourite of its own.
    EXPECT_TRUE(favourites.Add(folder.Path(), "Jazz"));
    EXPECT_FALSE(favourites.Add(folder.Path(), "Jazz"));
    // The separator cannot be part of a name, nor can a name be empty.
    EXPECT_FALSE(favourites.Add(folder.Path(), "A#B"));
    EXPECT_FALSE(favourites.Add(folder.Path(), ""));
    EXPECT_EQ(FileText(folder.Path(kFavouritesFile)), "Smooth Jazz#Jazz#");
    EXPECT_EQ(Favourites::Load(folder.Path()).Names(), (std::vector<std::string>{"Smooth Jazz", "Jazz"}));

    // A file cut short keeps its whole entries only; repeats and empties go.
    folder.Write(kFavouritesFile, "One##One#Two#Thr");
    EXPECT_EQ(Favourites::Load(folder.Path()).Names(), (std::vector<std::string>{"One", "Two"}));
}

TEST(RadioFiles, PlaytimeLists)
{
    const auto start = StartTimeList();
    ASSERT_EQ(start.size(), 24u);
    EXPECT_EQ(start.front(), "00:00");
    EXPECT_EQ(start.back(), "23:00");
    const auto hours = HoursList();
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours[0], "01 hour");
    EXPECT_EQ(hours[1], "02 hours");
    EXPECT_EQ(hours.back(), "24 hours");
}
