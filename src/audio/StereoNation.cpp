/*
 * Builds the audio page of the video area. On creation it enters itself in the registry, then
 * creates the equalizer and the CD player as children at fixed origins. The equalizer starts with
 * zero size and resizes itself to its picture, while the CD player takes its layout's size. On
 * window destruction the children are released in reverse order of creation.
 */
#include "audio/StereoNation.h"

#include "audio/Equalizer.h"
#include "resources/StereoLayout.h"
#include "skin/Registry.h"

namespace audio {

namespace layout = resources::stereoview;

CStereoNation::CStereoNation(skin::Registry& registry, skin::PendingSetting& equalizerScheme,
                             skin::PendingSetting& hue, cd::CCDPlayer::Setup cd)
    : m_registry(registry), m_equalizerScheme(equalizerScheme), m_hue(hue), m_cdSetup(std::move(cd))
{
}

CStereoNation::~CStereoNation()
{
    Destroy();
    // Clears the registry entry only if it still points to this page.
    if (m_registry.stereoNation == this) m_registry.stereoNation = nullptr;
}

void CStereoNation::OnCreate()
{
    // Set before the children are made, so the page shows the application cursor wherever no strip
    // covers it.
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    m_registry.stereoNation = this;

    m_equalizer = std::make_unique<CEqualizer>(m_registry, m_equalizerScheme);
    m_equalizer->Create(*GetDesktop(), {.parent = this,
                                        .rect = gfx::Rect::FromSize(layout::kEqualizerOrigin.x,
                                                                    layout::kEqualizerOrigin.y, 0, 0)});
    m_cdPlayer = std::make_unique<cd::CCDPlayer>(m_registry, m_hue, m_cdSetup);
    const gfx::Size cdSize = resources::cdplayer::kLayout.size;
    m_cdPlayer->Create(*GetDesktop(), {.parent = this,
                                       .rect = gfx::Rect::FromSize(layout::kCdPlayerOrigin.x, layout::kCdPlayerOrigin.y,
                                                                   cdSize.cx, cdSize.cy)});
    Invalidate();
}

void CStereoNation::OnDestroy()
{
    m_cdPlayer.reset();
    m_equalizer.reset();
}

void CStereoNation::ReskinChildren()
{
    // The checks cover a reskin before creation or after OnDestroy, when the children are gone.
    if (m_equalizer) m_equalizer->Reskin();
    if (m_cdPlayer) m_cdPlayer->Reskin();
}

void CStereoNation::OnPaint(gfx::Painter& painter) { painter.FillRect(ClientRect(), gfx::Rgb(0, 0, 0)); }

} // namespace audio
