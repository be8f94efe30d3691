// Serves pages on 127.0.0.1 for tests/e2e/radio-browser.sh, which reads what
// was asked for as it happens.
//
//   page_server
//
// Says "port N" first, then "request PATH" (query included) for every request
// as it comes in; ends when its input ends. Every path gets a page of one
// colour the script can look for on the screen: #2080c0, and #40a040 for the
// paths below /find/, the search service.
#include <chrono>
#include <iostream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/LoopbackHttpServer.h"

namespace {

std::string Page(const char* colour)
{
    return std::string("<!DOCTYPE html><html><head><title>page</title></head><body style=\"margin:0;background:") +
           colour + "\"><p>Vantoro radio page</p></body></html>";
}

// True once standard input has ended.
bool InputEnded()
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char byte = 0;
    return ::read(STDIN_FILENO, &byte, 1) <= 0;
}

} // namespace

int main()
{
    support::LoopbackHttpServer server([](const std::string& path) {
        const bool search = path.rfind("/find/", 0) == 0;
        return support::LoopbackHttpServer::Answer(200, Page(search ? "#40a040" : "#2080c0"),
                                                   "text/html; charset=utf-8");
    });
    std::cout << "port " << server.Port() << std::endl;
    std::size_t told = 0;
    while (!InputEnded()) {
        const auto paths = server.Paths();
        for (; told < paths.size(); ++told) std::cout << "request " << paths[told] << std::endl;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}
