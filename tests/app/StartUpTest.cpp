// Start-up: the settings folder, the pack, and one copy at a time.
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "StackBench.h"
#include "platform/shell/InstanceLock.h"

using namespace apptest;

TEST(StartUp, TheSettingsFolderBecomesTheCurrentFolder)
{
    StackBench b;
    const std::string elsewhere = b.folder.Path() + "/settings";
    app::CMediaCentreApp program(b.screen, b.clock,
                                 {.settingsFolder = elsewhere, .packPath = b.folder.Path() + "/kwb.int",
                                  .lockPath = b.folder.Path() + "/other.lock"});
    std::string error;
    ASSERT_TRUE(program.InitPaths(&error)) << error;
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), elsewhere);
    EXPECT_GT(program.Registry().packIndex.count, 0u);
}

TEST(StartUp, WithoutAPackItSaysWhyAndEndsWithAnError)
{
    StackBench b;
    app::CMediaCentreApp program(b.screen, b.clock,
                                 {.settingsFolder = b.folder.Path(), .packPath = b.folder.Path() + "/missing.int",
                                  .lockPath = b.folder.Path() + "/other.lock"});
    std::string error;
    EXPECT_FALSE(program.InitPaths(&error));
    EXPECT_NE(error.find("missing.int"), std::string::npos) << error;
    EXPECT_EQ(program.Run(), 1);
    EXPECT_EQ(b.screen.SurfaceCount(), 0u);
}

TEST(StartUp, ASecondCopyShowsItsNoticeAndLeavesAfterAClick)
{
    StackBench b;
    shell::InstanceLock first(b.folder.Path() + "/vantoro.lock");
    ASSERT_TRUE(first.Held());

    // The notice is centred on the screen; any click inside closes it.
    const gfx::Size box = resources::messagebox::kAlreadyRunning.size;
    b.screen.Click({(1280 - box.cx) / 2 + 20, (1024 - box.cy) / 2 + 20});
    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    EXPECT_EQ(b.program.Run(), 0);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "no notice under the click";
    EXPECT_EQ(b.Reg().canvas, nullptr) << "the second copy built a stack";
    EXPECT_TRUE(first.Held());
}

TEST(StartUp, AnUntrustedLockDoesNotLetTheProgramStartAsIfItWereAlone)
{
    StackBench b;
    ASSERT_EQ(::mkdir((b.folder.Path() + "/vantoro.lock").c_str(), 0700), 0);
    b.program.TakeInstanceLock();
    EXPECT_FALSE(b.program.AnotherInstanceRuns());
    EXPECT_NE(b.program.LockProblem().find("vantoro.lock"), std::string::npos) << b.program.LockProblem();
    EXPECT_EQ(b.program.Run(), 1);
    EXPECT_EQ(b.Reg().canvas, nullptr);
}

TEST(StartUp, TheFirstCopyHoldsTheLockUntilItEnds)
{
    StackBench b;
    b.program.TakeInstanceLock();
    EXPECT_FALSE(b.program.AnotherInstanceRuns());
    EXPECT_EQ(b.program.LockProblem(), "");
    {
        shell::InstanceLock second(b.folder.Path() + "/vantoro.lock");
        EXPECT_FALSE(second.Held());
    }
    // The whole life: built, answered with OK, torn down, exit status 0.
    b.screen.KeyDown(ui::Key::F7);
    const gfx::Rect panel = gfx::Rect::FromSize(128, 727, 1024, 144);
    const gfx::Size size = resources::messagebox::kExitConfirm.size;
    const gfx::Rect ok =
        resources::FindControl(resources::messagebox::kExitConfirm, resources::messagebox::kOk)->rect;
    b.screen.Click({panel.left + (1024 - size.cx) / 2 + ok.left + 5, panel.top - size.cy - 150 + ok.top + 5});
    Watchdog watchdog(b.screen, std::chrono::seconds(10));
    EXPECT_EQ(b.program.Run(), 0);
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(b.screen.SurfaceCount(), 0u);
}
