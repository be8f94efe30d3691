#include "platform/shell/ExitSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace shell {

namespace {

// The pipe is made once and kept for the life of the process: a handler that
// runs on another thread while the handlers are put back may still write to
// it, and must never find its descriptor closed, or reused by another file.
int g_pipe[2] = {-1, -1};
std::once_flag g_pipeMade;
std::atomic<int> g_writeEnd{-1};
std::atomic<bool> g_taken{false};

// The byte that ends the watcher; no signal has the number 0.
constexpr unsigned char kStop = 0;

void MakePipe()
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_writeEnd = g_pipe[1];
}

extern "C" void OnExitSignal(int signal)
{
    const int savedErrno = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a request to end: losing this one is fine.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// Bytes left from an earlier ExitSignals of this process.
void Drain(int fd)
{
    unsigned char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

} // namespace

ExitSignals::ExitSignals(Handler onSignal) : m_onSignal(std::move(onSignal))
{
    if (!m_onSignal || g_taken.exchange(true)) return;
    std::call_once(g_pipeMade, MakePipe);
    if (g_pipe[0] < 0) {
        g_taken = false;
        return;
    }
    Drain(g_pipe[0]);

    struct sigaction action = {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &m_previous[i]);
    m_active = true;

    m_watcher = std::thread([this, readEnd = g_pipe[0]] {
        for (;;) {
            pollfd in{readEnd, POLLIN, 0};
            if (::poll(&in, 1, -1) < 0 && errno != EINTR) return;
            unsigned char bytes[64];
            const ssize_t got = ::read(readEnd, bytes, sizeof bytes);
            for (ssize_t i = 0; i < got; ++i) {
                if (bytes[i] == kStop) return;
                m_onSignal(bytes[i]);
            }
        }
    });
}

ExitSignals::~ExitSignals()
{
    if (!m_active) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
    // The watcher drains the pipe as it goes, so a full pipe has room soon.
    while (::write(g_pipe[1], &kStop, 1) != 1) std::this_thread::yield();
    m_watcher.join();
    g_taken = false;
}

} // namespace shell
