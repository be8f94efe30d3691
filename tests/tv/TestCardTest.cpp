/*
 * Checks the test-card addresses. Every TV channel from 1 to 40 must get a distinct lavfi address
 * holding a picture graph and a sine tone. Radio stations must get a sine-only address, and an
 * unknown kind must get none. No channel name may change the filter graph's structure, which is
 * compared by reducing an address to its separator characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tv/SiteAddress.h"
#include "tv/TestCard.h"

namespace {

// How often each character that structures a filter graph occurs.
std::string Structure(const std::string& graph)
{
    // Keeps the separators in order, so comparing two results checks where each falls as well as
    // how many there are.
    std::string marks;
    for (const char c : graph) {
        if (std::string_view(":,;=[]'\\%").find(c) != std::string_view::npos) marks += c;
    }
    return marks;
}

} // namespace

TEST(TestCard, EveryChannelLooksAndSoundsItsOwn)
{
    std::set<std::string> seen;
    for (int number = 1; number <= 40; ++number) {
        const std::string address = tv::TestCardAddress(tv::kTvChannel, number, "Channel");
        EXPECT_EQ(address.rfind("av://lavfi:", 0), 0u) << address;
        EXPECT_NE(address.find("[out0];sine=frequency="), std::string::npos) << address;
        // insert reports false in second when the address was already in the set, which flags a
        // repeated channel.
        EXPECT_TRUE(seen.insert(address).second) << "channel " << number << " repeats an earlier one";
    }
    EXPECT_NE(tv::TestCardAddress(tv::kRadioStation, 1, "x"), tv::TestCardAddress(tv::kRadioStation, 2, "x"));
    EXPECT_EQ(tv::TestCardAddress(tv::kRadioStation, 3, "x").rfind("av://lavfi:sine=", 0), 0u);
    EXPECT_EQ(tv::TestCardAddress(7, 1, "x"), "");
}

TEST(TestCard, NamesCannotReshapeTheGraph)
{
    const std::string plain = tv::TestCardAddress(tv::kTvChannel, 5, "Pulse Hits");
    // Names holding graph separators, quotes, backslashes, percent expansions, line breaks or
    // UTF-8 must each leave the same sequence of separators as a plain name, and no CR or LF.
    for (const char* name : {"Pulse:Hits", "a,b;c", "x[out1];anullsrc", "it's", "back\\slash", "100%{pts}",
                             "line\r\nbreak", "=", "\xc3\xa9t\xc3\xa9"}) {
        const std::string address = tv::TestCardAddress(tv::kTvChannel, 5, name);
        EXPECT_EQ(Structure(address), Structure(plain)) << name << " -> " << address;
        EXPECT_EQ(address.find_first_of("\r\n"), std::string::npos);
    }
    // A long name is cut to a title's length.
    const std::string address = tv::TestCardAddress(tv::kTvChannel, 5, std::string(500, 'n'));
    // A 500-character name must add fewer than 100 characters compared with the plain name.
    EXPECT_LT(address.size(), plain.size() + 100);
}
