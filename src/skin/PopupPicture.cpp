/*
 * Holds a copied picture and paints it stretched inside the popup's one-pixel border, or over any
 * rectangle of another painter.
 */
#include "skin/PopupPicture.h"

namespace skin {

void CPopupPicture::SetPicture(gfx::Bitmap picture)
{
    m_picture = std::move(picture);
    Invalidate();
}

void CPopupPicture::RenderTo(gfx::Painter* painter, const gfx::Rect& rect) const
{
    if (!painter || m_picture.IsNull() || rect.right == 0 || rect.bottom == 0) return;
    // The whole picture, from 0,0 to its own size, is scaled to fill the target rectangle.
    painter->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), m_picture, 0, 0, m_picture.Width(),
                        m_picture.Height());
}

void CPopupPicture::OnPaint(gfx::Painter& painter)
{
    const gfx::Rect client = ClientRect();
    DrawBorder(painter, client);
    // Inflate(-1, -1) keeps the picture inside the border just drawn.
    RenderTo(&painter, client.Inflate(-1, -1));
}

} // namespace skin
