#include "platform/web/WebPanel.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/shell/OpenUrl.h"
#include "platform/shell/Paths.h"

extern char** environ;

namespace web {

namespace {

constexpr const char* kHelperName = "vantoro-webpanel";
constexpr std::string_view kReady = "ready\n";
// A helper that does not leave when told is killed after this long.
constexpr auto kQuitGrace = std::chrono::milliseconds(2000);

bool IsExecutable(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A line end would end the command early and start another of the page's
// choosing; no address needs any control character.
bool FitsOneLine(const std::string& address)
{
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return !address.empty();
}

// Waits for the helper's "ready" line; false when it ends, says anything
// else or takes longer than the timeout.
bool AwaitReady(int fd, std::chrono::milliseconds timeout)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got.size() < kReady.size()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[8];
        const ssize_t n = ::recv(fd, buffer, kReady.size() - got.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got == kReady;
}

} // namespace

WebPanel::WebPanel(std::string helper, Fallback fallback, std::chrono::milliseconds startTimeout)
    : m_helper(std::move(helper)), m_fallback(std::move(fallback)), m_startTimeout(startTimeout)
{
}

WebPanel::~WebPanel()
{
    Stop();
}

std::string WebPanel::FindHelper()
{
    const std::string beside = shell::ExecutableFolder() + kHelperName;
    if (IsExecutable(beside)) return beside;
#ifdef VANTORO_LIBEXEC_DIR
    const std::string installed = std::string(VANTORO_LIBEXEC_DIR) + "/" + kHelperName;
    if (IsExecutable(installed)) return installed;
#endif
    return {};
}

WebPanel::Fallback WebPanel::DesktopBrowser(std::string browser)
{
    return [browser = std::move(browser)](const std::string& address) { return shell::OpenUrl(address, browser); };
}

bool WebPanel::Running() const
{
    if (m_pid <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0) return true;
    // Reaped here, so Stop must not wait for it again.
    m_pid = -1;
    return false;
}

bool WebPanel::Start()
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // Nothing else of ours (sockets, the lock file, the player's pipes)
    // belongs to the helper, whatever its close-on-exec flag says.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char* argv[] = {const_cast<char*>(m_helper.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, m_helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    m_pid = pid;
    m_socket = ends[0];
    if (!AwaitReady(m_socket, m_startTimeout)) {
        // It would not listen to "quit" either.
        Stop(false);
        return false;
    }
    return true;
}

void WebPanel::Stop(bool gently)
{
    if (m_socket >= 0 && gently) {
        // Told to quit, and its end of the socket closes as well, which is
        // enough for a helper that is busy with a page.
        Send("quit");
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid > 0) {
        const auto deadline = std::chrono::steady_clock::now() + (gently ? kQuitGrace : std::chrono::milliseconds(0));
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    m_visible = false;
}

bool WebPanel::Send(const std::string& line)
{
    if (m_socket < 0) return false;
    const std::string data = line + "\n";
    std::size_t sent = 0;
    while (sent < data.size()) {
        // No SIGPIPE for a helper that has died, and no waiting on one that
        // has stopped reading: either way the failed send tells us.
        const ssize_t n = ::send(m_socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool WebPanel::Open(const std::string& address, gfx::Rect panel)
{
    if (!FitsOneLine(address)) return false;
    const std::string move = "move " + std::to_string(panel.left) + " " + std::to_string(panel.top) + " " +
                             std::to_string(panel.right) + " " + std::to_string(panel.bottom);
    // A helper that died since the last page is started again once.
    for (int attempt = 0; attempt < 2 && !m_helper.empty() && !m_helperBroken; ++attempt) {
        if (!Running()) {
            Stop();
            if (!Start()) {
                m_helperBroken = true;
                break;
            }
        }
        if (Send(move) && Send("show") && Send("navigate " + address)) {
            m_visible = true;
            return true;
        }
        Stop();
    }
    m_visible = false;
    return m_fallback && m_fallback(address);
}

void WebPanel::Hide()
{
    if (Running()) Send("hide");
    m_visible = false;
}

bool WebPanel::Visible() const
{
    return m_visible && Running();
}

} // namespace web
