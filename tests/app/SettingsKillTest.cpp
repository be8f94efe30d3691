// Settings survive kill -9: a process writes every settings file round after
// round through the program's own writers and is killed at random moments, a
// thousand times. After each kill every file holds the value of a
// whole write, the one before the interrupted write or a later one, and what
// start-up clears away leaves nothing but the settings themselves.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/SettingsFiles.h"
#include "app/writer/SettingsRounds.h"
#include "platform/shell/Files.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

using killtest::Round;

constexpr int kKills = 1000;
// The longest wait between a writing process starting and its kill. A round
// of six saves takes some hundred microseconds in memory, so the kills land
// anywhere in the first rounds.
constexpr int kMaxDelayMicros = 2000;

// A fresh folder of the test's own. A kill loses nothing the kernel already has,
// on any file system: what can break a setting is the order of the writer's
// own steps. On a disk nearly all of a save's time goes to fsync, so random
// kills would nearly all land there; on the memory file system they land on
// every step alike.
class KillFolder {
public:
    KillFolder()
    {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/vantoro-kill-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                m_path = pattern;
                break;
            }
        }
        if (m_path.empty()) std::abort();
        m_settings = shell::SettingsFolder(m_path);
    }
    ~KillFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    KillFolder(const KillFolder&) = delete;
    KillFolder& operator=(const KillFolder&) = delete;
    const std::string& Path() const { return m_path; }
    const shell::SettingsFolder& Settings() const { return m_settings; }

private:
    std::string m_path;
    shell::SettingsFolder m_settings;
};

std::string Le32(int value)
{
    const auto u = static_cast<std::uint32_t>(value);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>((u >> 24) & 0xFF)};
}

// Each file's bytes after a whole write of a round, as the file formats give them.
const std::map<std::string, std::function<std::string(const Round&)>>& Formats()
{
    static const std::map<std::string, std::function<std::string(const Round&)>> formats{
        {app::kVolumeFile, [](const Round& r) { return std::to_string(r.volume) + "\n"; }},
        {app::kHueFile, [](const Round& r) { return std::to_string(r.hue) + "\n"; }},
        {app::kTvPresetsFile,
         [](const Round& r) {
             return std::to_string(r.presets[0]) + "\n" + std::to_string(r.presets[1]) + "\n" +
                    std::to_string(r.presets[2]) + "\n";
         }},
        {app::kSmallTvRectFile,
         [](const Round& r) {
             const gfx::Rect& t = r.titleBar;
             return Le32(t.left) + Le32(t.top) + Le32(t.left + 320) + Le32(t.top + 200);
         }},
        {tv::kLastChannelFile, [](const Round& r) { return r.channel; }},
        {audio::kEqualizerFile, [](const Round& r) { return std::to_string(r.scheme) + "\n"; }},
    };
    return formats;
}

std::string Expected(const std::string& file, int round) { return Formats().at(file)(killtest::RoundValues(round)); }

std::optional<std::string> ReadWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

std::string Printable(const std::optional<std::string>& bytes)
{
    if (!bytes) return "(missing)";
    std::ostringstream out;
    out << '"';
    for (unsigned char c : *bytes) {
        if (c == '\n')
            out << "\\n";
        else if (c >= 0x20 && c < 0x7F)
            out << c;
        else
            out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c) << std::dec;
    }
    out << "\" (" << bytes->size() << " bytes)";
    return out.str();
}

// The round "tv.dat" names, if it names one.
std::optional<int> ChannelRound(const std::optional<std::string>& bytes)
{
    if (!bytes) return std::nullopt;
    for (const std::string prefix : {"Channel ", "The channel of round "}) {
        if (bytes->rfind(prefix, 0) != 0) continue;
        const std::string digits = bytes->substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(digits);
    }
    return std::nullopt;
}

