#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "cd/CddbClient.h"
#include "cd/CddbLookup.h"
#include "cd/CddbWorker.h"
#include "cd/DiscId.h"
#include "platform/shell/Config.h"
#include "StubCddbServer.h"

namespace cd {
inline void PrintTo(CddbError error, std::ostream* out) { *out << CddbErrorName(error); }
} // namespace cd

namespace {

using cdtest::StubCddbServer;
using End = StubCddbServer::End;
using Clock = std::chrono::steady_clock;

// A disc of three tracks: 00:02:00, 04:10:30, 20:00:74, lead-out 45:32:17.
cd::TableOfContents ThreeTracks()
{
    cd::TableOfContents toc;
    toc.starts = {{0, 2, 0}, {4, 10, 30}, {20, 0, 74}};
    toc.leadOut = {45, 32, 17};
    return toc;
}
const std::string kDiscId = "0c0aaa03";

cd::CddbClientSettings Settings(int idleTimeoutMs = 2000)
{
    cd::CddbClientSettings settings;
    settings.user = "someone@example.org";
    settings.hostName = "box";
    settings.protocolLevel = 6;
    settings.idleTimeoutMs = idleTimeoutMs;
    settings.connectTimeoutMs = 2000;
    return settings;
}

cd::CddbSite At(std::string host, int port = 80, std::string path = "/~cddb/cddb.cgi")
{
    cd::CddbSite site;
    site.host = std::move(host);
    site.port = port;
    site.path = std::move(path);
    return site;
}

cd::CddbSite Site(const StubCddbServer& server)
{
    cd::CddbSite site;
    site.host = "127.0.0.1";
    site.port = server.Port();
    return site;
}

std::string Entry(const std::string& year = "1999", int titles = 3)
{
    std::string text = "210 rock " + kDiscId + " CD database entry follows (until terminating `.')\r\n"
                       "# xmcd CD database file\r\nDISCID=" + kDiscId + "\r\n"
                       "DTITLE=The Band / The Album\r\nDYEAR=" + year + "\r\nDGENRE=Rock\r\n";
    for (int i = 0; i < titles; ++i) text += "TTITLE" + std::to_string(i) + "=Song " + std::to_string(i + 1) + "\r\n";
    return text + "EXTD=\r\nPLAYORDER=\r\n.\r\n";
}

std::string SitesOf(int port)
{
    return "210 OK, site information follows (until terminating `.')\r\n"
           "127.0.0.1 http " + std::to_string(port) + " /~cddb/cddb.cgi N000.00 W000.00 The stub\r\n.\r\n";
}

bool Has(const std::string& request, const std::string& part) { return request.find(part) != std::string::npos; }

// A CDDB server that answers each command as the test sets it.
struct Script {
    std::function<StubCddbServer::Reply(int port)> sites = [](int port) {
        return StubCddbServer::Reply{StubCddbServer::Http(SitesOf(port))};
    };
    StubCddbServer::Reply query{StubCddbServer::Http("200 rock " + kDiscId + " The Band / The Album\r\n")};
    StubCddbServer::Reply read{StubCddbServer::Http(Entry())};
};

struct ScriptedServer {
    Script script;
    StubCddbServer server{[this](const std::string& request) {
        if (Has(request, "cmd=sites")) return script.sites(server.Port());
        if (Has(request, "cmd=cddb+query")) return script.query;
        if (Has(request, "cmd=cddb+read")) return script.read;
        return StubCddbServer::Reply{StubCddbServer::Http("500 Unrecognized command\r\n")};
    }};
    explicit ScriptedServer(Script s = {}) : script(std::move(s)) {}

