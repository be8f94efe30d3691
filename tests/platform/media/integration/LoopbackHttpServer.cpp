/*
 * Serves fixed HTTP responses on a kernel-chosen loopback port. The constructor binds and listens,
 * then starts an accept thread, and that thread starts one thread per connection to run Serve.
 * Serve reads the request head, looks up the GET path and sends the headers and the body up to
 * stallAfter. It then waits for Release or shutdown before sending the rest. m_mutex guards the
 * resources, open descriptors, connection threads and flags, and m_changed wakes both stalled
 * responses and WaitStalled.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

LoopbackHttpServer::LoopbackHttpServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // A failure of any of socket, bind, listen, getsockname or pipe2 throws before the accept
    // thread exists.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("loopback server could not listen");
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Shutting down open connections unblocks any recv or send a Serve thread is in.
        for (int fd : m_openFds) ::shutdown(fd, SHUT_RDWR);
    }
    m_changed.notify_all();
    (void)!::write(m_wakePipe[1], "x", 1);
    // The acceptor is joined first, so no thread is added to m_connections while they are joined.
    m_acceptor.join();
    for (std::thread& t : m_connections) t.join();
    ::close(m_listen);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

void LoopbackHttpServer::Add(const std::string& path, Resource resource)
{
    std::lock_guard lock(m_mutex);
    m_resources[path] = std::move(resource);
}

std::string LoopbackHttpServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

bool LoopbackHttpServer::WaitStalled(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_stalled; });
}

void LoopbackHttpServer::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

void LoopbackHttpServer::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Any event on the wake pipe ends the loop, even if a connection is also pending.
        if (fds[1].revents) return;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(m_mutex);
        // A connection accepted after the destructor's shutdown pass is closed here rather than
        // served.
        if (m_stopping) {
            ::close(fd);
            return;
        }
        m_openFds.push_back(fd);
        m_connections.emplace_back([this, fd] { Serve(fd); });
    }
}

bool LoopbackHttpServer::SendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; partial sends
        // loop on the remainder.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void LoopbackHttpServer::Serve(int fd)
{
    std::string request;
    char buffer[4096];
    // Reads until the blank line ending the headers or 64 KiB; on EOF or error the partial request
    // is still answered.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    ++m_requests;

    std::string path;
    // "GET /tone.wav HTTP/1.1" gives "/tone.wav"; any other method leaves path empty.
    if (request.rfind("GET ", 0) == 0) {
        const std::size_t end = request.find(' ', 4);
        if (end != std::string::npos) path = request.substr(4, end - 4);
    }
    Resource resource;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_resources.find(path); it != m_resources.end()) {
            // The resource is copied so the response is sent without holding the mutex.
            resource = it->second;
            found = true;
        }
    }
    if (!found) {
        SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 22\r\n"
                    "Connection: close\r\n\r\n<html>not found</html>");
    } else {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: " + resource.contentType +
                                 "\r\nContent-Length: " + std::to_string(resource.body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        // npos clamps to the body size, so nothing stalls; a 1000-byte body with stallAfter 450
        // sends 450 bytes, then 550 after Release.
        const std::size_t first = std::min(resource.stallAfter, resource.body.size());
        bool ok = SendAll(fd, head) && SendAll(fd, std::string_view(resource.body).substr(0, first));
        if (ok && first < resource.body.size()) {
            std::unique_lock lock(m_mutex);
            m_stalled = true;
            m_changed.notify_all();
            // m_stalled and m_released stay set, so later WaitStalled calls return at once and
            // later responses never wait.
            m_changed.wait(lock, [&] { return m_released || m_stopping; });
            ok = !m_stopping;
        }
        if (ok) SendAll(fd, std::string_view(resource.body).substr(first));
    }
    std::lock_guard lock(m_mutex);
    // The descriptor leaves m_openFds before close, so the destructor never shuts down a reused
    // descriptor number.
    m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}
