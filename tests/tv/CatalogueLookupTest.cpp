// Catalogue downloads off the UI thread: answers come through the poster on
// the UI thread with the catalogue's own value, the newest request wins and
// cancels the download before it, and a stopped lookup lets go of a silent
// server at once and answers nothing after.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ManualClock.h"
#include "support/LoopbackHttpServer.h"
#include "tv/Catalogue.h"
#include "tv/CatalogueLookup.h"
#include "tv/ChannelTable.h"
#include "tv/SiteAddress.h"

using namespace std::chrono_literals;
using support::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kChannels = "3\r\n"
                                  "News\r\nOne\r\n0\r\nAlpha\r\n"
                                  "News\r\nTwo\r\n0\r\nBravo\r\n"
                                  "News\r\nThree\r\n0\r\nCharlie\r\n";

// A budget no test waits out: whatever ends sooner was ended by the lookup.
constexpr long kLongBudgetMs = 60'000;

std::string Path(int number) { return "/" + tv::CatalogueFilePath(tv::kTvChannel, number); }

// A UI thread of our own: a desktop on a headless screen, pumped by the test.
struct LookupBench {
    explicit LookupBench(const std::string& siteBase)
    {
        catalogue.SetSiteBase(siteBase);
        catalogue.SetChannels(tv::ChannelTable::Parse(kChannels));
        catalogue.Options().connectTimeoutMs = 2000;
        catalogue.Options().totalTimeoutMs = kLongBudgetMs;
        lookup.Start([this](tv::CatalogueLookup::Task task) { desktop.Post(std::move(task)); });
    }

    tv::CatalogueLookup::Answer Record()
    {
        return [this](const std::string& value) {
            EXPECT_EQ(std::this_thread::get_id(), uiThread) << "answers come on the UI thread";
            answers.push_back(value);
        };
    }

