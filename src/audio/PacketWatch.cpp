#include "audio/PacketWatch.h"

namespace audio {

PacketWatch::Change PacketWatch::Take(std::int64_t reading, std::int64_t& stored)
{
    // A counter below its previous reading belongs to a player made since;
    // it counts from nothing.
    const std::int64_t previous = (m_seen && reading >= m_previous) ? m_previous : 0;
    // Someone else wrote the shared count: a new channel or station started.
    const bool reset = stored != m_lastStored;

    Change change;
    change.grew = reading > previous;
    change.grewFromData = change.grew && !reset && previous > 0;

    stored = reading > kStoreLimit ? 0 : reading;
    m_lastStored = stored;
    m_previous = reading;
    m_seen = true;
    return change;
}

} // namespace audio
