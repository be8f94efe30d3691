#include "audio/StereoNation.h"

#include "audio/Equalizer.h"
#include "resources/StereoLayout.h"
#include "skin/Registry.h"

namespace audio {

namespace layout = resources::stereoview;

CStereoNation::CStereoNation(skin::Registry& registry, skin::PendingSetting& equalizerScheme)
    : m_registry(registry), m_equalizerScheme(equalizerScheme)
{
}

CStereoNation::~CStereoNation()
{
    Destroy();
    if (m_registry.stereoNation == this) m_registry.stereoNation = nullptr;
}

void CStereoNation::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    m_registry.stereoNation = this;

    m_equalizer = std::make_unique<CEqualizer>(m_registry, m_equalizerScheme);
    m_equalizer->Create(*GetDesktop(), {.parent = this,
                                        .rect = gfx::Rect::FromSize(layout::kEqualizerOrigin.x,
                                                                    layout::kEqualizerOrigin.y, 0, 0)});
    Invalidate();
}

void CStereoNation::OnDestroy() { m_equalizer.reset(); }

void CStereoNation::ReskinChildren()
{
    if (m_equalizer) m_equalizer->Reskin();
}

void CStereoNation::OnPaint(gfx::Painter& painter) { painter.FillRect(ClientRect(), gfx::Rgb(0, 0, 0)); }

} // namespace audio
