#pragma once

namespace skin {

// Which list a channel menu shows.
enum class ChannelMenuKind : int {
    TvChannels = 0,
    RadioStations = 1,
    CdTracks = 4,
};

} // namespace skin
