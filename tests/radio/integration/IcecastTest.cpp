// The radio playing a real internet-radio stream: Debian's Icecast server on
// loopback, fed a generated tone by ffmpeg, reached through a ".rd"
// catalogue answer, in the whole program on a headless screen.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/Heartbeat.h"
#include "app/StackBench.h"
#include "radio/RadioFiles.h"
#include "radio/Station.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

// Declared here so posix_spawn can hand each child the test's own environment, including the
// variable set at the start of the test.
extern char** environ;

using namespace apptest;
using namespace std::chrono_literals;

namespace {

constexpr const char* kIcecast = "/usr/bin/icecast2";
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
// One password serves as the source, relay and admin password in the server's config and as the
// source login in ffmpeg's target address, so the two must match.
constexpr const char* kPassword = "vantoro-source";
constexpr const char* kMount = "/radio.mp3";

bool Executable(const char* path) { return ::access(path, X_OK) == 0; }

// Binds port 0 on loopback so the kernel picks an unused port, reads the choice back with
// getsockname and closes the socket; the port is only free at that moment, not reserved for the
// server.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(fd);
        // 0 is never a usable port, so callers treat it as failure.
        return 0;
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

// The first bytes a GET of `path` on the port answers, or nothing.
std::string Ask(int port, const std::string& path)
{
    // The 2-second receive timeout keeps a server that accepts but never answers from hanging the
    // polls in WaitFor.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        // HTTP/1.0 makes the server close after its answer, and only the first recv of up to 256
        // bytes is kept, which is enough to see the status line.
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE and killing the test.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) answer.assign(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

// A child process started with an argument vector, ended and reaped with the test.
class Child {
public:
    // args points into this argv copy, which lives until posix_spawn returns; posix_spawn takes no
    // PATH search, so argv[0] must be a full path, as kIcecast and kFfmpeg are.
    explicit Child(std::vector<std::string> argv)
    {
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        // A failed spawn leaves m_pid at 0, which Started, Running and the destructor all read as
        // no child.
        if (::posix_spawn(&m_pid, args[0], nullptr, nullptr, args.data(), environ) != 0) m_pid = 0;
    }
    ~Child()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        // SIGTERM first, then up to 50 polls 100 ms apart (about 5 s) for a clean exit, and only
        // then SIGKILL with a blocking wait.
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
            std::this_thread::sleep_for(100ms);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // Copying is deleted so no two objects signal and reap the same pid.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Started() const { return m_pid > 0; }
    // waitpid with WNOHANG returns 0 only while the child has not exited.
    bool Running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = 0;
};

// Icecast on its own port, with its own log and pid folder in a temporary folder.
std::string WriteIcecastConfig(const support::TempFolder& folder, int port)
{
    const std::string dir = folder.Path();
    ::mkdir((dir + "/log").c_str(), 0755);
    std::string owner;
    // Started as root it drops to its own user, who must be able to write the logs.
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("icecast2");
        const group* grp = ::getgrnam("icecast");
        if (user && grp) {
            owner = "<changeowner><user>icecast2</user><group>icecast</group></changeowner>";
            for (const std::string& path : {dir, dir + "/log"}) {
                // An empty path tells the caller the folders could not be handed over; it then
                // fails with its own message.
                if (::chown(path.c_str(), user->pw_uid, grp->gr_gid) != 0) return {};
            }
        }
    }
    // @PW@, @PORT@, @DIR@ and @OWNER@ are placeholders filled below; @OWNER@ stays empty unless
    // the test runs as root with both the icecast2 user and the icecast group present.
    std::string config = R"(<icecast>
<limits><clients>20</clients><sources>2</sources><queue-size>524288</queue-size><client-timeout>30</client-timeout>
<header-timeout>15</header-timeout><source-timeout>10</source-timeout><burst-size>65535</burst-size></limits>
<authentication><source-password>@PW@</source-password><relay-password>@PW@</relay-password>
<admin-user>admin</admin-user><admin-password>@PW@</admin-password></authentication>
<hostname>127.0.0.1</hostname>
<listen-socket><port>@PORT@</port><bind-address>127.0.0.1</bind-address></listen-socket>
<fileserve>0</fileserve>
<paths><basedir>@DIR@</basedir><logdir>@DIR@/log</logdir><pidfile>@DIR@/icecast.pid</pidfile>
<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
<security><chroot>0</chroot>@OWNER@</security>
</icecast>
)";
    const std::pair<std::string, std::string> values[] = {
        {"@PW@", kPassword}, {"@PORT@", std::to_string(port)}, {"@DIR@", dir}, {"@OWNER@", owner}};
    // Each search resumes past the inserted value, so all three @DIR@ uses are replaced and a
    // value holding its own key could not loop.
    for (const auto& [key, value] : values)
        for (std::size_t at = config.find(key); at != std::string::npos; at = config.find(key, at + value.size()))
            config.replace(at, key.size(), value);
    const std::string path = dir + "/icecast.xml";
    std::ofstream(path) << config;
    return path;
}

// Polls every 100 ms until the limit, then checks once more so a condition met right at the
// deadline still counts.
template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

} // namespace

