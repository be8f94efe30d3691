#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for feeding the player: fixed resources
// served with Content-Length, one of which may stall part-way until released,
// as a stream whose server stops sending does.
class LoopbackHttpServer {
public:
    struct Resource {
        std::string contentType;
        std::string body;
        // Bytes of the body sent before the response stalls; npos never stalls.
        std::size_t stallAfter = std::string::npos;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Add(const std::string& path, Resource resource);
    std::string Url(std::string_view path) const;

    // True once some response has sent its first part and stalled.
    bool WaitStalled(std::chrono::milliseconds timeout);
    // Lets stalled responses (and later ones) send the rest.
    void Release();
    int Requests() const { return m_requests; }

private:
    void AcceptLoop();
    void Serve(int fd);
    bool SendAll(int fd, std::string_view data);

    int m_listen = -1;
    int m_wakePipe[2] = {-1, -1};
    int m_port = 0;
    std::thread m_acceptor;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Resource> m_resources;
    std::vector<std::thread> m_connections;
    std::vector<int> m_openFds;
    bool m_stalled = false;
    bool m_released = false;
    bool m_stopping = false;
    std::atomic<int> m_requests{0};
};
