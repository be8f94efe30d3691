// A catalogue server on loopback for the program's own tests: it takes every
// request and never answers. It prints its base address first, then a line
// for each request as it comes ("request 1 /kwb5/package0/1.ch"), and runs
// until it is killed.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackHttpServer.h"

int main()
{
    support::LoopbackHttpServer server([](const std::string&) { return support::LoopbackHttpServer::Silent(); });
    std::cout << server.BaseUrl() << std::endl;
    std::size_t told = 0;
    for (;;) {
        const std::vector<std::string> paths = server.Paths();
        for (; told < paths.size(); ++told) std::cout << "request " << told + 1 << " " << paths[told] << std::endl;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
