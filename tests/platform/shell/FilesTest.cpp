#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempFolder.h"
#include "platform/shell/Files.h"

extern char** environ;

using shell::ParseInt;

TEST(ParseInt, FollowsAtoiAndSaturates)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},        {"  \t17xyz", 17}, {"-5", -5},      {"+8", 8},  {"", 0},
        {"abc", 0},        {"- 3", 0},        {"0012", 12},    {"3.9", 3}, {"99999999999999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

namespace {

std::string ReadAll(const std::string& path)
{
    const auto bytes = shell::ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(unreadable)");
}

bool WriteAll(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return (::close(fd) == 0) && ok;
}

// Bytes this thread has asked read() for so far, or nothing where the kernel does not count.
std::optional<long long> BytesReadSoFar()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

} // namespace

// A settings file's place may hold anything. Whatever is not a plain file
// reads as no file at once: a FIFO nobody writes to must not hold start-up.
TEST(ReadPlainFileBytes, AnythingButAPlainFileReadsAsNoFileAtOnce)
{
    support::TempFolder folder;
    ASSERT_TRUE(WriteAll(folder.Path("plain"), "42\n"));
    const struct {
        const char* what;
        std::function<bool(const std::string&)> plant;
        bool readable;
    } cases[] = {
        {"a FIFO nobody writes to", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, false},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }, false},
        {"a link to an endless device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         false},
        {"a link to a plain file", [](const std::string& p) { return ::symlink("plain", p.c_str()) == 0; }, true},
        {"nothing", [](const std::string&) { return true; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Path("setting-" + std::to_string(&c - cases));
        ASSERT_TRUE(c.plant(path));
        const auto bytes = shell::ReadPlainFileBytes(path, 64);
        EXPECT_EQ(bytes.has_value(), c.readable);
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "42\n");
        }
        EXPECT_EQ(shell::ReadTextLines(path).has_value(), c.readable);
    }
}

// A 1 GB "iface.dat" (sparse, so the test costs nothing) gives its first line
// from a few kilobytes read, never the whole file.
TEST(ReadTextLines, TakesOnlyTheFirstKilobytesOfAHugeFile)
{
    support::TempFolder folder;
    const std::string file = folder.Path("iface.dat");
    ASSERT_TRUE(WriteAll(file, "275\nmore lines\n"));
    ASSERT_EQ(::truncate(file.c_str(), 1LL << 30), 0);

    const auto before = BytesReadSoFar();
    const auto lines = shell::ReadTextLines(file);
    const auto after = BytesReadSoFar();
    ASSERT_TRUE(lines.has_value());
    ASSERT_GE(lines->size(), 2u);
    EXPECT_EQ((*lines)[0], "275");
    EXPECT_EQ((*lines)[1], "more lines");
    std::size_t kept = 0;
    for (const std::string& l : *lines) kept += l.size() + 1;
    EXPECT_LE(kept, shell::kSettingsReadLimit + 1);
    if (!before || !after) GTEST_SKIP() << "the kernel does not count the bytes a thread reads";
    // Reading the count itself adds a few hundred bytes.
    EXPECT_LE(*after - *before, static_cast<long long>(2 * shell::kSettingsReadLimit));
}

// The temporary file of a save is made afresh: whatever stands at its name
// (a link, a FIFO, an empty leftover of a process that had our number) is
// neither written through nor waited on.
TEST(WriteFileAtomically, NeverUsesWhatItFindsAtItsTemporaryName)
{
    support::TempFolder folder;
    EXPECT_EQ(shell::TemporaryFileName("tv.cr", ::getpid()), "tv.cr.tmp" + std::to_string(::getpid()));
    const std::string file = folder.Path("tv.cr");
    const std::string temp = shell::TemporaryFileName(file, ::getpid());
    EXPECT_EQ(temp, folder.Path("tv.cr.tmp" + std::to_string(::getpid())));
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        {"a link", [&] { return ::symlink("elsewhere", temp.c_str()) == 0; }},
        {"a FIFO", [&] { return ::mkfifo(temp.c_str(), 0600) == 0; }},
        {"an empty leftover", [&] { return WriteAll(temp, ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        const std::string value = std::string("value of ") + c.what;
        EXPECT_TRUE(shell::WriteFileAtomically(file, value.data(), value.size()));
        EXPECT_EQ(ReadAll(file), value);
        EXPECT_EQ(support::FolderEntries(folder.Path()), (std::set<std::string>{"tv.cr"}));
    }
}

// Leftovers of saves cut short go; a running copy's save in progress, and
// anything that is not a settings file's leftover, stays.
TEST(RemoveStaleTemporaryFiles, RemovesOnlyTheLeftoversOfProcessesThatAreGone)
{
    support::TempFolder folder;
    const std::vector<std::string> names{"ivolume.dat", "tv.cr"};

    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // A copy of this very program, busy.
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        ::pause();
        ::_exit(0);
    }
    // Another program altogether, running under a number a leftover names.
    pid_t other = -1;
    char sleepName[] = "sleep";
    char seconds[] = "30";
    char* const sleepArgs[] = {sleepName, seconds, nullptr};
    ASSERT_EQ(::posix_spawnp(&other, "sleep", nullptr, nullptr, sleepArgs, environ), 0);
    auto end = [](pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    };
    // Both must have taken their new program's name before they are looked at.
    for (int i = 0; i < 500; ++i) {
        std::ifstream comm("/proc/" + std::to_string(other) + "/comm");
        std::string name;
        if (comm >> name && name == "sleep") break;
        ::usleep(2000);
    }

    const std::string me = std::to_string(::getpid());
    const struct {
        std::string name;
        bool stays;
    } files[] = {
        {"ivolume.dat", true},
        {"ivolume.dat.tmp" + std::to_string(gone), false},
        {"tv.cr.tmp" + std::to_string(other), false},
        {"tv.cr.tmp" + std::to_string(copy), true},
        {"ivolume.dat.tmp" + me, true},
        {"iface.dat.tmp" + std::to_string(gone), true},  // not one of the names
        {"tv.cr.tmp" + std::to_string(gone) + "x", true}, // not a process number
        {"tv.cr.tmp0" + std::to_string(gone), true},
        {"tv.cr.tmp", true},
    };
    for (const auto& f : files) ASSERT_TRUE(WriteAll(folder.Path(f.name), "x"));
    // A folder of a leftover's name was not made by a save.
    const std::string folderLeftover = "ivolume.dat.tmp" + std::to_string(gone + 100000);
    ASSERT_EQ(::mkdir(folder.Path(folderLeftover).c_str(), 0700), 0);

    EXPECT_EQ(shell::RemoveStaleTemporaryFiles(folder.Path(), names), 2);
    std::set<std::string> expected{folderLeftover};
    for (const auto& f : files)
        if (f.stays) expected.insert(f.name);
    EXPECT_EQ(support::FolderEntries(folder.Path()), expected);
    EXPECT_TRUE(shell::IsRunningCopyOfThisProgram(copy));
    EXPECT_FALSE(shell::IsRunningCopyOfThisProgram(other));
    end(copy);
    end(other);
    EXPECT_FALSE(shell::IsRunningCopyOfThisProgram(copy));
}
