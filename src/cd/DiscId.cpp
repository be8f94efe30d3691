/*
 * Works out disc ids from a table of contents of MSF positions: the CDDB id from digit sums,
 * playing time and track count, and the MusicBrainz id through libdiscid. Valid gates both ids.
 * The text helpers format the numbers that a CDDB query sends.
 */
#include "cd/DiscId.h"

#include <discid/discid.h>

#include <cstdio>
#include <memory>

namespace cd {

TrackPosition TrackPosition::FromFrames(int frames)
{
    // At 75 frames a second and 4500 a minute, 150 frames give 00:02:00 and 4576 give 01:01:01.
    return {frames / kFramesPerMinute, (frames / kFramesPerSecond) % 60, frames % kFramesPerSecond};
}

namespace {

bool ValidPosition(const TrackPosition& p)
{
    // 99 minutes is beyond any disc, and keeps every sum far from overflow.
    return p.minute >= 0 && p.minute < 100 && p.second >= 0 && p.second < 60 && p.frame >= 0 &&
           p.frame < kFramesPerSecond;
}

int DigitSum(int n)
{
    int sum = 0;
    // 182 gives 1 + 8 + 2 = 11; zero and negative numbers give 0.
    for (; n > 0; n /= 10) sum += n % 10;
    return sum;
}

} // namespace

bool TableOfContents::Valid() const
{
    if (starts.empty() || TrackCount() > kMaxTracks || !ValidPosition(leadOut)) return false;
    int previous = -1;
    for (const TrackPosition& start : starts) {
        // Starts must rise strictly; previous begins at -1 so a first track at frame 0 passes.
        if (!ValidPosition(start) || start.Frames() <= previous) return false;
        previous = start.Frames();
    }
    return leadOut.Frames() > previous;
}

TrackPosition TableOfContents::LeadOutFromLastTrack(const TrackPosition& start, const TrackPosition& length)
{
    const int frames = ((start.minute + length.minute) * 60 + start.second + length.second) * kFramesPerSecond +
                       start.frame + length.frame + 1;
    return TrackPosition::FromFrames(frames);
}

std::optional<std::uint32_t> ComputeDiscId(const TableOfContents& toc)
{
    if (!toc.Valid()) return std::nullopt;
    int total = 0;
    for (const TrackPosition& start : toc.starts) total += DigitSum(start.Seconds());
    const auto t = static_cast<std::uint32_t>(TotalSeconds(toc));
    // Example: one track at 00:02:00 (digit sum 2) and a lead-out at 03:32:00 give 210 seconds, so
    // the id is 0x02 << 24 | 210 << 8 | 1 = 0200d201. Valid keeps minutes under 100, so the
    // seconds stay below 6000 and fit the 16 bits between the checksum byte and the count byte.
    return (static_cast<std::uint32_t>(total % 255) << 24) | (t << 8) | static_cast<std::uint32_t>(toc.TrackCount());
}

int TotalSeconds(const TableOfContents& toc)
{
    if (toc.starts.empty()) return 0;
    return toc.leadOut.Seconds() - toc.starts.front().Seconds();
}

std::string TrackOffsets(const TableOfContents& toc)
{
    std::string text;
    for (const TrackPosition& start : toc.starts) {
        if (!text.empty()) text += '+';
        text += std::to_string(start.Frames());
    }
    return text;
}

std::string DiscIdText(std::uint32_t discId)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(discId));
    return text;
}

std::string MusicBrainzDiscId(const TableOfContents& toc)
{
    if (!toc.Valid()) return {};
    // Positions here count the 2-second gap before track 1, which is what
    // libdiscid wants as sector offsets.
    int offsets[100] = {};
    // Index 0 holds the lead-out and 1..n hold the track starts; Valid caps n at 99, so 100 slots
    // suffice.
    offsets[0] = toc.leadOut.Frames();
    for (int i = 0; i < toc.TrackCount(); ++i) offsets[i + 1] = toc.starts[static_cast<std::size_t>(i)].Frames();
    std::unique_ptr<DiscId, void (*)(DiscId*)> disc(discid_new(), discid_free);
    if (!disc || !discid_put(disc.get(), 1, toc.TrackCount(), offsets)) return {};
    const char* id = discid_get_id(disc.get());
    // The id is copied into the returned string before disc and its memory are freed.
    return id ? id : "";
}

} // namespace cd
