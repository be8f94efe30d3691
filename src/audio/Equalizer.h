#pragma once
#include <functional>

#include "audio/FrameStatic.h"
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
// It only draws: the application's heartbeat asks it for a new frame on
// every beat on the audio side.
class CEqualizer : public ui::Window {
public:
    CEqualizer(skin::Registry& registry, skin::PendingSetting& scheme);
    ~CEqualizer() override;

    // Reloads the background at the current interface hue; the slider takes
    // its backdrop from it again.
    void Reskin();

    // What paints the level bars into each frame (the radio's); none: no bars.
    void SetBarPainter(std::function<void(gfx::Painter& frame)> painter) { m_barPainter = std::move(painter); }
    // A new frame: the background, then the bars; the display shows it.
    void DrawFrame() { ComposeFrame(true); }

    const gfx::Bitmap& Background() const { return m_background; }
    // The frame last composed, as the picture static shows it.
    const gfx::Bitmap& Frame() const { return m_frameBitmap; }
    skin::CCoolSlider& SchemeSlider() { return m_slider; }

protected:
    void OnCreate() override;

private:
    void LoadBackground();
    // Background, then the radio's bars if asked, into the frame, and shows it.
    void ComposeFrame(bool withBars);
    void SchemeMoved(int position);

    skin::Registry& m_registry;
    skin::PendingSetting& m_scheme;
    gfx::Bitmap m_background;
    gfx::Bitmap m_frameBitmap;
    CFrameStatic m_frame;
    skin::CCoolSlider m_slider;
    std::function<void(gfx::Painter&)> m_barPainter;
};

} // namespace audio
