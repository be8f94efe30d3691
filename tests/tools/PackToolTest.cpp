/*
 * Tests the create, list, extract, add and replace commands of vantoro-pack against the pack
 * reader the program uses. The PackTool fixture holds a temporary folder, a pack path in it and
 * four sample files, three BMPs of 24, 32 and 8 bits plus a text, and runs the built tool with
 * output captured in that folder. Each test makes a pack with the tool, skin::WritePack or raw
 * PackBytes, runs commands, then reads the pack back with skin::ReadPackIndex and compares entries
 * byte for byte. Hue extraction, name and entry limits, damaged packs, unsafe names and usage
 * errors are covered too.
 */
#include <gtest/gtest.h>


#include <filesystem>
#include <iterator>
#include <sstream>

#include "PackToolRunner.h"
#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

using gfx::Rgb;
using namespace testpics;

namespace {

// The lines of a listing, each split at blanks.
std::vector<std::vector<std::string>> Words(const std::string& text)
{
    // istream_iterator skips any run of whitespace, so the column widths of the listing never
    // matter, only its words.
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        lines.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    return lines;
}

using packtool::Outcome;

// The tool runs in this process's own folder, so every path handed to it is made absolute through
// m_folder.
class PackTool : public ::testing::Test {
protected:
    // Runs the built vantoro-pack with the arguments, no shell in between.
    Outcome Run(std::vector<std::string> args) { return packtool::Run(std::move(args), m_folder.Path()); }

    // Creates parent folders as needed, so two files with one base name, such as red.bmp and
    // upper/RED.BMP, can exist side by side.
    std::string File(const std::string& name, const Bytes& data)
    {
        const std::string path = m_folder.Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, data);
        return path;
    }

    // A read error becomes a test failure with the reader's message, and an empty index is
    // returned so the caller's size checks fail instead of crashing.
    skin::PackIndex Index(const std::string& pack)
    {
        std::string error;
        auto index = skin::ReadPackIndex(pack, &error);
        EXPECT_TRUE(index) << error;
        return index.value_or(skin::PackIndex{});
    }

    // m_folder must stay declared before m_pack: members initialize in declaration order, and
    // m_pack's initializer calls m_folder.Path.
    support::TempFolder m_folder;
    std::string m_pack = m_folder.Path("kwb.int");

    const Bytes m_red = SolidBmp(3, 2, 24, Rgb(255, 0, 0));
    // A negative height makes a top-down BMP; the listing below shows it as "4 x 3", the height
    // without sign.
    const Bytes m_panel = MakeBmp({.width = 4, .height = -3, .bitCount = 32},
                                  [](int x, int y) { return Rgb(40 * x, 200 - 50 * y, 90 + 30 * x); });
    // The pixel function returns palette indices, so columns alternate between the two palette
    // colours.
    const Bytes m_eight = MakeBmp({.width = 5, .height = 2, .bitCount = 8, .palette = {Rgb(1, 2, 3), Rgb(250, 10, 10)}},
                                  [](int x, int) { return x & 1u; });
    // Text, so the listing gives it no picture columns.
    const Bytes m_text = ToBytes("1,First\n2,Second\n");
};

} // namespace

