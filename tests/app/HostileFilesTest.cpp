// Hostile local files: whatever stands in a settings file's place, a settings
// folder that is read-only or full, and a pack that is no pack or is replaced
// while the program runs. The program starts with the defaults (or gives the
// clear pack error), says nothing about settings, and never hangs or crashes.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "audio/EqualizerSettings.h"
#include "platform/shell/Files.h"
#include "platform/shell/InstanceLock.h"
#include "resources/MiniControlPanelLayout.h"
#include "tv/Catalogue.h"
#include "tv/MiniControlPanel.h"

using namespace apptest;

namespace {

bool WriteAll(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return (::close(fd) == 0) && ok;
}

std::optional<std::string> ReadAll(const std::string& path)
{
    const auto bytes = shell::ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
    }
    return names;
}

} // namespace

// A save cut short leaves a NAME.tmpPID file; the next start takes them away,
// but not a running copy's, and a second copy, which does not hold the lock,
// touches nothing.
TEST(HostileSettings, TheNextStartRemovesWhatInterruptedSavesLeft)
{
    StackBench b;
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        ::pause();
        ::_exit(0);
    }
    std::set<std::string> leftovers, kept{"kwb.int"};
    for (const std::string& name : app::SettingsFileNames()) {
        ASSERT_TRUE(WriteAll(name, "1\n"));
        kept.insert(name);
        leftovers.insert(shell::TemporaryFileName(name, gone));
    }
    // Two of them empty, as a kill between creating and writing leaves them.
    for (const std::string& name : leftovers) {
        const bool empty = name == *leftovers.begin() || name == *leftovers.rbegin();
        ASSERT_TRUE(WriteAll(name, empty ? "" : "2\n"));
    }
    const std::string running = shell::TemporaryFileName(app::kVolumeFile, copy);
    ASSERT_TRUE(WriteAll(running, "3\n"));
    kept.insert(running);
    std::set<std::string> all = kept;
    all.insert(leftovers.begin(), leftovers.end());

    {
        // While another copy holds the lock, nothing is touched.
        shell::InstanceLock first(b.folder.Path() + "/vantoro.lock");
        ASSERT_TRUE(first.Held());
        const gfx::Size box = resources::messagebox::kAlreadyRunning.size;
        b.screen.Click({(1280 - box.cx) / 2 + 20, (1024 - box.cy) / 2 + 20});
        app::CMediaCentreApp second(b.screen, b.clock,
                                    {.settingsFolder = b.folder.Path(), .packPath = b.folder.Path() + "/kwb.int",
                                     .lockPath = b.folder.Path() + "/vantoro.lock"});
        Watchdog watchdog(b.screen, std::chrono::seconds(10));
        EXPECT_EQ(second.Run(), 0);
        watchdog.Stop();
        std::set<std::string> now = Entries(b.folder.Path());
        now.erase("vantoro.lock");
        EXPECT_EQ(now, all);
    }

    b.screen.KeyDown(ui::Key::F7);
    const gfx::Rect panel = gfx::Rect::FromSize(128, 727, 1024, 144);
    const gfx::Size size = resources::messagebox::kExitConfirm.size;
    const gfx::Rect ok = resources::FindControl(resources::messagebox::kExitConfirm, resources::messagebox::kOk)->rect;
    b.screen.Click({panel.left + (1024 - size.cx) / 2 + ok.left + 5, panel.top - size.cy - 150 + ok.top + 5});
    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    EXPECT_EQ(b.program.Run(), 0);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired());
    std::set<std::string> now = Entries(b.folder.Path());
    now.erase("vantoro.lock");
    EXPECT_EQ(now, kept);
    for (const std::string& name : app::SettingsFileNames()) EXPECT_EQ(ReadAll(name), "1\n") << name;

    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
}
