// The whole program while a catalogue server keeps it waiting: the stack
// answers the next key at once, the last preset pressed is the one that
// plays, and the program ends without waiting for the server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "platform/shell/Files.h"
#include "support/LoopbackHttpServer.h"
#include "tv/Catalogue.h"
#include "tv/CatalogueLookup.h"
#include "tv/SiteAddress.h"

using namespace apptest;
using namespace std::chrono_literals;
using support::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

namespace {

std::string Path(int number) { return "/" + tv::CatalogueFilePath(tv::kTvChannel, number); }
std::string Address(int number) { return "av://lavfi:sine=frequency=" + std::to_string(200 * number); }

// The stack bench with three channels in the pack, one on each preset, and
// a catalogue server far slower than any test waits for.
struct LookupBench : StackBench {
    explicit LookupBench(const LoopbackHttpServer& server)
    {
        std::vector<skin::PackFile> files = StackPack();
        const std::string channels = "3\r\nNews\r\nOne\r\n0\r\nAlpha\r\nNews\r\nTwo\r\n0\r\nBravo\r\n"
                                     "News\r\nThree\r\n0\r\nCharlie\r\n";
        files.push_back({"channels.tv", std::vector<std::uint8_t>(channels.begin(), channels.end())});
        std::string error;
        EXPECT_TRUE(skin::WritePack(folder.Path() + "/kwb.int", files, &error)) << error;
        std::ofstream(folder.Path(app::kTvPresetsFile)) << "0\n1\n2\n";
        std::ofstream(folder.Path("vantoro.conf")) << "site_base = " << server.BaseUrl() << "\nmpv_ao = null\n";
        Start();
        Panel().Catalogue().Options().totalTimeoutMs = 60'000;
    }

    tv::CatalogueLookup& Lookup() { return Panel().Lookup(); }

    // "tv.dat" as the last answer left it; nothing when no answer came.
    std::optional<std::string> LastChannelFile() const
    {
        const auto bytes = shell::ReadFileBytes(folder.Path(tv::kLastChannelFile));
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

    // Pumps the loop (the hand-driven clock standing still) until `done`.
    bool PumpUntil(const std::function<bool()>& done, Clock::duration limit = 10s)
    {
        const auto end = Clock::now() + limit;
        for (;;) {
            program.Desktop().Pump();
            if (done()) return true;
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
    }
};

} // namespace

TEST(ChannelLookup, WhileTheServerIsSilentTheStackAnswersTheNextKeyAndExitDoesNotWait)
{
    LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Silent(); });
    LookupBench b(server);

    b.Key(ui::Key::Digit1, /*ctrl=*/true);
    ASSERT_TRUE(b.PumpUntil([&] { return server.Requests() == 1; }));
    ASSERT_TRUE(b.Lookup().Pending());

    // The keys that follow are handled while the server still says nothing.
    b.ExpectSidesSwitchThereAndBack();
    EXPECT_TRUE(b.Lookup().Pending()) << "the download was still under way all along";
    EXPECT_EQ(b.Panel().Catalogue().LastChannel(), "");
    EXPECT_FALSE(b.LastChannelFile());

    // Exit while it waits: the line is let go, long before the budget would.
    const auto start = Clock::now();
    b.program.Teardown();
    EXPECT_LT(Clock::now() - start, 10s);
    const auto end = Clock::now() + 10s;
    while (server.OpenConnections() > 0 && Clock::now() < end) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(server.OpenConnections(), 0);
    EXPECT_FALSE(b.LastChannelFile()) << "nothing started on the way out";
}

TEST(ChannelLookup, ThreePresetsInARowPlayOnlyTheThirdOnceItsAnswerComes)
{
    // Every reply is held after its header until the test lets it go.
    LoopbackHttpServer server([](const std::string& path) {
        int number = 0;
        for (int n = 1; n <= 3; ++n)
            if (path == Path(n)) number = n;
        LoopbackHttpServer::Reply reply = LoopbackHttpServer::Answer(200, Address(number) + "\r\n");
        reply.stallAfter = 0;
        return reply;
    });
    LookupBench b(server);

    b.Key(ui::Key::Digit1, true);
    ASSERT_TRUE(server.WaitStalled(10s));
    b.Key(ui::Key::Digit2, true);
    b.Key(ui::Key::Digit3, true);
    EXPECT_EQ(b.Panel().CurrentChannel(), "Charlie");

    // Only the third is still asked for; the first download was let go.
    ASSERT_TRUE(b.PumpUntil([&] {
        const std::vector<std::string> paths = server.Paths();
        return server.OpenConnections() == 1 && !paths.empty() && paths.back() == Path(3);
    })) << server.OpenConnections() << " connections open";
    EXPECT_FALSE(b.LastChannelFile());
    EXPECT_FALSE(b.program.Heartbeat().TvConnecting());

    server.Release();
    ASSERT_TRUE(b.PumpUntil([&] { return !b.Lookup().Pending(); }));
    EXPECT_EQ(b.LastChannelFile(), "Charlie");
    EXPECT_EQ(b.Panel().Catalogue().LastChannel(), "Charlie");
    EXPECT_TRUE(b.program.Heartbeat().TvConnecting());
    // And no older answer turns up after it.
    b.PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(b.LastChannelFile(), "Charlie");
    EXPECT_EQ(b.Panel().CurrentChannel(), "Charlie");
}
