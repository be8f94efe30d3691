#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include "app/SettingsFiles.h"
#include "support/TempFolder.h"

using namespace app;

namespace {

void WriteRaw(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadRaw(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> FolderEntries(const std::string& path)
{
    std::set<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
    }
    return names;
}

} // namespace


TEST(SettingsFiles, VolumeIsClampedAndDefaultsWhenMissing)
{
    support::CurrentTempFolder folder;
    EXPECT_EQ(ReadVolume(), 50);
    EXPECT_EQ(ReadVolume(73), 73) << "a missing file keeps the value in memory";

    const struct {
        const char* content;
        int volume;
    } cases[] = {{"250\n", 100}, {"-5\n", 0}, {"\n", 0}, {"", 0}, {"64\r\n", 64}, {"garbage", 0}, {"30\n99\n", 30}};
    for (const auto& c : cases) {
        WriteRaw("ivolume.dat", c.content);
        EXPECT_EQ(ReadVolume(), c.volume) << '"' << c.content << '"';
    }
}

TEST(SettingsFiles, HueIsNotClampedOnReading)
{
    support::CurrentTempFolder folder;
    EXPECT_EQ(ReadHue(), 360);
    WriteRaw("iface.dat", "500\n");
    EXPECT_EQ(ReadHue(), 500);
}

TEST(SettingsFiles, WritesOneDecimalLineWithBareLineFeed)
{
    support::CurrentTempFolder folder;
    ASSERT_TRUE(WriteVolume(37));
    EXPECT_EQ(ReadRaw("ivolume.dat"), "37\n");
    ASSERT_TRUE(WriteHue(-12));
    EXPECT_EQ(ReadRaw("iface.dat"), "-12\n");
    EXPECT_EQ(ReadHue(), -12);
    // Replacing leaves no temporary file behind.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"iface.dat", "ivolume.dat"}));
}

TEST(SettingsFiles, FailedWriteKeepsTheOldFile)
{
    support::CurrentTempFolder folder;
    ASSERT_TRUE(WriteVolume(20));
    // A directory where the temporary file would go makes the write fail.
    ASSERT_EQ(::mkdir(("ivolume.dat.tmp" + std::to_string(::getpid())).c_str(), 0700), 0);
    EXPECT_FALSE(WriteVolume(90));
    EXPECT_EQ(ReadVolume(), 20);
}

TEST(SettingsFiles, TvPresetsFromFile)
{
    support::CurrentTempFolder folder;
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
        WriteRaw("tvpresets.dat", c.content);
        EXPECT_EQ(ReadChannelPresets(10), c.presets) << '"' << c.content << '"';
    }
}

TEST(SettingsFiles, TvPresetsWithoutFileArePseudoRandomChannels)
{
    support::CurrentTempFolder folder;
    EXPECT_EQ(ReadChannelPresets(0, 1), (std::array<int, 3>{0, 0, 0}));
    std::set<std::array<int, 3>> seen;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const auto p = ReadChannelPresets(50, seed);
        for (int v : p) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 50);
        }
        seen.insert(p);
    }
    EXPECT_GT(seen.size(), 10u) << "different runs should get different presets";
    EXPECT_FALSE(std::ifstream("tvpresets.dat").good()) << "the preset file is only ever read";
}

TEST(SettingsFiles, SmallTvRectIsSixteenLittleEndianBytes)
{
    support::CurrentTempFolder folder;
    EXPECT_EQ(ReadSmallTvRect(), (gfx::Rect{0, 0, 320, 200}));

    ASSERT_TRUE(WriteSmallTvRect({-3, 258, 900, 900}));
    const std::string bytes = ReadRaw("tv.cr");
    const std::string expected("\xFD\xFF\xFF\xFF\x02\x01\x00\x00\x3D\x01\x00\x00\xCA\x01\x00\x00", 16);
    EXPECT_EQ(bytes, expected) << "right and bottom are always left + 320 and top + 200";
    EXPECT_EQ(ReadSmallTvRect(), (gfx::Rect{-3, 258, 317, 458}));

    WriteRaw("tv.cr", std::string("\x01\x00\x00\x00\x02\x00", 6));
    EXPECT_EQ(ReadSmallTvRect(), (gfx::Rect{0, 0, 320, 200})) << "a short file gives the defaults";

    // At the far end of the coordinates right and bottom wrap round in their
    // 32 bits; left and top, which place small TV, come back as they were.
    ASSERT_TRUE(WriteSmallTvRect({INT32_MAX - 5, INT32_MAX, INT32_MAX, INT32_MAX}));
    const gfx::Rect far = ReadSmallTvRect();
    EXPECT_EQ(far.left, INT32_MAX - 5);
    EXPECT_EQ(far.top, INT32_MAX);
    EXPECT_EQ(far.right, INT32_MIN + 314);
    EXPECT_EQ(far.bottom, INT32_MIN + 199);
}
