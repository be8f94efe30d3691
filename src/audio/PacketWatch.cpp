#include "audio/PacketWatch.h"

namespace audio {

void PacketWatch::Restart()
{
    m_restarted = true;
    m_stored = 0;
}

PacketWatch::Change PacketWatch::Take(std::int64_t reading)
{
    // A counter below its previous reading belongs to a player made since;
    // it counts from nothing.
    const std::int64_t previous = (m_seen && reading >= m_previous) ? m_previous : 0;

    Change change;
    change.grew = reading > previous;
    change.grewFromData = change.grew && !m_restarted && previous > 0;

    m_stored = reading > kStoreLimit ? 0 : reading;
    m_restarted = false;
    m_previous = reading;
    m_seen = true;
    return change;
}

void StreamWatch::Beat()
{
    if (m_parts.packets) {
        if (const std::optional<std::int64_t> reading = m_parts.packets()) {
            const PacketWatch::Change change = m_packets.Take(*reading);
            if (m_steps == Steps::OnAnyData ? change.grew : change.grewFromData) Step();
        }
    }
    if (m_connecting) Step();
}

} // namespace audio
