/*
 * Paints the client area black, then the owner's bitmap at the top-left, and repaints whenever the
 * owner hands in a new one.
 */
#include "audio/FrameStatic.h"

namespace audio {

void CFrameStatic::SetImage(const gfx::Bitmap* image)
{
    m_image = image;
    Invalidate();
}

void CFrameStatic::OnPaint(gfx::Painter& painter)
{
    painter.FillRect(ClientRect(), gfx::Rgb(0, 0, 0));
    if (m_image && !m_image->IsNull()) painter.BitBlt(0, 0, m_image->Width(), m_image->Height(), *m_image, 0, 0);
}

} // namespace audio
