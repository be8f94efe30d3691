#pragma once
#include <string>

namespace shell {

// Keeps a second copy of the program from running. The lock is an flock on a
// file in the user's runtime folder: the system drops it when the holding
// process ends, however it ends, so a crash never locks the user out.
class InstanceLock {
public:
    // Tries to take the lock at `path`; Held() tells whether it was taken.
    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process holds the lock; false when another instance does
    // (or the lock file cannot be opened at all, see OpenFailed).
    bool Held() const { return m_held; }
    bool OpenFailed() const { return m_fd < 0; }

    // "$XDG_RUNTIME_DIR/vantoro.lock", or a per-user file in /tmp without it.
    static std::string DefaultPath();

private:
    int m_fd = -1;
    bool m_held = false;
};

} // namespace shell
