/*
 * Serves HTTP replies on a loopback port from a single background thread. That thread accepts one
 * connection at a time, reads its request head, records the path and sends whatever Reply the
 * test's handler returns. The constructor binds to port 0 and starts the thread only after bind,
 * listen and getsockname all succeed, so Port() stays 0 on failure. Every wait goes through
 * WaitReadable, which polls in 20 ms slices and checks m_stop. The destructor can therefore set
 * the flag and join within a slice, even while a connection is held open. The paths are shared
 * with the test thread under m_mutex, and the connection count is atomic.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server on 127.0.0.1 for tests: one thread, one connection at a
// time, each answered by the test's own function. It can also misbehave the
// ways real servers do: say nothing, hang up at once, or dribble.
class LoopbackHttpServer {
public:
    // A Reply is acted on in the order hangUp, then silent, then bytes; when either flag is set,
    // bytes is ignored.
    struct Reply {
        std::string bytes;         // sent as they are: status line, headers and body
        bool silent = false;       // keep the connection open and never answer
        bool hangUp = false;       // close the connection without a byte
    };
    using Handler = std::function<Reply(const std::string& path)>;

    explicit LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, which getsockname then reads back into addr.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        // On any failure the constructor returns without starting a thread, leaving m_port at 0
        // for the test to detect.
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        // Set before the join: Serve and Handle see it at their next 20 ms poll and return.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        // Closed only after the join, so the serving thread never polls a closed descriptor.
        if (m_listen >= 0) ::close(m_listen);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT/"
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    // Request paths in the order they came (query included).
    std::vector<std::string> Paths() const
    {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    // Counts accepted connections, including those hung up on before any reply.
    int Connections() const { return m_connections; }

    static Reply Answer(int status, const std::string& body, const std::string& type = "text/plain",
                        const std::string& extraHeaders = {})
    {
        Reply reply;
        // The reason phrase is always X, and extraHeaders go in verbatim before Connection: close,
        // so each header must end in CRLF. Answer(200, "hi") gives a Content-Length of 2.
        reply.bytes = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
                      "Connection: close\r\n\r\n" + body;
        return reply;
    }

    // A port on 127.0.0.1 that nothing listens on (bound, then released).
    static int RefusingPort()
    {
        // Binding to port 0 and then closing frees the number, so a connect to it finds no
        // listener. 0 comes back if bind or getsockname fails.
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

private:
    bool WaitReadable(int fd)
    {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            // The 20 ms timeout bounds how long a stop request waits to be seen.
            const int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
            // EINTR retries the poll; any other poll error ends the wait as not readable.
            if (n < 0 && errno != EINTR) return false;
        }
        return false;
    }

    void Serve()
    {
        while (WaitReadable(m_listen)) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept goes back to waiting rather than ending the server.
            if (fd < 0) continue;
            ++m_connections;
            Handle(fd);
            ::close(fd);
        }
    }

    void Handle(int fd)
    {
        std::string request;
        char buf[1024];
        // Reads until the blank line that ends the head, or until 64 KiB. Any request body past
        // the head is not read.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!WaitReadable(fd)) return;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // 0 means the client closed before finishing its head; nothing is recorded or
            // answered.
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // "GET /path HTTP/1.1"
        const auto first = request.find(' ');
        const auto second = request.find(' ', first + 1);
        // Takes the text between the first two spaces: "GET /ok HTTP/1.1" gives "/ok". Without two
        // spaces the path is empty.
        const std::string path =
            first == std::string::npos || second == std::string::npos ? std::string() : request.substr(first + 1, second - first - 1);
        {
            std::lock_guard lock(m_mutex);
            m_paths.push_back(path);
        }
        // Runs on the serving thread, so a handler that shares state with the test needs its own
        // synchronisation, as the atomic counter in the drop test has.
        const Reply reply = m_handler(path);
        if (reply.hangUp) return;
        if (reply.silent) {
            // Hold the line until the client gives up or the test ends.
            while (WaitReadable(fd)) {
                if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
            }
            return;
        }
        std::size_t sent = 0;
        while (sent < reply.bytes.size()) {
            // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
            // SIGPIPE in the test process.
            const ssize_t n = ::send(fd, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
    }

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::thread m_thread;
};