TEST_F(PackTool, CreateListAndExtractRoundTrip)
{
    // Files come from different folders; the pack keeps only base names, in argument order.
    const Outcome made = Run({"create", m_pack, File("in/red.bmp", m_red), File("in/channels.tv", m_text),
                              File("other/eight.bmp", m_eight), File("panel.bmp", m_panel)});
    ASSERT_EQ(made.status, 0) << made.err;

    const skin::PackIndex index = Index(m_pack);
    const std::vector<std::pair<std::string, Bytes>> want = {
        {"red.bmp", m_red}, {"channels.tv", m_text}, {"eight.bmp", m_eight}, {"panel.bmp", m_panel}};
    ASSERT_EQ(index.entries.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(index.entries[i].name, want[i].first);
        EXPECT_EQ(skin::ReadPackEntryData(static_cast<std::uint16_t>(i), index), want[i].second);
    }

    const Outcome listed = Run({"list", m_pack});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Offsets come from the reader, so the listing must agree with what the program itself reads.
    auto off = [&](int i) { return std::to_string(index.entries[i].dataOffset); };
    auto len = [](const Bytes& b) { return std::to_string(b.size()); };
    // Words splits "3 x 2, 24-bit" into four words; a text entry has only name, offset and length.
    const std::vector<std::vector<std::string>> rows = {
        {"NAME", "OFFSET", "LENGTH", "PICTURE"},
        {"red.bmp", off(0), len(m_red), "3", "x", "2,", "24-bit"},
        {"channels.tv", off(1), len(m_text)},
        {"eight.bmp", off(2), len(m_eight), "5", "x", "2,", "8-bit"},
        {"panel.bmp", off(3), len(m_panel), "4", "x", "3,", "32-bit"},
    };
    EXPECT_EQ(Words(listed.out), rows) << listed.out;

    const Outcome all = Run({"extract", m_pack, "-o", m_folder.Path("all")});
    ASSERT_EQ(all.status, 0) << all.err;
    for (const auto& [name, data] : want) EXPECT_EQ(ReadFile(m_folder.Path("all/" + name)), data) << name;

    // Names are matched regardless of case but written under their stored names; "--output=" is
    // the joined form of "-o".
    const Outcome some = Run({"extract", m_pack, "RED.BMP", "Channels.TV", "--output=" + m_folder.Path("some")});
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(ReadFile(m_folder.Path("some/red.bmp")), m_red);
    EXPECT_EQ(ReadFile(m_folder.Path("some/channels.tv")), m_text);
    // Entries not asked for are not written.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("some/panel.bmp")));

    const Outcome missing = Run({"extract", m_pack, "absent.bmp", "-o", m_folder.Path("none")});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("absent.bmp"), std::string::npos) << missing.err;
}

TEST_F(PackTool, HueExtractWritesWhatTheTintedLoaderShows)
{
    ASSERT_EQ(Run({"create", m_pack, File("red.bmp", m_red), File("panel.bmp", m_panel), File("channels.tv", m_text)})
                  .status,
              0);
    const skin::PackIndex index = Index(m_pack);
    // 0 and 360 are both accepted, while 361 below is refused, so the hue range is 0 to 360.
    for (int hue : {0, 1, 77, 200, 359, 360}) {
        SCOPED_TRACE(hue);
        const std::string folder = m_folder.Path("hue" + std::to_string(hue));
        const Outcome o = Run({"extract", m_pack, "--hue", std::to_string(hue), "-o", folder});
        ASSERT_EQ(o.status, 0) << o.err;
        for (const char* name : {"red.bmp", "panel.bmp"}) {
            const Bytes file = ReadFile(folder + "/" + name);
            // Extraction with a hue writes 32-bit BMPs even for the 24-bit source.
            const auto info = skin::ReadBmpInfo(file.data(), file.size());
            ASSERT_TRUE(info) << name;
            EXPECT_EQ(info->bitCount, 32) << name;
            const gfx::Bitmap shown = skin::LoadTintedPackBitmap(name, index, hue);
            ASSERT_FALSE(shown.IsNull());
            // The extracted file, decoded, must equal pixel for pixel what LoadTintedPackBitmap
            // gives for the same hue.
            EXPECT_EQ(skin::DecodeBmp(file.data(), file.size()), shown) << name;
        }
        EXPECT_EQ(ReadFile(folder + "/channels.tv"), m_text); // text is not a picture
    }
    // At hue 200 the solid red must have turned into some other colour.
    const Bytes green = ReadFile(m_folder.Path("hue200/red.bmp"));
    EXPECT_NE(skin::DecodeBmp(green.data(), green.size()).GetPixel(0, 0), Rgb(255, 0, 0));

    // A paletted picture is never re-coloured: the program shows nothing, so
    // nothing is written and the skin maker is told.
    ASSERT_EQ(Run({"add", m_pack, File("eight.bmp", m_eight)}).status, 0);
    const Outcome paletted = Run({"extract", m_pack, "eight.bmp", "--hue", "100", "-o", m_folder.Path("p")});
    EXPECT_EQ(paletted.status, 1);
    EXPECT_NE(paletted.err.find("eight.bmp"), std::string::npos) << paletted.err;
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("p/eight.bmp")));

    // Out of range, negative, trailing letters and empty: each is a usage error, status 2, refused
    // before any pack is read.
    for (const char* bad : {"361", "-1", "12a", ""}) {
        const Outcome o = Run({"extract", m_pack, "--hue", bad});
        EXPECT_EQ(o.status, 2) << bad;
        EXPECT_NE(o.err.find("hue"), std::string::npos) << o.err;
    }
}