    std::vector<std::string> Commands() const
    {
        std::vector<std::string> commands;
        for (const std::string& request : server.Requests()) {
            const auto at = request.find("cmd=");
            commands.push_back(request.substr(at + 4, request.find('&', at) - at - 4));
        }
        return commands;
    }
};

long long MillisSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

TEST(CddbClient, RequestLinesAsTheProtocolWritesThem)
{
    ScriptedServer stub;
    cd::CddbClient client(Settings());
    std::vector<cd::CddbSite> sites;
    ASSERT_TRUE(client.GetSites(Site(stub.server), sites));
    std::vector<cd::CddbMatch> matches;
    ASSERT_TRUE(client.Query(Site(stub.server), 0x0c0aaa03, ThreeTracks(), matches));
    std::string text;
    ASSERT_TRUE(client.Read(Site(stub.server), "rock", 0x0c0aaa03, text));

    const std::string hello = "hello=someone@example.org+box+CDPlayer+1.00&proto=6";
    const auto requests = stub.server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "GET /~cddb/cddb.cgi?cmd=sites&" + hello + " HTTP/1.0\r\n\r\n");
    EXPECT_EQ(requests[1], "GET /~cddb/cddb.cgi?cmd=cddb+query+0c0aaa03+3+150+18780+90074+2730&" + hello +
                               " HTTP/1.0\r\n\r\n");
    EXPECT_EQ(requests[2], "GET /~cddb/cddb.cgi?cmd=cddb+read+rock+0c0aaa03&" + hello + " HTTP/1.0\r\n\r\n");
}

TEST(CddbClient, ThroughAProxyWithBasicAuthentication)
{
    ScriptedServer proxy;
    cd::CddbClientSettings settings = Settings();
    settings.proxyHost = "127.0.0.1";
    settings.proxyPort = proxy.server.Port();
    settings.proxyUser = "Aladdin";
    settings.proxyPassword = "open sesame";
    cd::CddbClient client(settings);
    cd::CddbSite site;
    site.host = "cddb.example.org";
    std::vector<cd::CddbSite> sites;
    ASSERT_TRUE(client.GetSites(site, sites));
    std::vector<cd::CddbMatch> matches;
    ASSERT_TRUE(client.Query(site, 0x0c0aaa03, ThreeTracks(), matches));
    site.port = 8880;
    std::string text;
    ASSERT_TRUE(client.Read(site, "rock", 0x0c0aaa03, text));

    const std::string hello = "hello=someone@example.org+box+CDPlayer+1.00&proto=6";
    const std::string auth = "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n";
    const auto requests = proxy.server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=sites&" + hello + " HTTP/1.0\r\n" + auth +
                               "Host: cddb.example.org\r\n\r\n");
    EXPECT_EQ(requests[1], "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+query+0c0aaa03+3+150+18780+90074+2730&" +
                               hello + " HTTP/1.0\r\n" + auth + "Host: cddb.example.org\r\n\r\n");
    // A site on another port keeps it, in the address and the Host line.
    EXPECT_EQ(requests[2], "GET http://cddb.example.org:8880/~cddb/cddb.cgi?cmd=cddb+read+rock+0c0aaa03&" + hello +
                               " HTTP/1.0\r\n" + auth + "Host: cddb.example.org:8880\r\n\r\n");

    // Without a user there is no authorization line.
    settings.proxyUser.clear();
    EXPECT_EQ(cd::CddbClient(settings).RequestText(At("h.example"), "sites"),
              "GET http://h.example/~cddb/cddb.cgi?cmd=sites&" + hello + " HTTP/1.0\r\nHost: h.example\r\n\r\n");
}

TEST(CddbClient, HelloNamesTheConfiguredAddressElseTheLoginName)
{
    shell::Config config;
    ::unsetenv("VANTORO_CDDB_EMAIL");
    config.Set("cddb_email", "me+cd@example.org");
    cd::CddbClientSettings settings = cd::CddbClientSettings::FromConfig(config);
    EXPECT_EQ(settings.protocolLevel, 6);
    // A "+" would split the hello's fields: it goes encoded.
    EXPECT_TRUE(Has(cd::CddbClient(settings).Hello(), "hello=me%2Bcd@example.org+")) << cd::CddbClient(settings).Hello();

    const cd::CddbClientSettings fallback = cd::CddbClientSettings::FromConfig(shell::Config{});
    EXPECT_FALSE(fallback.user.empty());
    EXPECT_EQ(fallback.user.find('@'), std::string::npos);
    EXPECT_TRUE(Has(cd::CddbClient(fallback).Hello(), "+CDPlayer+1.00&proto=6"));

    const cd::CddbSite server = cd::CddbServerFromConfig(shell::Config{});
    EXPECT_FALSE(server.host.empty());
    EXPECT_EQ(server.port, 80);
    EXPECT_EQ(server.path, "/~cddb/cddb.cgi");
}

