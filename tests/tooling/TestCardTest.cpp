#include <gtest/gtest.h>

#include <set>

#include "platform/media/StreamUrlPolicy.h"
#include "tooling/TestCard.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

namespace {

// The filters of an "av://lavfi:" graph, in order.
std::vector<std::string> Filters(const std::string& address)
{
    std::vector<std::string> names;
    const std::string graph = address.substr(std::string("av://lavfi:").size());
    std::size_t start = 0;
    while (start <= graph.size()) {
        std::size_t end = graph.find_first_of(",;", start);
        if (end == std::string::npos) end = graph.size();
        std::string filter = graph.substr(start, end - start);
        while (!filter.empty() && filter[0] == '[') filter.erase(0, filter.find(']') + 1);
        names.push_back(filter.substr(0, filter.find_first_of("=[")));
        start = end + 1;
    }
    return names;
}

} // namespace

TEST(TestCard, EveryChannelLooksAndSoundsItsOwn)
{
    std::set<std::string> seen;
    for (int number = 1; number <= 40; ++number) {
        const std::string address = tv::TestCardAddress(tv::kTvChannel, number);
        EXPECT_EQ(address.rfind("av://lavfi:", 0), 0u) << address;
        EXPECT_TRUE(seen.insert(address).second) << "channel " << number << " repeats an earlier one";
    }
    EXPECT_NE(tv::TestCardAddress(tv::kRadioStation, 1), tv::TestCardAddress(tv::kRadioStation, 2));
    EXPECT_EQ(tv::TestCardAddress(tv::kRadioStation, 3).rfind("av://lavfi:sine=", 0), 0u);
    EXPECT_EQ(tv::TestCardAddress(7, 1), "");
}

TEST(TestCard, OnlyGeneratorsAndPictureFilters)
{
    // Nothing that reads files or devices (drawtext's font and text files,
    // movie, amovie...) may ever appear in a catalogue line we write.
    const std::set<std::string> allowed = {"testsrc2", "smptehdbars", "testsrc", "colorspectrum", "yuvtestsrc",
                                           "pal75bars", "rgbtestsrc", "smptebars", "hue", "drawbox", "color",
                                           "overlay", "sine"};
    for (const int number : {1, 2, 9, 17, 88, 888, 999, 1000, 0, -3}) {
        for (const int kind : {tv::kTvChannel, tv::kRadioStation}) {
            const std::string address = tv::TestCardAddress(kind, number);
            for (const std::string& filter : Filters(address)) {
                EXPECT_TRUE(allowed.count(filter)) << filter << " in " << address;
            }
            // Blanks, commas inside arguments or quotes would change the graph's meaning.
            EXPECT_EQ(address.find_first_of(" '\"\\\r\n"), std::string::npos) << address;
        }
    }
}

TEST(TestCard, FitsOneCatalogueRead)
{
    // 888 lights every segment of three digits: the longest address there is.
    for (const int number : {1, 8, 88, 888, 999, 1000, 8888, 123456}) {
        const std::string address = tv::TestCardAddress(tv::kTvChannel, number);
        EXPECT_LE(address.size(), tv::Catalogue::DownloadOptions().maxBytes - 2) << number;
        EXPECT_EQ(tv::Catalogue::CatalogueValue(address + "\r\n"), address);
    }
}

TEST(TestCard, ThePlayerTakesEveryCard)
{
    // The player refuses addresses its policy does not pass; every card the
    // bundled site serves must get through, the longest included.
    for (const int number : {1, 2, 8, 9, 17, 88, 888, 999, 1000, 123456})
        for (const int kind : {tv::kTvChannel, tv::kRadioStation}) {
            const std::string address = tv::TestCardAddress(kind, number);
            EXPECT_EQ(media::StreamUrlPolicy::Refusal(address), "") << address;
        }
}
