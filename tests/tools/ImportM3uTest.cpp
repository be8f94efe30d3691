/*
 * Tests the import-m3u command of vantoro-pack from outside: each case builds a pack and a
 * playlist in a temporary folder, runs the built tool inside that folder, then reads the pack back
 * through the skin pack reader and the site files with plain reads. The helpers give every test
 * the same starting pack, so a check can tell what an import replaced, added or left alone. The
 * cases cover M3U and PLS input, TV and radio lists, drawn group pictures, the per-channel site
 * files, and failures that must leave both pack and site untouched.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "PackToolRunner.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

namespace {

// Reads a whole file as bytes; a file that cannot be opened gives an empty string, which then
// fails any comparison against real content.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps the "\r\n" line ends of the playlists exactly as the cases spell them.
void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

using packtool::Outcome;

// The tool run inside `folder`, so the names a case gives count from there.
Outcome RunPackTool(const support::TempFolder& folder, std::vector<std::string> args)
{
    // The temporary folder is both capture and working folder, so relative names such as
    // "list.m3u" or "my site" resolve inside it.
    return packtool::Run(std::move(args), folder.Path(), folder.Path());
}

// Only the BMP signature and four filler bytes: the tests compare it byte for byte and never
// decode it, so any re-encoding of an entry would show.
const std::vector<std::uint8_t> kLogo = {'B', 'M', 0, 1, 2, 3};

// The starting pack holds a logo, a channels.tv with one channel in group "Old", and "other.BMP";
// the first test expects "Other.bmp" to read back as kLogo with no extra entry, so the group
// picture is found whatever the case of its name.
void WriteStartPack(const support::TempFolder& folder)
{
    // Layout as the expected lists show it: a count line, then four lines per channel, namely
    // group, note, a 0, and the channel name.
    const std::string old = "1\r\nOld\r\n\r\n0\r\nOld channel\r\n";
    // An ASSERT in a void helper returns only from the helper; the calling test goes on with
    // whatever pack exists.
    ASSERT_TRUE(skin::WritePack(folder.Path("kwb.int"), {{"logo.bmp", kLogo}, {"channels.tv", {old.begin(), old.end()}},
                                            {"other.BMP", kLogo}}));
}

} // namespace

TEST(ImportM3u, PlaylistBecomesChannelListAndSite)
{
    support::TempFolder folder;
    WriteStartPack(folder);
    // The quoted attributes hold commas of their own, so the title is only what follows the
    // attribute list; a trailing "[...]" becomes the note line, an entry without group-title lands
    // in "Other", and the EXTVLCOPT line and the blank line add no channel.
    WriteFile(folder.Path("list.m3u"),
              "#EXTM3U\r\n"
              "#EXTINF:-1 tvg-id=\"a\" tvg-logo=\"http://l.example/x,y.png\" group-title=\"News, Weather\",Globe 24 [Geo-blocked]\r\n"
              "#EXTVLCOPT:http-referrer=http://ref.example/\r\n"
              "http://s.example/globe.m3u8\r\n"
              "\r\n"
              "#EXTINF:-1 tvg-id=\"b\",Nameless Group\r\n"
              "http://s.example/other.m3u8\r\n"
              "#EXTINF:-1 group-title=\"News, Weather\",Rain Radar [Not 24/7]\r\n"
              "http://s.example/rain.m3u8\r\n");

    // The site name has a blank in it, which is why the printed site_base carries "%20".
    const Outcome o = RunPackTool(folder, {"import-m3u", "list.m3u", "--pack", "kwb.int", "--site", "my site"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Two groups: "News, Weather" and "Other".
    EXPECT_NE(o.out.find("3 channels in 2 groups"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("site_base = file://" + folder.Path() + "/my%20site/\n"), std::string::npos) << o.out;

    const auto index = skin::ReadPackIndex(folder.Path("kwb.int"));
    ASSERT_TRUE(index);
    // Channels of one group are kept together, so "Nameless Group", second in the playlist, comes
    // last; the site's channel numbers follow this order, not the playlist's.
    EXPECT_EQ(skin::ReadPackText("channels.tv", *index),
              "3\r\n"
              "News, Weather\r\nGeo-blocked\r\n0\r\nGlobe 24\r\n"
              "News, Weather\r\nNot 24/7\r\n0\r\nRain Radar\r\n"
              "Other\r\n\r\n0\r\nNameless Group\r\n");
    EXPECT_EQ(*skin::ReadPackEntryData(skin::FindPackEntry("logo.bmp", *index), *index), kLogo);
    // "Other" had a picture already and keeps it; "News, Weather" gets one
    // drawn like the default groups: a tile of the news blue with a white
    // symbol and caption on it.
    EXPECT_EQ(*skin::ReadPackEntryData(skin::FindPackEntry("Other.bmp", *index), *index), kLogo);
    // Four entries: the three of the starting pack plus the drawn picture, whose name drops the
    // blank after the comma.
    EXPECT_EQ(index->entries.size(), 4u);
    const gfx::Bitmap news = skin::LoadPackBitmap("News,Weather.bmp", *index);
    ASSERT_FALSE(news.IsNull());
    EXPECT_EQ(news.Width(), 60);
    EXPECT_EQ(news.Height(), 30);
    // A pixel counts as bluish when its blue exceeds its red by more than 40, and as white when
    // all three channels are above 230.
    int bluish = 0;
    int white = 0;
    for (int y = 0; y < news.Height(); ++y) {
        for (int x = 0; x < news.Width(); ++x) {
            const gfx::Colour c = news.GetPixel(x, y);
            if (gfx::BlueOf(c) > gfx::RedOf(c) + 40) ++bluish;
            if (gfx::RedOf(c) > 230 && gfx::GreenOf(c) > 230 && gfx::BlueOf(c) > 230) ++white;
        }
    }
    // More than half of the 1800 pixels (over 900) must be the tile's blue, and more than 40 white
    // for symbol and caption.
    EXPECT_GT(bluish, 60 * 30 / 2);
    EXPECT_GT(white, 40);

    // Each channel N gets kwb5/package0/N.ch holding its stream address and a line end.
    EXPECT_EQ(ReadFile(folder.Path("my site/kwb5/package0/1.ch")), "http://s.example/globe.m3u8\r\n");
    EXPECT_EQ(ReadFile(folder.Path("my site/kwb5/package0/2.ch")), "http://s.example/rain.m3u8\r\n");
    EXPECT_EQ(ReadFile(folder.Path("my site/kwb5/package0/3.ch")), "http://s.example/other.m3u8\r\n");
    EXPECT_NE(ReadFile(folder.Path("my site/kwb5/help.html")).find("id=\"tvcontrolhelp\""), std::string::npos);
}

// An existing pack with entries the writer would not produce must survive an import unchanged
// apart from the channel list.
TEST(ImportM3u, EntriesThePackAlreadyHoldsStayAsTheyAre)
{
    // The program loads a pack with an empty entry name and one holding a
    // zero byte; an import rewrites such a pack with those entries untouched.
    support::TempFolder folder;
    const std::string old = "1\r\nOld\r\n\r\n0\r\nOld channel\r\n";
    // The length-taking string constructor keeps the zero byte; a plain literal would end the name
    // after "z".
    const std::vector<testpics::PackItem> items = {
        {"", {'e'}}, {std::string("z\0.bmp", 6), kLogo}, {"channels.tv", {old.begin(), old.end()}}, {"Other.bmp", kLogo}};
    testpics::WriteFile(folder.Path("kwb.int"), testpics::PackBytes(items));
    // The crafted pack must read before the import, so a later failure belongs to the import.
    ASSERT_TRUE(skin::ReadPackIndex(folder.Path("kwb.int")));
    WriteFile(folder.Path("list.m3u"), "#EXTM3U\n#EXTINF:-1,Globe 24\nhttp://s.example/globe.m3u8\n");

    const Outcome o = RunPackTool(folder, {"import-m3u", "list.m3u", "--pack", "kwb.int", "--site", "site"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto index = skin::ReadPackIndex(folder.Path("kwb.int"));
    ASSERT_TRUE(index);
    // No entry is added: the only group, "Other", already has "Other.bmp", and channels.tv is
    // rewritten where it stands, every name in its old place.
    ASSERT_EQ(index->entries.size(), items.size());
    for (std::uint16_t i = 0; i < items.size(); ++i) EXPECT_EQ(index->entries[i].name, items[i].name) << i;
    EXPECT_EQ(*skin::ReadPackEntryData(0, *index), (std::vector<std::uint8_t>{'e'}));
    EXPECT_EQ(*skin::ReadPackEntryData(1, *index), kLogo);
    // The old "Old" list is gone entirely; the one untitled-group channel lands in "Other".
    EXPECT_EQ(skin::ReadPackText("channels.tv", *index), "1\r\nOther\r\n\r\n0\r\nGlobe 24\r\n");
}

TEST(ImportM3u, MistakesLeaveThePackAlone)
{
    support::TempFolder folder;
    WriteStartPack(folder);
    const std::string before = ReadFile(folder.Path("kwb.int"));
    // An EXTINF with no address line after it gives no channel at all.
    WriteFile(folder.Path("empty.m3u"), "#EXTM3U\r\n#EXTINF:-1,No address\r\n");
    WriteFile(folder.Path("one.m3u"), "http://s.example/1\n");

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 2 marks wrong command lines, 1 failures on reading the playlist or the pack; "says"
    // is a piece of the expected error text.
    const Case cases[] = {
        {{"import-m3u"}, 2, "give the playlist"},
        {{"import-m3u", "one.m3u", "--site", "s"}, 2, "--pack"},
        {{"import-m3u", "one.m3u", "--pack", "kwb.int"}, 2, "--site"},
        {{"import-m3u", "one.m3u", "--pack"}, 2, "needs a value"},
        {{"import-m3u", "one.m3u", "two.m3u", "--pack", "kwb.int", "--site", "s"}, 2, "one playlist"},
        {{"import-m3u", "one.m3u", "--hue", "3", "--pack", "kwb.int", "--site", "s"}, 2, "unknown option"},
        {{"import-m3u", "missing.m3u", "--pack", "kwb.int", "--site", "s"}, 1, "cannot read"},
        {{"import-m3u", "empty.m3u", "--pack", "kwb.int", "--site", "s"}, 1, "no channels"},
        {{"import-m3u", "one.m3u", "--pack", "nopack.int", "--site", "s"}, 1, "nopack.int"},
    };
    for (const Case& c : cases) {
        // Traces the playlist argument, or the bare command for the case without one.
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        const Outcome o = RunPackTool(folder, c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // Every case, usage errors included, must leave the pack byte for byte as read before the
        // loop.
        EXPECT_EQ(ReadFile(folder.Path("kwb.int")), before);
    }
    // "s" is the site name all failing cases give; access failing means its folder was never
    // created.
    EXPECT_NE(::access(folder.Path("s").c_str(), F_OK), 0) << "no site is written when the import fails";
}

TEST(ImportM3u, RadioPlaylistBecomesStationListAndSite)
{
    support::TempFolder folder;
    WriteStartPack(folder);
    // The TV list is kept to show that a radio import leaves channels.tv as it was.
    const auto before = skin::ReadPackIndex(folder.Path("kwb.int"));
    ASSERT_TRUE(before);
    const std::string tvList = skin::ReadPackText("channels.tv", *before);
    // Only the numbered File and Title pairs make stations; Length, NumberOfEntries and Version
    // add none, and stations with no country fall into "Other".
    WriteFile(folder.Path("stations.pls"), "[playlist]\r\n"
                              "File1=http://radio.example:8000/stream.mp3\r\n"
                              "Title1=Harbour FM\r\n"
                              "Length1=-1\r\n"
                              "File2=http://radio.example/folk.m3u\r\n"
                              "Title2=Folk Night\r\n"
                              "NumberOfEntries=2\r\n"
                              "Version=2\r\n");
    WriteFile(folder.Path("stations.m3u"), "#EXTM3U\n#EXTINF:-1 tvg-country=\"Japan\",Kumo\nhttp://radio.example/kumo.aac\n");

    // With --radio the list goes to "channels.rd" and the site files end in ".rd" instead of
    // ".ch".
    Outcome o = RunPackTool(folder, {"import-m3u", "stations.pls", "--radio", "--pack", "kwb.int", "--site", "radio site"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find("2 stations in 1 countries: \"channels.rd\" in kwb.int"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("site_base = file://" + folder.Path() + "/radio%20site/\n"), std::string::npos) << o.out;
    auto index = skin::ReadPackIndex(folder.Path("kwb.int"));
    ASSERT_TRUE(index);
    EXPECT_EQ(skin::ReadPackText("channels.rd", *index),
              "2\r\nOther\r\n\r\n0\r\nHarbour FM\r\nOther\r\n\r\n0\r\nFolk Night\r\n");
    EXPECT_EQ(skin::ReadPackText("channels.tv", *index), tvList);
    // Only channels.rd is new: one entry more, no group pictures.
    EXPECT_EQ(index->entries.size(), before->entries.size() + 1) << "no group pictures for the radio";
    EXPECT_EQ(ReadFile(folder.Path("radio site/kwb5/package0/1.rd")), "http://radio.example:8000/stream.mp3\r\n");
    EXPECT_EQ(ReadFile(folder.Path("radio site/kwb5/package0/2.rd")), "http://radio.example/folk.m3u\r\n");

    // A shorter list into the same site: the station list is replaced, the
    // second station's file goes.
    o = RunPackTool(folder, {"import-m3u", "--radio", "stations.m3u", "--pack", "kwb.int", "--site", "radio site"});
    // Here --radio comes before the playlist name, and the run succeeds like the first, so the
    // order of option and playlist is free.
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("1 stations in 1 countries"), std::string::npos) << o.out;
    index = skin::ReadPackIndex(folder.Path("kwb.int"));
    ASSERT_TRUE(index);
    // tvg-country gives the group, here "Japan".
    EXPECT_EQ(skin::ReadPackText("channels.rd", *index), "1\r\nJapan\r\n\r\n0\r\nKumo\r\n");
    EXPECT_EQ(ReadFile(folder.Path("radio site/kwb5/package0/1.rd")), "http://radio.example/kumo.aac\r\n");
    // The stale second station file is removed from the site, not left behind.
    EXPECT_NE(::access(folder.Path("radio site/kwb5/package0/2.rd").c_str(), F_OK), 0);

    // A PLS title without a File line gives no station, so the import must fail and name the
    // playlist.
    WriteFile(folder.Path("empty.pls"), "[playlist]\nTitle1=No file\n");
    const std::string packBefore = ReadFile(folder.Path("kwb.int"));
    o = RunPackTool(folder, {"import-m3u", "empty.pls", "--radio", "--pack", "kwb.int", "--site", "radio site"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("no stations in empty.pls"), std::string::npos) << o.err;
    EXPECT_EQ(ReadFile(folder.Path("kwb.int")), packBefore);
}
