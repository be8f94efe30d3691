#include <gtest/gtest.h>

#include "pack/InterfacePack.h"
#include "platform/shell/Paths.h"
#include "tooling/TestCard.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

// The build puts the default pack and the bundled site beside the programs,
// this test included; a fresh install must find a stream for every channel
// and station of the default lists there, with no network.
TEST(DefaultSite, ServesEveryChannelOfTheDefaultPack)
{
    const std::string folder = shell::ExecutableFolder();
    const auto pack = skin::ReadPackIndex(folder + "Interface/kwb.int");
    ASSERT_TRUE(pack) << "the build makes the default pack in " << folder;

    const std::string base = tv::DefaultSiteBase();
    EXPECT_EQ(base, tv::FileUrl(folder + "site/"));

    tv::Catalogue catalogue(base);
    catalogue.LoadChannels(*pack);
    ASSERT_GT(catalogue.Channels().Count(), 0u);
    for (const tv::ChannelRecord& channel : catalogue.Channels().Records()) {
        SCOPED_TRACE(channel.name);
        EXPECT_EQ(catalogue.FetchChannelStream(channel.name),
                  tv::TestCardAddress(tv::kTvChannel, channel.position + 1));
    }

    const tv::ChannelTable stations = tv::ChannelTable::Parse(skin::ReadPackText("channels.rd", *pack));
    ASSERT_GT(stations.Count(), 0u);
    for (std::size_t i = 0; i < stations.Count(); ++i) {
        SCOPED_TRACE(stations[i].name);
        const int number = static_cast<int>(i) + 1;
        EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kRadioStation, number),
                  tv::TestCardAddress(tv::kRadioStation, number));
    }
    // One past the end is not there.
    EXPECT_EQ(catalogue.DownloadCatalogueText(tv::kTvChannel, static_cast<int>(catalogue.Channels().Count()) + 1), "");
}
