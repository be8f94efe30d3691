#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

#include "platform/gfx/Geometry.h"

namespace web {

// The browser panel: a web view in a window of its own, drawn by our helper
// program (vantoro-webpanel, on WebKitGTK) and driven over a socket joined to
// its standard input and output, one command a line. The helper is started
// on first use with an argument vector, never through a shell, and is started
// again when it has died. Where there is no helper (not built, not installed,
// no display) the page goes to the fallback, the desktop's browser.
//
// Only the addresses given to Open are loaded.
class WebPanel {
public:
    // Takes an address the panel could not show; false when that failed too.
    using Fallback = std::function<bool(const std::string& address)>;

    // How long a starting helper may take to say that its window exists;
    // the program waits for it once, when the first page is opened.
    static constexpr std::chrono::milliseconds kStartTimeout{10000};

    // `helper` is the helper program's path; empty means there is none.
    explicit WebPanel(std::string helper = FindHelper(), Fallback fallback = DesktopBrowser(std::string()),
                      std::chrono::milliseconds startTimeout = kStartTimeout);
    ~WebPanel();
    WebPanel(const WebPanel&) = delete;
    WebPanel& operator=(const WebPanel&) = delete;

    // Shows the panel at `panel` (screen coordinates) and loads `address`,
    // or hands the address to the fallback when the panel cannot be shown.
    // False when the page could not be shown at all, and for an address
    // with a line end or other control character in it.
    [[nodiscard]] bool Open(const std::string& address, gfx::Rect panel);
    void Hide();
    // True while the helper shows the panel.
    bool Visible() const;

    // The helper beside the running program, else the installed one; empty
    // when neither is there.
    static std::string FindHelper();
    // Opens pages in `browser` (the configuration's choice; empty: the
    // desktop's own).
    static Fallback DesktopBrowser(std::string browser = {});

private:
    bool Start();
    // Asks the helper to leave and waits a little, or (not gently) kills it.
    void Stop(bool gently = true);
    bool Running() const;
    bool Send(const std::string& line);

    std::string m_helper;
    Fallback m_fallback;
    std::chrono::milliseconds m_startTimeout;
    // Reaped by whichever call first sees that the helper has ended.
    mutable pid_t m_pid = -1;
    int m_socket = -1;
    // A helper that failed to start once is not tried again: the same would
    // happen every time the user opens a page.
    bool m_helperBroken = false;
    bool m_visible = false;
};

} // namespace web
