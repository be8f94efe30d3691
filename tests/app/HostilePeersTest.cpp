// The whole program against hostile catalogue servers: a preset press holds
// the stack no longer than the download's budget, nothing starts, and then
// the stack answers the next key and paints as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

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

    // Runs the slides to their end, as the 10 ms timers would.
    void Settle()
    {
        for (int i = 0; i < 200 && (Video().IsSliding() || Controls().IsSliding()); ++i) Tick(10);
        program.Desktop().Pump();
    }
};

constexpr gfx::Point kStripPoint{128 + 5, 727 + 5};
constexpr gfx::Point kStereoStripPoint{128 + 300, 727 + 130};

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

        const auto start = std::chrono::steady_clock::now();
        b.Key(ui::Key::Digit1, /*ctrl=*/true);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LE(took, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        EXPECT_EQ(catalogue.LastChannel(), "");
        EXPECT_FALSE(shell::ReadFileBytes(b.folder.Path("tv.dat"))) << "nothing started, nothing is named";
        EXPECT_FALSE(b.program.Heartbeat().TvConnecting());

        // The next key is answered and the screen follows it, there and back.
        b.Key(ui::Key::F4);
        EXPECT_TRUE(b.Reg().audioSide);
        b.Settle();
        EXPECT_EQ(b.ScreenPixel(kStereoStripPoint), kStereoPanelColour);
        b.Key(ui::Key::F4);
        EXPECT_FALSE(b.Reg().audioSide);
        b.Settle();
        EXPECT_EQ(b.ScreenPixel(kStripPoint), kPanelBackColour);
    }

    // The same press with a good server starts the channel.
    support::LoopbackHttpServer server(
        [&](const std::string&) { return support::LoopbackHttpServer::Answer(200, content.body); });
    catalogue.SetSiteBase(server.BaseUrl());
    b.Key(ui::Key::Digit1, /*ctrl=*/true);
    EXPECT_EQ(catalogue.LastChannel(), "Alpha");
    EXPECT_TRUE(b.program.Heartbeat().TvConnecting());
}
