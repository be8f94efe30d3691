#include "platform/shell/OpenUrl.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace shell {

bool OpenUrl(const std::string& url, const std::string& browser)
{
    if (url.empty()) return false;
    const std::string program = browser.empty() ? "xdg-open" : browser;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the launcher when it ends so it never lingers as a zombie; it
    // usually hands the page to a running browser and exits at once.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace shell
