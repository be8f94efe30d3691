#include "audio/Equalizer.h"

#include <algorithm>

#include "platform/gfx/Painter.h"
#include "resources/EqualizerLayout.h"
#include "resources/SkinColours.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"

namespace audio {

namespace layout = resources::equalizer;

CEqualizer::CEqualizer(skin::Registry& registry, skin::PendingSetting& scheme)
    : CSkinnedPanel(registry, layout::kLayout), m_scheme(scheme)
{
}

CEqualizer::~CEqualizer() { Destroy(); }

void CEqualizer::OnCreate()
{
    CSkinnedPanel::OnCreate();
    ui::Desktop& desktop = *GetDesktop();
    const gfx::Bitmap& background = Background();
    const gfx::Size size = background.IsNull() ? layout::kLayout.size : background.Dimensions();
    m_frameBitmap = gfx::Bitmap(size.cx, size.cy, gfx::Rgb(0, 0, 0));
    // The display takes its picture's size wherever its creator put it.
    Resize(size);

    m_frame.Create(desktop, {.parent = this, .rect = ClientRect(), .id = layout::kFrame});
    m_frame.SetClassCursor(m_registry.appCursor);

    skin::CCoolSlider& slider = CreateSlider(
        layout::kSchemeSlider, {.minimum = layout::kFirstScheme, .maximum = layout::kLastScheme}, &m_frame);
    slider.SetChangeHandler([this](int position) { SchemeMoved(position); });
    slider.SetReleaseHandler([this](int) { m_scheme.Commit(); });

    // A value the slider cannot show is kept as read; the slider shows the
    // nearest end until it is moved.
    slider.SetPos(m_scheme.Current());

    // The page shows the plain display until the first beat on the audio side.
    ComposeFrame(false);
}

void CEqualizer::OnReskin() { ComposeFrame(m_registry.audioSide); }

skin::CCoolSlider& CEqualizer::SchemeSlider() { return *Slider(layout::kSchemeSlider); }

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
    const gfx::Bitmap& background = Background();
    if (!background.IsNull())
        painter.TransparentBlt(0, 0, background.Width(), background.Height(), background, 0, 0, background.Width(),
                               background.Height(), resources::kSkinKeyColour);
    if (withBars && m_barPainter) m_barPainter(painter);
    m_frame.SetImage(&m_frameBitmap);
}

} // namespace audio
