/*
 * Works out where the program's files live (the settings folder, the lock file and the interface
 * pack) by trying environment variables first, then the XDG variables, the home folder and the
 * executable's own folder. Relative overrides go through AbsolutePath, so they are pinned to the
 * current folder at the moment of the call. UserSettingsFolder also creates the folder it returns.
 */
#include "platform/shell/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/shell/InstanceLock.h"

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

// The home folder the system keeps for the user, for a session started
// without HOME (a service, `env -i`). Never a shared folder: settings and the
// instance lock there would be open to every other user.
std::string HomeFolder()
{
    // HOME counts only when it is absolute; otherwise the account's password entry decides.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    std::vector<char> buf(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A buffer too small for the entry makes getpwuid_r fail, which gives an empty result rather
    // than a retry.
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

} // namespace

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/') return path;
    std::vector<char> buf(4096);
    // On ERANGE the buffer doubles (4096, 8192, ...) and the call gives up once the buffer has
    // grown past 1 MiB; any other error gives empty.
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
    return WithSlash(buf.data()) + path;
}

std::string ExecutableFolder()
{
    std::vector<char> buf(4096);
    // readlink writes no terminating NUL, so the path is built from the returned length:
    // "/usr/bin/vantoro" gives "/usr/bin/".
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool MakeFolders(const std::string& path)
{
    if (path.empty()) return false;
    // Starting at 1 skips the empty prefix of an absolute path: "/a/b" creates "/a" and then
    // "/a/b", each with mode 0700.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st {};
    // EEXIST is also reported for a plain file in the way, so this final check confirms that a
    // folder really stands there.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UserSettingsFolder()
{
    std::string folder;
    if (const char* over = std::getenv("VANTORO_SETTINGS_DIR"); over && *over) {
        folder = AbsolutePath(over);
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        folder = WithSlash(xdg) + "vantoro";
    } else if (const std::string home = HomeFolder(); !home.empty()) {
        folder = WithSlash(home) + ".config/vantoro";
    }
    if (folder.empty()) return {};
    // The folder is returned whether or not creating it succeeded.
    MakeFolders(folder);
    return WithSlash(folder);
}

std::string InstanceLockPath(const std::string& settingsFolder)
{
    if (const char* over = std::getenv("VANTORO_LOCK_FILE"); over && *over) return AbsolutePath(over);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset XDG_RUNTIME_DIR is passed as "", which PathIn rejects, so the lock goes in the
    // settings folder.
    return InstanceLock::PathIn(runtime ? runtime : "", settingsFolder);
}

std::string FindPackPath()
{
    if (const char* over = std::getenv("VANTORO_PACK"); over && *over) return AbsolutePath(over);
    const std::string beside = ExecutableFolder() + "Interface/kwb.int";
    if (IsFile(beside)) return beside;
#ifdef VANTORO_DATA_DIR
    const std::string installed = WithSlash(VANTORO_DATA_DIR) + "Interface/kwb.int";
    if (IsFile(installed)) return installed;
#endif
    // The path beside the executable is returned even when it is missing.
    return beside;
}

} // namespace shell
