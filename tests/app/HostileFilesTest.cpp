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
#include "support/TempFolder.h"
#include "app/SettingsFiles.h"
#include "audio/Equalizer.h"
#include "audio/EqualizerSettings.h"
#include "audio/StereoNation.h"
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
        ASSERT_TRUE(WriteAll(b.folder.Path(name), "1\n"));
        kept.insert(name);
        leftovers.insert(shell::TemporaryFileName(name, gone));
    }
    // Two of them empty, as a kill between creating and writing leaves them.
    for (const std::string& name : leftovers) {
        const bool empty = name == *leftovers.begin() || name == *leftovers.rbegin();
        ASSERT_TRUE(WriteAll(b.folder.Path(name), empty ? "" : "2\n"));
    }
    const std::string running = shell::TemporaryFileName(app::kVolumeFile, copy);
    ASSERT_TRUE(WriteAll(b.folder.Path(running), "3\n"));
    kept.insert(running);
    std::set<std::string> all = kept;
    all.insert(leftovers.begin(), leftovers.end());

    {
        // While another copy holds the lock, nothing is touched.
        shell::InstanceLock first(b.folder.Path() + "/vantoro.lock");
        ASSERT_TRUE(first.Held());
        const gfx::Size box = resources::messagebox::kAlreadyRunning.size;
        b.screen.Click({(1280 - box.cx) / 2 + 20, (1024 - box.cy) / 2 + 20});
        // Its own players, never bound to a desktop: this program builds no stack.
        support::ScriptedPlayers players;
        app::CMediaCentreApp second(b.screen, b.clock, players,
                                    {.settingsFolder = b.folder.Path(), .packPath = b.folder.Path() + "/kwb.int",
                                     .lockPath = b.folder.Path() + "/vantoro.lock"});
        Watchdog watchdog(b.screen, std::chrono::seconds(10));
        EXPECT_EQ(second.Run(), 0);
        watchdog.Stop();
        std::set<std::string> now = support::FolderEntries(b.folder.Path());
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
    std::set<std::string> now = support::FolderEntries(b.folder.Path());
    now.erase("vantoro.lock");
    EXPECT_EQ(now, kept);
    for (const std::string& name : app::SettingsFileNames()) EXPECT_EQ(ReadAll(b.folder.Path(name)), "1\n") << name;

    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
}

namespace {

// The whole program on a headless screen, with its settings folder, pack and
// lock wherever a case puts them.
struct Program {
    explicit Program(app::CMediaCentreApp::Places places)
        : screen({1280, 1024}), app(screen, clock, players, std::move(places))
    {
        players.RunOn(app.Desktop());
        app.SetErrorDialog([this](const std::string& text) { shown.push_back(text); });
    }

