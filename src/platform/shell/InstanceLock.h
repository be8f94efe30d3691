#pragma once
#include <string>

namespace shell {

// Keeps a second copy of the program from running. The lock is an flock on a
// file in a folder of the user's own: the system drops it when the holding
// process ends, however it ends, so a crash never locks the user out.
//
// A lock file that is not plainly ours (a link, not a regular file, another
// user's file) is never used: whoever could plant it could also hold it, or
// make us write where they point. Such a lock says nothing about other copies,
// so the caller must not start as if it were free.
class InstanceLock {
public:
    enum class State {
        Held,     // this process holds the lock
        Busy,     // another process holds it: a copy is running
        Unusable, // the lock file cannot be opened or trusted; see Problem()
    };

    // Tries to take the lock at `path`.
    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return m_state; }
    bool Held() const { return m_state == State::Held; }
    bool Unusable() const { return m_state == State::Unusable; }
    // Why an unusable lock cannot be used, naming the file, for the user.
    const std::string& Problem() const { return m_problem; }

    // Where the lock lives (shell::InstanceLockPath reads the environment for
    // it): "vantoro.lock" in `runtimeFolder` when that is an absolute folder
    // owned by this user that nobody else may write to, else in `settingsFolder`.
    // A shared folder such as /tmp is never chosen: another user could make
    // the file there first.
    static std::string PathIn(const std::string& runtimeFolder, const std::string& settingsFolder);

private:
    int m_fd = -1;
    State m_state = State::Unusable;
    std::string m_problem;
};

} // namespace shell
