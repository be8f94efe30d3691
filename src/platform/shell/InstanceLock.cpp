#include "platform/shell/InstanceLock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace shell {

InstanceLock::InstanceLock(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::string InstanceLock::DefaultPath()
{
    if (const char* over = std::getenv("VANTORO_LOCK_FILE"); over && *over) return over;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') return std::string(run) + "/vantoro.lock";
    return "/tmp/vantoro-" + std::to_string(::getuid()) + ".lock";
}

} // namespace shell
