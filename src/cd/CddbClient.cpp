/*
 * A blocking CDDB client over HTTP/1.0. Each command (sites, query, read) becomes one GET request
 * on a fresh non-blocking IPv4 connection, to the site or to the proxy. The reply is read until
 * its end, and every wait is cut into polls of at most 250 ms so the cancel flag and the time-outs
 * are looked at often. Exchange drives the path RequestText → Connect → send loop → Receive.
 * GetSites, Query and Read then keep the reply in m_lastResponse and judge its status. Every
 * failure goes through Fail, which records the CddbError that LastError reports; Exchange resets
 * it to None at the start of each command.
 */
#include "cd/CddbClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/PercentEncode.h"
#include "platform/shell/Config.h"

namespace cd {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The line a multi-line CDDB reply ends with; Receive cuts the reply just before it, so callers
// never see it.
constexpr std::string_view kTerminator = "\r\n.\r\n";
// The blank line closing the HTTP headers; the CDDB status line comes right after it.
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
// The longest a wait lasts before the loop looks at the clock and the cancel flag again.
constexpr int kPollSliceMs = 250;
// Bytes read per recv call, into a buffer on Receive's stack.
constexpr std::size_t kReceiveChunk = 4096;

// Owns a descriptor and closes it when its scope ends, so every early return in Exchange after
// connecting also closes the connection; copying is deleted so the descriptor is closed only once.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Whole milliseconds passed since start on the steady clock, which changes to the wall clock
// cannot move.
long long MillisSince(SteadyClock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

// Bytes that would end or split a request line, or leave the host part of a URL.
bool FitsRequest(std::string_view text, bool isHost)
{
    // An empty host or path is refused, which also lets RequestText call path.front() safely.
    if (text.empty()) return false;
    for (unsigned char c : text) {
        // Space, control bytes and DEL would end or split the request line.
        if (c <= ' ' || c == 0x7F) return false;
        // In a host these would begin a path, query, fragment or user part of the URL.
        if (isHost && (c == '/' || c == '?' || c == '#' || c == '@')) return false;
    }
    return true;
}

// The user's login name from the password database, else $USER, else "user".
std::string LoginName()
{
    // getpwuid_r rather than getlogin: a program started from a desktop menu has no controlling terminal.
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "user";
}

std::string MachineName()
{
    char name[260] = {};
    // One byte is held back so the name stays NUL-terminated even if gethostname truncates it.
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    return name;
}

} // namespace

// Short names for logs and notes; a value outside the enum gives "?".
const char* CddbErrorName(CddbError error)
{
    switch (error) {
    case CddbError::None: return "none";
    case CddbError::NoMatch: return "no match";
    case CddbError::BadSite: return "bad site";
    case CddbError::NoHost: return "no such host";
    case CddbError::Connect: return "connect";
    case CddbError::Send: return "send";
    case CddbError::Receive: return "receive";
    case CddbError::TimedOut: return "timed out";
    case CddbError::TooLarge: return "reply too large";
    case CddbError::Protocol: return "protocol";
    case CddbError::Cancelled: return "cancelled";
    }
    return "?";
}

// Standard Base64 with '=' padding, used for the proxy's Basic credentials. Example: "ab" (0x61
// 0x62) gives v = 0x616200, indexes 24, 22, 8, so "YWI=". Empty input gives an empty string.
std::string Base64(std::string_view bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over: two characters and "==".
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Protocol level 6 replaces the struct's default of 4; the host name is always the machine's own.
CddbClientSettings CddbClientSettings::FromConfig(const shell::Config& config)
{
    CddbClientSettings settings;
    settings.user = config.Get("cddb_email");
    if (settings.user.empty()) settings.user = LoginName();
    settings.hostName = MachineName();
    settings.protocolLevel = 6;
    settings.proxyHost = config.Get("cddb_proxy_host");
    settings.proxyPort = config.GetInt("cddb_proxy_port", 80);
    settings.proxyUser = config.Get("cddb_proxy_user");
    settings.proxyPassword = config.Get("cddb_proxy_password");
    return settings;
}

CddbSite CddbServerFromConfig(const shell::Config& config)
{
    CddbSite site;
    site.host = config.Get("cddb_host", "gnudb.gnudb.org");
    site.port = config.GetInt("cddb_port", 80);
    site.path = config.Get("cddb_path", "/~cddb/cddb.cgi");
    return site;
}

// With a null cancel pointer Cancelled() is always false. The flag is kept by pointer, so it must
// live as long as the client.
CddbClient::CddbClient(CddbClientSettings settings, const std::atomic<bool>* cancel)
    : m_settings(std::move(settings)), m_cancel(cancel)
{
}

// Always false, so callers can write return Fail(...).
bool CddbClient::Fail(CddbError error)
{
    m_lastError = error;
    return false;
}

std::string CddbClient::Hello() const
{
    return "hello=" + base::PercentEncode(m_settings.user, "@") + "+" + base::PercentEncode(m_settings.hostName) + "+" +
           base::PercentEncode(m_settings.clientName) + "+" + base::PercentEncode(m_settings.clientVersion) +
           "&proto=" + std::to_string(m_settings.protocolLevel);
}

// Example with no proxy: path "/~cddb/cddb.cgi" and command "sites" give "GET
// /~cddb/cddb.cgi?cmd=sites&hello=... HTTP/1.0" and a blank line, with no Host line.
std::string CddbClient::RequestText(const CddbSite& site, std::string_view command) const
{
    // FitsRequest runs first, so front() is never called on an empty path.
    if (!FitsRequest(site.host, true) || !FitsRequest(site.path, false) || site.path.front() != '/') return {};
    const std::string query = "?cmd=" + std::string(command) + "&" + Hello();
    if (m_settings.proxyHost.empty()) return "GET " + site.path + query + " HTTP/1.0\r\n\r\n";
    // Through a proxy the site goes into the address; a site on another port
    // than 80 keeps its port there and in the Host line, or the proxy would
    // knock at port 80.
    const std::string authority = site.port == 80 ? site.host : site.host + ":" + std::to_string(site.port);
    std::string headers;
    if (!m_settings.proxyUser.empty())
        headers = "Proxy-Authorization: Basic " + Base64(m_settings.proxyUser + ":" + m_settings.proxyPassword) + "\r\n";
    headers += "Host: " + authority;
    // The headers end without a CRLF of their own; the "\r\n\r\n" closes the Host line and then
    // the header block.
    return "GET http://" + authority + site.path + query + " HTTP/1.0\r\n" + headers + "\r\n\r\n";
}

// Resolves the host to IPv4 and uses the first address. Returns a connected descriptor, or -1 with
// m_lastError set. A port outside 1..65535 counts as NoHost.
int CddbClient::Connect(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (port < 1 || port > 65535 || ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 ||
        !found) {
        Fail(CddbError::NoHost);
        return -1;
    }
    sockaddr_in address{};
    // Copies no more than sockaddr_in holds, whatever length the resolver reports.
    std::memcpy(&address, found->ai_addr, std::min<std::size_t>(sizeof address, found->ai_addrlen));
    ::freeaddrinfo(found);

    // Non-blocking, so connect returns at once with EINPROGRESS and the wait below can be bounded
    // by connectTimeoutMs and the cancel flag.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        Fail(CddbError::Connect);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    if (errno != EINPROGRESS) {
        ::close(fd);
        Fail(CddbError::Connect);
        return -1;
    }
    const auto start = SteadyClock::now();
    for (;;) {
        if (Cancelled()) {
            ::close(fd);
            Fail(CddbError::Cancelled);
            return -1;
        }
        // Time left for the connection. Example: with 7000 ms allowed and 6900 gone, poll waits
        // 100 ms rather than a full 250 ms slice.
        const long long left = m_settings.connectTimeoutMs - MillisSince(start);
        if (left <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kPollSliceMs)));
        if (ready < 0 && errno != EINTR) break;
        // A slice that ran out, or a poll broken by EINTR, loops back to the clock and cancel
        // checks.
        if (ready <= 0) continue;
        int error = 0;
        socklen_t length = sizeof error;
        // Writable means the connect attempt has finished; SO_ERROR tells whether it succeeded.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
        break;
    }
    ::close(fd);
    Fail(CddbError::Connect);
    return -1;
}

