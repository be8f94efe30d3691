#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mixer {

// One line of our own mixer: a source with its controls, the way a sound
// card's mixer shows its CD line. Playback of audio CDs is digital, so there is
// no analogue CD line on the card to turn; the CD device makes this line and
// applies it to its own output (volume, mute, and whether the CD source is
// routed to the output at all). Every change is told to every listener, the one
// that made it included, as a card's mixer tells every handle opened on it.
//
// UI thread only.
class MixerLine {
public:
    enum class ControlType { Volume, Mute, Mux };

    struct Control {
        std::uint32_t id = 0;
        ControlType type = ControlType::Volume;
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        std::int32_t steps = 0;
        bool disabled = false;
        // One value per channel (a single value when uniform), each of
        // `items` entries for a control with several items.
        bool uniform = false;
        int items = 1;
        std::vector<std::int32_t> values{};
    };

    using Listener = std::function<void(std::uint32_t controlId)>;

    // A stereo CD line: volume 0..65535, a mute switch and the source
    // selector that routes the CD to the output.
    static MixerLine CdAudio();

    MixerLine(std::uint32_t lineId, int channels, std::vector<Control> controls);

    std::uint32_t LineId() const { return m_lineId; }
    int Channels() const { return m_channels; }
    const std::vector<Control>& Controls() const { return m_controls; }
    const Control* Find(ControlType type) const;
    const Control* FindById(std::uint32_t id) const;

    // Writes a control's values (channels x items of them, or items for a
    // uniform control); false, and nothing changes, for an unknown control or
    // the wrong number of values. Values outside the control's range are
    // clamped. Listeners hear of every write that changed something.
    bool SetValues(std::uint32_t controlId, const std::vector<std::int32_t>& values);

    // Listeners are told in the order they came; the returned token removes one.
    int AddListener(Listener listener);
    void RemoveListener(int token);

    // What the line means for the output: the level of the loudest channel as
    // a share 0..1 of the volume range, and whether the output is silenced
    // (muted, or the CD source not selected).
    double OutputShare() const;
    bool OutputSilenced() const;

private:
    std::uint32_t m_lineId;
    int m_channels;
    std::vector<Control> m_controls;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextToken = 1;
};

} // namespace mixer
