/*
 * Tests the small settings files: volume and hue as one decimal line each, three TV channel
 * presets read from a file or drawn from the caller's generator, and the small TV rectangle as
 * sixteen little-endian bytes. Each test gets its own temporary folder through Folder, plants raw
 * bytes with WriteRaw and checks written bytes with ReadRaw, so every format is pinned byte by
 * byte. Writes go through a temporary file named with the process number, and the tests check that
 * only the settings files remain, or the old file survives a failed write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "app/SettingsFiles.h"
#include "audio/EqualizerSettings.h"
#include "tv/Catalogue.h"
#include "support/TempFolder.h"

using namespace app;

namespace {

// A settings folder of the test's own, with its files read and planted by name.
struct Folder {
    // Declared before settings, which is built from its path; swapping the two would build
    // settings from a folder not yet made.
    support::TempFolder temp;
    shell::SettingsFolder settings{temp.Path()};

    void WriteRaw(const std::string& name, const std::string& bytes) const
    {
        // The unnamed stream is flushed and closed at the end of the statement, so a read on the
        // next line sees the bytes.
        std::ofstream(temp.Path(name), std::ios::binary) << bytes;
    }
    std::string ReadRaw(const std::string& name) const
    {
        std::ifstream in(temp.Path(name), std::ios::binary);
        // Binary mode keeps "\r\n" and raw bytes as they are; a missing file gives an empty
        // string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

} // namespace

TEST(SettingsFiles, VolumeIsClampedAndDefaultsWhenMissing)
{
    const Folder f;
    // With no file the reader gives its fallback, 50 unless a second argument says otherwise.
    EXPECT_EQ(ReadVolume(f.settings), 50);
    EXPECT_EQ(ReadVolume(f.settings, 73), 73) << "a missing file keeps the value in memory";

    const struct {
        const char* content;
        int volume;
    } cases[] = {{"250\n", 100}, {"-5\n", 0}, {"\n", 0}, {"", 0}, {"64\r\n", 64}, {"garbage", 0}, {"30\n99\n", 30}};
    for (const auto& c : cases) {
        f.WriteRaw("ivolume.dat", c.content);
        EXPECT_EQ(ReadVolume(f.settings), c.volume) << '"' << c.content << '"';
    }
}

TEST(SettingsFiles, HueIsNotClampedOnReading)
{
    const Folder f;
    // The fallback is 360, and 500 comes back unclamped, unlike the volume.
    EXPECT_EQ(ReadHue(f.settings), 360);
    f.WriteRaw("iface.dat", "500\n");
    EXPECT_EQ(ReadHue(f.settings), 500);
}

TEST(SettingsFiles, WritesOneDecimalLineWithBareLineFeed)
{
    const Folder f;
    ASSERT_TRUE(WriteVolume(f.settings, 37));
    EXPECT_EQ(f.ReadRaw("ivolume.dat"), "37\n");
    ASSERT_TRUE(WriteHue(f.settings, -12));
    EXPECT_EQ(f.ReadRaw("iface.dat"), "-12\n");
    EXPECT_EQ(ReadHue(f.settings), -12);
    // Replacing leaves no temporary file behind.
    EXPECT_EQ(support::FolderEntries(f.temp.Path()), (std::set<std::string>{"iface.dat", "ivolume.dat"}));
}

TEST(SettingsFiles, FailedWriteKeepsTheOldFile)
{
    const Folder f;
    ASSERT_TRUE(WriteVolume(f.settings, 20));
    // A directory where the temporary file would go makes the write fail.
    ASSERT_EQ(::mkdir(f.temp.Path("ivolume.dat.tmp" + std::to_string(::getpid())).c_str(), 0700), 0);
    // The false return and the unchanged 20 show the old file is left alone when the temporary
    // file cannot be made.
    EXPECT_FALSE(WriteVolume(f.settings, 90));
    EXPECT_EQ(ReadVolume(f.settings), 20);
}

TEST(SettingsFiles, TvPresetsFromFile)
{
    const Folder f;
    // Missing lines give 0, lines past the third are ignored, an unreadable line gives 0 in its
    // place, and a last line without a line feed still counts; 12 is kept although only 10
    // channels exist.
    const struct {
        const char* content;
        std::array<int, 3> presets;
    } cases[] = {
        {"4\n9\n", {4, 9, 0}},
        {"1\n2\n3\n4\n5\n", {1, 2, 3}},
        {"7\r\nx\r\n12", {7, 0, 12}},
        {"", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        f.WriteRaw("tvpresets.dat", c.content);
        std::mt19937 random(1u);
        EXPECT_EQ(ReadChannelPresets(f.settings, 10, random), c.presets) << '"' << c.content << '"';
        // Equal generator states prove a file read takes no draws.
        EXPECT_EQ(random, std::mt19937(1u)) << "a preset file takes nothing from the generator";
    }
}

TEST(SettingsFiles, TvPresetsWithoutFileArePseudoRandomChannels)
{
    const Folder f;
    std::mt19937 first(1u);
    // With zero channels every preset is 0.
    EXPECT_EQ(ReadChannelPresets(f.settings, 0, first), (std::array<int, 3>{0, 0, 0}));
    std::set<std::array<int, 3>> seen;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        const auto p = ReadChannelPresets(f.settings, 50, random);
        for (int v : p) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 50);
        }
        seen.insert(p);
    }
    // Twenty seeds over 50 channels must give more than ten distinct triples.
    EXPECT_GT(seen.size(), 10u) << "different runs should get different presets";
    EXPECT_FALSE(std::ifstream(f.temp.Path("tvpresets.dat")).good()) << "the preset file is only ever read";
}

// Each preset is the generator's next draw modulo the channel count: the
// same seed gives the same presets, and every one names a channel there is.
TEST(SettingsFiles, TvPresetsDrawnFromTheCallersGenerator)
{
    const Folder f;
    const struct {
        int channels;
        unsigned seed;
    } cases[] = {{1, 7u}, {2, 7u}, {3, 1234u}, {50, 99u}, {2'000'000'000, 5u}, {0, 3u}, {-4, 3u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, seed " << c.seed);
        std::mt19937 random(c.seed);
        const std::array<int, 3> presets = ReadChannelPresets(f.settings, c.channels, random);
        std::mt19937 again(c.seed);
        EXPECT_EQ(ReadChannelPresets(f.settings, c.channels, again), presets) << "the same seed, other presets";

        std::mt19937 rule(c.seed);
        for (int p : presets) {
            const auto draw = static_cast<std::uint32_t>(rule());
            // The draw is taken as 32-bit unsigned, so a count near two thousand million divides
            // without a sign change.
            EXPECT_EQ(p, c.channels > 0 ? static_cast<int>(draw % static_cast<std::uint32_t>(c.channels)) : 0);
            EXPECT_GE(p, 0);
            if (c.channels > 0) {
                EXPECT_LT(p, c.channels);
            }
        }
        EXPECT_EQ(random, rule) << "one draw per preset";
    }
    // Two generators seeded apart give different presets for a large table:
    // a fresh folder does not get the same three channels every run.
    std::mt19937 one(1u), two(2u);
    EXPECT_NE(ReadChannelPresets(f.settings, 1000, one), ReadChannelPresets(f.settings, 1000, two));
}

TEST(SettingsFiles, SmallTvRectIsSixteenLittleEndianBytes)
{
    const Folder f;
    EXPECT_EQ(ReadSmallTvRect(f.settings), (gfx::Rect{0, 0, 320, 200}));

    ASSERT_TRUE(WriteSmallTvRect(f.settings, {-3, 258, 900, 900}));
    const std::string bytes = f.ReadRaw("tv.cr");
    // -3 is FD FF FF FF and 258 is 02 01 00 00; right is -3 + 320 = 317 (0x13D) and bottom is 258
    // + 200 = 458 (0x1CA), and the 900s passed in are ignored.
    const std::string expected("\xFD\xFF\xFF\xFF\x02\x01\x00\x00\x3D\x01\x00\x00\xCA\x01\x00\x00", 16);
    EXPECT_EQ(bytes, expected) << "right and bottom are always left + 320 and top + 200";
    EXPECT_EQ(ReadSmallTvRect(f.settings), (gfx::Rect{-3, 258, 317, 458}));

    // Six bytes, fewer than sixteen, give the defaults.
    f.WriteRaw("tv.cr", std::string("\x01\x00\x00\x00\x02\x00", 6));
    EXPECT_EQ(ReadSmallTvRect(f.settings), (gfx::Rect{0, 0, 320, 200})) << "a short file gives the defaults";

    // At the far end of the coordinates right and bottom wrap round in their
    // 32 bits; left and top, which place small TV, come back as they were.
    ASSERT_TRUE(WriteSmallTvRect(f.settings, {INT32_MAX - 5, INT32_MAX, INT32_MAX, INT32_MAX}));
    const gfx::Rect far = ReadSmallTvRect(f.settings);
    EXPECT_EQ(far.left, INT32_MAX - 5);
    EXPECT_EQ(far.top, INT32_MAX);
    // INT32_MAX - 5 + 320 is INT32_MAX + 315, which wraps to INT32_MIN + 314; INT32_MAX + 200
    // likewise wraps to INT32_MIN + 199.
    EXPECT_EQ(far.right, INT32_MIN + 314);
    EXPECT_EQ(far.bottom, INT32_MIN + 199);
}

// Two settings folders in one process: what is written through one is read
// through that one only, whatever folder the process stands in.
TEST(SettingsFiles, TwoFoldersSideBySideStayApart)
{
    const Folder a, b;
    const struct {
        const char* file;
        // Each check reads with a -1 fallback, so a missing file can never pass as the written
        // value.
        std::function<bool(const shell::SettingsFolder&)> write;
        std::function<bool(const shell::SettingsFolder&)> readsBack; // the written value, not the default
    } cases[] = {
        {kVolumeFile, [](const auto& f) { return WriteVolume(f, 12); },
         [](const auto& f) { return ReadVolume(f, -1) == 12; }},
        {kHueFile, [](const auto& f) { return WriteHue(f, 123); }, [](const auto& f) { return ReadHue(f, -1) == 123; }},
        {kSmallTvRectFile, [](const auto& f) { return WriteSmallTvRect(f, {7, 8, 0, 0}); },
         [](const auto& f) { return ReadSmallTvRect(f).left == 7; }},
        {audio::kEqualizerFile, [](const auto& f) { return audio::WriteEqualizerScheme(f, 4); },
         [](const auto& f) { return audio::ReadEqualizerScheme(f) == 4; }},
        {tv::kLastChannelFile,
         [](const auto& f) {
             tv::Catalogue catalogue;
             // Binding the catalogue to the folder is what sends the last channel's file there.
             catalogue.SetSettingsFolder(f);
             catalogue.SaveLastChannel("Alpha");
             return true;
         },
         [](const auto& f) {
             // At most 64 bytes are read; the file must hold exactly the name, with no line feed.
             const auto bytes = f.ReadBytes(tv::kLastChannelFile, 64);
             return bytes && std::string(bytes->begin(), bytes->end()) == "Alpha";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(c.write(a.settings));
        EXPECT_TRUE(c.readsBack(a.settings));
        EXPECT_FALSE(c.readsBack(b.settings)) << "the other folder sees it";
        EXPECT_FALSE(std::ifstream(b.temp.Path(c.file)).good());
        // A relative name opens in the process's current folder, which must stay untouched.
        EXPECT_FALSE(std::ifstream(c.file).good()) << "written to the current folder";
    }
    EXPECT_TRUE(support::FolderEntries(b.temp.Path()).empty());

    // A folder with no path holds nothing: it reads defaults and writes nowhere.
    const shell::SettingsFolder none;
    // A folder without a path gives the fallback on reading and false on writing, and neither the
    // file nor its temporary appears in the current folder.
    EXPECT_EQ(ReadVolume(none, 33), 33);
    EXPECT_FALSE(WriteHue(none, 5));
    EXPECT_FALSE(std::ifstream(kHueFile).good());
    EXPECT_FALSE(std::ifstream(std::string(kHueFile) + ".tmp" + std::to_string(::getpid())).good());
}
