#pragma once
#include "audio/FrameStatic.h"
#include "audio/PacketWatch.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"
#include "skin/CoolSlider.h"

namespace skin {
class PendingSetting;
class Registry;
} // namespace skin

namespace audio {

// The top strip of the stereo page: a level display the radio paints its bars
// into, with a slider that picks one of eleven colour schemes for them. The
// scheme is a setting the application owns; the slider proposes it while it
// moves and commits it when let go.
//
// Its 300 ms timer is the program's general tick, and runs in both modes. On
// the audio side it composes a new frame and watches the radio's stream; on
// the TV side it watches the TV stream for the control panel's status strip
// and lets the small TV's mini panel hide itself. Everything it drives is
// reached through the registry, so the tick does nothing for a window that
// does not exist yet.
class CEqualizer : public ui::Window {
public:
    static constexpr int kAutoHideSeconds = 3;

    CEqualizer(skin::Registry& registry, skin::PendingSetting& scheme);
    ~CEqualizer() override;

    // Reloads the background at the current interface hue; the slider takes
    // its backdrop from it again.
    void Reskin();

    const gfx::Bitmap& Background() const { return m_background; }
    // The frame last composed, as the picture static shows it.
    const gfx::Bitmap& Frame() const { return m_frameBitmap; }
    skin::CCoolSlider& SchemeSlider() { return m_slider; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnTimer(int id) override;

private:
    void LoadBackground();
    void Tick();
    void WatchRadio();
    void WatchTv();
    // Background, then the radio's bars if asked, into the frame, and shows it.
    void ComposeFrame(bool withBars);
    void SchemeMoved(int position);

    skin::Registry& m_registry;
    skin::PendingSetting& m_scheme;
    gfx::Bitmap m_background;
    gfx::Bitmap m_frameBitmap;
    CFrameStatic m_frame;
    skin::CCoolSlider m_slider;
    PacketWatch m_tvPackets;
    PacketWatch m_radioPackets;
};

} // namespace audio
