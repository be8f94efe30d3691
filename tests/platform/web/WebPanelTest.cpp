// The browser panel's client against stand-in helpers: shell scripts written
// here that log every command line they get, so the test sees exactly what
// the real helper would be told.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/web/WebPanel.h"
#include "radio/WebBrowserHost.h"
#include "support/TempFolder.h"

namespace {

// Logs "start PID ARGC", then each line as it came, then "eof" when its
// input ends. It answers "ready" only after the start line is down.
constexpr std::string_view kLoggingHelper = R"(#!/bin/sh
log="$(dirname "$0")/commands.log"
printf 'start %s %s\n' "$$" "$#" >> "$log"
echo ready
while IFS= read -r line; do
  printf '%s\n' "$line" >> "$log"
  [ "$line" = quit ] && exit 0
done
printf 'eof\n' >> "$log"
)";

// A helper that cannot open its window: it logs its start and leaves.
constexpr std::string_view kFailingHelper = R"(#!/bin/sh
printf 'start %s %s\n' "$$" "$#" >> "$(dirname "$0")/commands.log"
echo "cannot open the display" >&2
exit 1
)";

// A folder whose name a shell would take apart or run.
class HelperFolder {
public:
    // Every helper sits in a folder whose name has spaces, quotes and a command substitution, so a
    // panel that passed the path through a shell would split it or run the embedded touch.
    // m_folder is declared before m_helper, so it exists when Write is called here. chmod makes
    // the script executable, and a test that needs otherwise changes the mode afterwards.
    explicit HelperFolder(std::string_view script, std::string_view name = "vantoro-webpanel")
        : m_folder("vantoro web $(touch gotcha); 'x'"), m_helper(m_folder.Write(name, script))
    {
        ::chmod(m_helper.c_str(), 0755);
    }

    const std::string& Helper() const { return m_helper; }
    std::string Path(std::string_view name) const { return m_folder.Path(name); }

    // Reads commands.log fresh on each call. A missing file gives an empty vector, which is how
    // the tests tell that no helper was started.
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_folder.Path("commands.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The log once it holds `count` lines (or what it holds after ten seconds).
    std::vector<std::string> AwaitLog(std::size_t count) const
    {
        // Polls up to 1000 times at 10 ms and stops as soon as at least count lines are there. It
        // can return more than count, which is why callers assert the exact size.
        std::vector<std::string> lines = Log();
        for (int i = 0; i < 1000 && lines.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lines = Log();
        }
        return lines;
    }

private:
    support::TempFolder m_folder;
    std::string m_helper;
};

// Parses a helper's "start PID ARGC" line, so "start 4242 0" gives 4242. Any line not starting
// with the word start gives -1.
pid_t StartedPid(const std::string& startLine)
{
    std::istringstream in(startLine);
    std::string word;
    pid_t pid = -1;
    in >> word >> pid;
    return word == "start" ? pid : -1;
}

bool ProcessGone(pid_t pid)
{
    // Signal 0 only checks that the process exists, and only ESRCH counts as gone, so a process
    // that exists but cannot be signalled still counts as present. A child that exited but was not
    // yet reaped still answers kill, so true also shows the panel waited for it.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Records each address handed to the fallback and replies with answer. The callback captures this,
// so every test declares the log before the panel that holds the callback.
struct FallbackLog {
    std::vector<std::string> addresses;
    bool answer = true;
    web::WebPanel::Fallback Fallback()
    {
        return [this](const std::string& address) {
            addresses.push_back(address);
            return answer;
        };
    }
};

// The move command carries these four numbers in this same order, as the expected logs show.
constexpr gfx::Rect kPanel{112, 264, 900, 736};

} // namespace

TEST(WebPanel, StartsTheHelperOnceAndSendsItsCommandsLineByLine)
{
    const HelperFolder folder(kLoggingHelper);
    FallbackLog fallback;
    pid_t pid = -1;
    {
        web::WebPanel panel(folder.Helper(), fallback.Fallback());
        EXPECT_TRUE(folder.Log().empty()) << "the helper starts on first use, not before";
        EXPECT_FALSE(panel.Visible());

        ASSERT_TRUE(panel.Open("http://127.0.0.1:8080/index.php", kPanel));
        EXPECT_TRUE(panel.Visible());
        panel.Hide();
        EXPECT_FALSE(panel.Visible());
        ASSERT_TRUE(panel.Open("http://127.0.0.1:8080/store.php", {0, 0, 640, 480}));
        EXPECT_TRUE(panel.Visible());

        // Each Open sends move, show and navigate in that order, and Hide sends hide. The second
        // Open reuses the running helper, since only one start line is expected.
        const std::vector<std::string> expected = {
            "move 112 264 900 736", "show", "navigate http://127.0.0.1:8080/index.php",
            "hide",
            "move 0 0 640 480",     "show", "navigate http://127.0.0.1:8080/store.php",
        };
        const auto log = folder.AwaitLog(1 + expected.size());
        ASSERT_EQ(log.size(), 1 + expected.size());
        pid = StartedPid(log[0]);
        EXPECT_GT(pid, 0);
        // The trailing 0 is the script's $#, its argument count.
        EXPECT_EQ(log[0], "start " + std::to_string(pid) + " 0") << "the helper gets no arguments";
        EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()), expected);
    }
    // Gone with the panel, told to go first.
    EXPECT_EQ(folder.Log().back(), "quit");
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(fallback.addresses.empty());
}

