#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "pack/InterfacePack.h"
#include "platform/gfx/Bitmap.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/integration/TaskQueue.h"
#include "platform/shell/Paths.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

using namespace std::chrono_literals;

namespace {

// Pixels of the area that differ between two pictures.
int Changed(const gfx::Bitmap& a, const gfx::Bitmap& b)
{
    int changed = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) changed += a.Row(y)[x] != b.Row(y)[x];
    }
    return changed;
}

} // namespace

// What a fresh install does when a channel is picked: the address comes from
// the bundled site, and the real player plays it with no network: it reaches
// Playing, stream data is counted, and the picture moves.
TEST(BundledChannels, PlayInTheRealPlayer)
{
    const auto pack = skin::ReadPackIndex(shell::ExecutableFolder() + "Interface/kwb.int");
    ASSERT_TRUE(pack);
    tv::Catalogue catalogue(tv::DefaultSiteBase());
    catalogue.LoadChannels(*pack);
    // One channel of each test pattern, and one hue-turned one.
    ASSERT_GE(catalogue.Channels().Count(), 9u);

    TaskQueue queue;
    media::MediaPlayer::Options options;
    options.audioOutput = "null";
    std::string error;
    auto player = media::MediaPlayer::Create(queue.Poster(), options, error);
    ASSERT_TRUE(player) << error;
    player->SetUiMode("none");

    for (std::size_t i = 0; i < 9; ++i) {
        const std::string& name = catalogue.Channels()[i].name;
        SCOPED_TRACE(name);
        const std::string address = catalogue.FetchChannelStream(name);
        ASSERT_TRUE(player->SetUrl(address)) << address;
        const std::int64_t packetsBefore = player->ReceivedPackets();
        ASSERT_TRUE(queue.RunUntil([&] { return player->State() == media::MediaPlayer::PlayState::Playing; }, 10s))
            << address;

        gfx::Bitmap first(256, 144);
        gfx::Bitmap later(256, 144);
        const gfx::Rect area{0, 0, 256, 144};
        bool drawn = false;
        player->SetFrameHandler([&] { drawn = player->Render(first, area) || drawn; });
        ASSERT_TRUE(queue.RunUntil([&] { return drawn; }, 10s));
        queue.RunFor(250ms);
        player->SetFrameHandler([&] { player->Render(later, area); });
        queue.RunFor(250ms);
        player->SetFrameHandler(nullptr);
        EXPECT_GT(Changed(first, later), 100) << "the picture stands still";
        EXPECT_GT(player->ReceivedPackets(), packetsBefore);
    }

    // A station of the radio list sounds as well.
    const std::string station = catalogue.DownloadCatalogueText(tv::kRadioStation, 1);
    ASSERT_TRUE(player->SetUrl(station)) << station;
    EXPECT_TRUE(queue.RunUntil([&] { return player->State() == media::MediaPlayer::PlayState::Playing; }, 10s));
    player->Close();
}
