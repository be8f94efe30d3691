/*
 * Wraps one MixerLine's volume control: the constructor registers a listener and caches the
 * control's id and range, later reads and writes go through that id, Enable and Disable rewrite
 * the mute and selector controls, and volume changes reach the callback.
 */
#include "platform/mixer/MasterOutputVolume.h"

namespace mixer {

MasterOutputVolume::MasterOutputVolume(MixerLine* line) : m_line(line)
{
    if (!m_line) return;
    m_opened = true;
    // The listener captures this, so the destructor removes it by token before the object goes.
    m_listenerToken = m_line->AddListener([this](std::uint32_t id) { OnControlChange(id); });
    const MixerLine::Control* volume = m_line->Find(MixerLine::ControlType::Volume);
    if (!volume) return;
    m_controlUsable = !volume->disabled;
    m_controlId = volume->id;
    m_channels = m_line->Channels();
    m_minimum = volume->minimum;
    m_maximum = volume->maximum;
    m_steps = volume->steps;
    m_lineFound = true;
}

MasterOutputVolume::~MasterOutputVolume()
{
    if (m_line && m_listenerToken) m_line->RemoveListener(m_listenerToken);
}

std::int32_t MasterOutputVolume::GetLevel() const
{
    if (!m_controlUsable) return -1;
    const MixerLine::Control* volume = m_line->FindById(m_controlId);
    if (!volume || volume->values.empty()) return -1;
    return volume->values[0];
}

void MasterOutputVolume::SetLevel(std::int32_t level)
{
    // A level outside the cached range returns without writing instead of being clamped by
    // SetValues.
    if (!m_controlUsable || level < m_minimum || level > m_maximum) return;
    const MixerLine::Control* volume = m_line->FindById(m_controlId);
    if (!volume) return;
    // One value per stored entry, so the count always matches what SetValues demands.
    m_line->SetValues(m_controlId, std::vector<std::int32_t>(volume->values.size(), level));
}

void MasterOutputVolume::SetChangeCallback(ChangeCallback callback, std::int32_t user)
{
    m_callback = callback;
    m_user = user;
}

void MasterOutputVolume::Switch(std::int32_t value)
{
    if (!m_lineFound) return;
    // Read the line's controls afresh: another handle may have changed them.
    const std::vector<MixerLine::Control> controls = m_line->Controls();
    for (const MixerLine::Control& c : controls) {
        std::int32_t written;
        switch (c.type) {
        // Example: Switch(1) on the CD line writes mute 0 and selector 1; Switch(0) writes mute 1
        // and selector 0.
        case MixerLine::ControlType::Mute: written = value ? 0 : 1; break;
        case MixerLine::ControlType::Mux: written = value; break;
        default: continue;
        }
        // A uniform control takes one value per item, so the CD line's mute gets 1 x 1 values.
        const std::size_t channels = c.uniform ? 1 : static_cast<std::size_t>(m_line->Channels());
        m_line->SetValues(c.id, std::vector<std::int32_t>(channels * static_cast<std::size_t>(c.items), written));
    }
}

void MasterOutputVolume::OnControlChange(std::uint32_t controlId)
{
    // Changes to other controls, such as mute, never reach the callback.
    if (!m_lineFound || controlId != m_controlId) return;
    const std::int32_t level = GetLevel();
    if (level != -1 && m_callback) m_callback(level, m_user);
}

} // namespace mixer
