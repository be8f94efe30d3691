#pragma once
#include <csignal>
#include <functional>
#include <thread>

namespace shell {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, `kill`) ask
// the program to end, the way the user would, instead of killing it where it
// stands. The handler does the one thing a handler may: it writes the
// signal's number into a pipe. A thread of ours reads the pipe and calls
// `onSignal`, which must be safe from any thread (it posts to the UI thread).
//
//     app::CMediaCentreApp program(screen, clock);
//     shell::ExitSignals signals([&program](int) { program.RequestExit(); });
//     return program.Run();
//
// One at a time in a process: a second one, while the first lives, catches
// nothing (Active() is false).
class ExitSignals {
public:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    using Handler = std::function<void(int signal)>;
    explicit ExitSignals(Handler onSignal);
    // The handlers found before come back, and the thread ends.
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    bool Active() const { return m_active; }

private:
    Handler m_onSignal;
    bool m_active = false;
    struct sigaction m_previous[std::size(kSignals)] = {};
    std::thread m_watcher;
};

} // namespace shell