TEST(WebPanel, AnAddressArrivesAsItIsAndNoShellEverSeesIt)
{
    const HelperFolder folder(kLoggingHelper);
    // The address holds spaces, ampersands, quotes, a literal backslash-n, semicolons, $() and
    // backticks. Any of them would change the command if a shell parsed it.
    const std::string hostile = "http://127.0.0.1:1/search?hl=en&q=rock & roll \"a\" 'b' \\n;touch " +
                                folder.Path("pwned") + ";$(touch " + folder.Path("pwned2") + ")`touch " +
                                folder.Path("pwned3") + "`&btnG=Google+Search";
    {
        FallbackLog fallback;
        web::WebPanel panel(folder.Helper(), fallback.Fallback());
        ASSERT_TRUE(panel.Open(hostile, kPanel));
        const auto log = folder.AwaitLog(4);
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[3], "navigate " + hostile);
    }
    {
        // And the same address on its way to the desktop's browser.
        FallbackLog fallback;
        // The helper path does not exist, so this Open goes to the fallback, and the fallback must
        // get the same unaltered string.
        web::WebPanel panel(folder.Path("no such helper"), fallback.Fallback());
        ASSERT_TRUE(panel.Open(hostile, kPanel));
        EXPECT_EQ(fallback.addresses, std::vector<std::string>{hostile});
    }
    // gotcha is included because the folder's own name tries to run touch gotcha.
    for (const char* file : {"pwned", "pwned2", "pwned3", "gotcha"}) {
        EXPECT_FALSE(std::ifstream(folder.Path(file)).good()) << file;
    }
}

TEST(WebPanel, RefusesAnAddressThatWouldNotStayOneCommand)
{
    const HelperFolder folder(kLoggingHelper);
    FallbackLog fallback;
    web::WebPanel panel(folder.Helper(), fallback.Fallback());
    // A newline, carriage return, tab, NUL or DEL could split or alter a line-based command, and
    // the empty address is refused too. The NUL survives because it is appended as a char, not
    // read from a C string.
    for (const std::string& address : {std::string("http://127.0.0.1/\nquit"), std::string("http://127.0.0.1/\rhide"),
                                      std::string("http://127.0.0.1/\tx"), std::string("http://a/") + '\0' + "b",
                                      std::string("http://a/\x7f"), std::string()}) {
        EXPECT_FALSE(panel.Open(address, kPanel)) << address;
        EXPECT_FALSE(panel.Visible());
    }
    EXPECT_TRUE(fallback.addresses.empty());
    // A refused address goes neither to the helper nor to the fallback, and nothing is started for
    // it.
    EXPECT_TRUE(folder.Log().empty()) << "nothing started for a refused address";
}

TEST(WebPanel, WithoutAWorkingHelperPagesGoToTheFallback)
{
    const HelperFolder logging(kLoggingHelper);
    const HelperFolder failing(kFailingHelper);
    const HelperFolder notExecutable(kLoggingHelper);
    ::chmod(notExecutable.Helper().c_str(), 0644);
    const struct {
        const char* what;
        std::string helper;
        bool fallbackAnswer;
        bool opened;
    } cases[] = {
        {"no helper", "", true, true},
        {"a helper that is not there", logging.Path("missing"), true, true},
        {"a helper that is not executable", notExecutable.Helper(), true, true},
        {"a helper that cannot open its window", failing.Helper(), true, true},
        {"no helper and no browser either", "", false, false},
    };
    for (const auto& c : cases) {
        FallbackLog fallback;
        fallback.answer = c.fallbackAnswer;
        web::WebPanel panel(c.helper, fallback.Fallback());
        EXPECT_EQ(panel.Open("http://127.0.0.1/a", kPanel), c.opened) << c.what;
        EXPECT_EQ(panel.Open("http://127.0.0.1/b", kPanel), c.opened) << c.what;
        EXPECT_FALSE(panel.Visible()) << c.what;
        panel.Hide();
        EXPECT_EQ(fallback.addresses, (std::vector<std::string>{"http://127.0.0.1/a", "http://127.0.0.1/b"})) << c.what;
    }
    // A helper that failed once is not started for every page again.
    EXPECT_EQ(failing.Log().size(), 1u);
    // The logging folder only lent its path to the missing case, so nothing may have started
    // there.
    EXPECT_TRUE(logging.Log().empty());

    // With no helper and a null fallback, Open fails and nothing is called.
    web::WebPanel none("", nullptr);
    EXPECT_FALSE(none.Open("http://127.0.0.1/", kPanel));
}

