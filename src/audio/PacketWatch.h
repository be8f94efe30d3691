#pragma once
#include <cstdint>

namespace audio {

// Follows one player's received-packet counter from one tick to the next and
// tells whether stream data came in between.
//
// The shared count it keeps up to date (the registry's TV or radio packet
// count) holds the reading, or 0 once the reading passes kStoreLimit, and its
// owner sets it back to 0 when a channel or station starts. That stored value
// cannot answer "did data arrive": our players' counters only grow, so once
// past the limit every reading would look new against the 0 stored for the
// last one, and the status strip would run on after the stream had stopped.
// The watch therefore compares each reading with the previous reading itself.
class PacketWatch {
public:
    static constexpr std::int64_t kStoreLimit = 12000;

    struct Change {
        // The counter moved on since the previous tick.
        bool grew = false;
        // ... and the previous tick had already seen data of the current
        // channel or station: its owner has not reset the shared count since.
        bool grewFromData = false;
    };

    // Takes a new reading and updates `stored`, the shared count.
    Change Take(std::int64_t reading, std::int64_t& stored);

private:
    bool m_seen = false;
    std::int64_t m_previous = 0;  // the previous reading as it was
    std::int64_t m_lastStored = 0; // what this watch last put into the shared count
};

} // namespace audio
