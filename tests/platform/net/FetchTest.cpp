#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/net/Fetch.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

namespace net {
// Lets failed expectations name the error instead of dumping its bytes.
inline void PrintTo(FetchError error, std::ostream* out) { *out << FetchErrorName(error); }
} // namespace net

namespace {

using support::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// Short connect and total budgets keep failing cases fast. A maxBytes of 1024 is the cut the big
// and LocalFiles cases expect: a 5000-byte body comes back as its first 1024 bytes with truncated
// set.
net::FetchOptions Quick()
{
    net::FetchOptions options;
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 3000;
    options.maxBytes = 1024;
    return options;
}

std::string FileUrl(const std::string& path)
{
    std::string url = "file://";
    for (const char c : path) {
        if (c == ' ') url += "%20";
        else url += c;
    }
    return url;
}

} // namespace

TEST(Fetch, RepliesOfAServer)
{
    const std::string big(5000, 'x');
    // Paths arrive with their leading slash. The case table below holds them without it because
    // BaseUrl already ends in one.
    LoopbackHttpServer server([&](const std::string& path) -> Reply {
        if (path == "/ok") return LoopbackHttpServer::Answer(200, "hello\r\nworld");
        if (path == "/empty") return LoopbackHttpServer::Answer(200, "");
        if (path == "/missing") return LoopbackHttpServer::Answer(404, "Not Found");
        if (path == "/broken") return LoopbackHttpServer::Answer(500, "<html>oops</html>", "text/html");
        if (path == "/big") return LoopbackHttpServer::Answer(200, big);
        if (path == "/bigmissing") return LoopbackHttpServer::Answer(404, big);
        // Extra headers must end in CRLF themselves, since Answer puts them straight before
        // Connection: close.
        if (path == "/moved") return LoopbackHttpServer::Answer(302, "", "text/plain", "Location: /ok\r\n");
        if (path == "/loop") return LoopbackHttpServer::Answer(302, "", "text/plain", "Location: /loop\r\n");
        if (path == "/tofile") return LoopbackHttpServer::Answer(302, "", "text/plain", "Location: file:///etc/passwd\r\n");
        if (path == "/nolocation") return LoopbackHttpServer::Answer(301, "body of a redirect");
        if (path == "/nineteen") return LoopbackHttpServer::Raw("not http at all\r\n\r\n");
        if (path == "/shortbody") return LoopbackHttpServer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
        if (path == "/badchunk")
            return LoopbackHttpServer::Raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\nab");
        return LoopbackHttpServer::Answer(404, "?");
    });
    // Port 0 means the server could not bind or listen, and every case below would then fail for
    // that reason alone.
    ASSERT_GT(server.Port(), 0);

    struct Case {
        const char* path;
        net::FetchError error;
        std::string body;
        int status;
        bool truncated;
    };
    // An error status keeps its code in status but leaves the body empty, even where the server
    // sent one. A redirect loop, or a redirect to a file URL, reports the 302 it stopped at.
    const Case cases[] = {
        {"ok", net::FetchError::None, "hello\r\nworld", 200, false},
        {"empty", net::FetchError::None, "", 200, false},
        {"missing", net::FetchError::HttpStatus, "", 404, false},
        {"broken", net::FetchError::HttpStatus, "", 500, false},
        {"big", net::FetchError::None, big.substr(0, 1024), 200, true},
        {"bigmissing", net::FetchError::HttpStatus, "", 404, false},
        {"moved", net::FetchError::None, "hello\r\nworld", 200, false},
        {"loop", net::FetchError::TooManyRedirects, "", 302, false},
        {"tofile", net::FetchError::Transfer, "", 302, false},
        {"nolocation", net::FetchError::HttpStatus, "", 301, false},
        {"nineteen", net::FetchError::Transfer, "", 0, false},
        {"shortbody", net::FetchError::Transfer, "", 200, false},
        {"badchunk", net::FetchError::Transfer, "", 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const net::FetchResult r = net::Fetch(server.BaseUrl() + c.path, Quick());
        EXPECT_EQ(r.error, c.error) << net::FetchErrorName(r.error) << ": " << r.message;
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.truncated, c.truncated);
        // Ok() and an empty message must agree: every failure explains itself and no success
        // carries text.
        EXPECT_EQ(r.Ok(), r.message.empty()) << r.message;
    }
}