    // Pumps until `done` holds; false when it did not within `limit`.
    bool PumpUntil(const std::function<bool()>& done, Clock::duration limit = 10s)
    {
        const auto end = Clock::now() + limit;
        for (;;) {
            desktop.Pump();
            if (done()) return true;
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
    }
    bool Answered() { return PumpUntil([&] { return !lookup.Pending(); }); }

    present::HeadlessPresenter screen{{640, 480}};
    ui::ManualClock clock;
    ui::Desktop desktop{screen, clock};
    std::thread::id uiThread = std::this_thread::get_id();
    tv::Catalogue catalogue;
    tv::CatalogueLookup lookup{catalogue};
    std::vector<std::string> answers;
};

// Waits until the server holds exactly `open` connections.
bool OpenConnectionsBecome(const LoopbackHttpServer& server, int open, Clock::duration limit = 10s)
{
    const auto end = Clock::now() + limit;
    while (server.OpenConnections() != open) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace

TEST(CatalogueLookup, AnswersComeLaterOnTheUiThreadWithTheCatalogueValue)
{
    LoopbackHttpServer server([](const std::string& path) {
        if (path == Path(1)) return LoopbackHttpServer::Answer(200, "http://streams.test/alpha\r\nsecond line\r\n");
        if (path == Path(2)) return LoopbackHttpServer::Answer(200, "<html><body>moved</body></html>", "text/html");
        return LoopbackHttpServer::Answer(404, "<html>not found</html>", "text/html");
    });
    LookupBench b(server.BaseUrl());

    struct Case {
        const char* what;
        std::function<void(tv::CatalogueLookup::Answer)> request;
        std::string value;
        int requestsToServer;
    };
    const Case cases[] = {
        {"a channel's first line", [&](auto a) { b.lookup.RequestCatalogueText(tv::kTvChannel, 1, a); },
         "http://streams.test/alpha", 1},
        {"an error page", [&](auto a) { b.lookup.RequestCatalogueText(tv::kTvChannel, 2, a); }, "", 1},
        {"a missing file", [&](auto a) { b.lookup.RequestCatalogueText(tv::kTvChannel, 3, a); }, "", 1},
        {"a channel by name", [&](auto a) { b.lookup.RequestChannelStream("Alpha", a); }, "http://streams.test/alpha",
         1},
        {"a name no channel has", [&](auto a) { b.lookup.RequestChannelStream("alpha", a); }, "", 0},
        {"a kind the catalogue does not know", [&](auto a) { b.lookup.RequestCatalogueText(7, 1, a); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.answers.clear();
        const int before = server.Requests();
        c.request(b.Record());
        EXPECT_TRUE(b.lookup.Pending());
        EXPECT_TRUE(b.answers.empty()) << "the request itself never waits for the answer";
        ASSERT_TRUE(b.Answered());
        EXPECT_EQ(b.answers, std::vector<std::string>{c.value});
        EXPECT_EQ(server.Requests() - before, c.requestsToServer);
    }
}

TEST(CatalogueLookup, TheNewestRequestWinsAndTheDownloadsBeforeItAreLetGo)
{
    // Every reply is held after its header until the test lets it go.
    LoopbackHttpServer server([](const std::string& path) {
        LoopbackHttpServer::Reply reply = LoopbackHttpServer::Answer(200, "address of " + path + "\r\n");
        reply.stallAfter = 0;
        return reply;
    });
    LookupBench b(server.BaseUrl());

    b.lookup.RequestCatalogueText(tv::kTvChannel, 1, b.Record());
    ASSERT_TRUE(server.WaitStalled(10s));
    b.lookup.RequestCatalogueText(tv::kTvChannel, 2, b.Record());
    b.lookup.RequestCatalogueText(tv::kTvChannel, 3, b.Record());

    // The first download is given up long before its budget, and the last
    // request is the one the server holds.
    ASSERT_TRUE(b.PumpUntil([&] {
        const std::vector<std::string> paths = server.Paths();
        return server.OpenConnections() == 1 && !paths.empty() && paths.back() == Path(3);
    })) << server.OpenConnections() << " connections open";
    EXPECT_TRUE(b.lookup.Pending());
    EXPECT_TRUE(b.answers.empty());

    server.Release();
    ASSERT_TRUE(b.Answered());
    EXPECT_EQ(b.answers, std::vector<std::string>{"address of " + Path(3)});
    // Nothing of the older requests turns up later.
    b.PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(b.answers.size(), 1u);

    // A request while the answer is posted but not yet run drops that answer.
    b.answers.clear();
    b.lookup.RequestCatalogueText(tv::kTvChannel, 1, b.Record());
    ASSERT_TRUE(OpenConnectionsBecome(server, 0));
    b.lookup.RequestChannelStream("Bravo", b.Record());
    ASSERT_TRUE(b.Answered());
    EXPECT_EQ(b.answers, std::vector<std::string>{"address of " + Path(2)});
}

TEST(CatalogueLookup, CancelAndStopLetGoOfASilentServerAtOnceAndAnswerNothing)
{
    struct Case {
        const char* what;
        std::function<void(tv::CatalogueLookup&)> end;
    };
    const Case cases[] = {
        {"cancel", [](tv::CatalogueLookup& l) { l.Cancel(); }},
        {"stop", [](tv::CatalogueLookup& l) { l.Stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Silent(); });
        LookupBench b(server.BaseUrl());
        b.lookup.RequestCatalogueText(tv::kTvChannel, 1, b.Record());
        ASSERT_TRUE(b.PumpUntil([&] { return server.Requests() == 1; }));

        const auto start = Clock::now();
        c.end(b.lookup);
        EXPECT_FALSE(b.lookup.Pending());
        // Not a speed check: without the cancel the download would hold the
        // line for its whole minute.
        EXPECT_TRUE(OpenConnectionsBecome(server, 0, 10s));
        EXPECT_LT(Clock::now() - start, 10s);
        b.PumpUntil([] { return false; }, 200ms);
        EXPECT_TRUE(b.answers.empty());
    }

    // Requests after a stop are dropped, not left waiting.
    LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Answer(200, "x\r\n"); });
    LookupBench b(server.BaseUrl());
    b.lookup.Stop();
    b.lookup.RequestCatalogueText(tv::kTvChannel, 1, b.Record());
    EXPECT_FALSE(b.lookup.Pending());
    b.PumpUntil([] { return false; }, 200ms);
    EXPECT_TRUE(b.answers.empty());
    EXPECT_EQ(server.Requests(), 0);
}

TEST(CatalogueLookup, AnAnswerThatArrivesAfterTheLookupIsGoneIsDropped)
{
    LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Answer(200, "late\r\n"); });
    tv::Catalogue catalogue(server.BaseUrl());
    std::vector<tv::CatalogueLookup::Task> held;
    std::mutex mutex;
    int answers = 0;
    {
        tv::CatalogueLookup lookup(catalogue);
        // A UI thread that is busy: the answer waits in its queue.
        lookup.Start([&](tv::CatalogueLookup::Task task) {
            std::lock_guard lock(mutex);
            held.push_back(std::move(task));
        });
        lookup.RequestCatalogueText(tv::kTvChannel, 1, [&](const std::string&) { ++answers; });
        const auto end = Clock::now() + 10s;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (!held.empty()) break;
            }
            ASSERT_LT(Clock::now(), end) << "no answer was posted";
            std::this_thread::sleep_for(1ms);
        }
    }
    // The queue runs on after the lookup was destroyed.
    for (tv::CatalogueLookup::Task& task : held) task();
    EXPECT_EQ(answers, 0);
}
