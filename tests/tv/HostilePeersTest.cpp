// The real catalogue download against every hostile peer, with the program's
// own limits: a 5 s connect time-out tried 3 times, 15 s for the whole
// download and one read of 1024 bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/HostilePeers.h"
#include "support/TempFolder.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

namespace {

using Clock = std::chrono::steady_clock;
using support::PeerKind;

constexpr std::string_view kAddress = "http://127.0.0.1:9/live/stream.m3u8";

// What a good catalogue server answers; "http://" is the header that
// HeaderThenGarbage keeps before its garbage.
support::PeerContent CatalogueContent(const std::string& localFile)
{
    return {.type = "text/plain", .body = std::string(kAddress) + "\r\n", .headerBytes = 7, .localFile = localFile};
}

} // namespace

TEST(CatalogueAgainstHostilePeers, EveryPeerGivesTheEmptyTextWithinTheWrittenBounds)
{
    const net::FetchOptions limits = tv::Catalogue::DownloadOptions();
    // The longest any download may take: the whole budget, and what it takes
    // the machine to notice it ran out.
    const auto bound = std::chrono::milliseconds(limits.totalTimeoutMs) + std::chrono::seconds(3);

    // A catalogue file of this machine: a redirect that reaches it would give its address.
    support::TempFolder folder;
    const std::string localFile = folder.Write("1.ch", "http://127.0.0.1:9/local/secret.m3u8\r\n");
    const support::PeerContent content = CatalogueContent(localFile);

    // The peers that can only end by the budget take it whole, so every
    // peer runs at once, each with a catalogue of its own.
    struct Outcome {
        std::string value = "(not run)";
        Clock::duration took{};
        int connections = 0;
        bool letGo = true;
    };
    const std::vector<support::HostilePeer>& peers = support::HostilePeers();
    std::vector<Outcome> outcomes(peers.size());
    {
        std::vector<std::thread> runs;
        for (std::size_t i = 0; i < peers.size(); ++i) {
            runs.emplace_back([&, i] {
                support::RunningPeer peer(peers[i].kind, content);
                const tv::Catalogue catalogue(peer.BaseUrl());
                const auto start = Clock::now();
                outcomes[i].value = catalogue.DownloadCatalogueText(tv::kTvChannel, 1);
                outcomes[i].took = Clock::now() - start;
                if (const support::LoopbackHttpServer* server = peer.Server()) {
                    outcomes[i].connections = server->Connections();
                    // A download that has given up holds no connection open.
                    const auto deadline = Clock::now() + std::chrono::seconds(3);
                    while (server->OpenConnections() > 0 && Clock::now() < deadline)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    outcomes[i].letGo = server->OpenConnections() == 0;
                }
            });
        }
        for (std::thread& t : runs) t.join();
    }

    for (std::size_t i = 0; i < peers.size(); ++i) {
        SCOPED_TRACE(peers[i].name);
        EXPECT_EQ(outcomes[i].value, "");
        EXPECT_LE(outcomes[i].took, bound)
            << std::chrono::duration_cast<std::chrono::milliseconds>(outcomes[i].took).count() << " ms";
        // Each peer was really asked, so it failed for its own reason.
        if (peers[i].kind != PeerKind::Refused) {
            EXPECT_GE(outcomes[i].connections, 1);
        }
        EXPECT_TRUE(outcomes[i].letGo);
    }
}

// The peers' content is a good answer, and the HTTPS peer works for a client
// that trusts it: what the table refuses, it refuses for the peer's fault.
TEST(CatalogueAgainstHostilePeers, ThePeersServeAGoodAnswerUnderneath)
{
    support::TempFolder folder;
    const support::PeerContent content = CatalogueContent(folder.Write("1.ch", "x"));
    support::LoopbackHttpServer good([&](const std::string&) {
        return support::LoopbackHttpServer::Answer(200, content.body, content.type);
    });
    EXPECT_EQ(tv::Catalogue(good.BaseUrl()).DownloadCatalogueText(tv::kTvChannel, 1), kAddress);

    support::RunningPeer https(PeerKind::SelfSignedHttps, content);
    const std::string reply = https.Server()->FetchTrusting("/kwb5/package0/1.ch");
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 200");
    EXPECT_EQ(reply.substr(reply.size() - content.body.size()), content.body);
    EXPECT_EQ(tv::Catalogue(https.BaseUrl()).DownloadCatalogueText(tv::kTvChannel, 1), "");
    EXPECT_EQ(https.Server()->Handshakes(), 1) << "only the trusting client got through";
}
