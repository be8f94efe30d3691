#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace audio {

// Follows one player's received-packet counter from one tick to the next and
// tells whether stream data came in between.
//
// It also keeps the count as the program stores it: the reading, or 0 once the
// reading passes kStoreLimit, and 0 again when a channel or station starts.
// That stored value cannot answer "did data arrive": our players' counters
// only grow, so once past the limit every reading would look new against the
// 0 stored for the last one, and the status strip would run on after the
// stream had stopped. The watch therefore compares each reading with the
// previous reading itself.
class PacketWatch {
public:
    static constexpr std::int64_t kStoreLimit = 12000;

    struct Change {
        // The counter moved on since the previous tick.
        bool grew = false;
        // ... and the previous tick had already seen data of the current
        // channel or station: no start came since.
        bool grewFromData = false;
    };

    // A channel or station started: what was counted belongs to the one before.
    void Restart();
    // Takes a new reading.
    Change Take(std::int64_t reading);
    // The count as stored: the last reading, or 0 past the limit or since a start.
    std::int64_t Stored() const { return m_stored; }

private:
    bool m_seen = false;
    bool m_restarted = false;
    std::int64_t m_previous = 0; // the previous reading as it was
    std::int64_t m_stored = 0;
};

// One player's stream as the heartbeat follows it for a status strip: its
// packet count, whether it is still connecting, and the strip's step. Each
// beat steps the strip once for new data and once more while connecting.
class StreamWatch {
public:
    // Which growth of the count steps the strip: any (the TV's strip shows a
    // channel's first data too), or only growth after data of the same start
    // (the radio's, whose start draws its own step).
    enum class Steps { OnAnyData, OnDataAfterData };
    struct Parts {
        // The count now; nothing while there is no player.
        std::function<std::optional<std::int64_t>()> packets{};
        // One step of the status strip.
        std::function<void()> step{};
    };

    StreamWatch(Steps steps, Parts parts) : m_steps(steps), m_parts(std::move(parts)) {}

    // A channel or station starts: the count restarts and the strip runs
    // until the stream settles.
    void Started()
    {
        m_packets.Restart();
        m_connecting = true;
    }
    // Playing with data arriving, stopped, or at rest: no longer connecting.
    void Settled() { m_connecting = false; }
    void SetConnecting(bool connecting) { m_connecting = connecting; }
    bool Connecting() const { return m_connecting; }
    const PacketWatch& Packets() const { return m_packets; }
    PacketWatch& Packets() { return m_packets; }

    // One beat: reads the count, then steps the strip.
    void Beat();

private:
    void Step() const
    {
        if (m_parts.step) m_parts.step();
    }

    Steps m_steps;
    Parts m_parts;
    PacketWatch m_packets;
    bool m_connecting = false;
};

} // namespace audio
