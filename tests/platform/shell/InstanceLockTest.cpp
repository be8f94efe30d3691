#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/shell/InstanceLock.h"

using shell::InstanceLock;

namespace {

std::string LockPath() { return "/tmp/vantoro-lock-test-" + std::to_string(::getpid()); }

// Whether a separate process could take the lock right now.
bool OtherProcessCanTake(const std::string& path)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        InstanceLock lock(path);
        ::_exit(lock.Held() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(InstanceLock, SecondInstanceIsRefusedWhileTheFirstRuns)
{
    const std::string path = LockPath();
    {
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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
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
    EXPECT_TRUE(OtherProcessCanTake(path));
    ::close(ready[0]);
    ::close(ready[1]);
    ::unlink(path.c_str());
}

TEST(InstanceLock, UnopenableLockFileIsReported)
{
    InstanceLock lock("/nonexistent-folder/vantoro.lock");
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(lock.OpenFailed());
}
