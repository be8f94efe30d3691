/*
 * Holds a line's controls and their current values, writes them through SetValues with clamping
 * and listener notification, and derives the output level and silence from the volume, mute and
 * selector controls; CdAudio builds the stereo CD line.
 */
#include "platform/mixer/MixerLine.h"

#include <algorithm>

namespace mixer {

MixerLine MixerLine::CdAudio()
{
    constexpr int kChannels = 2;
    std::vector<Control> controls;
    controls.push_back({.id = 1,
                        .type = ControlType::Volume,
                        .minimum = 0,
                        .maximum = 65535,
                        .steps = 65536,
                        .values = std::vector<std::int32_t>(kChannels, 65535)});
    controls.push_back({.id = 2, .type = ControlType::Mute, .minimum = 0, .maximum = 1, .steps = 2, .uniform = true,
                        .values = {0}});
    controls.push_back({.id = 3, .type = ControlType::Mux, .minimum = 0, .maximum = 1, .steps = 2, .uniform = true,
                        .values = {1}});
    return MixerLine(1, kChannels, std::move(controls));
}

MixerLine::MixerLine(std::uint32_t lineId, int channels, std::vector<Control> controls)
    : m_lineId(lineId), m_channels(std::max(1, channels)), m_controls(std::move(controls))
{
    for (Control& c : m_controls) {
        // An items count of zero or less becomes 1, so every control keeps at least one value.
        c.items = std::max(1, c.items);
        const std::size_t count = static_cast<std::size_t>(c.uniform ? 1 : m_channels) * c.items;
        // Values are padded with the control's minimum or cut to the expected count; a non-uniform
        // control with 2 items on a 2-channel line ends with 4 values, the count SetValues later
        // insists on.
        c.values.resize(count, c.minimum);
    }
}

const MixerLine::Control* MixerLine::Find(ControlType type) const
{
    // The first control of the type wins.
    for (const Control& c : m_controls)
        if (c.type == type) return &c;
    return nullptr;
}

const MixerLine::Control* MixerLine::FindById(std::uint32_t id) const
{
    for (const Control& c : m_controls)
        if (c.id == id) return &c;
    return nullptr;
}

bool MixerLine::SetValues(std::uint32_t controlId, const std::vector<std::int32_t>& values)
{
    auto it = std::find_if(m_controls.begin(), m_controls.end(), [&](const Control& c) { return c.id == controlId; });
    if (it == m_controls.end() || values.size() != it->values.size()) return false;
    bool changed = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each value is clamped on its own, e.g. 70000 on the CD volume becomes 65535; a write
        // that leaves every value unchanged notifies no one.
        const std::int32_t v = std::clamp(values[i], it->minimum, it->maximum);
        changed |= it->values[i] != v;
        it->values[i] = v;
    }
    if (changed) {
        // A listener may add or remove listeners; tell the ones there were.
        const auto listeners = m_listeners;
        for (const auto& [token, listener] : listeners)
            if (listener) listener(controlId);
    }
    return true;
}

int MixerLine::AddListener(Listener listener)
{
    const int token = m_nextToken++;
    m_listeners.emplace_back(token, std::move(listener));
    return token;
}

void MixerLine::RemoveListener(int token)
{
    std::erase_if(m_listeners, [token](const auto& entry) { return entry.first == token; });
}

double MixerLine::OutputShare() const
{
    const Control* volume = Find(ControlType::Volume);
    // A missing volume control, an empty or inverted range, or no values gives a full share of
    // 1.0.
    if (!volume || volume->maximum <= volume->minimum || volume->values.empty()) return 1.0;
    const std::int32_t loudest = *std::max_element(volume->values.begin(), volume->values.end());
    // Example: CD volume values {0, 32767} give loudest 32767, so 32767 / 65535 is about 0.5.
    return static_cast<double>(loudest - volume->minimum) / (volume->maximum - volume->minimum);
}

bool MixerLine::OutputSilenced() const
{
    const Control* mute = Find(ControlType::Mute);
    if (mute && !mute->values.empty() && mute->values[0] != 0) return true;
    const Control* mux = Find(ControlType::Mux);
    // Only the first value of each control counts; a selector value of 0 means the source is not
    // routed.
    return mux && !mux->values.empty() && mux->values[0] == 0;
}

} // namespace mixer