TEST(Fetch, BodyLimitStopsAnEndlessReply)
{
    // 64 MiB would take a while to send; the client must stop at its limit
    // and close, which ends the server's send early as well.
    LoopbackHttpServer server([](const std::string&) {
        // Content-Length promises 64 MiB (67108864 bytes), matched by fillBytes, so the reply is
        // well formed and only the client's limit of 3000 can end it.
        Reply reply = LoopbackHttpServer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\n\r\n");
        reply.fill = "z";
        reply.fillBytes = 67108864;
        return reply;
    });
    net::FetchOptions options = Quick();
    options.maxBytes = 3000;
    const net::FetchResult r = net::Fetch(server.BaseUrl() + "endless", options);
    EXPECT_TRUE(r.Ok()) << r.message;
    EXPECT_TRUE(r.truncated);
    // Exactly maxBytes bytes are kept, not whatever the last read brought past the limit.
    EXPECT_EQ(r.body, std::string(3000, 'z'));
}

TEST(Fetch, RefusedConnectionIsTriedTheGivenNumberOfTimes)
{
    // A port found free a moment ago, so connecting to it is expected to be refused rather than to
    // time out.
    const int port = LoopbackHttpServer::RefusingPort();
    ASSERT_GT(port, 0);
    for (const int attempts : {1, 3}) {
        net::FetchOptions options = Quick();
        options.connectAttempts = attempts;
        const net::FetchResult r = net::Fetch("http://127.0.0.1:" + std::to_string(port) + "/1.ch", options);
        EXPECT_EQ(r.error, net::FetchError::Connect) << r.message;
        // attempts counts every connect tried, so runs with one and with three attempts both end
        // as Connect, each with its own count.
        EXPECT_EQ(r.attempts, attempts);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(Fetch, DroppedConnectionsAreRetriedUpToTheLimit)
{
    // The first `drops` connections are closed without a word; later ones answer.
    for (const int drops : {0, 2, 3}) {
        SCOPED_TRACE(drops);
        std::atomic<int> seen{0};
        LoopbackHttpServer server([&](const std::string&) -> Reply {
            // seen counts requests across all attempts. With drops = 2 the first two hang up and
            // the third answers, so attempts is 3.
            if (seen++ < drops) return LoopbackHttpServer::HangUp();
            return LoopbackHttpServer::Answer(200, "rtsp://example/stream");
        });
        const net::FetchResult r = net::Fetch(server.BaseUrl() + "x", Quick());
        // Quick leaves connectAttempts at its default, which this test expects to be three, so
        // three drops use up every attempt.
        if (drops < 3) {
            EXPECT_TRUE(r.Ok()) << r.message;
            EXPECT_EQ(r.body, "rtsp://example/stream");
            EXPECT_EQ(r.attempts, drops + 1);
        } else {
            EXPECT_EQ(r.error, net::FetchError::Connect);
            EXPECT_EQ(r.attempts, 3);
        }
    }
}

TEST(Fetch, ServerThatNeverAnswersCostsOnlyTheBudget)
{
    LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Silent(); });
    net::FetchOptions options = Quick();
    // A 400 ms budget against a server that holds the line and never answers; the fetch must end
    // as Timeout.
    options.totalTimeoutMs = 400;
    const auto start = std::chrono::steady_clock::now();
    const net::FetchResult r = net::Fetch(server.BaseUrl() + "1.ch", options);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.error, net::FetchError::Timeout) << r.message;
    EXPECT_TRUE(r.body.empty());
    // Not a speed check: without the budget this would wait for ever.
    EXPECT_LT(spent, std::chrono::seconds(5));
}

