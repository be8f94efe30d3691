#pragma once
#include <memory>

#include "platform/ui/Window.h"

namespace skin {
class PendingSetting;
class Registry;
} // namespace skin

namespace audio {

class CEqualizer;

// The audio side's page of the video area: the equalizer display on top,
// then the CD player and the radio window. The page is black wherever no
// strip covers it, which for now is everything below the equalizer.
class CStereoNation : public ui::Window {
public:
    // `equalizerScheme` is the setting the equalizer's slider sets.
    CStereoNation(skin::Registry& registry, skin::PendingSetting& equalizerScheme);
    ~CStereoNation() override;

    // After a hue change: every strip reloads its skin, top to bottom.
    void ReskinChildren();

    CEqualizer* Equalizer() { return m_equalizer.get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(gfx::Painter& painter) override;

private:
    skin::Registry& m_registry;
    skin::PendingSetting& m_equalizerScheme;
    std::unique_ptr<CEqualizer> m_equalizer;
};

} // namespace audio
