/*
 * Checks the playlist import end to end. M3uPlaylist::Parse reads M3U or PLS text into entries and
 * warnings, and ChannelImport::FromPlaylist turns those into grouped, named, length-limited
 * channels. The import's ListText, WriteSite and UpdatePack outputs are then read back by the
 * program's own ChannelTable, GroupList, Catalogue and pack readers. Most tests compare against
 * literal expectations, then round-trip the list text through ChannelTable::Parse. Site and pack
 * tests run in a TempFolder seeded with leftovers from an earlier import and check what survives.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "support/TempFolder.h"
#include "tooling/ChannelImport.h"
#include "tooling/M3uPlaylist.h"
#include "tooling/SiteFolder.h"
#include "tv/Catalogue.h"
#include "tv/ChannelTable.h"
#include "tv/SiteAddress.h"

namespace {

// A playlist the way public lists write them, with the awkward parts in it.
std::string Playlist()
{
    return "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://epg.example/guide.xml\"\r\n"
           "\r\n"
           "#EXTINF:-1 tvg-id=\"World.us\" tvg-logo=\"http://logo.example/a,b.png\" group-title=\"News, Weather\",World 24 [Geo-blocked]\r\n"
           "#EXTVLCOPT:http-user-agent=Mozilla/5.0\r\n"
           "#EXTVLCOPT:http-referrer=http://ref.example/\r\n"
           "http://stream.example/world/index.m3u8\r\n"
           "#EXTINF:-1 tvg-id=\"Kids.fr\",Cartoon Time (720p) [Not 24/7] [Geo-blocked]\r\n"
           "https://stream.example/kids.m3u8\r\n"
           "   \r\n"
           "#EXTINF:-1 group-title='Music',Hits #1\n"
           "http://stream.example/hits.ts\n"
           "#EXTINF:0 tvg-name=\"From Tvg Name\" group-title=\"Music\",\n"
           "rtmp://stream.example/live/tvg\n"
           "#extinf:-1 group-title=\"Kids;Animation\",Toon\tTown\r\n"
           "http://stream.example/toon\r\n"
           "#EXTINF:-1,World 24\r\n"
           "http://stream.example/world-copy\r\n"
           "#EXTINF:-1 group-title=\"Music\",Lost channel\r\n"
           "#EXTINF:-1 group-title=\"Music\" tvg-id=unquoted.id,Jazz Cafe\r"
           "#EXTGRP:Ignored because group-title came first\r"
           "udp://@239.1.1.1:1234\r"
           "#EXTINF:-1,Grouped Later\n"
           "#EXTGRP:Sport\n"
           "http://stream.example/sport\n"
           "http://stream.example/bare\n"
           "clips/local file.mp4\n"
           "#EXTINF:-1,Dangling at the end";
}

// Reads the whole file into a string unchanged, so tests can compare its line endings too.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(M3uPlaylist, ReadsWhatPublicListsWrite)
{
    // The second argument is the folder that relative addresses resolve against: "clips/local
    // file.mp4" becomes a file URL under /media/lists, with the blank written as %20.
    const tv::M3uPlaylist playlist = tv::M3uPlaylist::Parse(Playlist(), "/media/lists");
    struct Expect {
        std::string title, group, address, tvgId;
    };
    // Titles keep their bracketed labels at this stage, tvg-name does not fill an empty title, and
    // the #EXTVLCOPT lines leave the first entry's address untouched.
    const std::vector<Expect> expected = {
        {"World 24 [Geo-blocked]", "News, Weather", "http://stream.example/world/index.m3u8", "World.us"},
        {"Cartoon Time (720p) [Not 24/7] [Geo-blocked]", "", "https://stream.example/kids.m3u8", "Kids.fr"},
        {"Hits #1", "Music", "http://stream.example/hits.ts", ""},
        {"", "Music", "rtmp://stream.example/live/tvg", ""},
        {"Toon\tTown", "Kids;Animation", "http://stream.example/toon", ""},
        {"World 24", "", "http://stream.example/world-copy", ""},
        {"Jazz Cafe", "Music", "udp://@239.1.1.1:1234", "unquoted.id"},
        {"Grouped Later", "Sport", "http://stream.example/sport", ""},
        {"", "", "http://stream.example/bare", ""},
        {"", "", "file:///media/lists/clips/local%20file.mp4", ""},
    };
    const auto& entries = playlist.Entries();
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].title, expected[i].title);
        EXPECT_EQ(entries[i].group, expected[i].group);
        EXPECT_EQ(entries[i].address, expected[i].address);
        EXPECT_EQ(entries[i].tvgId, expected[i].tvgId);
    }
    EXPECT_EQ(entries[0].logo, "http://logo.example/a,b.png");
    EXPECT_EQ(entries[3].tvgName, "From Tvg Name");
    EXPECT_EQ(entries[0].line, 6);
    // The two entries without an address are reported, not invented.
    ASSERT_EQ(playlist.Warnings().size(), 2u);
    // rfind with position 0 checks that each warning starts with its line number. The numbers 18
    // and 27 come out only if a bare CR ends a line just as CRLF and LF do, as in Jazz Cafe's
    // three lines.
    EXPECT_EQ(playlist.Warnings()[0].rfind("line 18:", 0), 0u) << playlist.Warnings()[0];
    EXPECT_EQ(playlist.Warnings()[1].rfind("line 27:", 0), 0u) << playlist.Warnings()[1];
}

TEST(M3uPlaylist, OddInputs)
{
    EXPECT_TRUE(tv::M3uPlaylist::Parse("").Entries().empty());
    EXPECT_TRUE(tv::M3uPlaylist::Parse("#EXTM3U\r\n\r\n").Entries().empty());
    // An attribute whose quote never closes swallows the rest: no title, no crash.
    const auto open = tv::M3uPlaylist::Parse("#EXTINF:-1 group-title=\"News,Name\nhttp://a/b\n");
    ASSERT_EQ(open.Entries().size(), 1u);
    EXPECT_EQ(open.Entries()[0].group, "News,Name");
    EXPECT_EQ(open.Entries()[0].title, "");
    // A zero byte in a line skips that line only.
    const auto zero = tv::M3uPlaylist::Parse(std::string("http://a/1\nhttp://a/\0" "2\nhttp://a/3\n", 33));
    ASSERT_EQ(zero.Entries().size(), 2u);
    EXPECT_EQ(zero.Entries()[1].address, "http://a/3");
    // The skipped line gives the single warning, and the entries on either side of it are kept.
    EXPECT_EQ(zero.Warnings().size(), 1u);
    // "#EXTINF:" with nothing after it, and one with no comma.
    const auto bare = tv::M3uPlaylist::Parse("#EXTINF:\nhttp://a/1\n#EXTINF:-1 tvg-id=\"x\"\nhttp://a/2\n");
    ASSERT_EQ(bare.Entries().size(), 2u);
    EXPECT_EQ(bare.Entries()[1].tvgId, "x");
    EXPECT_EQ(bare.Entries()[1].title, "");
}

TEST(ChannelImport, ChannelsTheProgramReadsBackExactly)
{
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(Playlist(), "/media/lists"));
    struct Expect {
        std::string group, description, name, address;
    };
    // Grouped in order of first appearance; labels moved to the description;
    // '#' gone; tabs made blanks; a repeated name numbered; no name made up
    // from the number; "Kids;Animation" under "Kids"; no group -> "Other".
    const std::vector<Expect> expected = {
        {"News, Weather", "Geo-blocked", "World 24", "http://stream.example/world/index.m3u8"},
        {"Other", "Not 24/7, Geo-blocked", "Cartoon Time (720p)", "https://stream.example/kids.m3u8"},
        {"Other", "", "World 24 (2)", "http://stream.example/world-copy"},
        {"Other", "", "Channel 4", "http://stream.example/bare"},
        {"Other", "", "Channel 5", "file:///media/lists/clips/local%20file.mp4"},
        {"Music", "", "Hits 1", "http://stream.example/hits.ts"},
        {"Music", "", "From Tvg Name", "rtmp://stream.example/live/tvg"},
        {"Music", "", "Jazz Cafe", "udp://@239.1.1.1:1234"},
        {"Kids", "", "Toon Town", "http://stream.example/toon"},
        {"Sport", "", "Grouped Later", "http://stream.example/sport"},
    };
    const auto& channels = import.Channels();
    // "Channel 4" and "Channel 5" are the 1-based places of the two untitled entries in this final
    // list, not in the playlist, where they stood 9th and 10th.
    ASSERT_EQ(channels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(channels[i].group, expected[i].group);
        EXPECT_EQ(channels[i].description, expected[i].description);
        EXPECT_EQ(channels[i].name, expected[i].name);
        EXPECT_EQ(channels[i].address, expected[i].address);
    }
    // Each group is listed once, in the order of its first channel in the playlist; Other is
    // second because the playlist's second entry has no group.
    EXPECT_EQ(import.Groups(), (std::vector<std::string>{"News, Weather", "Other", "Music", "Kids", "Sport"}));

    const std::string text = import.ListText();
    // ListText begins with the channel count, followed by four lines per channel, so 1 + 10 x 4 =
    // 41 line ends, each one preceded by its CR.
    EXPECT_EQ(text.substr(0, 4), "10\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 41);

    // Reading the text back with the program's own parser must give every field and find each
    // channel by name at its own index, which holds only if every name is unique.
    tv::ChannelTable table = tv::ChannelTable::Parse(text);
    ASSERT_EQ(table.Count(), channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].group, channels[i].group);
        EXPECT_EQ(table[i].description, channels[i].description);
        EXPECT_EQ(table[i].name, channels[i].name);
        EXPECT_EQ(table.FindChannelByName(channels[i].name), static_cast<int>(i));
    }
}

TEST(ChannelImport, FieldsThatWouldBreakTheListAreMadeSafe)
{
    std::string list = "#EXTM3U\n";
    // The 300-byte name exercises the 100-byte name cut, and the 9 + 1100 = 1109-byte address
    // exercises the 1024-byte address limit.
    const std::string longName(300, 'n');
    const std::string longAddress = "http://a/" + std::string(1100, 'x');
    list += "#EXTINF:-1 group-title=\"  \",  [only a label]  \nhttp://a/1\n";
    list += "#EXTINF:-1 group-title=\"G#roup\",   lead and trail   \nhttp://a/2\n";
    list += "#EXTINF:-1," + longName + "\nhttp://a/3\n";
    list += "#EXTINF:-1,Too long\n" + longAddress + "\n";
    list += "#EXTINF:-1,\xc3\xa9" + std::string(98, 'e') + "\xc3\xa9\xc3\xa9\nhttp://a/4\n"; // cut inside a letter
    list += "#EXTINF:-1,[unclosed label\nhttp://a/5\n";
    // Six entries give five channels because the over-long address is dropped with the one
    // warning. Other comes first since the blank group-title entry is first, so the G#roup channel
    // ends up last, at c[4].
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(list));
    const auto& c = import.Channels();
    ASSERT_EQ(c.size(), 5u);
    // A title that is only a label leaves no name, so the channel is named by its place, 1, and
    // the label becomes its description; a group of blanks counts as no group.
    EXPECT_EQ(c[0].name, "Channel 1");
    EXPECT_EQ(c[0].description, "only a label");
    EXPECT_EQ(c[0].group, "Other");
    EXPECT_EQ(c[1].name, "n" + std::string(99, 'n'));
    EXPECT_EQ(c[2].name.size(), 100u);
    // The title is 2 + 98 + 4 = 104 bytes, and the 100 bytes kept end just before the last two
    // two-byte letters.
    EXPECT_EQ(c[2].name, "\xc3\xa9" + std::string(98, 'e'));
    // An opening bracket with no close stays in the name instead of becoming a label.
    EXPECT_EQ(c[3].name, "[unclosed label");
    EXPECT_EQ(c[4].group, "Group");
    EXPECT_EQ(c[4].name, "lead and trail");
    ASSERT_EQ(import.Warnings().size(), 1u);
    EXPECT_NE(import.Warnings()[0].find("longer than 1024"), std::string::npos);

    const tv::ChannelTable table = tv::ChannelTable::Parse(import.ListText());
    ASSERT_EQ(table.Count(), c.size());
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(table[i].name, c[i].name);
}

TEST(ChannelImport, RepeatedNamesAreNumbered)
{
    // The first free number from 2, whatever names the list itself holds.
    const char* const titles[] = {"A", "A (3)", "A", "A", "A (2)", "A", "", "Channel 7", "B", "B"};
    // Each repeat takes the first number from 2 not yet used by any name so far. The third A finds
    // (2) free. The fourth finds 2 and 3 taken and gets (4). The title "A (2)" is already taken,
    // so it becomes "A (2) (2)", and the last A gets (5). The blank title is named "Channel 7" by
    // its place, which makes the later title "Channel 7" the repeat.
    const char* const expected[] = {"A", "A (3)", "A (2)", "A (4)", "A (2) (2)", "A (5)", "Channel 7", "Channel 7 (2)",
                                    "B", "B (2)"};
    std::string list;
    for (const char* title : titles) list += std::string("#EXTINF:-1,") + title + "\nhttp://a/\n";
    const tv::ChannelImport small = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(list));
    ASSERT_EQ(small.Channels().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(small.Channels()[i].name, expected[i]) << i;

    // A public list may repeat one title thousands of times; counting each
    // copy up from 2 again took over a minute for this one.
    constexpr int kCopies = 20000;
    std::string many = "#EXTM3U\n";
    for (int i = 0; i < kCopies; ++i) many += "#EXTINF:-1,Same\nhttp://a/\n";
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(many));
    const auto& c = import.Channels();
    ASSERT_EQ(c.size(), static_cast<std::size_t>(kCopies));
    EXPECT_EQ(c[0].name, "Same");
    // ASSERT stops at the first wrong name instead of reporting thousands.
    for (int i = 1; i < kCopies; ++i) ASSERT_EQ(c[static_cast<std::size_t>(i)].name, "Same (" + std::to_string(i + 1) + ")");
}

TEST(ChannelImport, DescriptionsCutToLengthReadBackExactly)
{
    // Labels join with ", " and the description is cut at 200 bytes; the cut
    // falls on every byte of the second label and the separator after it in
    // turn, over plain and two-byte letters.
    std::string list = "#EXTM3U\n";
    int channels = 0;
    for (const std::string letter : {"b", "\xc3\xa9"}) {
        for (std::size_t second = 90; second <= 100; ++second) {
            std::string label;
            while (label.size() + letter.size() <= second) label += letter;
            // The first label and its separator take 99 + 2 = 101 bytes, so a second label of 90
            // to 100 bytes ends between byte 191 and byte 201. The 200-byte cut therefore falls on
            // its last bytes or on the ", " after it. With the two-byte letter, the label is the
            // largest even length up to second.
            list += "#EXTINF:-1,Channel [" + std::string(99, 'a') + "] [" + label + "] [c d e]\nhttp://a/" +
                    std::to_string(++channels) + "\n";
        }
    }
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(list));
    const auto& c = import.Channels();
    ASSERT_EQ(c.size(), static_cast<std::size_t>(channels));
    const tv::ChannelTable table = tv::ChannelTable::Parse(import.ListText());
    ASSERT_EQ(table.Count(), c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::string& description = c[i].description;
        SCOPED_TRACE(description);
        EXPECT_LE(description.size(), 200u);
        // The first label always fits whole, followed by its separator.
        EXPECT_EQ(description.rfind(std::string(99, 'a') + ", ", 0), 0u);
        ASSERT_FALSE(description.empty());
        EXPECT_NE(description.back(), ' ');
        // Never the first byte of a letter without the rest of it.
        EXPECT_LT(static_cast<unsigned char>(description.back()), 0xC0);
        EXPECT_EQ(table[i].description, description);
    }
}

TEST(ChannelImport, GroupsTheListWouldHideAreMovedForward)
{
    // "News" is part of "Business News", "Arts" of "Sport"+"Arts"... run together.
    std::string list;
    for (const char* group : {"Business News", "News", "Sports", "Sport", "Music"}) {
        list += std::string("#EXTINF:-1 group-title=\"") + group + "\"," + group + " channel\nhttp://a/" + group + "\n";
    }
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(list));
    // The list is read back and grouped by GroupList as the program does. Its five names must
    // equal the import's Groups in order, and each record's groupIndex must name that record's own
    // group.
    std::vector<tv::ChannelRecord> records = tv::ChannelTable::Parse(import.ListText()).Records();
    const tv::GroupList listed = tv::GroupList::Build(records);
    EXPECT_EQ(listed.Count(), 5u);
    EXPECT_EQ(import.Groups(), listed.Names());
    for (const auto& record : records) EXPECT_EQ(listed.Names()[record.groupIndex], record.group);
    EXPECT_TRUE(import.Warnings().empty());
}

TEST(ChannelImport, AtMostTheGroupsTheProgramLists)
{
    std::string list;
    // 300 distinct groups, G1000 to G1299, with one channel each.
    for (int i = 0; i < 300; ++i) list += "#EXTINF:-1 group-title=\"G" + std::to_string(1000 + i) + "\",C\nhttp://a/" + std::to_string(i) + "\n";
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(list));
    EXPECT_EQ(import.Channels().size(), 300u);
    // Groups stop at kMaxGroups with Other last, and channels past the limit are kept under Other
    // rather than dropped.
    EXPECT_EQ(import.Groups().size(), tv::GroupList::kMaxGroups);
    EXPECT_EQ(import.Groups().back(), "Other");
    EXPECT_EQ(import.Channels().back().group, "Other");
}

TEST(ChannelImport, SiteServesEveryChannel)
{
    support::TempFolder folder;
    const tv::SiteFolder site(folder.Path() + "/site");
    // A longer list imported earlier left files behind.
    for (int n = 1; n <= 14; ++n) ASSERT_TRUE(site.WriteCatalogueFile(tv::kTvChannel, n, "http://old/" + std::to_string(n)));
    ASSERT_TRUE(site.WriteCatalogueFile(tv::kRadioStation, 14, "http://old/radio"));

    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(Playlist(), "/media/lists"));
    ASSERT_TRUE(import.WriteSite(site));

    tv::Catalogue catalogue(site.BaseUrl());
    catalogue.SetChannels(tv::ChannelTable::Parse(import.ListText()));
    for (const tv::ImportedChannel& channel : import.Channels()) {
        // Each channel's stream, fetched by name through the site's base URL, must be exactly the
        // imported address.
        EXPECT_EQ(catalogue.FetchChannelStream(channel.name), channel.address) << channel.name;
    }
    const std::string files = folder.Path() + "/site/kwb5/package0/";
    struct stat st {};
    // Each n.ch holds the nth channel's address in list order plus CRLF. Files 11 to 14 are
    // removed, the radio's 14.rd stays, and help.html is present under kwb5.
    EXPECT_EQ(ReadFile(files + "1.ch"), import.Channels()[0].address + "\r\n");
    EXPECT_EQ(::stat((files + "10.ch").c_str(), &st), 0);
    EXPECT_NE(::stat((files + "11.ch").c_str(), &st), 0);
    EXPECT_NE(::stat((files + "14.ch").c_str(), &st), 0);
    EXPECT_EQ(::stat((files + "14.rd").c_str(), &st), 0); // not ours to remove
    EXPECT_EQ(::stat((folder.Path() + "/site/kwb5/help.html").c_str(), &st), 0);
}

TEST(ChannelImport, PackGetsTheListAndMissingGroupPictures)
{
    support::TempFolder folder;
    const std::vector<std::uint8_t> logo = {'B', 'M', 1, 2, 3};
    const std::vector<std::uint8_t> music = {'B', 'M', 9};
    const std::string old = "1\r\nOld\r\n\r\n0\r\nOld channel\r\n";
    // The seed pack holds a logo, an old channel list under the mixed-case name Channels.TV, and a
    // picture for Music named MUSIC.bmp.
    ASSERT_TRUE(skin::WritePack(folder.Path("kwb.int"), {{"logo.bmp", logo}, {"Channels.TV", {old.begin(), old.end()}},
                                            {"MUSIC.bmp", music}}));

    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(Playlist()));
    std::vector<std::string> drawn;
    // The drawer is asked only about groups without a picture and may return nothing; an empty
    // result adds no entry.
    ASSERT_TRUE(import.UpdatePack(folder.Path("kwb.int"), [&](std::string_view group) {
        drawn.emplace_back(group);
        return group == "Kids" ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{'B', 'M', 7};
    }));
    // "Music" already has its picture (names match ignoring case), "Kids" got none.
    EXPECT_EQ(drawn, (std::vector<std::string>{"News, Weather", "Other", "Kids", "Sport"}));

    const auto index = skin::ReadPackIndex(folder.Path("kwb.int"));
    ASSERT_TRUE(index);
    std::vector<std::string> names;
    for (const auto& entry : index->entries) names.push_back(entry.name);
    // New pictures are appended after the existing entries in group order. The file name drops the
    // blank after the comma in "News, Weather", and Kids gets none. The channel list keeps its
    // name and place but holds the new text, found again by a lowercase name.
    EXPECT_EQ(names, (std::vector<std::string>{"logo.bmp", "Channels.TV", "MUSIC.bmp", "News,Weather.bmp", "Other.bmp",
                                               "Sport.bmp"}));
    EXPECT_EQ(*skin::ReadPackEntryData(0, *index), logo);
    EXPECT_EQ(*skin::ReadPackEntryData(2, *index), music);
    EXPECT_EQ(skin::ReadPackText("channels.tv", *index), import.ListText());
    EXPECT_EQ(tv::ChannelTable::LoadChannelTable(*index).Count(), import.Channels().size());

    // A pack that is not there is not made up.
    std::string error;
    // No drawer is passed here; the call returns false and fills in the error text.
    EXPECT_FALSE(import.UpdatePack(folder.Path("missing.int"), nullptr, &error));
    EXPECT_FALSE(error.empty());
}

TEST(M3uPlaylist, ReadsPlsFiles)
{
    // As radio directories and SHOUTcast servers write them: numbers out of
    // order, keys in any case, a title without its file, and lines that say
    // nothing about the stations.
    const std::string pls = "\xEF\xBB\xBF\r\n[Playlist]\r\n"
                            "NumberOfEntries=4\r\n"
                            "File2=http://radio.example:8000/jazz.mp3\r\n"
                            "Title2=(#2 - 41/500) Jazz = Cool\r\n"
                            "Length2=-1\r\n"
                            "file1 = https://radio.example/news.aac \r\n"
                            "TITLE1=Morning News\r\n"
                            "Title3=Nothing to play\r\n"
                            "File10=relative/folk.ogg\r\n"
                            "File01=http://zero.example/padded\r\n"
                            "File99999999=http://huge.example/\r\n"
                            "no equals sign here\r\n"
                            "; a comment\r\n"
                            "Version=2\r\n";
    const tv::M3uPlaylist playlist = tv::M3uPlaylist::Parse(pls, "/srv/lists");
    const struct {
        std::string title, address;
        int line;
    } expected[] = {
        {"Morning News", "https://radio.example/news.aac", 7},
        {"(#2 - 41/500) Jazz = Cool", "http://radio.example:8000/jazz.mp3", 4},
        {"", "file:///srv/lists/relative/folk.ogg", 10},
    };
    // Only the first = splits a line, so Title2 keeps its = and #. Keys match in any case, and
    // blanks around both key and value are trimmed.
    ASSERT_EQ(playlist.Entries().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(playlist.Entries()[i].title, expected[i].title);
        EXPECT_EQ(playlist.Entries()[i].address, expected[i].address);
        EXPECT_EQ(playlist.Entries()[i].line, expected[i].line);
        EXPECT_EQ(playlist.Entries()[i].group, "");
    }
    EXPECT_EQ(playlist.Warnings(), (std::vector<std::string>{"line 13: not a key=value line, skipped",
                                                              "line 9: Title3 without a File3, skipped"}));

    EXPECT_TRUE(tv::M3uPlaylist::Parse("[playlist]\n").Entries().empty());
    // Only a file that starts with its section is read as PLS.
    const auto m3u = tv::M3uPlaylist::Parse("#EXTM3U\nFile1=http://a/2\n");
    ASSERT_EQ(m3u.Entries().size(), 1u);
    // After #EXTM3U, the File1= line is just a bare address and is kept as written.
    EXPECT_EQ(m3u.Entries()[0].address, "File1=http://a/2");
    // The literal is split so that "1" does not join the \0 escape. sizeof - 1 drops only the
    // closing zero and keeps the embedded one, whose line is skipped.
    static constexpr char withZero[] = "[playlist]\nFile1=http://a/\0" "1\nFile2=http://a/2\n";
    const auto zero = tv::M3uPlaylist::Parse(std::string(withZero, sizeof withZero - 1));
    ASSERT_EQ(zero.Entries().size(), 1u);
    EXPECT_EQ(zero.Entries()[0].address, "http://a/2");
}

TEST(ChannelImport, RadioStationsGoIntoTheStationListByCountry)
{
    const std::string list = "#EXTM3U\n"
                             "#EXTINF:-1 tvg-country=\"Northern Ireland\",Belfast Beat\nhttp://r.example/1\n"
                             "#EXTINF:-1 group-title=\"Ireland\" tvg-country=\"IE\",Dublin Folk #trad\nhttp://r.example/2\n"
                             "#EXTINF:-1 tvg-country=\"Norway\",Fjord FM [Not 24/7]\nhttp://r.example/3.pls\n"
                             "#EXTINF:-1,\nhttp://r.example/4\n"
                             "#EXTINF:-1 tvg-country=\"Ireland\",Cork Waves\nhttp://r.example/5\n";
    // For radio the list entry is channels.rd and an untitled entry is named "Station n". Belfast
    // Beat, which has no group-title, is grouped by its tvg-country.
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(list), tv::kRadioStation);
    EXPECT_EQ(import.Kind(), tv::kRadioStation);
    EXPECT_EQ(import.ListEntry(), "channels.rd");
    struct Expect {
        std::string country, description, name, address;
    };
    // "Ireland" goes before "Northern Ireland": after it, the station keys
    // would count it as seen and give its stations none.
    const std::vector<Expect> expected = {
        {"Ireland", "", "Dublin Folk trad", "http://r.example/2"},
        {"Ireland", "", "Cork Waves", "http://r.example/5"},
        {"Northern Ireland", "", "Belfast Beat", "http://r.example/1"},
        {"Norway", "Not 24/7", "Fjord FM", "http://r.example/3.pls"},
        {"Other", "", "Station 5", "http://r.example/4"},
    };
    // The empty title at place 5 becomes "Station 5", "#trad" loses its #, and "[Not 24/7]" moves
    // to the description, as for TV.
    const tv::ChannelTable table = tv::ChannelTable::Parse(import.ListText());
    ASSERT_EQ(import.Channels().size(), expected.size());
    ASSERT_EQ(table.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(import.Channels()[i].address, expected[i].address);
        EXPECT_EQ(table[i].group, expected[i].country);
        EXPECT_EQ(table[i].description, expected[i].description);
        EXPECT_EQ(table[i].name, expected[i].name);
    }
    EXPECT_EQ(import.Groups(), (std::vector<std::string>{"Ireland", "Northern Ireland", "Norway", "Other"}));
    // No country's name is found inside the names of the countries before it.
    std::string seen;
    // seen joins the names with no separator, so a match spanning two earlier names also fails the
    // check.
    for (const std::string& country : import.Groups()) {
        EXPECT_EQ(seen.find(country), std::string::npos) << country;
        seen += country;
    }
    EXPECT_TRUE(import.Warnings().empty());

    // More countries than the TV's group list holds are all kept.
    std::string many;
    // All 300 countries are kept; the TV list's kMaxGroups limit does not apply to stations.
    for (int i = 0; i < 300; ++i) many += "#EXTINF:-1 tvg-country=\"C" + std::to_string(1000 + i) + "\",S\nhttp://a/" + std::to_string(i) + "\n";
    EXPECT_EQ(tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse(many), tv::kRadioStation).Groups().size(), 300u);
}

TEST(ChannelImport, RadioSiteAndPackLeaveTheTvAlone)
{
    support::TempFolder folder;
    const std::string pack = folder.Path("kwb.int");
    const tv::SiteFolder site(folder.Path() + "/site");
    // Both kinds start with five site files, 1 to 5.
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(site.WriteCatalogueFile(tv::kRadioStation, n, "http://old/" + std::to_string(n)));
        ASSERT_TRUE(site.WriteCatalogueFile(tv::kTvChannel, n, "http://tv/" + std::to_string(n)));
    }
    const std::string tvList = "1\r\nNews\r\n\r\n0\r\nGlobe\r\n";
    const std::string oldStations = "1\r\nA\r\n\r\n0\r\nOld\r\n";
    ASSERT_TRUE(skin::WritePack(pack, {{"channels.tv", {tvList.begin(), tvList.end()}},
                                            {"channels.rd", {oldStations.begin(), oldStations.end()}}}));

    // The PLS gives two stations with no group, so both go under Other.
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(
        tv::M3uPlaylist::Parse("[playlist]\nFile1=http://r.example/a\nTitle1=A\nFile2=http://r.example/b\nTitle2=B\n"),
        tv::kRadioStation);
    ASSERT_TRUE(import.WriteSite(site));
    bool drew = false;
    ASSERT_TRUE(import.UpdatePack(pack, [&](std::string_view) {
        drew = true;
        return std::vector<std::uint8_t>{'B', 'M'};
    }));
    EXPECT_FALSE(drew) << "the radio shows no group pictures";

    const std::string files = folder.Path() + "/site/kwb5/package0/";
    EXPECT_EQ(ReadFile(files + "1.rd"), "http://r.example/a\r\n");
    EXPECT_EQ(ReadFile(files + "2.rd"), "http://r.example/b\r\n");
    struct stat st {};
    EXPECT_NE(::stat((files + "3.rd").c_str(), &st), 0);
    EXPECT_NE(::stat((files + "5.rd").c_str(), &st), 0);
    // Of the radio files only 1.rd and 2.rd remain, and every .ch file keeps its old address.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(ReadFile(files + std::to_string(n) + ".ch"), "http://tv/" + std::to_string(n) + "\r\n");

    tv::Catalogue catalogue(site.BaseUrl());
    // The downloaded text is the address without the CRLF the file holds.
    EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kRadioStation, 2), "http://r.example/b");

    const auto index = skin::ReadPackIndex(pack);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->entries.size(), 2u);
    // The old station list is replaced. It holds the count 2, then for each station its group, an
    // empty description, 0 and its name, every line CRLF-ended, while channels.tv stays byte for
    // byte.
    EXPECT_EQ(skin::ReadPackText("channels.rd", *index), "2\r\nOther\r\n\r\n0\r\nA\r\nOther\r\n\r\n0\r\nB\r\n");
    EXPECT_EQ(skin::ReadPackText("channels.tv", *index), tvList);
}