TEST(CddbClient, SitesOrPathsThatWouldBreakTheRequestAreRefused)
{
    cd::CddbClient client(Settings());
    for (const cd::CddbSite& site : std::vector<cd::CddbSite>{At("evil\r\nX-Injected: 1"),
                                     At("a b"),
                                     At("user@host"),
                                     At(""),
                                     At("h", 80, "/x\r\nHost: y"),
                                     At("h", 80, "no-slash")}) {
        SCOPED_TRACE(site.host + site.path);
        EXPECT_EQ(client.RequestText(site, "sites"), "");
        std::vector<cd::CddbSite> sites;
        EXPECT_FALSE(client.GetSites(site, sites));
        EXPECT_EQ(client.LastError(), cd::CddbError::BadSite);
    }
}

TEST(CddbLookup, RepliesOfTheServer)
{
    struct Case {
        const char* name;
        Script script;
        bool found;
        std::vector<std::string> commands;
        std::string lastLine; // of the track list
    };
    Script exact;
    Script noMatch;
    noMatch.query = {StubCddbServer::Http("202 No match for disc ID " + kDiscId + ".\r\n")};
    Script inexact;
    inexact.query = {StubCddbServer::Http("211 Found inexact matches, list follows (until terminating `.')\r\n"
                                          "jazz 0c0aaa07 Other / First Listed\r\nrock 0c0aaa03 The Band / The Album\r\n.\r\n")};
    Script onlyCddbp;
    onlyCddbp.sites = [](int) {
        return StubCddbServer::Reply{StubCddbServer::Http("210 OK\r\nfreedb.example cddbp 8880 - N000.00 W000.00 x\r\n"
                                                          "freedb.example submit 80 /~cddb/submit.cgi N000.00 W000.00 x\r\n.\r\n")};
    };
    Script sitesRefused;
    sitesRefused.sites = [](int) { return StubCddbServer::Reply{StubCddbServer::Http("500 Command unimplemented.\r\n.\r\n")}; };
    Script hundredTitles;
    hundredTitles.read = {StubCddbServer::Http(Entry("1999", 130))};
    Script emptyYear;
    emptyYear.read = {StubCddbServer::Http(Entry(""))};
    Script notAnEntry;
    notAnEntry.read = {StubCddbServer::Http("401 rock " + kDiscId + " No such CD entry in database.\r\n.\r\n")};
    Script refused;
    refused.query = {StubCddbServer::Http("500 Command syntax error.\r\n")};

    const std::vector<std::string> all = {"sites", "cddb+query", "cddb+read"};
    const std::vector<Case> cases = {
        {"200: the one match is read", exact, true, all, "Track 3: Song 3"},
        {"202: no read, no list", noMatch, false, {"sites", "cddb+query"}, ""},
        {"211: the first listed match is read", inexact, true, all, "Track 3: Song 3"},
        {"500 to the query", refused, false, {"sites", "cddb+query"}, ""},
        {"sites of other protocols only: the server itself is asked", onlyCddbp, true, all, "Track 3: Song 3"},
        {"sites refused: the server itself is asked", sitesRefused, true, all, "Track 3: Song 3"},
        {"more than 100 titles", hundredTitles, true, all, "Track 100: Song 100"},
        {"a read of no entry", notAnEntry, false, all, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer stub(c.script);
        cd::CddbLookup lookup(Settings(), Site(stub.server));
        const auto result = lookup.LookUp(ThreeTracks());
        ASSERT_EQ(result.has_value(), c.found);
        std::vector<std::string> commands;
        for (const std::string& command : stub.Commands()) commands.push_back(command.substr(0, command.find("+", 5)));
        EXPECT_EQ(commands, c.commands);
        if (!c.found) continue;
        const auto lines = result->entry.ListLines();
        EXPECT_EQ(lines.front(), "Album: The Band / The Album Rock [1999]");
        EXPECT_EQ(lines.back(), c.lastLine);
        EXPECT_FALSE(result->fromCache);
    }

    ScriptedServer stub(inexact);
    cd::CddbLookup lookup(Settings(), Site(stub.server));
    ASSERT_TRUE(lookup.LookUp(ThreeTracks()));
    EXPECT_TRUE(Has(stub.server.Requests().back(), "cmd=cddb+read+jazz+0c0aaa07&"));

    ScriptedServer empty(emptyYear);
    cd::CddbLookup lookupEmpty(Settings(), Site(empty.server));
    const auto result = lookupEmpty.LookUp(ThreeTracks());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->entry.AlbumLine(), "Album: The Band / The Album Rock");
}

