#include "tv/PlaybackScreen.h"

#include "skin/Registry.h"

namespace tv {

CPlaybackScreen::CPlaybackScreen(skin::Registry& registry) : m_registry(registry) {}

CPlaybackScreen::~CPlaybackScreen()
{
    Destroy();
    if (m_registry.playbackScreen == this) m_registry.playbackScreen = nullptr;
}

void CPlaybackScreen::OnCreate()
{
    SetClassCursor(m_registry.appCursor);
    SetText("Vantoro");
    m_registry.playbackScreen = this;
}

// The paint covers every pixel, so erasing first would only be drawn over.
bool CPlaybackScreen::OnEraseBackground(gfx::Painter&) { return false; }

void CPlaybackScreen::OnPaint(gfx::Painter& painter) { painter.FillRect(ClientRect(), gfx::Rgb(0, 0, 0)); }

void CPlaybackScreen::OnLButtonDown(gfx::Point) { m_registry.escapePass = false; }

} // namespace tv