TEST_F(PackTool, AddAndReplaceKeepTheRestOfThePack)
{
    std::string error;
    // The header value is given explicitly so the test can see it survive add and replace.
    ASSERT_TRUE(skin::WritePack(m_pack, {{"red.bmp", m_red}, {"channels.tv", m_text}}, 0x00070003u, &error)) << error;

    // Add appends after the existing entries.
    ASSERT_EQ(Run({"add", m_pack, File("new/panel.bmp", m_panel)}).status, 0);
    // Replacing by a file whose name differs only in case hits the entry the
    // program would find, and keeps its stored name.
    const Bytes blue = SolidBmp(2, 2, 32, Rgb(0, 0, 255));
    const Outcome replaced = Run({"replace", m_pack, File("upper/RED.BMP", blue)});
    ASSERT_EQ(replaced.status, 0) << replaced.err;

    skin::PackIndex index = Index(m_pack);
    EXPECT_EQ(index.header, 0x00070003u);
    ASSERT_EQ(index.entries.size(), 3u);
    EXPECT_EQ(index.entries[0].name, "red.bmp");
    EXPECT_EQ(skin::ReadPackEntryData(0, index), blue);
    // The entry between the replaced one and the added one is untouched.
    EXPECT_EQ(skin::ReadPackEntryData(1, index), m_text);
    EXPECT_EQ(index.entries[2].name, "panel.bmp");
    EXPECT_EQ(skin::ReadPackEntryData(2, index), m_panel);

    // Refusals leave the pack byte for byte as it was.
    const Bytes before = ReadFile(m_pack);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // Both two-file cases show that a command either does all its work or none: one bad file stops
    // the good one too.
    const Case refused[] = {
        {"replace of an absent entry", {"replace", m_pack, File("absent.bmp", m_red)}},
        {"replace where one of two is absent", {"replace", m_pack, File("b/panel.bmp", m_red), File("b/absent.bmp", m_red)}},
        {"add of a name already there", {"add", m_pack, File("c/Channels.tv", m_text)}},
        {"add of two files the program cannot tell apart", {"add", m_pack, File("d/x.bmp", m_red), File("e/X.BMP", m_red)}},
        {"add of a file that is not there", {"add", m_pack, m_folder.Path("nothing.bmp")}},
        {"add to a pack that is not there", {"add", m_folder.Path("nothing.int"), File("f/y.bmp", m_red)}},
    };
    for (const Case& c : refused) {
        const Outcome o = Run(c.args);
        EXPECT_NE(o.status, 0) << c.what;
        EXPECT_FALSE(o.err.empty()) << c.what;
        // Refusal leaves no trace, not even a partial rewrite.
        EXPECT_EQ(ReadFile(m_pack), before) << c.what;
    }
}

TEST_F(PackTool, AddAndReplaceKeepEntriesNoNewOneCouldHave)
{
    // The reader takes an empty name and one holding a zero byte; nothing can
    // add such an entry, but one already in a pack stays through a rewrite.
    const std::vector<PackItem> items = {{"", m_text}, {std::string("a\0b", 3), m_red}, {"red.bmp", m_red}};
    // Raw bytes, since the case needs names no tool command would write.
    WriteFile(m_pack, PackBytes(items));
    ASSERT_EQ(Run({"add", m_pack, File("panel.bmp", m_panel)}).status, 0);
    const Bytes blue = SolidBmp(2, 2, 32, Rgb(0, 0, 255));
    const Outcome replaced = Run({"replace", m_pack, File("r/red.bmp", blue)});
    ASSERT_EQ(replaced.status, 0) << replaced.err;

    const skin::PackIndex index = Index(m_pack);
    ASSERT_EQ(index.entries.size(), 4u);
    // The first three names keep their places; only red.bmp, at index 2, gets the new data.
    for (std::uint16_t i = 0; i < 3; ++i) EXPECT_EQ(index.entries[i].name, items[i].name) << i;
    EXPECT_EQ(skin::ReadPackEntryData(0, index), m_text);
    EXPECT_EQ(skin::ReadPackEntryData(1, index), m_red);
    EXPECT_EQ(skin::ReadPackEntryData(2, index), blue);
    // The added entry goes after the crafted ones.
    EXPECT_EQ(index.entries[3].name, "panel.bmp");
}

