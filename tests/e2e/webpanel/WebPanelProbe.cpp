// Drives the browser panel for tests/e2e/webpanel.sh: serves one page on
// 127.0.0.1, opens it through the program's own client at the rectangle
// given, and then obeys the script one line at a time.
//
//   webpanel_probe HELPER LEFT TOP RIGHT BOTTOM
//
// Says "served PATH" once the page was asked for (or "not served" after a
// minute), then reads "hide", "open" and "visible" lines; when its input
// ends it lists every path the server was asked for ("request PATH") and
// lets the panel go.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/web/WebPanel.h"
#include "support/LoopbackHttpServer.h"

namespace {

// A page of one colour the script can look for on the screen.
constexpr const char* kPage = "<!DOCTYPE html><html><head><title>probe</title></head>"
                              "<body style=\"margin:0;background:#2080c0\"><p>Vantoro browser panel</p></body></html>";

bool AwaitRequest(const support::LoopbackHttpServer& server)
{
    for (int i = 0; i < 600; ++i) {
        if (server.Requests() > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: webpanel_probe HELPER LEFT TOP RIGHT BOTTOM\n");
        return 2;
    }
    const gfx::Rect rect{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
    support::LoopbackHttpServer server;
    server.Add("/page.html", support::LoopbackHttpServer::Answer(200, kPage, "text/html; charset=utf-8"));
    const std::string address = server.Url("/page.html");
    {
        web::WebPanel panel(argv[1], [](const std::string& page) {
            std::cout << "fallback " << page << std::endl;
            return false;
        });
        if (!panel.Open(address, rect)) {
            std::cout << "not opened" << std::endl;
            return 1;
        }
        std::cout << (AwaitRequest(server) ? "served " + server.Paths().front() : std::string("not served")) << std::endl;
        for (std::string line; std::getline(std::cin, line);) {
            if (line == "hide") {
                panel.Hide();
                std::cout << "hidden" << std::endl;
            } else if (line == "open") {
                std::cout << (panel.Open(address, rect) ? "opened" : "not opened") << std::endl;
            } else if (line == "visible") {
                std::cout << (panel.Visible() ? "visible" : "not visible") << std::endl;
            } else {
                std::cout << "unknown " << line << std::endl;
            }
        }
    }
    for (const std::string& path : server.Paths()) std::cout << "request " << path << std::endl;
    return 0;
}