// One round trip: the reply is cleared and m_lastError reset, the request built, the connection
// made, all of the request sent, then the reply read.
bool CddbClient::Exchange(const CddbSite& site, std::string_view command, ReplyEnd end, std::string& reply)
{
    reply.clear();
    m_lastError = CddbError::None;
    if (Cancelled()) return Fail(CddbError::Cancelled);
    const std::string request = RequestText(site, command);
    if (request.empty()) return Fail(CddbError::BadSite);
    const bool viaProxy = !m_settings.proxyHost.empty();
    // Through a proxy the connection goes to the proxy, and the request line names the site.
    const int fd = Connect(viaProxy ? m_settings.proxyHost : site.host, viaProxy ? m_settings.proxyPort : site.port);
    if (fd < 0) return false;
    Socket socket(fd);

    std::size_t sent = 0;
    const auto start = SteadyClock::now();
    while (sent < request.size()) {
        if (Cancelled()) return Fail(CddbError::Cancelled);
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; the send fails with an
        // error instead.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Fail(CddbError::Send);
        // This limit counts from the start of sending, not from the last progress, using the idle
        // time-out.
        if (MillisSince(start) > m_settings.idleTimeoutMs) return Fail(CddbError::TimedOut);
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, kPollSliceMs);
    }
    return Receive(fd, end, reply);
}

