#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace support {

// An HTTP/1.1 server on 127.0.0.1 for tests, plain or over TLS with a
// certificate of its own that nobody trusts. Every connection is served on a
// thread of its own, so a client that opens a second connection while the
// first one hangs is served too. Besides answering properly it misbehaves the
// ways real servers do: it says nothing, hangs up, answers a byte at a time,
// sends without end, stalls part-way until the test lets it go on, or sends
// bytes that are not HTTP at all.
class LoopbackHttpServer {
public:
    static constexpr std::uint64_t kNever = UINT64_MAX;

    struct Reply {
        // Sent first, as they are: normally the status line and the headers,
        // but anything at all for a server that does not speak HTTP.
        std::string head;
        std::string body;
        // After the body, `fill` over and over until `fillBytes` of it went;
        // kNever sends it until the client leaves.
        std::string fill;
        std::uint64_t fillBytes = 0;
        // A pause before every byte, head included: a server that dribbles.
        std::chrono::milliseconds perByte{0};
        // After this many bytes of body (fill included) the reply stalls
        // until Release(), or hangs up.
        std::uint64_t stallAfter = kNever;
        std::uint64_t hangUpAfter = kNever;
        // Takes the request and never answers, holding the line open.
        bool silent = false;
    };
    using Handler = std::function<Reply(const std::string& path)>;

    enum class Transport {
        Plain,
        // HTTPS with a self-signed certificate for 127.0.0.1, made afresh.
        Tls,
    };

    // Requests for paths given to Add get their fixed reply; the others go to
    // `handler`, or get a 404 page when there is none.
    explicit LoopbackHttpServer(Handler handler = {}, Transport transport = Transport::Plain);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Add(const std::string& path, Reply reply);

    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT/" ("https://" over TLS)
    std::string BaseUrl() const;
    // The address of `path`, which starts with "/".
    std::string Url(std::string_view path) const;
    // The certificate a TLS server shows, as PEM: a client that trusts it
    // gets through, which tells a refusal by the certificate check apart
    // from a server that does not work.
    const std::string& CertificatePem() const;

    // True once some reply has stalled part-way.
    bool WaitStalled(std::chrono::milliseconds timeout);
    // Lets stalled replies (and later ones) send the rest.
    void Release();

    int Connections() const { return m_connections; }
    // Connections the server still holds: a client that gave up has closed its own.
    int OpenConnections() const;
    // Bytes of replies that went out, every connection together.
    std::uint64_t BytesSent() const { return m_bytesSent; }
    // TLS connections whose handshake went through.
    int Handshakes() const { return m_handshakes; }
    // Requests read whole, and their paths (query included) in order.
    int Requests() const;
    std::vector<std::string> Paths() const;

    // A reply with a status, a body and Content-Length, closing the connection.
    static Reply Answer(int status, std::string body, const std::string& type = "text/plain",
                        const std::string& extraHeaders = {});
    static Reply Redirect(const std::string& location, int status = 302);
    // Bytes sent instead of a reply.
    static Reply Raw(std::string bytes);
    static Reply Silent();
    // Closes the connection without a byte.
    static Reply HangUp();
    // A port on 127.0.0.1 that nothing listens on (bound, then released).
    static int RefusingPort();

    // GET `path` from this TLS server as a client that trusts its certificate
    // and nothing else, checking the name 127.0.0.1 as any client would: the
    // whole reply, or empty when the handshake or the check fails.
    std::string FetchTrusting(std::string_view path) const;

private:
    struct Tls;
    class Connection;

    void AcceptLoop();
    void Serve(int fd);
    void SendReply(Connection& connection, const Reply& reply);
    bool Pause(const Connection& connection, std::chrono::milliseconds pause);
    bool StallUntilReleased(const Connection& connection);

    Handler m_handler;
    std::unique_ptr<Tls> m_tls;
    int m_listen = -1;
    int m_wakePipe[2] = {-1, -1};
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Reply> m_fixed;
    std::vector<std::string> m_paths;
    std::vector<std::thread> m_threads;
    std::vector<int> m_openFds;
    bool m_stalled = false;
    bool m_released = false;
    bool m_stopping = false;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_handshakes{0};
    std::atomic<std::uint64_t> m_bytesSent{0};

    std::thread m_acceptor;
};

} // namespace support
