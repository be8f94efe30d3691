// Start-up: the settings folder, the pack, and one copy at a time.
#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "audio/EqualizerSettings.h"
#include "platform/shell/InstanceLock.h"

using namespace apptest;

// Start-up is given its settings folder: the folder is made when missing,
// the config there is read, and the process's current folder stays where it was.
TEST(StartUp, TheSettingsFolderIsMadeAndTheCurrentFolderLeftAlone)
{
    StackBench b;
    const std::string elsewhere = b.folder.Path() + "/settings";
    // Its own players, never bound to a desktop: this program builds no stack.
    support::ScriptedPlayers players;
    // A second program on the bench's own screen and clock, but with its own places; other.lock
    // keeps it away from the vantoro.lock the bench's program uses.
    app::CMediaCentreApp program(b.screen, b.clock, players,
                                 {.settingsFolder = elsewhere, .packPath = b.folder.Path() + "/kwb.int",
                                  .lockPath = b.folder.Path() + "/other.lock"});
    // The working folder is read before and after InitPaths, so any change of the current folder
    // during start-up shows as a difference.
    char before[PATH_MAX];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    std::string error;
    // InitPaths fills error with the reason when it fails, and the assertion prints it.
    ASSERT_TRUE(program.InitPaths(&error)) << error;
    char after[PATH_MAX];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_EQ(std::string(after), std::string(before));
    struct stat st {};
    // stat must succeed and report a directory; a plain file of that name would not pass.
    EXPECT_TRUE(::stat(elsewhere.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    EXPECT_EQ(program.Settings(), shell::SettingsFolder(elsewhere));
    // A count above zero shows that InitPaths alone, without Run, already read the pack at
    // kwb.int.
    EXPECT_GT(program.Registry().packIndex.count, 0u);
}

// Two whole programs in one process, each on a settings folder of its own:
// each reads its own files at start-up and saves into its own folder only.
TEST(StartUp, TwoProgramsSideBySideKeepToTheirOwnSettingsFolders)
{
    // Each bench has its own folder, screen and clock. One writes only a hue and the other only a
    // volume, so a default on the other side shows that reads did not cross.
    StackBench one, two;
    ASSERT_TRUE(app::WriteHue(one.settings, 200));
    ASSERT_TRUE(app::WriteVolume(two.settings, 30));
    // A distinct site_base in each folder's vantoro.conf lets Config() show which file each
    // program read.
    std::ofstream(one.folder.Path("vantoro.conf")) << "site_base = http://127.0.0.1:9/one/\n";
    std::ofstream(two.folder.Path("vantoro.conf")) << "site_base = http://127.0.0.1:9/two/\n";
    one.Start();
    two.Start();

    EXPECT_EQ(one.Reg().hue, 200);
    EXPECT_EQ(two.Reg().hue, app::kDefaultHue);
    EXPECT_EQ(one.program.Volume().Current(), app::kDefaultVolume);
    EXPECT_EQ(two.program.Volume().Current(), 30);
    EXPECT_EQ(one.program.Config().Get("site_base"), "http://127.0.0.1:9/one/");
    EXPECT_EQ(two.program.Config().Get("site_base"), "http://127.0.0.1:9/two/");

    // Each program commits a setting that the other did not. Reading back with -1 as the fallback
    // tells a value never written apart from a real one.
    one.program.Volume().Propose(70);
    one.program.Volume().Commit();
    two.program.Hue().Propose(90);
    two.program.Hue().Commit();
    one.program.EqualizerScheme().Propose(5);
    one.program.EqualizerScheme().Commit();
    EXPECT_EQ(app::ReadVolume(one.settings, -1), 70);
    EXPECT_EQ(app::ReadVolume(two.settings, -1), 30);
    EXPECT_EQ(app::ReadHue(one.settings, -1), 200);
    EXPECT_EQ(app::ReadHue(two.settings, -1), 90);
    EXPECT_EQ(audio::ReadEqualizerScheme(one.settings), 5);
    // Two never committed a scheme, so nothing is read from its folder.
    EXPECT_EQ(audio::ReadEqualizerScheme(two.settings), std::nullopt);
    // A settings file in the process's current folder would mean it was saved by a relative path
    // instead of into the settings folder.
    for (const std::string& name : app::SettingsFileNames())
        EXPECT_FALSE(std::ifstream(name).good()) << name << " was written to the current folder";
}

TEST(StartUp, WithoutAPackItSaysWhyAndEndsWithAnError)
{
    StackBench b;
    // Its own players, never bound to a desktop: this program builds no stack.
    support::ScriptedPlayers players;
    // missing.int does not exist, so InitPaths fails and its error has to name that file.
    app::CMediaCentreApp program(b.screen, b.clock, players,
                                 {.settingsFolder = b.folder.Path(), .packPath = b.folder.Path() + "/missing.int",
                                  .lockPath = b.folder.Path() + "/other.lock"});
    std::string error;
    EXPECT_FALSE(program.InitPaths(&error));
    EXPECT_NE(error.find("missing.int"), std::string::npos) << error;
    // Run also fails with status 1 and leaves the screen with no surfaces.
    EXPECT_EQ(program.Run(), 1);
    EXPECT_EQ(b.screen.SurfaceCount(), 0u);
}

TEST(StartUp, ASecondCopyShowsItsNoticeAndLeavesAfterAClick)
{
    StackBench b;
    // Holding vantoro.lock here makes the bench's program find another copy running when it
    // starts.
    shell::InstanceLock first(b.folder.Path() + "/vantoro.lock");
    ASSERT_TRUE(first.Held());

    // The notice is centred on the screen; any click inside closes it.
    const gfx::Size box = resources::messagebox::kAlreadyRunning.size;
    // The click is set up before Run and lands 20 pixels inside the notice's top left corner on
    // the 1280x1024 screen. A 400x200 box, for example, spans from (440,412), so the click goes to
    // (460,432).
    b.screen.Click({(1280 - box.cx) / 2 + 20, (1024 - box.cy) / 2 + 20});
    // If the watchdog fires, the notice was still waiting after ten seconds.
    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    EXPECT_EQ(b.program.Run(), 0);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "no notice under the click";
    EXPECT_EQ(b.Reg().canvas, nullptr) << "the second copy built a stack";
    // The second copy must neither take nor release the first copy's lock.
    EXPECT_TRUE(first.Held());
}

namespace {

// What the screen shows at one moment, taken by a timer of its own while
// another window runs its loop.
class Snapshot : public ui::Window {
public:
    explicit Snapshot(present::HeadlessPresenter& screen) : m_screen(screen) {}
    ~Snapshot() override { Destroy(); }

    // OnTimer fills this in; taken tells whether the timer fired at all before the running loop
    // ended.
    struct Seen {
        bool taken = false;
        ui::Millis at = 0;
        gfx::Size activeSize{};
        bool activeShown = false;
        bool activeTopMost = false;
        bool activeOnTop = false;
    };
    Seen seen;

protected:
    void OnTimer(int) override
    {
        // Runs once: the timer is killed first so it does not fire again while the notice's loop
        // keeps pumping.
        KillTimer(1);
        const ui::Window* active = GetDesktop()->ActiveWindow();
        seen.taken = true;
        seen.at = GetDesktop()->GetClock().Now();
        // With no active window, or only this one, just the time is kept and the other fields stay
        // at their defaults.
        if (!active || active == this) return;
        const auto* surface = m_screen.Surface(*active);
        seen.activeSize = active->GetSize();
        seen.activeShown = surface && surface->shown;
        seen.activeTopMost = surface && surface->topMost;
        // On top means the active window's surface is last in the presenter's stack order;
        // checking for an empty order first keeps back() off an empty list.
        seen.activeOnTop = !m_screen.StackOrder().empty() && m_screen.StackOrder().back() == active->Surface();
    }

private:
    present::HeadlessPresenter& m_screen;
};

} // namespace

TEST(StartUp, ASecondCopyNoticeIsOnTopAndLeavesByItselfWhenNobodyAnswers)
{
    StackBench b;
    shell::InstanceLock first(b.folder.Path() + "/vantoro.lock");
    ASSERT_TRUE(first.Held());

    // Halfway through the notice's time, nobody having clicked.
    Snapshot halfway(b.screen);
    // This hidden 1x1 window exists only to own the timer. It is made on the program's desktop so
    // that the desktop's loop, running the notice, delivers the timer.
    ASSERT_TRUE(halfway.Create(b.program.Desktop(), {.rect = {0, 0, 1, 1}, .visible = false}));
    const ui::Millis start = b.clock.Now();
    // Fires at half the notice's time; a 10000 ms time out, for example, would fire at 5000 ms.
    halfway.SetTimer(1, app::CMediaCentreApp::kNoticeTimeoutMs / 2);

    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    EXPECT_EQ(b.program.Run(), 0);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "the notice waited for a click";
    // Measured on the bench's clock, the notice has to close exactly one time out after the start,
    // neither earlier nor later.
    EXPECT_EQ(b.clock.Now() - start, app::CMediaCentreApp::kNoticeTimeoutMs) << "left at the wrong time";
    ASSERT_TRUE(halfway.seen.taken) << "the notice was gone before half its time";
    // The notice is told apart from other windows by its size, which must match the
    // kAlreadyRunning layout.
    EXPECT_EQ(halfway.seen.activeSize, resources::messagebox::kAlreadyRunning.size) << "the notice is not active";
    EXPECT_TRUE(halfway.seen.activeShown);
    EXPECT_TRUE(halfway.seen.activeTopMost) << "other windows could cover the notice";
    EXPECT_TRUE(halfway.seen.activeOnTop);
    EXPECT_EQ(b.Reg().canvas, nullptr) << "the second copy built a stack";
    EXPECT_TRUE(first.Held());
}

// Every error that ends start-up goes to the dialog a desktop user sees, as
// well as to stderr, and the program leaves with status 1 and no window.
TEST(StartUp, ErrorsThatEndStartUpReachTheErrorDialog)
{
    // Each case builds its places inside the bench's folder, may first put something in the way,
    // and names text that the one dialog message must contain.
    struct Case {
        const char* what;
        std::function<app::CMediaCentreApp::Places(const std::string& folder)> places;
        const char* said;
    };
    const Case cases[] = {
        {"no pack",
         [](const std::string& folder) {
             return app::CMediaCentreApp::Places{.settingsFolder = folder, .packPath = folder + "/missing.int",
                                                 .lockPath = folder + "/vantoro.lock"};
         },
         "missing.int"},
        {"a file where the settings folder goes",
         [](const std::string& folder) {
             // A plain file put at the settings folder's path, so no folder can be made there.
             const int fd = ::open((folder + "/settings").c_str(), O_WRONLY | O_CREAT, 0600);
             if (fd >= 0) ::close(fd);
             return app::CMediaCentreApp::Places{.settingsFolder = folder + "/settings",
                                                 .packPath = folder + "/kwb.int",
                                                 .lockPath = folder + "/vantoro.lock"};
         },
         "/settings"},
        {"a link where the lock goes",
         [](const std::string& folder) {
             // link.lock points at a path that does not exist. If the link cannot be made, empty
             // Places come back and the lockPath assertion stops the case.
             if (::symlink((folder + "/elsewhere").c_str(), (folder + "/link.lock").c_str()) != 0)
                 return app::CMediaCentreApp::Places{}; // fails the case below
             return app::CMediaCentreApp::Places{.settingsFolder = folder, .packPath = folder + "/kwb.int",
                                                 .lockPath = folder + "/link.lock"};
         },
         "link.lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StackBench b;
        const app::CMediaCentreApp::Places places = c.places(b.folder.Path());
        ASSERT_FALSE(places.lockPath.empty());
        // Its own players, never bound to a desktop: this program builds no stack.
        support::ScriptedPlayers players;
        app::CMediaCentreApp program(b.screen, b.clock, players, places);
        std::vector<std::string> shown;
        // The dialog is replaced by a collector, so the test can count the messages; exactly one
        // is expected.
        program.SetErrorDialog([&shown](const std::string& text) { shown.push_back(text); });
        EXPECT_EQ(program.Run(), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.said), std::string::npos) << shown[0];
        EXPECT_EQ(program.Registry().canvas, nullptr);
        EXPECT_EQ(b.screen.SurfaceCount(), 0u);
        struct stat st {};
        // If the lock were opened through the link and created, "elsewhere" would appear; it must
        // not exist in any case.
        EXPECT_NE(::lstat((b.folder.Path() + "/elsewhere").c_str(), &st), 0) << "the lock's link was followed";
    }
}

TEST(StartUp, AnUntrustedLockDoesNotLetTheProgramStartAsIfItWereAlone)
{
    StackBench b;
    // A directory where the lock file goes: the lock cannot be taken, yet this must not count as
    // no other copy running.
    ASSERT_EQ(::mkdir((b.folder.Path() + "/vantoro.lock").c_str(), 0700), 0);
    b.program.TakeInstanceLock();
    EXPECT_FALSE(b.program.AnotherInstanceRuns());
    // The trouble is kept in LockProblem and names the lock, while AnotherInstanceRuns stays
    // false; Run still has to stop with status 1.
    EXPECT_NE(b.program.LockProblem().find("vantoro.lock"), std::string::npos) << b.program.LockProblem();
    EXPECT_EQ(b.program.Run(), 1);
    EXPECT_EQ(b.Reg().canvas, nullptr);
}

TEST(StartUp, TheFirstCopyHoldsTheLockUntilItEnds)
{
    StackBench b;
    // The lock is taken before Run, so a second InstanceLock on the same file cannot be held.
    b.program.TakeInstanceLock();
    EXPECT_FALSE(b.program.AnotherInstanceRuns());
    EXPECT_EQ(b.program.LockProblem(), "");
    {
        // Scoped so that this lock is gone before Run starts.
        shell::InstanceLock second(b.folder.Path() + "/vantoro.lock");
        EXPECT_FALSE(second.Held());
    }
    // The whole life: built, answered with OK, torn down, exit status 0.
    b.screen.KeyDown(ui::Key::F7);
    const gfx::Rect panel = gfx::Rect::FromSize(128, 727, 1024, 144);
    const gfx::Size size = resources::messagebox::kExitConfirm.size;
    const gfx::Rect ok =
        resources::FindControl(resources::messagebox::kExitConfirm, resources::messagebox::kOk)->rect;
    // The confirm box is centred over the strip at 128,727, with its bottom 150 pixels above the
    // strip's top, and the click lands 5 pixels inside OK. For a 400x200 box, for example, x is
    // 128 + 312 + ok.left + 5 and y is 727 - 200 - 150 = 377, plus ok.top + 5.
    b.screen.Click({panel.left + (1024 - size.cx) / 2 + ok.left + 5, panel.top - size.cy - 150 + ok.top + 5});
    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    EXPECT_EQ(b.program.Run(), 0);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(b.screen.SurfaceCount(), 0u);
}