TEST(Icecast, TheStatusStripMovesWhileAStationPlaysAndStopsAfterCtrlS)
{
    // Both programs are needed, so the test is skipped, not failed, when either is absent.
    if (!Executable(kIcecast) || !Executable(kFfmpeg)) GTEST_SKIP() << "icecast2 or ffmpeg is not installed";
    ::setenv("VANTORO_MPV_AO", "null", 1);

    support::TempFolder serverFolder{"vantoro-icecast"};
    const int port = FreePort();
    ASSERT_GT(port, 0);
    const std::string config = WriteIcecastConfig(serverFolder, port);
    ASSERT_FALSE(config.empty()) << "the server's folder could not be handed to its user";
    Child icecast({kIcecast, "-c", config});
    ASSERT_TRUE(icecast.Started());
    // Any bytes at all on "/" mean the server is listening.
    ASSERT_TRUE(WaitFor([&] { return !Ask(port, "/").empty(); }, 10s)) << "icecast2 did not answer on " << port;

    const std::string target =
        "icecast://source:" + std::string(kPassword) + "@127.0.0.1:" + std::to_string(port) + kMount;
    // -re feeds the lavfi sine generator at real-time speed, so the mount carries a steady 64k MP3
    // stream like a live station.
    Child source({kFfmpeg, "-nostdin", "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=44100", "-c:a", "libmp3lame", "-b:a", "64k", "-content_type",
                  "audio/mpeg", "-f", "mp3", target});
    ASSERT_TRUE(source.Started());
    // rfind with position 0 is a prefix test; the mount answers 200 only once the ffmpeg source is
    // connected.
    ASSERT_TRUE(WaitFor([&] { return Ask(port, kMount).rfind("HTTP/1.0 200", 0) == 0; }, 15s))
        << "the mount never came up";

    support::LoopbackHttpServer catalogue;
    // The catalogue's answer for station 1 is the mount's address, ended by CR LF as the radio
    // reads it.
    catalogue.Add("/kwb5/package0/1.rd", support::LoopbackHttpServer::Answer(
                                             200, "http://127.0.0.1:" + std::to_string(port) + kMount + "\r\n"));

    StackBench b({1280, 1024}, Players::Engine);
    std::vector<skin::PackFile> files = StackPack();
    // One station in the pack's list form: count line, then country, description, attribute and
    // name.
    const std::string stations = "1\r\nTest\r\nA tone from the loopback\r\n0\r\nTone FM\r\n";
    files.push_back({"channels.rd", std::vector<std::uint8_t>(stations.begin(), stations.end())});
    for (const resources::ControlLayout& row : resources::radio::kLayout.controls)
        if (row.kind == resources::ControlKind::SkinButton && !row.picture.empty())
            files.push_back(Picture(row.picture, {row.rect.Width(), row.rect.Height()}, kButtonColour));
    std::string error;
    ASSERT_TRUE(skin::WritePack(b.folder.Path() + "/kwb.int", files, &error)) << error;
    std::ofstream(b.folder.Path() + "/vantoro.conf") << "site_base = " << catalogue.BaseUrl() << "\n";
    std::ofstream(b.folder.Path() + "/" + radio::kPresetsFile) << "1\n";
    b.Start();
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_TRUE(b.Reg().audioSide);
    // The station is taken from the canvas only after the audio side is confirmed, so the
    // reference is to the radio the keys reach.
    radio::CStation& station = *b.program.Canvas()->Station();

    // Real time between the beats, so the stream has time to arrive.
    auto beat = [&] {
        // Sleeping in real time between ticks gives the stream and the player time to deliver
        // data, which the simulated ticks alone would not.
        std::this_thread::sleep_for(150ms);
        b.Tick(app::Heartbeat::kPeriodMs);
        b.program.Desktop().Pump();
    };
    b.Key(ui::Key::Digit1, true);
    ASSERT_TRUE(station.Playing());
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end && (station.Playing() || station.PacketCount() == 0)) beat();
    ASSERT_GT(station.PacketCount(), 0) << "no stream data arrived";
    EXPECT_FALSE(station.Playing()) << "data arriving settles the start";

    // Settled, the strip moves with the stream's data alone.
    const int from = station.StatusStep();
    int moved = 0;
    for (int i = 0; i < 10; ++i) {
        const int before = station.StatusStep();
        beat();
        if (station.StatusStep() != before) ++moved;
    }
    // At least 5 of the 10 beats must advance the step, allowing a few beats with no new data.
    EXPECT_GE(moved, 5) << "the strip stood at " << from;

    b.Key(ui::Key::S, true);
    // What was on its way when the stream closed may still arrive for a beat.
    beat();
    beat();
    const int stopped = station.StatusStep();
    for (int i = 0; i < 8; ++i) beat();
    EXPECT_EQ(station.StatusStep(), stopped) << "the strip stops with the stream";
    EXPECT_FALSE(station.Playing());
    // The server still running shows the stop came from the radio, not from the stream dying.
    EXPECT_TRUE(icecast.Running());
}
