/*
 * Checks the single-instance lock from outside the process that holds it. Each test of whether the
 * lock is free forks a child that tries to take it and reports through its exit status. The tests
 * cover the lock being freed when the holder's scope ends or when the holder is killed, paths that
 * cannot be opened, things planted at the lock path, a file owned by another user, and tightened
 * file permissions. The last test covers how PathIn chooses between a runtime folder and the
 * settings folder.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/shell/InstanceLock.h"
#include "support/TempFolder.h"

using shell::InstanceLock;

namespace {

// The pid in the name keeps test processes that run at the same time from sharing one lock file.
// Each test unlinks the file when it is done.
std::string LockPath() { return "/tmp/vantoro-lock-test-" + std::to_string(::getpid()); }

// Whether a separate process could take the lock right now.
bool OtherProcessCanTake(const std::string& path)
{
    // The child takes the lock itself and exits 0 if it holds it, 1 if not. _exit skips the exit
    // handlers and test teardown that the child copied from the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        InstanceLock lock(path);
        ::_exit(lock.Held() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashes or is killed by a signal counts as not having taken the lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(InstanceLock, SecondInstanceIsRefusedWhileTheFirstRuns)
{
    const std::string path = LockPath();
    {
        // first holds the lock until the closing brace. The check after the block depends on its
        // destructor running there.
        InstanceLock first(path);
        ASSERT_TRUE(first.Held());
        EXPECT_FALSE(OtherProcessCanTake(path));
    }
    EXPECT_TRUE(OtherProcessCanTake(path)) << "closing the first instance frees the lock";
    ::unlink(path.c_str());
}

TEST(InstanceLock, KilledHolderDoesNotLockTheUserOut)
{
    const std::string path = LockPath();
    // Through the pipe the parent waits until the holder has really tried the lock. Without it the
    // parent could probe before the child locks and find the lock free.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    // The holder reports 'y' or 'n' and then sleeps in pause. It keeps the lock until SIGKILL ends
    // it, so no destructor of InstanceLock ever runs.
    if (holder == 0) {
        InstanceLock lock(path);
        char c = lock.Held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_FALSE(OtherProcessCanTake(path));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // No destructor ran in the killed holder, so the lock must be released by the process ending
    // alone.
    EXPECT_TRUE(OtherProcessCanTake(path));
    ::close(ready[0]);
    ::close(ready[1]);
    ::unlink(path.c_str());
}

TEST(InstanceLock, UnopenableLockFileIsReported)
{
    // The parent folder does not exist, so the file cannot be created. The lock must be not held
    // and unusable, and the problem text must name the path.
    InstanceLock lock("/nonexistent-folder/vantoro.lock");
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(lock.Unusable());
    EXPECT_NE(lock.Problem().find("/nonexistent-folder/vantoro.lock"), std::string::npos) << lock.Problem();
}

// Whatever someone planted where the lock goes, it is neither used nor
// changed, and it never passes for a free lock or for a running copy.
TEST(InstanceLock, AnythingButOurOwnPlainFileIsRefused)
{
    // Each case has a name for SCOPED_TRACE, a function that plants something at the lock path and
    // reports whether that worked, and a fragment the problem text must contain.
    struct Case {
        const char* what;
        std::function<bool(const std::string& lock, const std::string& folder)> plant;
        const char* problem;
    };
    const Case cases[] = {
        {"a link to a file",
         [](const std::string& lock, const std::string& folder) {
             const std::string target = folder + "/target";
             const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT, 0600);
             if (fd < 0) return false;
             ::close(fd);
             // The link points at a real file, which the lock could open if it followed links.
             return ::symlink(target.c_str(), lock.c_str()) == 0;
         },
         "symbolic link"},
        {"a link to nowhere",
         [](const std::string& lock, const std::string& folder) {
             // A dangling link. Following it would create folder/nowhere, and the stat at the end
             // of the loop looks for that.
             return ::symlink((folder + "/nowhere").c_str(), lock.c_str()) == 0;
         },
         "symbolic link"},
        {"a folder", [](const std::string& lock, const std::string&) { return ::mkdir(lock.c_str(), 0700) == 0; },
         "cannot open"},
        {"a FIFO", [](const std::string& lock, const std::string&) { return ::mkfifo(lock.c_str(), 0600) == 0; },
         "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh folder, so each planted thing stands alone.
        support::TempFolder folder;
        const std::string lockPath = folder.Path() + "/vantoro.lock";
        // The planting must succeed, otherwise the case would check nothing.
        ASSERT_TRUE(c.plant(lockPath, folder.Path()));
        InstanceLock lock(lockPath);
        EXPECT_EQ(lock.GetState(), InstanceLock::State::Unusable);
        EXPECT_NE(lock.Problem().find(lockPath), std::string::npos) << lock.Problem();
        EXPECT_NE(lock.Problem().find(c.problem), std::string::npos) << lock.Problem();
        struct stat st {};
        // folder/nowhere must be absent after every case. Only the dangling link could have
        // created it, by being followed.
        EXPECT_NE(::stat((folder.Path() + "/nowhere").c_str(), &st), 0) << "a link was followed";
    }
}

TEST(InstanceLock, AnotherUsersLockFileIsRefused)
{
    // Only the superuser can give a file away; as anyone else the case
    // cannot be set up.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    support::TempFolder folder;
    const std::string lockPath = folder.Path() + "/vantoro.lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The test runs as root, so this gives the file to a uid and gid other than the one running
    // the test.
    ASSERT_EQ(::chown(lockPath.c_str(), 65534, 65534), 0);
    InstanceLock lock(lockPath);
    EXPECT_EQ(lock.GetState(), InstanceLock::State::Unusable);
    EXPECT_NE(lock.Problem().find("another user"), std::string::npos) << lock.Problem();
}

TEST(InstanceLock, OurOwnLockFileIsClosedToOthers)
{
    support::TempFolder folder;
    const std::string lockPath = folder.Path() + "/vantoro.lock";
    // The file is created 0600 and then widened to 0666 with fchmod, so the umask cannot keep it
    // narrow. The lock must narrow it back to owner only.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    ::close(fd);
    InstanceLock lock(lockPath);
    EXPECT_TRUE(lock.Held());
    struct stat st {};
    ASSERT_EQ(::stat(lockPath.c_str(), &st), 0);
    // Only the permission bits are compared; the file type bits are masked off.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(InstanceLock, TheLockGoesToAFolderOfTheUsersOwn)
{
    support::TempFolder root;
    const std::string settings = root.Path() + "/settings/";
    const std::string inSettings = settings + "vantoro.lock";
    // mkdir's mode is cut down by the umask, so chmod then sets the exact bits, including sticky
    // and group write.
    auto folder = [&](const std::string& name, mode_t mode) {
        const std::string path = root.Path() + "/" + name;
        if (::mkdir(path.c_str(), 0700) != 0 || ::chmod(path.c_str(), mode) != 0) ADD_FAILURE() << path;
        return path;
    };
    const std::string ownRuntime = folder("run", 0700);
    const std::string shared = folder("shared", 01777);
    const std::string groupWritable = folder("group", 0770);
    struct Case {
        std::string runtime;
        std::string expected;
    };
    // Only the absolute, existing folder with mode 0700 is used, with or without a trailing slash,
    // and gives exactly one slash before the name. An empty path, a relative one, a missing
    // folder, a world-writable sticky one (01777) and a group-writable one (0770) all fall back to
    // the settings folder.
    const Case cases[] = {
        {ownRuntime, ownRuntime + "/vantoro.lock"},
        {ownRuntime + "/", ownRuntime + "/vantoro.lock"},
        {"", inSettings},
        {"run", inSettings},                       // relative: not a runtime folder
        {root.Path() + "/missing", inSettings},
        {shared, inSettings},                      // a /tmp of its own
        {groupWritable, inSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("runtime folder \"" + c.runtime + "\"");
        EXPECT_EQ(InstanceLock::PathIn(c.runtime, settings), c.expected);
    }
    // A settings folder given without its trailing slash still gets exactly one slash before the
    // file name.
    EXPECT_EQ(InstanceLock::PathIn("", root.Path() + "/settings"), inSettings) << "without a trailing slash";

    // Only root can chown the folder away. A 0700 folder owned by another user must also fall back
    // to the settings folder.
    if (::geteuid() == 0) {
        const std::string others = folder("others", 0700);
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
        EXPECT_EQ(InstanceLock::PathIn(others, settings), inSettings) << "another user's folder";
    }
}