// Another thread ends a fetch that waits on a server: at once, whatever the
// server is doing, and a fetch cancelled before it starts never connects.
TEST(Fetch, CancelEndsAFetchAtOnce)
{
    struct Case {
        const char* what;
        Reply reply;
        bool cancelFirst;
    };
    // stallAfter = 0 stops the reply after its header, and perByte of 200 ms sends five bytes a
    // second, so neither finishes within the wait below.
    Reply stalled = LoopbackHttpServer::Answer(200, "http://streams.test/1\r\n");
    stalled.stallAfter = 0;
    Reply dribbling = LoopbackHttpServer::Answer(200, "http://streams.test/1\r\n");
    dribbling.perByte = std::chrono::milliseconds(200);
    const Case cases[] = {
        {"a server that never answers", LoopbackHttpServer::Silent(), false},
        {"a reply that stops after its header", stalled, false},
        {"a reply at five bytes a second", dribbling, false},
        {"cancelled before it starts", LoopbackHttpServer::Silent(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server is destroyed at the end of each pass, after the fetching thread has joined,
        // so capturing c by reference outlives no use of it.
        LoopbackHttpServer server([&](const std::string&) { return c.reply; });
        net::FetchOptions options = Quick();
        // Far more than the test waits: whatever ends the fetch sooner is the cancel.
        options.totalTimeoutMs = 60'000;
        net::FetchCancel cancel;
        // Cancelling before Fetch starts must make it return without opening a connection, which
        // Connections() checks afterwards.
        if (c.cancelFirst) cancel.Cancel();
        std::atomic<bool> done{false};
        net::FetchResult r;
        std::thread fetching([&] {
            r = net::Fetch(server.BaseUrl() + "1.ch", options, &cancel);
            done = true;
        });
        if (!c.cancelFirst) {
            // Waits up to ten seconds for the request to reach the server, so the cancel lands
            // while the fetch is blocked rather than before it connects.
            const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (server.Requests() == 0 && std::chrono::steady_clock::now() < asked)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_EQ(server.Requests(), 1);
            // Well into the wait, where nothing but the cancel wakes the fetch.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // done still being false shows the fetch was waiting, not already finished by some
            // other path.
            EXPECT_FALSE(done);
        }
        const auto start = std::chrono::steady_clock::now();
        cancel.Cancel();
        fetching.join();
        // Ten seconds only guards against a hang. With a 60 s budget, any return this soon came
        // from Cancel.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(r.error, net::FetchError::Cancelled) << r.message;
        EXPECT_TRUE(r.body.empty());
        if (c.cancelFirst) {
            EXPECT_EQ(server.Connections(), 0);
        }
    }
}

TEST(Fetch, HeadersThatNeverEndCostOnlyTheBudget)
{
    // A status line, then one header and silence: the reply never completes.
    LoopbackHttpServer server([](const std::string&) {
        // Content-Length is never followed by the blank line, so the header never completes. The
        // test expects a failure with no body, whichever error names it.
        return LoopbackHttpServer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n");
    });
    net::FetchOptions options = Quick();
    options.totalTimeoutMs = 400;
    const net::FetchResult r = net::Fetch(server.BaseUrl() + "1.ch", options);
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.body.empty());
}

TEST(Fetch, LocalFiles)
{
    support::TempFolder folder("vantoro net test"); // a blank, so URLs need encoding
    // Both CRLF line endings are kept, because file bodies come back byte for byte.
    const std::string file = folder.Write("12.ch", "av://lavfi:testsrc2\r\nmore\r\n");
    const std::string big = folder.Write("big.ch", std::string(4096, 'q'));
    const std::string fifo = folder.Path() + "/pipe.ch";
    // A FIFO with no writer, which Fetch must refuse as NotAFile rather than block while opening
    // it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string url;
        net::FetchError error;
        std::string body;
    };
    // A missing file gives Transfer, while a folder, a FIFO and a device give NotAFile. The
    // 4096-byte file is cut to Quick's 1024.
    const Case cases[] = {
        {FileUrl(file), net::FetchError::None, "av://lavfi:testsrc2\r\nmore\r\n"},
        {FileUrl(big), net::FetchError::None, std::string(1024, 'q')},
        {FileUrl(folder.Path() + "/none.ch"), net::FetchError::Transfer, ""},
        {FileUrl(folder.Path()), net::FetchError::NotAFile, ""},
        // Opening a pipe with no writer would block this thread for ever.
        {FileUrl(fifo), net::FetchError::NotAFile, ""},
        {"file:///dev/zero", net::FetchError::NotAFile, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const net::FetchResult r = net::Fetch(c.url, Quick());
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_EQ(r.body, c.body);
    }
}

TEST(Fetch, UrlsThatAreNotOurs)
{
    // Empty text, no scheme, other schemes and an http URL without a host are all rejected before
    // any connection is made, so attempts stays 0.
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/1.ch", "gopher://127.0.0.1/", "dict://127.0.0.1:1/",
                            "av://lavfi:testsrc2", "http://"}) {
        SCOPED_TRACE(url);
        const net::FetchResult r = net::Fetch(url, Quick());
        EXPECT_EQ(r.error, net::FetchError::BadUrl) << r.message;
        EXPECT_EQ(r.attempts, 0);
    }
}
