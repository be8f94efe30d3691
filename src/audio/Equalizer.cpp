#include "audio/Equalizer.h"

#include <algorithm>

#include "platform/gfx/Painter.h"
#include "resources/EqualizerLayout.h"
#include "resources/SkinColours.h"
#include "skin/InterfacePack.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"

namespace audio {

namespace layout = resources::equalizer;

CEqualizer::CEqualizer(skin::Registry& registry, skin::PendingSetting& scheme)
    : m_registry(registry), m_scheme(scheme), m_slider(registry)
{
}

CEqualizer::~CEqualizer() { Destroy(); }

void CEqualizer::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    ui::Desktop& desktop = *GetDesktop();
    LoadBackground();
    const gfx::Size size = m_background.IsNull() ? layout::kLayout.size : m_background.Dimensions();
    m_frameBitmap = gfx::Bitmap(size.cx, size.cy, gfx::Rgb(0, 0, 0));
    // The display takes its picture's size wherever its creator put it.
    Resize(size);

    m_frame.Create(desktop, {.parent = this, .rect = ClientRect(), .id = layout::kFrame});
    m_frame.SetClassCursor(m_registry.appCursor);

    const gfx::Rect sliderRect = resources::FindControl(layout::kLayout, layout::kSchemeSlider)->rect;
    m_slider.Create(desktop, {.parent = &m_frame, .rect = sliderRect, .id = layout::kSchemeSlider, .owner = this});
    m_slider.SetStyle(skin::CCoolSlider::kSavedBackground);
    m_slider.SetRange(layout::kFirstScheme, layout::kLastScheme);
    m_slider.SetTicFreq(1);
    m_slider.SetRectangle(sliderRect);
    m_slider.CopyBackground(m_background);
    m_slider.SetChangeHandler([this](int position) { SchemeMoved(position); });
    m_slider.SetReleaseHandler([this](int) { m_scheme.Commit(); });

    // A value the slider cannot show is kept as read; the slider shows the
    // nearest end until it is moved.
    m_slider.SetPos(m_scheme.Current());

    // The page shows the plain display until the first beat on the audio side.
    ComposeFrame(false);
}

void CEqualizer::LoadBackground()
{
    m_background = skin::LoadTintedBackground(layout::kLayout.background, m_registry.packIndex, m_registry.hue);
}

void CEqualizer::Reskin()
{
    LoadBackground();
    m_slider.CopyBackground(m_background);
    ComposeFrame(m_registry.audioSide);
}

void CEqualizer::SchemeMoved(int position)
{
    // A scheme the slider cannot show (read from the file) sits at the
    // nearest end, and is only replaced when the slider really moves away
    // from there.
    if (position != std::clamp(m_scheme.Pending(), layout::kFirstScheme, layout::kLastScheme))
        m_scheme.Propose(position);
}

void CEqualizer::ComposeFrame(bool withBars)
{
    gfx::Painter painter(m_frameBitmap);
    // Keyed pixels of the background show black rather than the bars of the
    // frame before.
    painter.FillRect(m_frameBitmap.Bounds(), gfx::Rgb(0, 0, 0));
    if (!m_background.IsNull())
        painter.TransparentBlt(0, 0, m_background.Width(), m_background.Height(), m_background, 0, 0,
                               m_background.Width(), m_background.Height(), resources::kSkinKeyColour);
    if (withBars && m_barPainter) m_barPainter(painter);
    m_frame.SetImage(&m_frameBitmap);
}

} // namespace audio
