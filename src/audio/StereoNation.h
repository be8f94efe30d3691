#pragma once
#include <memory>

#include "cd/CDPlayer.h"
#include "platform/ui/Window.h"

namespace skin {
class PendingSetting;
class Registry;
} // namespace skin

namespace audio {

class CEqualizer;

// The audio side's page of the video area: the equalizer display on top,
// then the CD player and the radio window. The page is black wherever no
// strip covers it, which for now is everything below the CD player.
class CStereoNation : public ui::Window {
public:
    // `equalizerScheme` is the setting the equalizer's slider sets, `hue` the
    // one the CD player's hidden hue slider sets; `cd` what the CD player needs.
    CStereoNation(skin::Registry& registry, skin::PendingSetting& equalizerScheme, skin::PendingSetting& hue,
                  cd::CCDPlayer::Setup cd);
    ~CStereoNation() override;

    // After a hue change: every strip reloads its skin, top to bottom.
    void ReskinChildren();

    CEqualizer* Equalizer() { return m_equalizer.get(); }
    cd::CCDPlayer* CdPlayer() { return m_cdPlayer.get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(gfx::Painter& painter) override;

private:
    skin::Registry& m_registry;
    skin::PendingSetting& m_equalizerScheme;
    skin::PendingSetting& m_hue;
    cd::CCDPlayer::Setup m_cdSetup;
    std::unique_ptr<CEqualizer> m_equalizer;
    std::unique_ptr<cd::CCDPlayer> m_cdPlayer;
};

} // namespace audio