TEST(WebPanel, AHelperThatHangsOrBabblesAtStartIsLetGo)
{
    const struct {
        const char* what;
        std::string_view script;
    } cases[] = {
        {"says nothing", "#!/bin/sh\nprintf 'start %s 0\\n' \"$$\" >> \"$(dirname \"$0\")/commands.log\"\nexec sleep 60\n"},
        {"says something else",
         "#!/bin/sh\nprintf 'start %s 0\\n' \"$$\" >> \"$(dirname \"$0\")/commands.log\"\necho steady\nexec sleep 60\n"},
    };
    for (const auto& c : cases) {
        const HelperFolder folder(c.script);
        FallbackLog fallback;
        pid_t pid = -1;
        {
            // The third argument is how long the panel waits for ready: silence and any other
            // first line both fail the start.
            web::WebPanel panel(folder.Helper(), fallback.Fallback(), std::chrono::milliseconds(300));
            // Open still succeeds, because the page goes to the fallback.
            EXPECT_TRUE(panel.Open("http://127.0.0.1/page", kPanel)) << c.what;
            EXPECT_FALSE(panel.Visible()) << c.what;
            const auto log = folder.AwaitLog(1);
            ASSERT_EQ(log.size(), 1u) << c.what;
            pid = StartedPid(log[0]);
            // Not left behind while the panel lives on.
            EXPECT_TRUE(ProcessGone(pid)) << c.what;
        }
        EXPECT_EQ(fallback.addresses, std::vector<std::string>{"http://127.0.0.1/page"}) << c.what;
    }
}

TEST(WebPanel, AHelperThatDiedIsStartedAgainWithThePage)
{
    const HelperFolder folder(kLoggingHelper);
    FallbackLog fallback;
    web::WebPanel panel(folder.Helper(), fallback.Fallback());
    ASSERT_TRUE(panel.Open("http://127.0.0.1/one", kPanel));
    auto log = folder.AwaitLog(4);
    ASSERT_EQ(log.size(), 4u);
    const pid_t first = StartedPid(log[0]);
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    // Waits up to ten seconds for the panel to notice the death by itself; nothing here tells it.
    for (int i = 0; i < 1000 && panel.Visible(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(panel.Visible()) << "a dead helper shows nothing";
    panel.Hide();

    ASSERT_TRUE(panel.Open("http://127.0.0.1/two", kPanel));
    EXPECT_TRUE(panel.Visible());
    log = folder.AwaitLog(8);
    ASSERT_EQ(log.size(), 8u);
    const pid_t second = StartedPid(log[4]);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.end()),
              (std::vector<std::string>{"move 112 264 900 736", "show", "navigate http://127.0.0.1/two"}));
    EXPECT_TRUE(fallback.addresses.empty());
}

// The panel's destructor sends quit and then closes the helper's input. A helper that ignores quit
// still reads end of input, logs eof and exits.
TEST(WebPanel, TheHelperLeavesWhenItsSocketCloses)
{
    // A helper that ignores "quit" still sees its input end.
    constexpr std::string_view deaf = R"(#!/bin/sh
log="$(dirname "$0")/commands.log"
printf 'start %s %s\n' "$$" "$#" >> "$log"
echo ready
while IFS= read -r line; do printf '%s\n' "$line" >> "$log"; done
printf 'eof\n' >> "$log"
)";
    const HelperFolder folder(deaf);
    pid_t pid = -1;
    {
        web::WebPanel panel(folder.Helper(), nullptr);
        ASSERT_TRUE(panel.Open("http://127.0.0.1/", kPanel));
        const auto log = folder.AwaitLog(4);
        ASSERT_FALSE(log.empty());
        pid = StartedPid(log[0]);
    }
    EXPECT_TRUE(ProcessGone(pid));
    const auto log = folder.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "eof");
}

TEST(WebPanel, TheRadioWindowReachesThePanelThroughItsHost)
{
    const HelperFolder folder(kLoggingHelper);
    FallbackLog fallback;
    radio::WebBrowserHost host(folder.Helper(), fallback.Fallback());
    radio::BrowserHost& browser = host;
    EXPECT_FALSE(browser.Visible());
    ASSERT_TRUE(browser.Open("http://127.0.0.1/index.php", kPanel));
    EXPECT_TRUE(browser.Visible());
    browser.Hide();
    EXPECT_FALSE(browser.Visible());
    // Five lines: start, move, show, navigate and hide.
    EXPECT_EQ(folder.AwaitLog(5).back(), "hide");

    // With no helper, the host hands the page to the fallback, which answers true. Open succeeds,
    // but nothing becomes visible.
    radio::WebBrowserHost without("", fallback.Fallback());
    EXPECT_TRUE(static_cast<radio::BrowserHost&>(without).Open("http://127.0.0.1/support.php", kPanel));
    EXPECT_FALSE(without.Visible());
    EXPECT_EQ(fallback.addresses, std::vector<std::string>{"http://127.0.0.1/support.php"});
}