TEST_F(PackTool, RefusesPacksItsReaderWouldMisread)
{
    // A 255-byte name is the longest a file (and an entry) can have; it goes
    // in and comes back out.
    const std::string longest(skin::kMaxPackNameLength, 'n');
    ASSERT_EQ(Run({"create", m_pack, File(longest, m_text)}).status, 0);
    // The entry comes back under its full name as the first and only entry.
    EXPECT_EQ(skin::FindPackEntry(longest, Index(m_pack)), 0);

    // A full pack takes no more entries.
    std::vector<skin::PackFile> full(skin::kMaxPackEntries);
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = {"e" + std::to_string(i), {}};
    std::string error;
    ASSERT_TRUE(skin::WritePack(m_pack, full, &error)) << error;
    const Bytes before = ReadFile(m_pack);
    const Outcome o = Run({"add", m_pack, File("one-more.bmp", m_red)});
    EXPECT_EQ(o.status, 1);
    // The error names the limit as 65535.
    EXPECT_NE(o.err.find("65535"), std::string::npos) << o.err;
    EXPECT_EQ(ReadFile(m_pack), before);
}

TEST_F(PackTool, DamagedPacksAndHostileNamesGiveClearErrors)
{
    // Text with no pack structure; each command must fail with status 1 and name the file.
    const std::string garbage = File("garbage.int", ToBytes("this is not an interface pack at all"));
    const std::string picture = File("z.bmp", m_red);
    const std::vector<std::string> commands[] = {
        {"list", garbage}, {"extract", garbage}, {"add", garbage, picture}, {"replace", garbage, picture}};
    for (const auto& args : commands) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 1) << args[0];
        EXPECT_NE(o.err.find("garbage.int"), std::string::npos) << args[0] << ": " << o.err;
    }

    // A shared pack must not write outside the folder it is extracted to.
    std::string error;
    // Both unsafe names are written straight through WritePack, which the tool commands would not
    // be used for.
    ASSERT_TRUE(skin::WritePack(m_pack, {{"../escaped.txt", m_text}, {"..", m_text}, {"fine.txt", m_text}}, &error))
        << error;
    const Outcome o = Run({"extract", m_pack, "-o", m_folder.Path("out")});
    // The extraction as a whole fails, yet fine.txt is still written, so the unsafe entries are
    // skipped, not the whole pack.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("../escaped.txt"), std::string::npos) << o.err;
    // "../escaped.txt" would land in the temporary folder's root, one level above "out".
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("escaped.txt")));
    EXPECT_EQ(ReadFile(m_folder.Path("out/fine.txt")), m_text);

    // Control bytes in a name stay off the terminal.
    ASSERT_TRUE(skin::WritePack(m_pack, {{"bell\x07\x1b[2J.bmp", m_red}}, &error)) << error;
    const Outcome listed = Run({"list", m_pack});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("bell??[2J.bmp"), std::string::npos) << listed.out;
}

TEST_F(PackTool, UsageErrorsAndHelp)
{
    // Help is not an error: status 0, and each command and the --hue option must be named.
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"create", "list", "extract", "add", "replace", "--hue"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;

    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Every case is a usage error with status 2 and a fragment of its message.
    const Case cases[] = {
        {{}, "Usage"},
        {{"unpack", "x"}, "unknown command"},
        {{"create", m_pack}, "create PACK FILE..."},
        {{"list"}, "list PACK"},
        {{"list", "a", "b"}, "list PACK"},
        {{"extract"}, "extract PACK"},
        {{"extract", m_pack, "-o"}, "-o needs a value"},
        {{"extract", m_pack, "--colour", "3"}, "unknown option --colour"},
        {{"add", m_pack}, "add PACK FILE..."},
        {{"replace"}, "replace PACK FILE..."},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2) << c.mentions;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
    }
    // None of the cases, the file-less create included, may leave a pack behind.
    EXPECT_FALSE(std::filesystem::exists(m_pack));
}