TEST(CddbLookup, TheSameDiscAgainMakesNoTraffic)
{
    ScriptedServer stub;
    cd::CddbLookup lookup(Settings(), Site(stub.server));
    const auto first = lookup.LookUp(ThreeTracks());
    ASSERT_TRUE(first);
    const int connections = stub.server.Connections();
    EXPECT_EQ(connections, 3);

    cd::TableOfContents other = ThreeTracks();
    other.leadOut = {50, 0, 0};
    ASSERT_TRUE(lookup.LookUp(other));
    EXPECT_EQ(stub.server.Connections(), 6);

    const auto again = lookup.LookUp(ThreeTracks());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->fromCache);
    EXPECT_EQ(again->text, first->text);
    EXPECT_EQ(again->entry.ListLines(), first->entry.ListLines());
    EXPECT_EQ(stub.server.Connections(), 6);

    // A table that is no disc's asks nobody.
    EXPECT_FALSE(lookup.LookUp(cd::TableOfContents{}));
    EXPECT_EQ(stub.server.Connections(), 6);
}

TEST(CddbLookup, AFailedLookupIsAskedAgainNextTime)
{
    Script noMatch;
    noMatch.query = {StubCddbServer::Http("202 No match\r\n")};
    ScriptedServer stub(noMatch);
    cd::CddbLookup lookup(Settings(), Site(stub.server));
    EXPECT_FALSE(lookup.LookUp(ThreeTracks()));
    EXPECT_FALSE(lookup.LookUp(ThreeTracks()));
    EXPECT_EQ(stub.server.Connections(), 4);
}

