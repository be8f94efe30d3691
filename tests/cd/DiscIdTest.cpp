/*
 * Checks the disc-id arithmetic on tables of contents: the CDDB id against a hand-worked table and
 * against libdiscid, the MusicBrainz id against a fixed expected string, the lead-out derived from
 * the last track, and the tables that must be rejected. Positions are minutes, seconds and frames
 * at 75 frames a second, so {0, 2, 0} is frame 150.
 */
#include <gtest/gtest.h>

#include <discid/discid.h>

#include <string>
#include <vector>

#include "cd/DiscId.h"

namespace {

using cd::TableOfContents;
using cd::TrackPosition;

// Builds a table from absolute frame numbers, the form libdiscid takes.
TableOfContents FromFrames(const std::vector<int>& starts, int leadOut)
{
    TableOfContents toc;
    for (int s : starts) toc.starts.push_back(TrackPosition::FromFrames(s));
    toc.leadOut = TrackPosition::FromFrames(leadOut);
    return toc;
}

// libdiscid's own reckoning of the CDDB id, to hold ours against.
std::string LibDiscIdFreedbId(const TableOfContents& toc)
{
    // libdiscid takes the lead-out in slot 0 and track n's start in slot n, so 100 slots hold a
    // lead-out and at most 99 tracks.
    int offsets[100] = {};
    offsets[0] = toc.leadOut.Frames();
    for (int i = 0; i < toc.TrackCount(); ++i) offsets[i + 1] = toc.starts[static_cast<std::size_t>(i)].Frames();
    DiscId* disc = discid_new();
    std::string id;
    // discid_put returns zero when it rejects a table, which leaves the id empty so the comparison
    // cannot pass.
    if (discid_put(disc, 1, toc.TrackCount(), offsets)) id = discid_get_freedb_id(disc);
    discid_free(disc);
    return id;
}

} // namespace

TEST(DiscId, PlayingTimeRunsFromTheFirstTrackToTheLeadOut)
{
    TableOfContents toc;
    // The starts are frames 150, 18780 and 90074. The lead-out 45:32:17 is 2732 whole seconds, so
    // the playing time is 2732 − 2 = 2730.
    toc.starts = {{0, 2, 0}, {4, 10, 30}, {20, 0, 74}};
    toc.leadOut = {45, 32, 17};
    EXPECT_EQ(cd::TotalSeconds(toc), 2730);
    const auto id = cd::ComputeDiscId(toc);
    ASSERT_TRUE(id);
    // The id holds the digit-sum byte at the top, the 2730 seconds in the middle 16 bits and the
    // track count 3 in the low byte.
    EXPECT_EQ((*id >> 8) & 0xFFFF, 2730u);
    EXPECT_EQ(*id & 0xFF, 3u);
    // Digit sums of 2, 250 and 1200 seconds: 2 + 7 + 3.
    EXPECT_EQ(*id >> 24, 12u);
    EXPECT_EQ(cd::TrackOffsets(toc), "150+18780+90074");
}

TEST(DiscId, AgreesWithLibdiscidOnRealTables)
{
    // The last table is the largest a disc allows: 99 tracks starting 4000 frames apart, with the
    // lead-out 1000 frames after the last start.
    const std::vector<TableOfContents> tables = {
        FromFrames({150, 15363, 32314, 46592, 63414, 80489}, 95462),
        FromFrames({150}, 200000),
        FromFrames({182, 20000, 40000, 60000, 80000, 100000, 120000, 140000, 160000, 180000, 200000, 220000}, 330000),
        [] {
            std::vector<int> starts;
            for (int i = 0; i < 99; ++i) starts.push_back(150 + i * 4000);
            return FromFrames(starts, 150 + 99 * 4000 + 1000);
        }(),
    };
    for (const TableOfContents& toc : tables) {
        SCOPED_TRACE(toc.TrackCount());
        const auto id = cd::ComputeDiscId(toc);
        ASSERT_TRUE(id);
        EXPECT_EQ(cd::DiscIdText(*id), LibDiscIdFreedbId(toc));
    }
}

TEST(DiscId, MusicBrainzIdOfThePublishedExample)
{
    const TableOfContents toc = FromFrames({150, 15363, 32314, 46592, 63414, 80489}, 95462);
    EXPECT_EQ(cd::MusicBrainzDiscId(toc), "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
}

TEST(DiscId, LeadOutFromTheLastTrackAndItsLength)
{
    // Drives report the last track one frame short of the lead-out.
    EXPECT_EQ(TableOfContents::LeadOutFromLastTrack({40, 10, 70}, {5, 22, 21}), (TrackPosition{45, 33, 17}));
    EXPECT_EQ(TableOfContents::LeadOutFromLastTrack({0, 2, 0}, {0, 0, 74}), (TrackPosition{0, 3, 0}));
}

TEST(DiscId, TablesNoDiscCanHaveGetNoId)
{
    // Each case breaks one condition: at least one and at most 99 tracks, strictly increasing
    // starts, a lead-out after the last start, seconds below 60, frames below 75, no negative
    // field and no more than 99 minutes. A table that fails gets no CDDB id and an empty
    // MusicBrainz id.
    const std::vector<std::pair<const char*, TableOfContents>> cases = {
        {"no tracks", FromFrames({}, 1000)},
        {"lead-out before the last track", FromFrames({150, 5000}, 4000)},
        {"lead-out at the last track", FromFrames({150, 5000}, 5000)},
        {"tracks out of order", FromFrames({150, 9000, 5000}, 20000)},
        {"a track twice", FromFrames({150, 150}, 20000)},
        {"100 tracks", [] {
             std::vector<int> starts;
             for (int i = 0; i < 100; ++i) starts.push_back(150 + i * 100);
             return FromFrames(starts, 150 + 100 * 100 + 10);
         }()},
        {"a second of 60", TableOfContents{{{0, 60, 0}}, {10, 0, 0}}},
        {"a frame of 75", TableOfContents{{{0, 2, 75}}, {10, 0, 0}}},
        {"a negative minute", TableOfContents{{{-1, 2, 0}}, {10, 0, 0}}},
        {"a lead-out past 99 minutes", TableOfContents{{{0, 2, 0}}, {100, 0, 0}}},
    };
    for (const auto& [name, toc] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(toc.Valid());
        EXPECT_FALSE(cd::ComputeDiscId(toc));
        EXPECT_EQ(cd::MusicBrainzDiscId(toc), "");
    }
}
