#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cd/CddbReply.h"
#include "cd/DiscId.h"

namespace shell {
class Config;
}

namespace cd {

struct CddbClientSettings {
    // The hello names the user and the machine; today's servers want a real
    // e-mail address as the user.
    std::string user;
    std::string hostName;
    std::string clientName = "CDPlayer";
    std::string clientVersion = "1.00";
    int protocolLevel = 4;
    // The longest silence a reply may keep before the command fails.
    int idleTimeoutMs = 2000;
    // A connection that is not made in this time fails (the system's own
    // connect would wait minutes for a host that drops the packets).
    int connectTimeoutMs = 7000;
    // A reply larger than this is no CDDB reply: the command stops and fails.
    std::size_t maxReplyBytes = 1 << 20;
    std::string proxyHost; // empty: straight to the site
    int proxyPort = 80;
    std::string proxyUser;
    std::string proxyPassword;

    // From vantoro.conf: "cddb_email" (else the login name) as the user, the
    // proxy from "cddb_proxy_host", "cddb_proxy_port", "cddb_proxy_user" and
    // "cddb_proxy_password", protocol level 6 as the CD player speaks it.
    static CddbClientSettings FromConfig(const shell::Config& config);
};

// The server asked first: "cddb_host" (default gnudb.gnudb.org), "cddb_port"
// (80) and "cddb_path" ("/~cddb/cddb.cgi") from vantoro.conf.
CddbSite CddbServerFromConfig(const shell::Config& config);

enum class CddbError {
    None,
    NoMatch,   // the server knows no such disc (202)
    BadSite,   // a host or path that cannot go into a request
    NoHost,    // the host name does not resolve
    Connect,   // refused, unreachable or no answer in time
    Send,
    Receive,   // the connection failed or ended before the reply did
    TimedOut,  // the reply fell silent for longer than the idle time-out
    TooLarge,  // the reply passed the size cap
    Protocol,  // a status the command does not accept, or no entry
    Cancelled,
};
const char* CddbErrorName(CddbError error);

// A blocking CDDB client over HTTP/1.0 on POSIX sockets: one connection per
// command. Meant for a worker thread; `cancel`, when given, ends a command
// within a quarter of a second of being set.
class CddbClient {
public:
    explicit CddbClient(CddbClientSettings settings, const std::atomic<bool>* cancel = nullptr);

    [[nodiscard]] bool GetSites(const CddbSite& site, std::vector<CddbSite>& sites);
    // True with at least one match.
    [[nodiscard]] bool Query(const CddbSite& site, std::uint32_t discId, const TableOfContents& toc,
                             std::vector<CddbMatch>& matches);
    // True when the reply is an entry; `text` is then the whole reply, header included.
    [[nodiscard]] bool Read(const CddbSite& site, const std::string& category, std::uint32_t discId,
                            std::string& text);

    const std::string& LastResponse() const { return m_lastResponse; }
    CddbError LastError() const { return m_lastError; }
    const CddbClientSettings& Settings() const { return m_settings; }

    // "hello=USER+HOST+CLIENT+VERSION&proto=LEVEL", each name percent-encoded.
    std::string Hello() const;
    // The whole request for `command` ("sites", "cddb+query+...") to `site`,
    // straight or through the proxy. Empty when the site's host or path holds
    // bytes no request line may carry.
    std::string RequestText(const CddbSite& site, std::string_view command) const;

private:
    enum class ReplyEnd { Terminator, StatusLine };
    bool Exchange(const CddbSite& site, std::string_view command, ReplyEnd end, std::string& reply);
    bool Receive(int fd, ReplyEnd end, std::string& reply);
    int Connect(const std::string& host, int port);
    bool Cancelled() const { return m_cancel && m_cancel->load(); }
    bool Fail(CddbError error);

    CddbClientSettings m_settings;
    const std::atomic<bool>* m_cancel;
    std::string m_lastResponse;
    CddbError m_lastError = CddbError::None;
};

std::string Base64(std::string_view bytes);

} // namespace cd
