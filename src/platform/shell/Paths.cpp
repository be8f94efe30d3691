#include "platform/shell/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace shell {

namespace {

bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithSlash(std::string s)
{
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

} // namespace

std::string ExecutableFolder()
{
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool MakeFolders(const std::string& path)
{
    if (path.empty()) return false;
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SettingsFolder()
{
    std::string folder;
    if (const char* over = std::getenv("VANTORO_SETTINGS_DIR"); over && *over) {
        folder = over;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        folder = WithSlash(xdg) + "vantoro";
    } else {
        const char* home = std::getenv("HOME");
        folder = WithSlash(home && *home ? home : "/tmp") + ".config/vantoro";
    }
    MakeFolders(folder);
    return WithSlash(folder);
}

std::string FindPackPath()
{
    if (const char* over = std::getenv("VANTORO_PACK"); over && *over) return over;
    const std::string beside = ExecutableFolder() + "Interface/kwb.int";
    if (IsFile(beside)) return beside;
#ifdef VANTORO_DATA_DIR
    const std::string installed = WithSlash(VANTORO_DATA_DIR) + "Interface/kwb.int";
    if (IsFile(installed)) return installed;
#endif
    return beside;
}

} // namespace shell