TEST(CddbClient, HowRepliesEnd)
{
    // The idle time-out is long here where a reply must end by itself, and
    // short where the test waits it out.
    struct Case {
        const char* name;
        std::function<bool(cd::CddbClient&, const cd::CddbSite&)> command;
        StubCddbServer::Reply reply;
        int idleTimeoutMs;
        cd::CddbError error; // None: the command succeeds
        bool waitsOutTheIdleTime;
    };
    const auto query = [](cd::CddbClient& client, const cd::CddbSite& site) {
        std::vector<cd::CddbMatch> matches;
        return client.Query(site, 0x0c0aaa03, ThreeTracks(), matches);
    };
    const auto read = [](cd::CddbClient& client, const cd::CddbSite& site) {
        std::string text;
        return client.Read(site, "rock", 0x0c0aaa03, text);
    };
    const auto sites = [](cd::CddbClient& client, const cd::CddbSite& site) {
        std::vector<cd::CddbSite> list;
        return client.GetSites(site, list);
    };
    const std::string entryWithoutEnd = StubCddbServer::Http(Entry().substr(0, Entry().size() - 3));
    const std::vector<Case> cases = {
        {"one-line query reply, line held open", query,
         {StubCddbServer::Http("200 rock 0c0aaa03 The Band / The Album\r\n"), End::HoldOpen}, 30000, cd::CddbError::None,
         false},
        {"one-line 202, line held open", query, {StubCddbServer::Http("202 No match\r\n"), End::HoldOpen}, 30000,
         cd::CddbError::NoMatch, false},
        {"one-line query reply, then hung up", query, {StubCddbServer::Http("200 rock 0c0aaa03 A / B"), End::Close},
         30000, cd::CddbError::None, false},
        {"inexact list held open without its end", query,
         {StubCddbServer::Http("211 Found inexact matches\r\nrock 0c0aaa03 A / B\r\n"), End::HoldOpen}, 300,
         cd::CddbError::TimedOut, true},
        {"read without the terminator, held open", read, {entryWithoutEnd, End::HoldOpen}, 300,
         cd::CddbError::TimedOut, true},
        {"read without the terminator, then hung up", read, {entryWithoutEnd, End::Close}, 30000,
         cd::CddbError::Receive, false},
        {"one-line error to sites, held open", sites, {StubCddbServer::Http("500 Unrecognized command\r\n"), End::HoldOpen},
         300, cd::CddbError::TimedOut, true},
        {"nothing at all", read, {"", End::HoldOpen}, 300, cd::CddbError::TimedOut, true},
        {"hung up at once", read, {"", End::Close}, 30000, cd::CddbError::Receive, false},
        {"not HTTP", query, {"200 rock 0c0aaa03 A / B\r\n", End::Close}, 30000, cd::CddbError::Receive, false},
        {"endless reply", read, {std::string(8192, 'x'), End::Endless}, 30000, cd::CddbError::TooLarge, false},
        {"endless reply to a query", query, {StubCddbServer::Http("211 list\r\n") + std::string(4096, 'y'), End::Endless},
         30000, cd::CddbError::TooLarge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubCddbServer server([&](const std::string&) { return c.reply; });
        cd::CddbClient client(Settings(c.idleTimeoutMs));
        const auto start = Clock::now();
        const bool ok = c.command(client, Site(server));
        const long long took = MillisSince(start);
        EXPECT_EQ(ok, c.error == cd::CddbError::None);
        EXPECT_EQ(client.LastError(), c.error);
        if (c.waitsOutTheIdleTime) EXPECT_GE(took, c.idleTimeoutMs);
        else EXPECT_LT(took, c.idleTimeoutMs / 2) << "waited for a reply that had ended";
        if (c.error == cd::CddbError::TooLarge) {
            EXPECT_GE(server.BytesSent(), client.Settings().maxReplyBytes);
        }
    }
}

TEST(CddbClient, NoServerThere)
{
    // A port nothing listens on: bound, then let go.
    int port = 0;
    {
        StubCddbServer gone([](const std::string&) { return StubCddbServer::Reply{}; });
        port = gone.Port();
    }
    cd::CddbClient client(Settings());
    std::vector<cd::CddbSite> sites;
    EXPECT_FALSE(client.GetSites(At("127.0.0.1", port), sites));
    EXPECT_EQ(client.LastError(), cd::CddbError::Connect);
    EXPECT_FALSE(client.GetSites(At("no-such-host.invalid", 80), sites));
    EXPECT_EQ(client.LastError(), cd::CddbError::NoHost);
    EXPECT_FALSE(client.GetSites(At("127.0.0.1", 0), sites));
    EXPECT_FALSE(client.GetSites(At("127.0.0.1", 70000), sites));
}

namespace {

// The UI thread's queue of posted tasks, as the desktop keeps it.
class TaskQueue {
public:
    void Post(std::function<void()> task)
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // Runs what came until `done` holds or 10 s pass.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto start = Clock::now();
        while (!done()) {
            if (MillisSince(start) > 10000) return false;
            std::deque<std::function<void()>> tasks;
            {
                std::lock_guard lock(m_mutex);
                tasks.swap(m_tasks);
            }
            for (auto& task : tasks) task();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void RunFor(std::chrono::milliseconds time)
    {
        const auto end = Clock::now() + time;
        RunUntil([&] { return Clock::now() >= end; });
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace

TEST(CddbWorker, AnswersComeBackThroughThePostedTasks)
{
    ScriptedServer stub;
    cd::CddbLookup lookup(Settings(), Site(stub.server));
    TaskQueue ui;
    cd::CddbWorker worker(lookup, nullptr, [&ui](std::function<void()> task) { ui.Post(std::move(task)); });

    const auto uiThread = std::this_thread::get_id();
    int answers = 0;
    std::vector<std::string> lines;
    const auto onEntry = [&](std::optional<cd::CddbLookupResult> result) {
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
        ++answers;
        if (result) lines = result->entry.ListLines();
    };
    worker.Start(ThreeTracks(), onEntry);
    EXPECT_TRUE(worker.Busy());
    ASSERT_TRUE(ui.RunUntil([&] { return answers == 1; }));
    EXPECT_FALSE(worker.Busy());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Track 1: Song 1");

    // The same disc again: answered from what was kept, without a connection.
    worker.Start(ThreeTracks(), onEntry);
    ASSERT_TRUE(ui.RunUntil([&] { return answers == 2; }));
    EXPECT_EQ(stub.server.Connections(), 3);
}

TEST(CddbWorker, ACancelledLookupAnswersNothing)
{
    Script stalled;
    stalled.sites = [](int) { return StubCddbServer::Reply{"", End::HoldOpen}; };
    ScriptedServer stub(stalled);
    cd::CddbLookup lookup(Settings(30000), Site(stub.server));
    TaskQueue ui;
    int answers = 0;
    Clock::time_point cancelled;
    {
        cd::CddbWorker worker(lookup, nullptr, [&ui](std::function<void()> task) { ui.Post(std::move(task)); });
        worker.Start(ThreeTracks(), [&](std::optional<cd::CddbLookupResult>) { ++answers; });
        ASSERT_TRUE(ui.RunUntil([&] { return stub.server.Connections() == 1; }));
        cancelled = Clock::now();
        worker.Cancel();
        EXPECT_FALSE(worker.Busy());
        // Leaving the worker waits for its thread, which the cancel flag ends
        // long before the 30 s of silence the client would otherwise allow.
    }
    EXPECT_LT(MillisSince(cancelled), 15000);
    ui.RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(stub.server.Connections(), 1);
}

TEST(CddbWorker, ANewDiscReplacesTheLookupOfTheOldOne)
{
    Script slowFirst;
    std::atomic<int> sitesAsked{0};
    slowFirst.sites = [&](int port) {
        // The first disc's lookup hangs in "sites"; the second one's goes through.
        if (sitesAsked++ == 0) return StubCddbServer::Reply{"", End::HoldOpen};
        return StubCddbServer::Reply{StubCddbServer::Http(SitesOf(port))};
    };
    ScriptedServer stub(slowFirst);
    cd::CddbLookup lookup(Settings(30000), Site(stub.server));
    TaskQueue ui;
    cd::CddbWorker worker(lookup, nullptr, [&ui](std::function<void()> task) { ui.Post(std::move(task)); });
    std::vector<int> answered;
    cd::TableOfContents other = ThreeTracks();
    other.leadOut = {50, 0, 0};
    worker.Start(other, [&](std::optional<cd::CddbLookupResult>) { answered.push_back(1); });
    ASSERT_TRUE(ui.RunUntil([&] { return sitesAsked == 1; }));
    worker.Start(ThreeTracks(), [&](std::optional<cd::CddbLookupResult> r) { answered.push_back(r ? 2 : -2); });
    ASSERT_TRUE(ui.RunUntil([&] { return !answered.empty(); }));
    ui.RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(answered, std::vector<int>{2});
}