    skin::Registry& Reg() { return app.Registry(); }
    void Pump() { app.Desktop().Pump(); }
    void Key(ui::Key key)
    {
        screen.KeyDown(key);
        Pump();
    }
    void Drag(gfx::Point from, gfx::Point to)
    {
        screen.MouseMove(from);
        screen.MouseDown(from);
        Pump();
        screen.MouseMove(to);
        Pump();
        screen.MouseUp(to);
        Pump();
    }
    // Lets a slide between the sides run to its end.
    void Settle()
    {
        for (int i = 0; i < 500 && Reg().scrollStatus != -1; ++i) clock.Advance(10);
        Pump();
    }
    void DragThumb(skin::CCoolSlider& slider, int dx)
    {
        const gfx::Rect thumb = slider.ThumbRect();
        const gfx::Point from =
            slider.ClientToScreen(gfx::Point{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
        Drag(from, {from.x + dx, from.y});
    }

    present::HeadlessPresenter screen;
    ui::ManualClock clock;
    support::ScriptedPlayers players;
    app::CMediaCentreApp app;
    std::vector<std::string> shown; // what reached the error dialog
};

// The pack of the stack bench, with the mini panel's pictures besides.
std::vector<skin::PackFile> TestPack(gfx::Colour titleColour = kTitleColour)
{
    std::vector<skin::PackFile> files = StackPack();
    files.front() = Picture(resources::titlebar::kLayout.background, resources::titlebar::kLayout.size, titleColour);
    files.push_back(Picture(resources::minicontrolpanel::kLayout.background, resources::minicontrolpanel::kLayout.size,
                            gfx::Rgb(200, 120, 0)));
    return files;
}

} // namespace

// A pack that cannot be one gives the pack error at once, the same as a
// missing pack: never a hang in open(), never an empty black stack.
TEST(HostilePack, WhatIsNoPackGivesThePackErrorAtOnce)
{
    const struct {
        const char* what;
        std::function<bool(const std::string& path)> plant;
        const char* said;
    } cases[] = {
        {"nothing", [](const std::string&) { return true; }, "No such file"},
        {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, "a FIFO"},
        {"a folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }, "a folder"},
        {"a file of zeros",
         [](const std::string& path) { return WriteAll(path, std::string(4096, '\0')); },
         "none of the pictures the windows need"},
        {"a 1 GB file of zeros (sparse)",
         [](const std::string& path) { return WriteAll(path, "") && ::truncate(path.c_str(), 1LL << 30) == 0; },
         "none of the pictures the windows need"},
        {"a pack of the channel list alone",
         [](const std::string& path) {
             const std::string text = "0\r\n";
             return skin::WritePack(path, {{"channels.tv", std::vector<std::uint8_t>(text.begin(), text.end())}});
         },
         "none of the pictures the windows need"},
        {"a pack whose pictures are not pictures",
         [](const std::string& path) {
             std::vector<skin::PackFile> files = StackPack();
             for (skin::PackFile& f : files) f.data.assign(f.data.size(), 0);
             return skin::WritePack(path, files);
         },
         "none of the pictures the windows need"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFolder folder;
        const std::string pack = folder.Path() + "/kwb.int";
        ASSERT_TRUE(c.plant(pack));
        Program p({.settingsFolder = folder.Path(), .packPath = pack, .lockPath = folder.Path() + "/vantoro.lock"});
        testing::internal::CaptureStderr();
        EXPECT_EQ(p.app.Run(), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(p.shown.size(), 1u);
        EXPECT_EQ(p.shown[0].rfind("cannot read the interface pack \"" + pack + "\": ", 0), 0u) << p.shown[0];
        EXPECT_NE(p.shown[0].find(c.said), std::string::npos) << p.shown[0];
        EXPECT_NE(said.find(p.shown[0]), std::string::npos) << said;
        EXPECT_EQ(p.Reg().canvas, nullptr);
        EXPECT_EQ(p.screen.SurfaceCount(), 0u);
    }
}

// The pack is read afresh for every picture. Replaced under the running
// program by something else, it gives pictures or none, and the program
// goes on answering.
TEST(HostilePack, APackReplacedWhileTheProgramRunsNeitherHangsNorCrashesIt)
{
    const gfx::Colour otherTitle = gfx::Rgb(20, 160, 160);
    const struct {
        const char* what;
        std::function<bool(const std::string& path)> replace;
        std::optional<gfx::Colour> title; // the title bar's colour after a re-skin, when known
    } cases[] = {
        {"by a FIFO",
         [](const std::string& path) { return ::unlink(path.c_str()) == 0 && ::mkfifo(path.c_str(), 0600) == 0; },
         std::nullopt},
        {"by a folder",
         [](const std::string& path) { return ::unlink(path.c_str()) == 0 && ::mkdir(path.c_str(), 0700) == 0; },
         std::nullopt},
        {"by nothing", [](const std::string& path) { return ::unlink(path.c_str()) == 0; }, std::nullopt},
        {"by zeros in place",
         [](const std::string& path) {
             struct stat st {};
             return ::stat(path.c_str(), &st) == 0 && WriteAll(path, std::string(st.st_size, '\0'));
         },
         std::nullopt},
        {"by its first half", [](const std::string& path) { return ::truncate(path.c_str(), 4096) == 0; },
         std::nullopt},
        {"by the same pack in other colours",
         [otherTitle](const std::string& path) { return skin::WritePack(path, TestPack(otherTitle)); }, otherTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFolder folder;
        const std::string pack = folder.Path() + "/kwb.int";
        ASSERT_TRUE(skin::WritePack(pack, TestPack()));
        Program p({.settingsFolder = folder.Path(), .packPath = pack, .lockPath = folder.Path() + "/vantoro.lock"});
        std::string error;
        ASSERT_TRUE(p.app.StartUp(&error)) << error;
        ASSERT_TRUE(p.app.CreateMainWindow());
        p.Pump();
        ASSERT_TRUE(c.replace(pack));

        // A hue change re-skins every window from the pack; small TV makes
        // the mini panel, which loads its pictures the first time.
        p.DragThumb(p.Reg().controlPanel->HueSlider(), -40);
        EXPECT_LT(p.Reg().hue, 360);
        p.Key(ui::Key::F5);
        EXPECT_TRUE(p.Reg().smallTv);
        ASSERT_NE(p.Reg().miniControlPanel, nullptr);
        p.Reg().miniControlPanel->BackToFullScreen();
        p.Pump();
        EXPECT_FALSE(p.Reg().smallTv);
        if (c.title) {
            const gfx::Colour expected = skin::LoadTintedPackBitmap(resources::titlebar::kLayout.background,
                                                                    p.Reg().packIndex, p.Reg().hue)
                                             .GetPixel(300, 10);
            EXPECT_EQ(p.screen.CaptureWindow(*p.Reg().titleBar).GetPixel(300, 10), expected);
            EXPECT_NE(expected, kTitleColour);
        }
        // Still answering: the sides slide and slide back.
        p.Key(ui::Key::F4);
        p.Settle();
        EXPECT_TRUE(p.Reg().audioSide);
        p.Key(ui::Key::F4);
        p.Settle();
        EXPECT_FALSE(p.Reg().audioSide);
        p.app.Teardown();
        EXPECT_TRUE(p.shown.empty());
    }
}

namespace {

constexpr const char* kConfigFile = "vantoro.conf";

std::vector<std::string> SettingsAndConfig()
{
    std::vector<std::string> names = app::SettingsFileNames();
    names.push_back(kConfigFile);
    return names;
}

// Names in `folder` that look like a save's temporary file.
std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& e : support::FolderEntries(folder))
        if (e.find(".tmp") != std::string::npos) found.push_back(e);
    return found;
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What the running program holds, read off its windows: at start, and after
// every setting was changed.
struct Held {
    int volume = 0;
    int hue = 0;
    gfx::Point smallTv; // where small TV opens
    int volumeAfter = 0;
    int hueAfter = 0;
    gfx::Point smallTvAfter;
};

// Starts the program, reads what it holds, then moves every slider and the
// small TV so each setting is saved. Nothing may reach stderr or the error
// dialog on the way.
Held StartAndSaveEverything(Program& p, std::string* said)
{
    Held held;
    testing::internal::CaptureStderr();
    std::string error;
    const bool started = p.app.StartUp(&error) && p.app.CreateMainWindow();
    EXPECT_TRUE(started) << error;
    if (started) {
        p.Pump();
        app::CControlPanel& panel = *p.Reg().controlPanel;
        held.volume = panel.VolumeSlider().GetPos();
        held.hue = p.Reg().hue;
        p.Key(ui::Key::F5);
        EXPECT_TRUE(p.Reg().smallTv);
        const gfx::Rect title = p.Reg().titleBar->WindowRect();
        held.smallTv = {title.left, title.top};
        p.Drag({title.left + 20, title.top + 5}, {title.left + 120, title.top + 45});
        held.smallTvAfter = {p.Reg().titleBar->WindowRect().left, p.Reg().titleBar->WindowRect().top};
        if (p.Reg().miniControlPanel) p.Reg().miniControlPanel->BackToFullScreen();
        p.Pump();
        // Towards the middle, so each slider really moves.
        p.DragThumb(panel.VolumeSlider(), held.volume < 50 ? 30 : -30);
        p.DragThumb(panel.HueSlider(), held.hue < 180 ? 40 : -40);
        held.volumeAfter = panel.VolumeSlider().GetPos();
        held.hueAfter = p.Reg().hue;
        EXPECT_NE(held.volumeAfter, held.volume) << "the volume slider did not move";
        EXPECT_NE(held.hueAfter, held.hue) << "the hue slider did not move";
        EXPECT_NE(held.smallTvAfter, held.smallTv) << "the small TV did not move";
        p.Key(ui::Key::F4);
        p.Settle();
        EXPECT_TRUE(p.Reg().audioSide);
        if (p.Reg().stereoNation && p.Reg().stereoNation->Equalizer())
            p.DragThumb(p.Reg().stereoNation->Equalizer()->SchemeSlider(), 25);
        p.Key(ui::Key::F4);
        p.Settle();
        EXPECT_FALSE(p.Reg().audioSide);
    }
    p.app.Teardown();
    *said = testing::internal::GetCapturedStderr();
    return held;
}

} // namespace

// Whatever stands where a settings file should be, the program starts,
// takes the defaults (or atoi's reading, as written), saves where it can and
// says nothing.
TEST(HostileSettings, WhateverStandsInASettingsFilesPlaceTheProgramStartsAndSaysNothing)
{
    const std::string sparseTail(1, '\0');
    struct Start {
        int volume;
        int hue;
        gfx::Point smallTv;
    };
    struct Case {
        const char* what;
        std::function<bool(const std::string& path)> plant;
        Start expected;
        bool savesLand; // a save can replace what was planted
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }, {50, 360, {0, 0}},
         false},
        {"a FIFO nobody writes to", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
         {50, 360, {0, 0}}, true},
        {"a 1 GB file (sparse) whose first line is a value",
         [](const std::string& path) {
             const std::string name = path.substr(path.rfind('/') + 1);
             std::string start = "75\n";
             if (name == app::kSmallTvRectFile) start = std::string("\x2c\x01\0\0\xf0\0\0\0\x6c\x02\0\0\xb8\x01\0\0", 16);
             if (name == kConfigFile) start = "# nothing to say\n";
             return WriteAll(path, start) && ::truncate(path.c_str(), 1LL << 30) == 0;
         },
         {75, 75, {300, 240}}, true},
        {"binary bytes",
         [](const std::string& path) {
             std::string bytes;
             for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
             // Too short to be a rectangle: any 16 bytes would be one.
             if (path.ends_with(std::string("/") + app::kSmallTvRectFile)) bytes.resize(5);
             return WriteAll(path, bytes);
         },
         {0, 0, {0, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFolder folder;
        const std::string settings = folder.Path() + "/settings";
        ASSERT_EQ(::mkdir(settings.c_str(), 0700), 0);
        for (const std::string& name : SettingsAndConfig()) ASSERT_TRUE(c.plant(settings + "/" + name)) << name;
        std::string error;
        ASSERT_TRUE(skin::WritePack(folder.Path() + "/kwb.int", TestPack(), &error)) << error;

        Program p({.settingsFolder = settings, .packPath = folder.Path() + "/kwb.int",
                   .lockPath = folder.Path() + "/vantoro.lock"});
        std::string said;
        const Held held = StartAndSaveEverything(p, &said);
        EXPECT_EQ(held.volume, c.expected.volume);
        EXPECT_EQ(held.hue, c.expected.hue);
        EXPECT_EQ(held.smallTv, c.expected.smallTv);
        EXPECT_EQ(said, "");
        EXPECT_TRUE(p.shown.empty());

        EXPECT_EQ(Temporaries(settings), std::vector<std::string>{});
        const shell::SettingsFolder saves(settings);
        if (c.savesLand) {
            EXPECT_EQ(app::ReadVolume(saves, -1), held.volumeAfter);
            EXPECT_EQ(app::ReadHue(saves, -1), held.hueAfter);
            const gfx::Rect saved = app::ReadSmallTvRect(saves);
            EXPECT_EQ((gfx::Point{saved.left, saved.top}), held.smallTvAfter);
        } else {
            for (const std::string& name : SettingsAndConfig()) EXPECT_TRUE(IsFolder(saves.FilePath(name))) << name;
        }
    }
}

namespace {

// A small memory file system of its own at `path`, gone with the object.
// Needs the right to mount (root, or CAP_SYS_ADMIN); Problem() says why not.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::string path) : m_path(std::move(path))
    {
        ::mkdir(m_path.c_str(), 0755);
        if (::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0)
            m_mounted = true;
        else
            m_problem = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
    }
    ~SmallFileSystem()
    {
        if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const std::string& Problem() const { return m_problem; }

    bool MakeReadOnly()
    {
        return ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    // Fills it to the last block, so the next byte anyone writes fails with ENOSPC.
    bool Fill()
    {
        const int fd = ::open((m_path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string block(4096, 'f');
        int error = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n > 0) continue;
            error = n < 0 ? errno : ENOSPC;
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        ::close(fd);
        return error == ENOSPC;
    }

private:
    std::string m_path;
    bool m_mounted = false;
    std::string m_problem;
};

} // namespace

// A settings folder the program cannot write to, because it is read-only or
// because its file system is full: the program starts with what it can read
// (the defaults when there is nothing), every save fails quietly, and no file
// is left empty, half written or beside a temporary file.
TEST(HostileSettings, AReadOnlyOrFullSettingsFolderKeepsWhatItHoldsAndTheProgramSaysNothing)
{
    struct Case {
        const char* what;
        bool full; // else read-only
        bool withSettings;
    };
    const Case cases[] = {
        {"read-only, empty", false, false},
        {"read-only, holding settings", false, true},
        {"full, empty", true, false},
        {"full, holding settings", true, true},
    };
    const std::string volume = "30\n";
    const std::string hue = "200\n";
    const std::string rect("\x2c\x01\0\0\xf0\0\0\0\x6c\x02\0\0\xb8\x01\0\0", 16); // (300, 240) to (620, 440)
    std::string notRun;
    std::string why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFolder folder;
        const std::string settings = folder.Path() + "/settings";
        SmallFileSystem fs(settings);
        const bool mounted = fs.Problem().empty();
        // Without a file system of its own, a folder's mode makes it read-only
        // to anyone but root; nothing else makes a folder full.
        if (!mounted && (c.full || ::geteuid() == 0)) {
            notRun += std::string(notRun.empty() ? "" : ", ") + c.what;
            why = fs.Problem() + " (needs root or CAP_SYS_ADMIN)";
            continue;
        }
        if (c.withSettings) {
            ASSERT_TRUE(WriteAll(settings + "/" + app::kVolumeFile, volume));
            ASSERT_TRUE(WriteAll(settings + "/" + app::kHueFile, hue));
            ASSERT_TRUE(WriteAll(settings + "/" + app::kSmallTvRectFile, rect));
        }
        if (c.full)
            ASSERT_TRUE(fs.Fill());
        else if (mounted)
            ASSERT_TRUE(fs.MakeReadOnly());
        else
            ASSERT_EQ(::chmod(settings.c_str(), 0555), 0);
        struct Writable {
            std::string path;
            ~Writable()
            {
                if (!path.empty()) ::chmod(path.c_str(), 0755); // so the test's folder can go
            }
        } writable{mounted ? std::string() : settings};
        const std::set<std::string> before = support::FolderEntries(settings);
        std::string error;
        ASSERT_TRUE(skin::WritePack(folder.Path() + "/kwb.int", TestPack(), &error)) << error;

        Program p({.settingsFolder = settings, .packPath = folder.Path() + "/kwb.int",
                   .lockPath = folder.Path() + "/vantoro.lock"});
        std::string said;
        const Held held = StartAndSaveEverything(p, &said);
        EXPECT_EQ(held.volume, c.withSettings ? 30 : 50);
        EXPECT_EQ(held.hue, c.withSettings ? 200 : 360);
        EXPECT_EQ(held.smallTv, (c.withSettings ? gfx::Point{300, 240} : gfx::Point{0, 0}));
        EXPECT_EQ(said, "");
        EXPECT_TRUE(p.shown.empty());

        // Every save failed and left the folder as it was.
        EXPECT_EQ(support::FolderEntries(settings), before);
        if (c.withSettings) {
            EXPECT_EQ(ReadAll(settings + "/" + app::kVolumeFile), volume);
            EXPECT_EQ(ReadAll(settings + "/" + app::kHueFile), hue);
            EXPECT_EQ(ReadAll(settings + "/" + app::kSmallTvRectFile), rect);
        }
    }
    if (!notRun.empty()) GTEST_SKIP() << "not run: " << notRun << "; " << why;
}
