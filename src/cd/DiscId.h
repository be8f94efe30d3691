#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cd {

inline constexpr int kFramesPerSecond = 75;
inline constexpr int kFramesPerMinute = 60 * kFramesPerSecond;
// The audio CD standard's limit; a CDDB id keeps the count in one byte.
inline constexpr int kMaxTracks = 99;

// A place on the disc as the drive reports it (MSF), frames counted from the
// start of the disc's lead-in gap, so the first track usually starts at 00:02:00.
struct TrackPosition {
    int minute = 0;
    int second = 0;
    int frame = 0;

    int Frames() const { return minute * kFramesPerMinute + second * kFramesPerSecond + frame; }
    int Seconds() const { return minute * 60 + second; }
    static TrackPosition FromFrames(int frames);
    friend bool operator==(const TrackPosition&, const TrackPosition&) = default;
};

// The table of contents: where each track starts, and where the disc ends.
struct TableOfContents {
    std::vector<TrackPosition> starts;
    TrackPosition leadOut;

    int TrackCount() const { return static_cast<int>(starts.size()); }
    // 1 to 99 tracks in rising order with real MSF parts, and a lead-out after
    // the last: anything else cannot come from a disc and gets no id.
    bool Valid() const;
    // The lead-out from the last track's start and its reported length, which
    // drives give one frame short of the lead-out.
    static TrackPosition LeadOutFromLastTrack(const TrackPosition& start, const TrackPosition& length);
};

// The CDDB disc id: digit sums of the track starts in seconds, the playing
// time in seconds and the track count. Nothing for an invalid table.
std::optional<std::uint32_t> ComputeDiscId(const TableOfContents& toc);
// Playing time in whole seconds, lead-out minus first track (the query's last number).
int TotalSeconds(const TableOfContents& toc);
// Each track's start in frames, joined with "+", as the query sends them.
std::string TrackOffsets(const TableOfContents& toc);
// The id as the protocol writes it: eight lower-case hex digits.
std::string DiscIdText(std::uint32_t discId);

// The MusicBrainz disc id of the same table (28 characters of URL-safe
// Base64), worked out by libdiscid; empty for an invalid table.
std::string MusicBrainzDiscId(const TableOfContents& toc);

} // namespace cd
