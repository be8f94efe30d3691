// "channels.rd": the table, the keys by country, the country list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/StationTable.h"

using radio::StationTable;

namespace {

// A list in the pack's own form: a count line, then four CR LF lines per station.
std::string List(int count, const std::vector<std::vector<std::string>>& blocks)
{
    std::string text = std::to_string(count) + "\r\n";
    for (const auto& block : blocks)
        for (const std::string& line : block) text += line + "\r\n";
    return text;
}

std::vector<int> Keys(const StationTable& table)
{
    std::vector<int> keys;
    for (const auto& r : table.Records()) keys.push_back(r.key);
    return keys;
}

} // namespace

TEST(StationTable, KeysByCountry)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"one number left free per country",
         List(3, {{"A", "a1", "0", "One"}, {"B", "b1", "0", "Two"}, {"A", "a2", "0", "Three"}}),
         {1, 4, 2}},
        {"a country inside an earlier one's name gets no keys",
         List(3, {{"Northern Ireland", "d", "0", "Belfast FM"},
                  {"Ireland", "d", "0", "Dublin FM"},
                  {"Ireland", "d", "0", "Cork FM"}}),
         {1, 0, 0}},
        {"the longer name after the shorter one is a country of its own",
         List(2, {{"Ireland", "d", "0", "Dublin FM"}, {"Northern Ireland", "d", "0", "Belfast FM"}}),
         {1, 3}},
        {"records without a block keep key 0", List(4, {{"A", "d", "0", "One"}, {"B", "d", "0", "Two"}}), {1, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        StationTable table = StationTable::Parse(c.text);
        table.NumberStations();
        EXPECT_EQ(Keys(table), c.keys) << c.name;
    }
}

TEST(StationTable, ParsesBlocks)
{
    const StationTable table = StationTable::Parse(
        List(4, {{"Rock  #genre", "Loud   ", "12", "#1 Hits"}, {"Jazz #comment", "Smooth", "x", "Blue Note"}}));
    ASSERT_EQ(table.Count(), 4u);
    // The character before a late "#" and the trailing blanks go; a "#" at the start stays.
    EXPECT_EQ(table[0].country, "Rock");
    EXPECT_EQ(table[0].description, "Loud");
    EXPECT_EQ(table[0].attribute, 12);
    EXPECT_EQ(table[0].name, "#1 Hits");
    EXPECT_EQ(table[1].country, "Jazz");
    EXPECT_EQ(table[1].attribute, 0);
    EXPECT_EQ(table[1].position, 1);
    EXPECT_TRUE(table[1].enabled);
    // The count promised four: the two without blocks are there, empty and off.
    EXPECT_FALSE(table[2].enabled);
    EXPECT_EQ(table[3].name, "");
    EXPECT_EQ(table.EnabledCount(), 2);
}

TEST(StationTable, BadTextGivesWhatItCan)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t count;
        int enabled;
    };
    const Case cases[] = {
        {"nothing", "", 0, 0},
        {"no line end", "3", 0, 0},
        {"negative count", "-5\r\nA\r\nd\r\n0\r\nOne\r\n", 0, 0},
        {"a count far above any list", "2000000000\r\nA\r\nd\r\n0\r\nOne\r\n", StationTable::kMaxRecords, 1},
        // Reading ends after a block whose name came out empty.
        {"an empty name ends the list", List(3, {{"A", "d", "0", ""}, {"A", "d", "0", "Two"}}), 3, 1},
        {"a last line without its line end reads as empty", "1\r\nA\r\nd\r\n0\r\nOne", 1, 1},
    };
    for (const Case& c : cases) {
        const StationTable table = StationTable::Parse(c.text);
        EXPECT_EQ(table.Count(), c.count) << c.name;
        EXPECT_EQ(table.EnabledCount(), c.enabled) << c.name;
    }
    // The block after the one that ended with no line end was never there.
    EXPECT_EQ(StationTable::Parse("1\r\nA\r\nd\r\n0\r\nOne")[0].name, "");
}

TEST(StationTable, LooksUpAndLists)
{
    StationTable table = StationTable::Parse(
        List(5, {{"A", "d", "0", "One"}, {"B", "d", "0", "Two"}, {"A", "d", "0", "Three"}, {"C", "d", "0", "One"}}));
    table.NumberStations();
    EXPECT_EQ(table.FindStationByKey(1), 0);
    EXPECT_EQ(table.FindStationByKey(2), 2);
    EXPECT_EQ(table.FindStationByKey(4), 1);
    EXPECT_EQ(table.FindStationByKey(6), 3);
    // Key 0 is what unnumbered records hold: it names no station.
    EXPECT_EQ(table.FindStationByKey(0), -1);
    EXPECT_EQ(table.FindStationByKey(3), -1);
    EXPECT_EQ(table.FindStationByName("One"), 0);
    EXPECT_EQ(table.FindStationByName("one"), -1);
    EXPECT_EQ(table.Countries(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(table.StationsOf("A"), (std::vector<int>{0, 2}));
    EXPECT_TRUE(table.StationsOf("").empty());
}
