#include "audio/StereoNation.h"

#include "skin/Registry.h"

namespace audio {

CStereoNation::CStereoNation(skin::Registry& registry) : m_registry(registry) {}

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
}

void CStereoNation::OnPaint(gfx::Painter& painter) { painter.FillRect(ClientRect(), gfx::Rgb(0, 0, 0)); }

} // namespace audio
