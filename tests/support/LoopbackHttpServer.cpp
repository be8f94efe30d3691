/*
 * Runs a small HTTP/1.1 server on a free loopback port, either plain or over TLS with a
 * certificate made at start-up. An acceptor thread polls the listening socket and a wake pipe and
 * starts one thread per connection. Each connection thread reads the request head, records its
 * path, takes a Reply from the fixed map filled by Add or else from the handler, and sends it with
 * the pacing, stall and hang-up points the Reply asks for. State shared with the test thread (open
 * descriptors, paths, stall and release flags) sits under m_mutex, and m_changed wakes the
 * waiters. The destructor stops the server, shuts down open sockets, wakes the acceptor and joins
 * every thread before closing descriptors.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace support {

namespace {

// A client that goes away mid-reply must not end the test program: OpenSSL
// writes with plain write(), which raises SIGPIPE. Blocked on the server's
// own threads, the signal stays with them and goes when they end.
void BlockBrokenPipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using ContextPtr = std::unique_ptr<SSL_CTX, Freer<SSL_CTX, SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Freer<SSL, SSL_free>>;

} // namespace

// The server's TLS side: a key and a self-signed certificate made when the
// server starts, so no key ever sits in the repository. The certificate is
// right in every way but one: nobody vouches for it. It names 127.0.0.1, is
// valid now, and is signed with a modern hash, so a client that refuses it
// refuses it for that reason alone.
struct LoopbackHttpServer::Tls {
    SSL_CTX* context = nullptr;
    std::string certificatePem;

    Tls()
    {
        // An elliptic-curve P-256 key, a fresh one for each server.
        KeyPtr key(EVP_EC_gen("P-256"));
        CertPtr cert(X509_new());
        if (!key || !cert) throw std::runtime_error("cannot make a key");
        // Version field 2 means an X.509 v3 certificate, which the extensions below require.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Valid from one hour before creation to 24 hours after it.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equals subject, which makes the certificate self-signed.
        X509_set_issuer_name(cert.get(), name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert.get(), cert.get(), nullptr, nullptr, 0);
        // The alternative names cover the IP that FetchTrusting checks. CA:TRUE lets the
        // certificate serve as its own trust anchor when a client adds it to its store.
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            if (!extension) throw std::runtime_error("cannot make a certificate extension");
            X509_add_ext(cert.get(), extension, -1);
            X509_EXTENSION_free(extension);
        }
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) throw std::runtime_error("cannot sign");

        // A PEM copy is kept for CertificatePem and FetchTrusting.
        BioPtr pem(BIO_new(BIO_s_mem()));
        PEM_write_bio_X509(pem.get(), cert.get());
        char* data = nullptr;
        const long size = BIO_get_mem_data(pem.get(), &data);
        certificatePem.assign(data, static_cast<std::size_t>(size));

        // The context takes its own references to the certificate and key, so the smart pointers
        // may free theirs when the constructor ends.
        context = SSL_CTX_new(TLS_server_method());
        if (!context || SSL_CTX_use_certificate(context, cert.get()) != 1 ||
            SSL_CTX_use_PrivateKey(context, key.get()) != 1)
            throw std::runtime_error("cannot set up TLS");
    }
    ~Tls() { SSL_CTX_free(context); }
};

// One accepted connection, read and written plainly or through TLS.
class LoopbackHttpServer::Connection {
public:
    // Without a context the connection stays plain; with one, the SSL object is bound to the
    // socket.
    Connection(int fd, SSL_CTX* context) : m_fd(fd)
    {
        if (!context) return;
        m_ssl = SSL_new(context);
        if (m_ssl) SSL_set_fd(m_ssl, fd);
    }
    ~Connection()
    {
        if (m_ssl) SSL_free(m_ssl);
        // Clears this thread's OpenSSL error queue so errors from one connection do not linger.
        ERR_clear_error();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsTls() const { return m_ssl != nullptr; }
    // The TLS handshake; a plain connection has none to fail.
    bool Handshake() { return !m_ssl || SSL_accept(m_ssl) == 1; }

    long Read(char* buffer, std::size_t size)
    {
        if (m_ssl) return SSL_read(m_ssl, buffer, static_cast<int>(size));
        return ::recv(m_fd, buffer, size, 0);
    }

    bool Write(std::string_view data)
    {
        while (!data.empty()) {
            // SSL_write takes an int length, so each call is capped at 1 MiB. The plain path uses
            // MSG_NOSIGNAL, so a closed peer gives an error instead of SIGPIPE.
            const long n = m_ssl ? SSL_write(m_ssl, data.data(), static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20)))
                                 : ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
            // A failed or zero write makes the caller give up on the reply.
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Whether the client has closed its end (or the server is stopping).
    bool ClientGone() const
    {
        // A zero timeout checks without waiting. The destructor's shutdown of the socket also
        // raises these events.
        pollfd p{m_fd, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    // Tells the client the reply is complete.
    void Finish()
    {
        // Sends TLS close_notify, then a FIN, while the socket stays open for reading.
        if (m_ssl) SSL_shutdown(m_ssl);
        ::shutdown(m_fd, SHUT_WR);
    }

private:
    int m_fd;
    SSL* m_ssl = nullptr;
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler, Transport transport) : m_handler(std::move(handler))
{
    if (transport == Transport::Tls) m_tls = std::make_unique<Tls>();
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads the chosen port back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Any step failing throws, and the listening socket is closed first.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 64) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        if (m_listen >= 0) ::close(m_listen);
        throw std::runtime_error("loopback server could not listen");
    }
    m_port = ntohs(addr.sin_port);
    // The acceptor starts last, once every field it reads is set.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // m_stopping is set under the lock, so the acceptor cannot register a new descriptor after
        // the shutdown loop has run.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Unblocks every read and write still waiting on a client.
        for (int fd : m_openFds) ::shutdown(fd, SHUT_RDWR);
    }
    m_changed.notify_all();
    (void)!::write(m_wakePipe[1], "x", 1);
    m_acceptor.join();
    // The acceptor is joined first, so m_threads no longer grows while the connection threads are
    // joined.
    for (std::thread& t : m_threads) t.join();
    ::close(m_listen);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

// A later Add for the same path replaces the earlier reply. Fixed replies take precedence over the
// handler.
void LoopbackHttpServer::Add(const std::string& path, Reply reply)
{
    std::lock_guard lock(m_mutex);
    m_fixed[path] = std::move(reply);
}

std::string LoopbackHttpServer::BaseUrl() const
{
    return Url("/");
}

std::string LoopbackHttpServer::Url(std::string_view path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

const std::string& LoopbackHttpServer::CertificatePem() const
{
    // A static empty string lets a plain server return a reference that stays valid.
    static const std::string none;
    return m_tls ? m_tls->certificatePem : none;
}

bool LoopbackHttpServer::WaitStalled(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // True once any connection has stalled. Nothing here clears m_stalled, so later calls return
    // at once.
    return m_changed.wait_for(lock, timeout, [&] { return m_stalled; });
}

// The flag stays set, so any later stall passes straight through.
void LoopbackHttpServer::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

// Counts connections still being served; Serve removes each one before closing it.
int LoopbackHttpServer::OpenConnections() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_openFds.size());
}

// Counts only requests whose whole head arrived, whether answered by a fixed reply or by the
// handler.
int LoopbackHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_paths.size());
}

std::vector<std::string> LoopbackHttpServer::Paths() const
{
    std::lock_guard lock(m_mutex);
    return m_paths;
}

// Content-Length is the body's size. Each line of extraHeaders must end in CRLF, and the reason
// phrase is always "X".
LoopbackHttpServer::Reply LoopbackHttpServer::Answer(int status, std::string body, const std::string& type,
                                                     const std::string& extraHeaders)
{
    Reply reply;
    reply.head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
                 "Connection: close\r\n\r\n";
    reply.body = std::move(body);
    return reply;
}

// An empty body with the target in a Location header.
LoopbackHttpServer::Reply LoopbackHttpServer::Redirect(const std::string& location, int status)
{
    return Answer(status, "", "text/plain", "Location: " + location + "\r\n");
}

// The bytes go out as they are, with no status line or framing added.
LoopbackHttpServer::Reply LoopbackHttpServer::Raw(std::string bytes)
{
    Reply reply;
    reply.head = std::move(bytes);
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Silent()
{
    Reply reply;
    reply.silent = true;
    return reply;
}

// Zero body bytes before a hang-up and an empty head make SendReply write nothing; Serve then
// closes the socket.
LoopbackHttpServer::Reply LoopbackHttpServer::HangUp()
{
    Reply reply;
    reply.hangUpAfter = 0;
    return reply;
}

// Binds to a free port, never listens, and closes the socket; the number is returned, or 0 if the
// bind fails.
int LoopbackHttpServer::RefusingPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// A TLS client that trusts only this server's own certificate and checks the IP 127.0.0.1. It
// returns the raw reply, headers included, or an empty string for a plain server or on any
// failure.
std::string LoopbackHttpServer::FetchTrusting(std::string_view path) const
{
    if (!m_tls) return {};
    ContextPtr context(SSL_CTX_new(TLS_client_method()));
    BioPtr pem(BIO_new_mem_buf(m_tls->certificatePem.data(), static_cast<int>(m_tls->certificatePem.size())));
    CertPtr cert(pem ? PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!context || !cert || X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), cert.get()) != 1) return {};
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(m_port));
    std::string reply;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        SslPtr ssl(SSL_new(context.get()));
        if (ssl && SSL_set_fd(ssl.get(), fd) == 1 &&
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), "127.0.0.1") == 1 &&
            SSL_connect(ssl.get()) == 1 && SSL_get_verify_result(ssl.get()) == X509_V_OK) {
            const std::string request =
                "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            if (SSL_write(ssl.get(), request.data(), static_cast<int>(request.size())) > 0) {
                char buffer[4096];
                // The request asks for Connection: close, so reading to the end of the stream gets
                // the whole reply.
                for (int n; (n = SSL_read(ssl.get(), buffer, sizeof buffer)) > 0;)
                    reply.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    if (fd >= 0) ::close(fd);
    ERR_clear_error();
    return reply;
}

void LoopbackHttpServer::AcceptLoop()
{
    BlockBrokenPipe();
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        // A failed poll, for example one interrupted by a signal, is retried.
        if (::poll(fds, 2, -1) < 0) continue;
        // Any event on the wake pipe means the destructor is stopping the server.
        if (fds[1].revents) return;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted for every accepted socket, even one closed at once below.
        ++m_connections;
        std::lock_guard lock(m_mutex);
        // A connection accepted while the server stops is closed and not served.
        if (m_stopping) {
            ::close(fd);
            return;
        }
        m_openFds.push_back(fd);
        m_threads.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackHttpServer::Serve(int fd)
{
    BlockBrokenPipe();
    {
        // The scope frees the Connection, and with it the SSL object, before the descriptor is
        // closed below.
        Connection connection(fd, m_tls ? m_tls->context : nullptr);
        if (connection.Handshake()) {
            // Only successful TLS handshakes are counted.
            if (connection.IsTls()) ++m_handshakes;
            std::string request;
            char buffer[4096];
            bool whole = false;
            // Reads until the blank line that ends the head, or until 64 KiB without one, which
            // gets no reply.
            while (!(whole = request.find("\r\n\r\n") != std::string::npos) && request.size() < 65536) {
                const long n = connection.Read(buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            if (whole) {
                // "GET /path HTTP/1.1"
                const auto first = request.find(' ');
                // "GET /a?b HTTP/1.1\r\n" gives "/a?b". A line with no space at all gives an empty
                // path.
                const auto second = first == std::string::npos ? first : request.find_first_of(" \r", first + 1);
                const std::string path =
                    second == std::string::npos ? std::string() : request.substr(first + 1, second - first - 1);
                Reply reply;
                bool fixed = false;
                {
                    std::lock_guard lock(m_mutex);
                    // The path is recorded before any reply is chosen, so Paths also lists
                    // requests whose reply never arrives.
                    m_paths.push_back(path);
                    if (auto it = m_fixed.find(path); it != m_fixed.end()) {
                        // The reply is copied under the lock, so an Add running at the same time
                        // cannot change it mid-send.
                        reply = it->second;
                        fixed = true;
                    }
                }
                if (!fixed)
                    reply = m_handler ? m_handler(path) : Answer(404, "<html>not found</html>", "text/html");
                SendReply(connection, reply);
            }
        }
    }
    std::lock_guard lock(m_mutex);
    // The descriptor leaves m_openFds under the lock before it is closed, so the destructor's
    // shutdown loop never touches a closed number.
    m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    ::close(fd);
}

void LoopbackHttpServer::SendReply(Connection& connection, const Reply& reply)
{
    // Reads until the client closes or the destructor's shutdown makes the read end.
    if (reply.silent) {
        // Hold the line until the client gives up or the test ends.
        char buffer[1024];
        while (connection.Read(buffer, sizeof buffer) > 0) {
        }
        return;
    }

    // The bytes of the reply one piece at a time, each piece a byte when the
    // server dribbles, so the stall, the hang-up and the pause fall exactly.
    std::uint64_t bodySent = 0;
    auto send = [&](std::string_view data, bool body) -> bool {
        while (!data.empty()) {
            // One byte per piece when pacing is on; otherwise up to 64 KiB.
            std::size_t piece = reply.perByte.count() > 0 ? 1 : std::min<std::size_t>(data.size(), 64 * 1024);
            if (body) {
                // Pieces are cut to end exactly at the first break point. With a stall at 5 in a
                // 10-byte body, the first piece is 5 bytes, the stall comes, then the last 5
                // bytes.
                const std::uint64_t stop = std::min(reply.stallAfter, reply.hangUpAfter);
                // A hang-up at the same offset as a stall wins, since it is checked first.
                if (bodySent == reply.hangUpAfter) return false;
                if (bodySent == reply.stallAfter && !StallUntilReleased(connection)) return false;
                if (bodySent < stop) piece = static_cast<std::size_t>(std::min<std::uint64_t>(piece, stop - bodySent));
            }
            // The pause comes before each paced byte, so a client that has left cuts the reply
            // short.
            if (reply.perByte.count() > 0 && !Pause(connection, reply.perByte)) return false;
            if (!connection.Write(data.substr(0, piece))) return false;
            // Head, body and fill all count toward m_bytesSent.
            m_bytesSent += piece;
            data.remove_prefix(piece);
            if (body) bodySent += piece;
        }
        return true;
    };
    // Nothing is sent for a HangUp reply.
    if (reply.hangUpAfter == 0 && reply.head.empty()) return;
    // The head does not count toward the body offsets that place a stall or a hang-up.
    if (!send(reply.head, false) || !send(reply.body, true)) return;
    if (!reply.fill.empty()) {
        // Whole copies of the fill in one block, so a fill of one byte is not
        // sent a byte per call.
        std::string block = reply.fill;
        while (block.size() < 64 * 1024) block += reply.fill;
        // With kNever, left never shrinks, so the fill goes on until a write fails, the client
        // leaves or the server stops.
        for (std::uint64_t left = reply.fillBytes; left > 0;) {
            const std::uint64_t n = std::min<std::uint64_t>(left, block.size());
            if (!send(std::string_view(block).substr(0, static_cast<std::size_t>(n)), true)) return;
            if (left != kNever) left -= n;
        }
    }
    // A stall or hang-up placed just at the end still happens.
    if (bodySent == reply.hangUpAfter) return;
    if (bodySent == reply.stallAfter && !StallUntilReleased(connection)) return;
    // Reached only by a reply sent in full.
    connection.Finish();
}

// Waits in slices of 20 ms so a client that leaves is noticed. It returns true when the whole
// pause has passed, and false when the client is gone or the server stops.
bool LoopbackHttpServer::Pause(const Connection& connection, std::chrono::milliseconds pause)
{
    const auto until = std::chrono::steady_clock::now() + pause;
    std::unique_lock lock(m_mutex);
    while (!m_changed.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)),
                                 [&] { return m_stopping; })) {
        if (std::chrono::steady_clock::now() >= until) return true;
        if (connection.ClientGone()) return false;
    }
    return false;
}

// Sets m_stalled and wakes WaitStalled, then holds the reply. It returns true after Release, and
// false when the server stops or the client leaves.
bool LoopbackHttpServer::StallUntilReleased(const Connection& connection)
{
    std::unique_lock lock(m_mutex);
    m_stalled = true;
    m_changed.notify_all();
    // A client that gives up on the stalled reply ends it, as it would end
    // a real server's.
    while (!m_changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_released || m_stopping; })) {
        if (connection.ClientGone()) return false;
    }
    // Reached with the predicate true: true when released, false when stopping.
    return !m_stopping;
}

} // namespace support
