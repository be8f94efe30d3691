#include "platform/shell/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

constexpr const char* kLockName = "vantoro.lock";

std::string InFolder(const std::string& folder)
{
    if (folder.empty()) return {};
    return folder.back() == '/' ? folder + kLockName : folder + "/" + kLockName;
}

} // namespace

InstanceLock::InstanceLock(const std::string& path)
{
    const std::string quoted = "the lock file \"" + path + "\"";
    // A link in the lock's place is refused, never followed to a file of
    // someone else's choosing; a FIFO put there must not hold start-up.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (m_fd < 0) {
        const int error = errno;
        m_problem = "cannot open " + quoted + ": " +
                    (error == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(error)));
        return;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_problem = "cannot use " + quoted + ": it is not a plain file";
    } else if (st.st_uid != ::geteuid()) {
        m_problem = "cannot use " + quoted + ": it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    } else {
        // Anyone who can open the file can hold its lock and keep us from
        // starting; only its owner should.
        if ((st.st_mode & 077) != 0) (void)::fchmod(m_fd, 0600);
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_state = State::Held;
            return;
        }
        if (errno == EWOULDBLOCK) {
            m_state = State::Busy;
            return;
        }
        m_problem = "cannot lock " + quoted + ": " + std::strerror(errno);
    }
    ::close(m_fd);
    m_fd = -1;
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::string InstanceLock::PathIn(const std::string& runtimeFolder, const std::string& settingsFolder)
{
    struct stat st {};
    if (!runtimeFolder.empty() && runtimeFolder.front() == '/' && ::stat(runtimeFolder.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return InFolder(runtimeFolder);
    return InFolder(settingsFolder);
}

} // namespace shell
