/*
 * Tests the pack container. WritePack stores named byte blobs in one file, ReadPackIndex reads
 * back its header value, entry count and entry table into a PackIndex, and the other lookups read
 * entries through that index by reopening the file at its stored path. The layout is a 4-byte
 * header value and a 2-byte count. Each entry then has a 4-byte name length, the name and a 4-byte
 * data length. After all entries comes a table of 4-byte data offsets, followed by the data.
 * LoadTintedBackground keeps its latest converted buffer between calls, which
 * RetainedTintedBackground exposes and FreeTintedBackgroundBuffer empties.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

using gfx::Rgb;
using namespace testpics;

namespace {

// Copies only the name and data, so the third PackFile field keeps its default for these tests.
std::vector<skin::PackFile> ToPackFiles(const std::vector<PackItem>& items)
{
    std::vector<skin::PackFile> files;
    for (const PackItem& i : items) files.push_back({i.name, i.data});
    return files;
}

// Each test gets a fresh temporary folder and a pack path inside it.
class InterfacePack : public ::testing::Test {
protected:
    // Writes the items as a pack and reads its index back.
    skin::PackIndex Pack(const std::vector<PackItem>& items)
    {
        // Writes the bytes from the test support directly, so the reader is tested apart from
        // WritePack.
        WriteFile(m_path, PackBytes(items));
        std::string error;
        auto index = skin::ReadPackIndex(m_path, &error);
        EXPECT_TRUE(index) << error;
        // After a failed read has been reported, an empty index lets the test go on with no
        // entries instead of dereferencing an empty optional.
        return index.value_or(skin::PackIndex{});
    }

    // Must stay declared before m_path: members are built in declaration order, and m_path calls
    // m_folder.Path while being initialised.
    support::TempFolder m_folder;
    std::string m_path = m_folder.Path("kwb.int");
};

} // namespace

// The first WritePack must produce exactly PackBytes. The overload with a header value is then
// read back field by field.
TEST_F(InterfacePack, WriterProducesTheExactLayoutAndTheReaderReadsItBack)
{
    const std::vector<PackItem> items = {{"close.bmp", SolidBmp(2, 2, 24, Rgb(1, 2, 3))},
                                     {"channels.tv", ToBytes("1,One\n2,Two\n")},
                                     {"empty", {}}};
    std::string error;
    ASSERT_TRUE(skin::WritePack(m_path, ToPackFiles(items), &error)) << error;
    EXPECT_EQ(ReadFile(m_path), PackBytes(items));

    ASSERT_TRUE(skin::WritePack(m_path, ToPackFiles(items), 0xBBBBAAAAu, &error)) << error;
    const auto index = skin::ReadPackIndex(m_path, &error);
    ASSERT_TRUE(index) << error;
    EXPECT_EQ(index->header, 0xBBBBAAAAu);
    EXPECT_EQ(index->count, 3u);
    EXPECT_EQ(index->path, m_path);
    ASSERT_EQ(index->entries.size(), 3u);
    // The data starts after the 6-byte header, 3 entries x 12 fixed bytes, and the names of 9, 11
    // and 5 bytes, which is 67. Each next offset adds the previous data length.
    std::uint32_t offset = 6 + 3 * 12 + 9 + 11 + 5;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const skin::PackEntry& e = index->entries[i];
        EXPECT_EQ(e.name, items[i].name);
        EXPECT_EQ(e.nameLength, items[i].name.size());
        EXPECT_EQ(e.dataLength, items[i].data.size());
        EXPECT_EQ(e.dataOffset, offset);
        offset += e.dataLength;
        EXPECT_EQ(skin::ReadPackEntryData(static_cast<std::uint16_t>(i), *index), items[i].data);
    }
    // With 3 entries, index 3 is out of range and gives an empty result.
    EXPECT_FALSE(skin::ReadPackEntryData(3, *index));
}

// Lookup folds only A-Z and a-z and returns the lowest matching index.
TEST_F(InterfacePack, LookupIgnoresAsciiCaseOnlyAndTheFirstMatchWins)
{
    const auto index = Pack({{"close.bmp", ToBytes("first")},
                             {"Close.BMP", ToBytes("second")},
                             {"\xC9t\xE9.bmp", ToBytes("latin")},
                             {"close", ToBytes("short")}});
    struct Case {
        const char* name;
        std::uint16_t want;
    };
    // "Close.BMP" finds entry 0, not its own entry 1. "close" needs an exact length, so it is not
    // a prefix match for "close.bmp".
    const Case cases[] = {
        {"close.bmp", 0}, {"CLOSE.BMP", 0}, {"Close.BMP", 0}, {"close", 3}, {"CLOSE", 3},
        {"\xC9t\xE9.bmp", 2}, {"\xC9T\xE9.BMP", 2},
        {"\xE9t\xE9.bmp", skin::kNoPackEntry}, // bytes above ASCII are not folded
        {"close.bm", skin::kNoPackEntry}, {"close.bmp ", skin::kNoPackEntry}, {"", skin::kNoPackEntry},
    };
    for (const Case& c : cases) EXPECT_EQ(skin::FindPackEntry(c.name, index), c.want) << c.name;
    // ReadPackText uses the same case-folding lookup, so it returns the first entry's text.
    EXPECT_EQ(skin::ReadPackText("CLOSE.bmp", index), "first");
}

// A missing name, an empty entry and a leading zero byte all give "".
TEST_F(InterfacePack, TextStopsAtTheFirstZeroByte)
{
    const auto index = Pack({{"channels.tv", {'a', 'b', '\n', 0, 'x', 'y'}},
                             {"plain.txt", ToBytes("no terminator")},
                             {"empty", {}},
                             {"zero", {0, 'z'}}});
    EXPECT_EQ(skin::ReadPackText("channels.tv", index), "ab\n");
    EXPECT_EQ(skin::ReadPackText("plain.txt", index), "no terminator");
    EXPECT_EQ(skin::ReadPackText("empty", index), "");
    EXPECT_EQ(skin::ReadPackText("zero", index), "");
    EXPECT_EQ(skin::ReadPackText("missing", index), "");
}

// An 8-bit entry loads through the plain path, but both tinted loaders refuse it at every hue,
// including 360.
TEST_F(InterfacePack, EightBitLoadsPlainButNotTinted)
{
    const Bytes eight = MakeBmp({.width = 3, .height = 2, .bitCount = 8, .palette = {Rgb(10, 20, 30), Rgb(200, 0, 0)}},
                                [](int x, int) { return x == 1 ? 1u : 0u; });
    const auto index = Pack({{"eight.bmp", eight}, {"red.bmp", SolidBmp(2, 2, 32, Rgb(255, 0, 0))},
                             {"text", ToBytes("BM is not enough")}});

    const gfx::Bitmap plain = skin::LoadPackBitmap("eight.bmp", index);
    ASSERT_EQ(plain.Dimensions(), (gfx::Size{3, 2}));
    EXPECT_EQ(plain.GetPixel(0, 0), Rgb(10, 20, 30));
    EXPECT_EQ(plain.GetPixel(1, 1), Rgb(200, 0, 0));
    EXPECT_TRUE(skin::LoadTintedPackBitmap("eight.bmp", index, 200).IsNull());
    EXPECT_TRUE(skin::LoadTintedBackground("eight.bmp", index, 200).IsNull());
    EXPECT_TRUE(skin::LoadTintedPackBitmap("eight.bmp", index, 360).IsNull());

    // Name lookup ignores case here too, and at hue 240 red becomes blue.
    EXPECT_EQ(skin::LoadTintedPackBitmap("RED.bmp", index, 240).GetPixel(1, 1), Rgb(0, 0, 255));
    EXPECT_EQ(skin::LoadPackBitmap("red.bmp", index).GetPixel(1, 1), Rgb(255, 0, 0));
    // "text" begins with the bytes "BM" but is no valid picture. It must fail like a missing
    // entry, with a reason.
    for (const char* name : {"text", "missing.bmp"}) {
        std::string error;
        EXPECT_TRUE(skin::LoadPackBitmap(name, index, &error).IsNull()) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_TRUE(skin::LoadTintedPackBitmap(name, index, 100).IsNull()) << name;
    }
}

TEST_F(InterfacePack, TintedBackgroundKeepsTheLatestConvertedBuffer)
{
    const auto index = Pack({{"bg.bmp", SolidBmp(2, 1, 32, Rgb(255, 0, 0))}, {"other.bmp", SolidBmp(1, 1, 24, Rgb(0, 0, 255))}});

    // The background loader must give the same bitmap as the plain tinted loader at the same hue.
    const gfx::Bitmap bg = skin::LoadTintedBackground("bg.bmp", index, 120);
    EXPECT_EQ(bg, skin::LoadTintedPackBitmap("bg.bmp", index, 120));
    EXPECT_EQ(bg.GetPixel(0, 0), Rgb(0, 255, 0));
    Bytes retained = skin::RetainedTintedBackground();
    // 40 bytes of header plus 2 x 1 pixels x 4 bytes.
    ASSERT_EQ(retained.size(), 40u + 8);
    // Green is stored B, G, R, X as 0, 255, 0, 0.
    EXPECT_EQ(Bytes(retained.begin() + 40, retained.end()), (Bytes{0, 255, 0, 0, 0, 255, 0, 0}));

    // The next call replaces it: a 24-bit 1 x 1 picture has one padded row.
    ASSERT_FALSE(skin::LoadTintedBackground("other.bmp", index, 120).IsNull());
    retained = skin::RetainedTintedBackground();
    // A 24-bit 1 x 1 picture has one row of 3 bytes padded to 4, which gives 44.
    ASSERT_EQ(retained.size(), 40u + 4);
    EXPECT_EQ(Bytes(retained.begin() + 40, retained.begin() + 43), (Bytes{0, 0, 255})); // blue turned red

    // A failed call frees the previous buffer too, and so does the teardown.
    EXPECT_TRUE(skin::LoadTintedBackground("missing.bmp", index, 120).IsNull());
    EXPECT_TRUE(skin::RetainedTintedBackground().empty());
    ASSERT_FALSE(skin::LoadTintedBackground("bg.bmp", index, 120).IsNull());
    skin::FreeTintedBackgroundBuffer();
    EXPECT_TRUE(skin::RetainedTintedBackground().empty());
}

// Each case damages a copy of a good 48-byte two-entry pack, and the reason must name the pack's
// path.
TEST_F(InterfacePack, DamagedPacksAreRefusedWithAReason)
{
    // Two entries: "a.bmp" (name length at 6) and "text" (data length at 27);
    // the data offsets sit at 31 and 35, the data from 39 to 48.
    const std::vector<PackItem> items = {{"a.bmp", ToBytes("hello")}, {"text", ToBytes("abcd")}};
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"cut inside the header", [](Bytes& b) { b.resize(5); }},
        {"count larger than the file", [](Bytes& b) { PutU16(b, 4, 1000); }},
        {"count 65535 in a small file", [](Bytes& b) { PutU16(b, 4, 0xFFFF); }},
        {"cut inside a name", [](Bytes& b) { b.resize(8); }},
        {"cut inside the offset table", [](Bytes& b) { b.resize(33); }},
        {"name length huge", [](Bytes& b) { PutU32(b, 6, 0xFFFFFFFFu); }},
        {"name length over the limit", [](Bytes& b) { PutU32(b, 6, 256); }},
        {"name length past the end", [](Bytes& b) { PutU32(b, 6, 200); }},
        {"data length past the end", [](Bytes& b) { PutU32(b, 27, 5); }},
        {"data length huge", [](Bytes& b) { PutU32(b, 27, 0xFFFFFFFFu); }},
        {"data offset past the end", [](Bytes& b) { PutU32(b, 35, 1000); }},
        {"data offset just past the end", [](Bytes& b) { PutU32(b, 35, 45); }},
        {"offset plus length wrapping 32 bits", [](Bytes& b) { PutU32(b, 31, 0xFFFFFFFEu); }},
    };
    const Bytes good = PackBytes(items);
    // The comma operator writes the good bytes first, then passes the path, so the undamaged pack
    // is shown to read before any damage.
    ASSERT_TRUE(skin::ReadPackIndex((WriteFile(m_path, good), m_path)));
    // Name length 256 is one over the 255-byte limit. A data offset of 45 plus length 4 ends at
    // 49, past the 48 bytes. 0xFFFFFFFE plus length 5 wraps to 3 in 32 bits.
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        WriteFile(m_path, bytes);
        std::string error;
        EXPECT_FALSE(skin::ReadPackIndex(m_path, &error)) << c.what;
        EXPECT_NE(error.find(m_path), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // A file that does not exist is refused, and the reason names it.
    EXPECT_FALSE(skin::ReadPackIndex(m_folder.Path("missing.int"), &error));
    EXPECT_NE(error.find("missing.int"), std::string::npos) << error;
}

// The index is read while the pack is whole, and the file is damaged afterwards. Later reads
// reopen it and must give empty results, not stale or partial data.
TEST_F(InterfacePack, PackCutShortAfterItsIndexWasReadGivesEmptyResults)
{
    const auto index = Pack({{"text", ToBytes("abcd")}, {"a.bmp", SolidBmp(4, 4, 32, Rgb(9, 9, 9))}});
    Bytes bytes = ReadFile(m_path);
    // Cuts the file two bytes into the first entry's data, and the bitmap entry after it is lost
    // entirely.
    bytes.resize(index.entries[0].dataOffset + 2);
    WriteFile(m_path, bytes);
    EXPECT_EQ(skin::ReadPackText("text", index), "");
    EXPECT_TRUE(skin::LoadPackBitmap("a.bmp", index).IsNull());
    // With the file removed, the background loader also returns null.
    std::filesystem::remove(m_path);
    EXPECT_TRUE(skin::LoadTintedBackground("a.bmp", index, 100).IsNull());
}

// Names of 256 bytes, empty names, names with a zero byte and 65536 entries are refused. Each
// refusal leaves the existing pack untouched.
TEST_F(InterfacePack, WriterRefusesWhatTheReaderWouldMisread)
{
    const std::string longest(skin::kMaxPackNameLength, 'n');
    struct Case {
        const char* what;
        std::vector<skin::PackFile> files;
    };
    const Case refused[] = {
        {"name over 255 bytes", {{"ok", {1}}, {longest + "x", {2}}}},
        {"empty name", {{"", {1}}}},
        {"name with a zero byte", {{std::string("a\0b", 3), {1}}}},
        {"65536 entries", std::vector<skin::PackFile>(65536, {"e", {}})},
    };
    const Bytes before = PackBytes({{"kept", ToBytes("old pack")}});
    for (const Case& c : refused) {
        WriteFile(m_path, before);
        std::string error;
        EXPECT_FALSE(skin::WritePack(m_path, c.files, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Nothing half-written: the old pack is intact and no temporary file is left.
        EXPECT_EQ(ReadFile(m_path), before) << c.what;
        // The folder must hold only the pack itself, so no temporary file is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1) << c.what;
    }

    // Names the reader takes but no new entry may have go back as they were
    // when the pack is rewritten: each entry is found again by its place.
    std::vector<skin::PackFile> rewritten = {
        {"", {1}, true}, {std::string("a\0b", 3), {2}, true}, {"c.bmp", {3}, true}};
    {
        std::string error;
        ASSERT_TRUE(skin::WritePack(m_path, rewritten, &error)) << error;
        const auto kept = skin::ReadPackIndex(m_path, &error);
        ASSERT_TRUE(kept) << error;
        ASSERT_EQ(kept->count, 3u);
        for (std::uint16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(kept->entries[i].name, rewritten[i].name) << i;
            EXPECT_EQ(skin::ReadPackEntryData(i, *kept), rewritten[i].data) << i;
        }
    }

    // The limits themselves are written and read back whole.
    std::vector<skin::PackFile> most(skin::kMaxPackEntries);
    // Each data byte is i cut to 8 bits, so entry 65534 holds 254.
    for (std::size_t i = 0; i < most.size(); ++i) most[i] = {"e" + std::to_string(i), {static_cast<std::uint8_t>(i)}};
    most.back().name = longest;
    std::string error;
    ASSERT_TRUE(skin::WritePack(m_path, most, &error)) << error;
    const auto index = skin::ReadPackIndex(m_path, &error);
    ASSERT_TRUE(index) << error;
    EXPECT_EQ(index->count, 65535u);
    EXPECT_EQ(skin::FindPackEntry(longest, *index), 65534);
    EXPECT_EQ(skin::ReadPackEntryData(65534, *index), (Bytes{static_cast<std::uint8_t>(65534)}));
    EXPECT_EQ(skin::FindPackEntry("e40000", *index), 40000);

    // Writing into a folder that does not exist fails, and the reason names the path.
    EXPECT_FALSE(skin::WritePack(m_folder.Path("no/such/folder/kwb.int"), {{"a", {}}}, &error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}