// The writer program (see writer/SettingsWriter.cpp), started once, with a
// pipe each way.
class Writer {
public:
    explicit Writer(const std::string& folder)
    {
        int toWriter[2];
        int fromWriter[2];
        if (::pipe2(toWriter, O_CLOEXEC) != 0) return;
        if (::pipe2(fromWriter, O_CLOEXEC) != 0) {
            ::close(toWriter[0]);
            ::close(toWriter[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toWriter[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromWriter[1], 1);
        char* const argv[] = {const_cast<char*>(VANTORO_SETTINGS_WRITER), const_cast<char*>(folder.c_str()),
                              nullptr};
        if (::posix_spawn(&m_pid, VANTORO_SETTINGS_WRITER, &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toWriter[0]);
        ::close(fromWriter[1]);
        m_in = toWriter[1];
        m_out = fromWriter[0];
    }
    ~Writer()
    {
        if (m_in >= 0) ::close(m_in); // the writer ends at the end of its input
        if (m_out >= 0) ::close(m_out);
        if (m_pid > 0) {
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return m_pid > 0; }

    // A child of the writer starts writing from round `first`; its process
    // number, or nothing.
    std::optional<pid_t> StartRounds(int first)
    {
        const std::string line = std::to_string(first) + "\n";
        if (::write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return std::nullopt;
        const auto pid = ReadNumber();
        if (!pid || *pid <= 0) return std::nullopt;
        return static_cast<pid_t>(*pid);
    }
    // The ended child's wait status, or nothing.
    std::optional<int> WaitStatus()
    {
        const auto status = ReadNumber();
        if (!status) return std::nullopt;
        return static_cast<int>(*status);
    }

private:
    std::optional<long> ReadNumber()
    {
        std::string text;
        for (;;) {
            pollfd p{m_out, POLLIN, 0};
            char c = 0;
            if (::poll(&p, 1, 20'000) != 1 || ::read(m_out, &c, 1) != 1) return std::nullopt;
            if (c == '\n') break;
            text.push_back(c);
        }
        if (text.empty() || text.size() > 12) return std::nullopt;
        return std::stol(text);
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

} // namespace

TEST(SettingsKill, EveryFileHoldsAWholeValueAfterEachOfAThousandKills)
{
    KillFolder folder;
    const std::vector<std::string>& files = killtest::RoundFiles();
    ASSERT_EQ(files.size(), Formats().size());
    for (const std::string& f : files) ASSERT_TRUE(Formats().count(f)) << f;

    // Round 1 written whole, by this process, is where the settings start.
    {
        tv::Catalogue catalogue;
        catalogue.SetSettingsFolder(folder.Settings());
        killtest::WriteRound(1, folder.Settings(), catalogue);
    }
    std::vector<int> held(files.size(), 1); // the round each file holds
    for (std::size_t i = 0; i < files.size(); ++i)
        ASSERT_EQ(ReadWhole(folder.Settings().FilePath(files[i])), Expected(files[i], 1)) << files[i];
    const std::set<std::string> settingsOnly(files.begin(), files.end());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);

    Writer writer(folder.Path());
    ASSERT_TRUE(writer.Started()) << "cannot start " << VANTORO_SETTINGS_WRITER;
    int newest = 1;
    int killsInsideASave = 0; // a temporary file was left
    int killsBetweenFiles = 0; // some files had the new round, others not yet
    int killsBeforeAnyWrite = 0;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const int first = newest + 1;
        const std::optional<pid_t> child = writer.StartRounds(first);
        ASSERT_TRUE(child) << "the writer did not start its child";
        const pid_t pid = *child;
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        const std::optional<int> status = writer.WaitStatus();
        ASSERT_TRUE(status) << "the writer did not see its child end";
        ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL)
            << "the child ended by itself, status " << *status;

        std::vector<std::optional<std::string>> now;
        for (const std::string& f : files) now.push_back(ReadWhole(folder.Settings().FilePath(f)));

        // The writer replaces the files in order, round after round: file i
        // holds round n when the kill came after its write of round n, else
        // n - 1, or what it held before this writer when n is the first.
        std::optional<std::vector<int>> match;
        std::set<int> candidates{first};
        if (const auto m = ChannelRound(now[4]); m && *m >= first) candidates.insert({*m, *m + 1});
        for (int n : candidates) {
            for (std::size_t j = 0; j <= files.size() && !match; ++j) {
                std::vector<int> rounds(files.size());
                bool same = true;
                for (std::size_t i = 0; i < files.size() && same; ++i) {
                    rounds[i] = i < j ? n : (n - 1 >= first ? n - 1 : held[i]);
                    same = now[i] == Expected(files[i], rounds[i]);
                }
                if (same) match = rounds;
            }
        }
        if (!match) {
            std::string seen;
            for (std::size_t i = 0; i < files.size(); ++i)
                seen += "\n  " + files[i] + ": " + Printable(now[i]) + ", held round " + std::to_string(held[i]);
            FAIL() << "a file holds neither its previous value nor a new one:" << seen;
        }
        if (*match == held) ++killsBeforeAnyWrite;
        if (std::set<int>(match->begin(), match->end()).size() > 1) ++killsBetweenFiles;
        held = *match;
        for (int r : held) newest = std::max(newest, r);

        // What the killed save left: its own temporary file, at most one.
        std::set<std::string> extra;
        for (const std::string& e : support::FolderEntries(folder.Path()))
            if (!settingsOnly.count(e)) extra.insert(e);
        ASSERT_LE(extra.size(), 1u) << *extra.begin() << " and more";
        if (!extra.empty()) {
            const std::string& left = *extra.begin();
            bool ours = false;
            for (const std::string& f : files) ours = ours || left == shell::TemporaryFileName(f, pid);
            ASSERT_TRUE(ours) << "unexpected file " << left;
            ++killsInsideASave;
        }
        // The next start clears it away.
        EXPECT_EQ(app::RemoveSaveLeftovers(folder.Settings()), static_cast<int>(extra.size()));
        ASSERT_EQ(support::FolderEntries(folder.Path()), settingsOnly);
    }
    std::cout << "[ kills    ] " << kKills << " kills: " << killsInsideASave << " inside a save, " << killsBetweenFiles
              << " between the files of a round, " << killsBeforeAnyWrite << " before any write; up to round "
              << newest << "\n";
    // Otherwise the kills all fell where nothing could go wrong and proved nothing.
    EXPECT_GT(killsInsideASave, 0);
    EXPECT_GT(killsBetweenFiles, 0);
}
