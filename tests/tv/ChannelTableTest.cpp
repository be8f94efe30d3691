/*
 * Checks how channel text is parsed into records and how group names are listed from those
 * records. Text is built from Block pieces, parsed with ChannelTable::Parse or read from a pack,
 * and compared field by field through ExpectRecords. The record fields are group, description,
 * attribute, name and position. The GroupList tests fill groupIndex with -1 first, so an index
 * left unchanged shows a record that no listed group claimed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "support/TempFolder.h"
#include "tv/ChannelTable.h"
#include "tv/GroupList.h"

namespace {

// group, description, attribute, name, position
struct Rec {
    std::string group, description;
    int attribute;
    std::string name;
    int position;
};

// Builds one channel record as four lines, each ending in CR LF. The attribute is passed as text,
// so malformed numbers can be tried.
std::string Block(const std::string& group, const std::string& description, const std::string& attribute,
                  const std::string& name)
{
    return group + "\r\n" + description + "\r\n" + attribute + "\r\n" + name + "\r\n";
}

// ASSERT_EQ on the count stops this helper early, so a wrong size never indexes past the end of
// the table.
void ExpectRecords(const tv::ChannelTable& table, const std::vector<Rec>& expected)
{
    ASSERT_EQ(table.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(table[i].group, expected[i].group);
        EXPECT_EQ(table[i].description, expected[i].description);
        EXPECT_EQ(table[i].attribute, expected[i].attribute);
        EXPECT_EQ(table[i].name, expected[i].name);
        EXPECT_EQ(table[i].position, expected[i].position);
    }
}

// Records that are never reached keep position 0. The third record in the "count 5, two blocks"
// case is reached but empty, so it is written out with position 2 instead of kEmpty.
const Rec kEmpty{"", "", 0, "", 0};

} // namespace

TEST(ChannelTable, CountLineDecidesTheSize)
{
    // Five blocks, so a count below five shows that the extra blocks are ignored.
    const std::string five = Block("News", "d1", "1", "A") + Block("News", "d2", "2", "B") +
                             Block("Music", "d3", "3", "C") + Block("Sport", "d4", "4", "D") +
                             Block("Kids", "d5", "5", "E");
    struct Case {
        const char* what;
        std::string text;
        std::vector<Rec> records;
    };
    // The count line alone sets the table size. If it is not a positive number, the table is
    // empty. It is read like atoi, so "2 channels" gives 2.
    const std::vector<Case> cases = {
        {"count 3, five blocks", "3\r\n" + five,
         {{"News", "d1", 1, "A", 0}, {"News", "d2", 2, "B", 1}, {"Music", "d3", 3, "C", 2}}},
        // The third block is read from lines that are not there: empty, but
        // it is still numbered; the last two are never reached.
        {"count 5, two blocks", "5\r\n" + Block("News", "d1", "1", "A") + Block("News", "d2", "2", "B"),
         {{"News", "d1", 1, "A", 0}, {"News", "d2", 2, "B", 1}, {"", "", 0, "", 2}, kEmpty, kEmpty}},
        // A block whose name comes out empty ends the reading.
        {"empty name stops", "3\r\n" + Block("News", "d1", "1", "") + Block("Music", "d2", "2", "B"),
         {{"News", "d1", 1, "", 0}, kEmpty, kEmpty}},
        // The last line has no LF, so it reads as empty.
        {"final line without LF", "2\r\nNews\r\nd1\r\n1\r\nA\r\nMusic\r\nd2\r\n2\r\nB",
         {{"News", "d1", 1, "A", 0}, {"Music", "d2", 2, "", 1}}},
        {"count not a number", "many\r\n" + five, {}},
        {"count negative", "-2\r\n" + five, {}},
        {"count zero", "0\r\n" + five, {}},
        {"no line end at all", "5", {}},
        {"empty text", "", {}},
        {"count with trailing text", "2 channels\r\n" + five, {{"News", "d1", 1, "A", 0}, {"News", "d2", 2, "B", 1}}},
        // Bare LF line ends: the count keeps both digits and the lines need no CR.
        {"LF only", "12\nNews\nd1\n7\nA\nMusic\nd2\n8\nB\n",
         {{"News", "d1", 7, "A", 0}, {"Music", "d2", 8, "B", 1}, {"", "", 0, "", 2}, kEmpty, kEmpty, kEmpty, kEmpty,
          kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}},
        {"attribute as atoi reads it", "1\r\n" + Block("G", "D", "  42abc", "N"), {{"G", "D", 42, "N", 0}}},
        // Leading blanks stay; trailing blanks, tabs and the CR go.
        {"white space", "1\r\n" + Block("  Group \t", "\tdesc  ", "1", " Name\t \t"), {{"  Group", "\tdesc", 1, " Name", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRecords(tv::ChannelTable::Parse(c.text), c.records);
    }
}

TEST(ChannelTable, HashCutsTheLineBeforeTheCharacterInFrontOfIt)
{
    struct Case {
        const char* line;
        const char* cleaned;
    };
    // A '#' at index 2 or later cuts the line one character before it, and then trailing white
    // space is trimmed. For example, "Jazz#comment" has '#' at 4, so it keeps indexes 0 to 2 and
    // gives "Jaz".
    const Case cases[] = {
        {"Jazz #comment", "Jazz"},
        {"Rock  #genre", "Rock"},  // the blank before '#' goes, then the other trailing blank
        {"Jazz#comment", "Jaz"},   // no blank: the word's last letter goes
        {"#comment", "#comment"},  // '#' at index 0 stays
        {"a#b", "a#b"},            // and at index 1
        {"ab#", "a"},              // index 2 is the first that cuts
        {"a#b #c", "a#b #c"},      // only the first '#' counts
        {"Jazz\t#x\r", "Jazz"},
        {"plain", "plain"},
        {"", ""},
        {"  #", ""},               // cut to " ", then trimmed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv::ChannelTable::CleanLine(c.line), c.cleaned) << '"' << c.line << '"';
    }
    // Cleaning runs on every field. "3 # three" has '#' at 2, so it keeps "3", which reads as
    // attribute 3. "#1 Hits" keeps its '#' at index 0.
    const tv::ChannelTable table =
        tv::ChannelTable::Parse("1\r\n" + Block("Music Videos # the loud ones", "Late jazz#", "3 # three", "#1 Hits"));
    ExpectRecords(table, {{"Music Videos", "Late jaz", 3, "#1 Hits", 0}});
}

TEST(ChannelTable, HugeCountIsBounded)
{
    // A count of INT_MAX with one block gives kMaxRecords records. Only the first has a name; the
    // rest are read from missing lines.
    const tv::ChannelTable table = tv::ChannelTable::Parse("2147483647\r\n" + Block("G", "D", "1", "N"));
    EXPECT_EQ(table.Count(), tv::ChannelTable::kMaxRecords);
    EXPECT_EQ(table[0].name, "N");
    EXPECT_EQ(table[1].name, "");
    // A count too big for any int is still capped rather than rejected.
    EXPECT_EQ(tv::ChannelTable::Parse("99999999999999999999\r\n").Count(), tv::ChannelTable::kMaxRecords);
}

TEST(ChannelTable, FindByNameIsExactAndFirstWins)
{
    // Index 3 is stored as "alpha" after its trailing blank is trimmed, so it is the only match
    // for the lower-case name.
    tv::ChannelTable table = tv::ChannelTable::Parse("4\r\n" + Block("G", "", "0", "Alpha") + Block("G", "", "0", "Beta") +
                                                     Block("H", "", "0", "Alpha") + Block("H", "", "0", "alpha "));
    EXPECT_EQ(table.FindChannelByName("Alpha"), 0);
    EXPECT_EQ(table.FindChannelByName("Beta"), 1);
    EXPECT_EQ(table.FindChannelByName("alpha"), 3); // trailing blank trimmed, case kept
    EXPECT_EQ(table.FindChannelByName("ALPHA"), -1);
    EXPECT_EQ(table.FindChannelByName("Alph"), -1);
    EXPECT_EQ(table.FindChannelByName("Gamma"), -1);
    EXPECT_EQ(tv::ChannelTable().FindChannelByName(""), -1);

    // Number sets each record's commandNumber to its index in the table.
    table.Number();
    for (std::size_t i = 0; i < table.Count(); ++i) EXPECT_EQ(table[i].commandNumber, static_cast<int>(i));
}

TEST(ChannelTable, ReadFromThePack)
{
    support::TempFolder folder;
    const std::string text = "2\r\n" + Block("News", "d", "0", "A") + Block("Music", "e", "0", "B");
    // The same text is written into a pack as the CHANNELS.TV entry. The second pack lacks that
    // entry, to show that a missing table comes back empty rather than failing.
    ASSERT_TRUE(skin::WritePack(folder.Path("with.int"),
                                {{"logo.bmp", {1, 2, 3}}, {"CHANNELS.TV", {text.begin(), text.end()}}}));
    ASSERT_TRUE(skin::WritePack(folder.Path("without.int"), {{"logo.bmp", {1, 2, 3}}}));

    const auto with = skin::ReadPackIndex(folder.Path("with.int"));
    ASSERT_TRUE(with);
    ExpectRecords(tv::ChannelTable::LoadChannelTable(*with), {{"News", "d", 0, "A", 0}, {"Music", "e", 0, "B", 1}});

    const auto without = skin::ReadPackIndex(folder.Path("without.int"));
    ASSERT_TRUE(without);
    EXPECT_TRUE(tv::ChannelTable::LoadChannelTable(*without).Empty());
}

TEST(GroupList, SubstringRule)
{
    struct Case {
        const char* what;
        std::vector<std::string> groups;         // one per record, in table order
        std::vector<std::string> listed;
        // Each record starts at -1 before Build, so a -1 here means Build never set that record's
        // index.
        std::vector<int> indexes;                // group index per record; -1 = left as it was
    };
    // A group is listed only if its name is not found inside the names already listed, run
    // together. A record whose group was left out keeps -1, even when the missing name matches a
    // group listed earlier, as "News" does here.
    const std::vector<Case> cases = {
        {"first appearance order", {"News", "Music", "News", "Sport", "Music"}, {"News", "Music", "Sport"}, {0, 1, 0, 2, 1}},
        {"part of an earlier name", {"Business News", "News", "Music"}, {"Business News", "Music"}, {0, -1, 1}},
        {"earlier name is part of a later one", {"News", "Business News"}, {"News", "Business News"}, {0, 1}},
        // "Sport"+"Arts" run together hold "tA", so a group of that name is not listed.
        {"across the join", {"Sport", "Arts", "tA"}, {"Sport", "Arts"}, {0, 1, -1}},
        {"empty group never listed", {"", "News", ""}, {"News"}, {-1, 0, -1}},
        {"case matters", {"news", "News"}, {"news", "News"}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<tv::ChannelRecord> records(c.groups.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i].group = c.groups[i];
            records[i].groupIndex = -1;
        }
        const tv::GroupList list = tv::GroupList::Build(records);
        EXPECT_EQ(list.Names(), c.listed);
        for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].groupIndex, c.indexes[i]) << i;
    }
}

TEST(GroupList, ListsAtMostItsCapacity)
{
    std::vector<tv::ChannelRecord> records(tv::GroupList::kMaxGroups + 5);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The angle brackets stop any name being part of another run together, for example "1"
        // inside "10". That way every record would be listed, and only the capacity limits the
        // list.
        records[i].group = "<" + std::to_string(i) + ">";
        records[i].groupIndex = -1;
    }
    const tv::GroupList list = tv::GroupList::Build(records);
    EXPECT_EQ(list.Count(), tv::GroupList::kMaxGroups);
    // The last record that fits gets the last index. The first record past the capacity is not
    // listed and keeps -1.
    EXPECT_EQ(records[tv::GroupList::kMaxGroups - 1].groupIndex, static_cast<int>(tv::GroupList::kMaxGroups) - 1);
    EXPECT_EQ(records[tv::GroupList::kMaxGroups].groupIndex, -1);
}

TEST(GroupList, PictureNameDropsBlanksOnly)
{
    EXPECT_EQ(tv::GroupList::PictureName("Music Videos"), "MusicVideos.bmp");
    EXPECT_EQ(tv::GroupList::PictureName(" Nature and  Travel "), "NatureandTravel.bmp");
    // Only spaces are removed from the name, so a tab stays inside the picture name.
    EXPECT_EQ(tv::GroupList::PictureName("Kids\tCorner"), "Kids\tCorner.bmp");
    EXPECT_EQ(tv::GroupList::PictureName(""), ".bmp");
}
