// The whole program against hostile catalogue servers: a preset press is
// answered within the download's budget, nothing starts, and the stack
// answers the next key and paints as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "platform/shell/Files.h"
#include "support/HostilePeers.h"
#include "support/TempFolder.h"
#include "tv/Catalogue.h"

using namespace apptest;
using namespace std::chrono_literals;

namespace {

// The stack bench with one channel in the pack, on every preset.
struct PeerBench : StackBench {
    PeerBench()
    {
        std::vector<skin::PackFile> files = StackPack();
        const std::string channels = "1\r\nNews\r\nA channel\r\n0\r\nAlpha\r\n";
        files.push_back({"channels.tv", std::vector<std::uint8_t>(channels.begin(), channels.end())});
        std::string error;
        EXPECT_TRUE(skin::WritePack(folder.Path() + "/kwb.int", files, &error)) << error;
        std::ofstream(folder.Path(app::kTvPresetsFile)) << "0\n0\n0\n";
        std::ofstream(folder.Path("vantoro.conf")) << "mpv_ao = null\n";
    }

    // Lets the catalogue's answer in; false when none came within `limit`.
    bool Answered(std::chrono::steady_clock::duration limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Panel().Lookup().Pending() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
            program.Desktop().Pump();
        }
        return !Panel().Lookup().Pending();
    }
};

} // namespace

TEST(HostilePeers, AfterEachFailedDownloadTheStackAnswersTheNextKeyAndPaints)
{
    PeerBench b;
    b.Start();
    tv::Catalogue& catalogue = b.Panel().Catalogue();
    // What the stack does after the download is the same whatever its budget;
    // the catalogue's tests hold the download to the real one.
    catalogue.Options().connectTimeoutMs = 300;
    catalogue.Options().totalTimeoutMs = 1000;
    const auto bound = std::chrono::milliseconds(catalogue.Options().totalTimeoutMs) + 2s;

    // A good answer, which the program would play, and a file of this
    // machine holding one too.
    support::TempFolder scratch;
    const std::string good = "av://lavfi:sine=frequency=440";
    const support::PeerContent content{"text/plain", good + "\r\n", 5, scratch.Write("1.ch", good + "\r\n")};

    for (const support::HostilePeer& p : support::HostilePeers()) {
        SCOPED_TRACE(p.name);
        support::RunningPeer peer(p.kind, content);
        catalogue.SetSiteBase(peer.BaseUrl());

        b.Key(ui::Key::Digit1, /*ctrl=*/true);
        EXPECT_TRUE(b.Answered(bound)) << "no answer within the download's budget";
        EXPECT_EQ(catalogue.LastChannel(), "");
        EXPECT_FALSE(shell::ReadFileBytes(b.folder.Path("tv.dat"))) << "nothing started, nothing is named";
        EXPECT_FALSE(b.program.Heartbeat().TvConnecting());

        // The next key is answered and the screen follows it, there and back.
        b.ExpectSidesSwitchThereAndBack();
    }

    // The same press with a good server starts the channel.
    support::LoopbackHttpServer server(
        [&](const std::string&) { return support::LoopbackHttpServer::Answer(200, content.body); });
    catalogue.SetSiteBase(server.BaseUrl());
    b.Key(ui::Key::Digit1, /*ctrl=*/true);
    EXPECT_TRUE(b.Answered(bound));
    EXPECT_EQ(catalogue.LastChannel(), "Alpha");
    EXPECT_TRUE(b.program.Heartbeat().TvConnecting());
}
