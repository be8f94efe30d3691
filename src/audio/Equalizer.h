#pragma once
#include <functional>

#include "audio/FrameStatic.h"
#include "platform/gfx/Bitmap.h"
#include "skin/SkinnedPanel.h"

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
class CEqualizer : public skin::CSkinnedPanel {
public:
    CEqualizer(skin::Registry& registry, skin::PendingSetting& scheme);
    ~CEqualizer() override;

    // What paints the level bars into each frame (the radio's); none: no bars.
    void SetBarPainter(std::function<void(gfx::Painter& frame)> painter) { m_barPainter = std::move(painter); }
    // A new frame: the background, then the bars; the display shows it.
    void DrawFrame() { ComposeFrame(true); }

    // The frame last composed, as the picture static shows it.
    const gfx::Bitmap& Frame() const { return m_frameBitmap; }
    skin::CCoolSlider& SchemeSlider();

protected:
    void OnCreate() override;
    // The frame static covers the whole display and shows the background
    // itself, keyed on black.
    bool OnEraseBackground(gfx::Painter& painter) override { return ui::Window::OnEraseBackground(painter); }
    // The display leaves the set-cursor question to the windows above it,
    // so its slider shows the class cursors, not the hand.
    bool OnSetCursor(ui::Window& over) override { return ui::Window::OnSetCursor(over); }
    // The frame on show is composed again from the new background.
    void OnReskin() override;

private:
    // Background, then the radio's bars if asked, into the frame, and shows it.
    void ComposeFrame(bool withBars);
    void SchemeMoved(int position);

    skin::PendingSetting& m_scheme;
    gfx::Bitmap m_frameBitmap;
    CFrameStatic m_frame;
    std::function<void(gfx::Painter&)> m_barPainter;
};

} // namespace audio
