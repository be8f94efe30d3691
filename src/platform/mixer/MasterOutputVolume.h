#pragma once
#include <cstdint>

#include "platform/mixer/MixerLine.h"

namespace mixer {

// The volume of the CD audio line: read and set its level, switch the line on
// or off (mute and source selection), and hear of level changes made
// elsewhere. Construction does the whole set-up; the caller then asks
// IsUsable(). Without a mixer (a null line) nothing works and every query
// answers -1; with a line whose volume control is missing or disabled, the
// level operations answer -1 or do nothing. Nothing is ever shown to the user.
class MasterOutputVolume {
public:
    using ChangeCallback = int (*)(std::int32_t level, std::int32_t user);

    explicit MasterOutputVolume(MixerLine* line);
    virtual ~MasterOutputVolume();
    MasterOutputVolume(const MasterOutputVolume&) = delete;
    MasterOutputVolume& operator=(const MasterOutputVolume&) = delete;

    virtual bool IsUsable() const { return m_controlUsable; }
    virtual void Enable() { Switch(1); }
    virtual void Disable() { Switch(0); }
    virtual std::int32_t GetSteps() const { return m_controlUsable ? m_steps : -1; }
    virtual std::int32_t GetMinimum() const { return m_controlUsable ? m_minimum : -1; }
    virtual std::int32_t GetMaximum() const { return m_controlUsable ? m_maximum : -1; }
    // The first channel's level, or -1.
    virtual std::int32_t GetLevel() const;
    // Every channel to `level`; a level outside minimum..maximum is ignored.
    virtual void SetLevel(std::int32_t level);
    virtual void SetChangeCallback(ChangeCallback callback, std::int32_t user);

    bool IsOpened() const { return m_opened; }
    bool LineFound() const { return m_lineFound; }

private:
    void Switch(std::int32_t value);
    void OnControlChange(std::uint32_t controlId);

    MixerLine* m_line = nullptr;
    bool m_opened = false;
    bool m_lineFound = false;
    bool m_controlUsable = false;
    std::uint32_t m_controlId = 0;
    int m_channels = 0;
    std::int32_t m_minimum = -1;
    std::int32_t m_maximum = -1;
    std::int32_t m_steps = 0;
    ChangeCallback m_callback = nullptr;
    std::int32_t m_user = 0;
    int m_listenerToken = 0;
};

} // namespace mixer
