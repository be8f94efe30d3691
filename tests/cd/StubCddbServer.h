#pragma once
// A CDDB server on 127.0.0.1 for the client's tests: it reads one request per
// connection up to its blank line, keeps it whole, and answers with whatever
// the test's handler says, as the ways real and hostile servers end a reply.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace cdtest {

class StubCddbServer {
public:
    enum class End {
        Close,    // hang up after the reply
        HoldOpen, // keep the line open and silent until the client goes
        Endless,  // send `bytes` over and over until the client goes
    };
    struct Reply {
        std::string bytes;
        End end = End::Close;
    };
    using Handler = std::function<Reply(const std::string& request)>;

    explicit StubCddbServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~StubCddbServer()
    {
        m_stopping = true;
        m_acceptor.join();
        for (std::thread& t : m_threads) t.join();
        ::close(m_listen);
    }

    int Port() const { return m_port; }
    int Connections() const { return m_connections; }
    std::uint64_t BytesSent() const { return m_bytesSent; }
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // A CDDB reply as an HTTP/1.0 server sends it.
    static std::string Http(const std::string& body) { return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body; }

    // A server as today's answer: no site list, and one entry for whatever
    // disc is asked about, in category "rock": `keys` are its lines after
    // the DISCID ("DTITLE=...\r\nTTITLE0=...\r\n").
    static Handler AnyDisc(std::string keys)
    {
        return [keys = std::move(keys)](const std::string& request) {
            const std::string id = DiscIdOf(request);
            if (id.empty()) return Reply{Http("500 Unrecognized command\r\n")};
            if (request.find("cmd=cddb+query+") != std::string::npos)
                return Reply{Http("200 rock " + id + " The disc\r\n")};
            if (request.find("cmd=cddb+read+rock+") != std::string::npos)
                return Reply{Http("210 rock " + id +
                                  " CD database entry follows (until terminating `.')\r\n"
                                  "# xmcd CD database file\r\nDISCID=" +
                                  id + "\r\n" + keys + ".\r\n")};
            return Reply{Http("500 Unrecognized command\r\n")};
        };
    }

    // The disc id a query or read names: the eight hex digits after its category.
    static std::string DiscIdOf(const std::string& request)
    {
        for (const std::string command : {"cmd=cddb+query+", "cmd=cddb+read+rock+"}) {
            const std::size_t at = request.find(command);
            if (at != std::string::npos && request.size() >= at + command.size() + 8)
                return request.substr(at + command.size(), 8);
        }
        return {};
    }

private:
    void AcceptLoop()
    {
        while (!m_stopping) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++m_connections;
            m_threads.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Waits for the client to hang up (or the server to stop).
    bool ClientGone(int fd, int ms)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return m_stopping;
        char byte;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0 || m_stopping;
    }

    void Serve(int fd)
    {
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !m_stopping) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            request.append(chunk, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        const Reply reply = m_handler(request);
        bool open = Send(fd, reply.bytes);
        if (reply.end == End::HoldOpen)
            while (open && !ClientGone(fd, 50)) {}
        if (reply.end == End::Endless)
            while (open && !m_stopping) open = Send(fd, reply.bytes);
        ::close(fd);
    }

    bool Send(int fd, const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
            m_bytesSent += static_cast<std::uint64_t>(n);
        }
        return true;
    }

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<std::uint64_t> m_bytesSent{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

} // namespace cdtest