// Appends to reply until the end the command expects. The idle time-out restarts with each chunk
// that arrives, so a slow but steady reply never times out.
bool CddbClient::Receive(int fd, ReplyEnd end, std::string& reply)
{
    auto lastData = SteadyClock::now();
    std::size_t searchFrom = 0;
    char chunk[kReceiveChunk];
    for (;;) {
        if (Cancelled()) return Fail(CddbError::Cancelled);
        const long long quiet = MillisSince(lastData);
        if (quiet > m_settings.idleTimeoutMs) return Fail(CddbError::TimedOut);
        // Waiting in poll rather than sleeping a fixed quarter second takes
        // the data the moment it comes; the idle time-out is the same.
        pollfd p{fd, POLLIN, 0};
        // Waits until just past the idle limit, at most one slice. Example: limit 2000, quiet 1900
        // gives 101 ms; the check above then fails the command.
        const int wait = static_cast<int>(std::min<long long>(kPollSliceMs, m_settings.idleTimeoutMs - quiet + 1));
        const int ready = ::poll(&p, 1, std::max(wait, 1));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Fail(CddbError::Receive);
        }
        if (ready == 0) continue;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return Fail(CddbError::Receive);
        }
        if (n == 0) {
            // The server hung up. A one-line reply may end that way; any other
            // reply without its terminator never will, so there is no point
            // in waiting out the idle time.
            if (end == ReplyEnd::StatusLine && reply.find(kHeaderEnd) != std::string::npos) {
                const int code = CddbStatusCode(reply);
                // Statuses 210..219 announce a body that ends with the terminator, so a hang-up
                // before it is a failure.
                if (code < 210 || code > 219) return true;
            }
            return Fail(CddbError::Receive);
        }
        // Checked before appending, so reply never grows past maxReplyBytes.
        if (reply.size() + static_cast<std::size_t>(n) > m_settings.maxReplyBytes) return Fail(CddbError::TooLarge);
        reply.append(chunk, static_cast<std::size_t>(n));
        lastData = SteadyClock::now();

        if (end == ReplyEnd::StatusLine) {
            if (const std::size_t header = reply.find(kHeaderEnd); header != std::string::npos) {
                // A reply outside 210..219 is its status line alone: it ends
                // with that line, not with a terminator.
                const std::string_view body = std::string_view(reply).substr(header + kHeaderEnd.size());
                const int code = CddbStatusCode(reply);
                // A body of at least three bytes that holds a newline means the status line has
                // fully arrived.
                if (body.size() >= 3 && (code < 210 || code > 219) && body.find('\n') != std::string_view::npos)
                    return true;
            }
        }
        const std::size_t at = reply.find(kTerminator, searchFrom);
        if (at != std::string::npos) {
            reply.resize(at);
            return true;
        }
        // The next search starts a terminator's length minus one from the end, so a terminator
        // split across chunks is still found. Example: 100 bytes with a 5-byte terminator resume
        // at 96.
        searchFrom = reply.size() >= kTerminator.size() ? reply.size() - kTerminator.size() + 1 : 0;
    }
}

// The site list is accepted only under a 210..219 status; the raw reply is kept even when it is
// refused.
bool CddbClient::GetSites(const CddbSite& site, std::vector<CddbSite>& sites)
{
    sites.clear();
    std::string reply;
    if (!Exchange(site, "sites", ReplyEnd::Terminator, reply)) return false;
    m_lastResponse = reply;
    const int code = CddbStatusCode(reply);
    if (code < 210 || code > 219) return Fail(CddbError::Protocol);
    sites = ParseSitesReply(reply);
    return true;
}

// An invalid table of contents fails before any connection is made. A refused reply, or any other
// status, ends as Protocol.
bool CddbClient::Query(const CddbSite& site, std::uint32_t discId, const TableOfContents& toc,
                       std::vector<CddbMatch>& matches)
{
    matches.clear();
    if (!toc.Valid()) return Fail(CddbError::Protocol);
    const std::string command = "cddb+query+" + DiscIdText(discId) + "+" + std::to_string(toc.TrackCount()) + "+" +
                                TrackOffsets(toc) + "+" + std::to_string(TotalSeconds(toc));
    std::string reply;
    if (!Exchange(site, command, ReplyEnd::StatusLine, reply)) return false;
    m_lastResponse = reply;
    CddbQueryResult result = ParseQueryReply(reply);
    switch (result.outcome) {
    case CddbQueryOutcome::Found: matches = std::move(result.matches); return true;
    case CddbQueryOutcome::NoMatch: return Fail(CddbError::NoMatch);
    case CddbQueryOutcome::Refused: break;
    }
    return Fail(CddbError::Protocol);
}

// Only a reply that IsEntryReply accepts is handed back, headers and status line included.
bool CddbClient::Read(const CddbSite& site, const std::string& category, std::uint32_t discId, std::string& text)
{
    text.clear();
    // The category comes from the server's own reply: encoded, it can never
    // add a line to the request.
    const std::string command = "cddb+read+" + base::PercentEncode(category) + "+" + DiscIdText(discId);
    std::string reply;
    if (!Exchange(site, command, ReplyEnd::Terminator, reply)) return false;
    m_lastResponse = reply;
    if (!IsEntryReply(reply)) return Fail(CddbError::Protocol);
    text = std::move(reply);
    return true;
}

} // namespace cd
