#include "platform/gfx/Painter.h"

#include <cstdlib>

namespace gfx {

Painter::Painter(Bitmap& target) : m_target(&target), m_clip(target.Bounds()) {}

void Painter::SetClip(const Rect& logical) { m_clip = ToTarget(logical).Intersect(m_target->Bounds()); }

void Painter::IntersectClip(const Rect& logical) { m_clip = m_clip.Intersect(ToTarget(logical)); }

void Painter::ResetClip() { m_clip = m_target->Bounds(); }

Rect Painter::Clip() const { return m_clip.Offset(-m_origin.x, -m_origin.y); }

void Painter::FillSolid(int x, int y, int width, int height, Colour colour)
{
    const Rect r = ToTarget(Rect::FromSize(x, y, width, height)).Intersect(m_clip);
    if (r.IsEmpty()) return;
    const std::uint32_t px = Bitmap::ToPixel(colour);
    for (int row = r.top; row < r.bottom; ++row) {
        std::uint32_t* p = m_target->Row(row);
        std::fill(p + r.left, p + r.right, px);
    }
}

void Painter::BitBlt(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY)
{
    // Only the part of the source that exists is copied; the rest of the
    // target area is left as it was.
    Rect dst = ToTarget(Rect::FromSize(x, y, width, height)).Intersect(m_clip);
    const int dx = srcX - (x + m_origin.x);
    const int dy = srcY - (y + m_origin.y);
    dst = dst.Intersect(src.Bounds().Offset(-dx, -dy));
    if (dst.IsEmpty()) return;
    for (int row = dst.top; row < dst.bottom; ++row) {
        const std::uint32_t* s = src.Row(row + dy) + dst.left + dx;
        std::copy(s, s + dst.Width(), m_target->Row(row) + dst.left);
    }
}

namespace {

// Walks the target area and maps each pixel to its nearest source pixel.
template <typename PixelOp>
void StretchWalk(Bitmap& target, const Rect& clip, const Rect& dstArea, const Bitmap& src, const Rect& srcArea,
                 PixelOp op)
{
    if (dstArea.IsEmpty() || srcArea.IsEmpty() || src.IsNull()) return;
    const Rect dst = dstArea.Intersect(clip);
    if (dst.IsEmpty()) return;
    const long long dw = dstArea.Width(), dh = dstArea.Height();
    const long long sw = srcArea.Width(), sh = srcArea.Height();
    for (int row = dst.top; row < dst.bottom; ++row) {
        const long long sy = srcArea.top + (static_cast<long long>(row - dstArea.top) * sh) / dh;
        if (sy < 0 || sy >= src.Height()) continue;
        const std::uint32_t* s = src.Row(static_cast<int>(sy));
        std::uint32_t* d = target.Row(row);
        for (int col = dst.left; col < dst.right; ++col) {
            const long long sx = srcArea.left + (static_cast<long long>(col - dstArea.left) * sw) / dw;
            if (sx < 0 || sx >= src.Width()) continue;
            op(d[col], s[sx]);
        }
    }
}

} // namespace

void Painter::StretchBlt(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY, int srcWidth,
                         int srcHeight)
{
    if (width == srcWidth && height == srcHeight) {
        BitBlt(x, y, width, height, src, srcX, srcY);
        return;
    }
    StretchWalk(*m_target, m_clip, ToTarget(Rect::FromSize(x, y, width, height)), src,
                Rect::FromSize(srcX, srcY, srcWidth, srcHeight),
                [](std::uint32_t& d, std::uint32_t s) { d = s; });
}

void Painter::TransparentBlt(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY,
                             int srcWidth, int srcHeight, Colour key)
{
    const std::uint32_t keyPx = Bitmap::ToPixel(key) & 0x00FFFFFFu;
    StretchWalk(*m_target, m_clip, ToTarget(Rect::FromSize(x, y, width, height)), src,
                Rect::FromSize(srcX, srcY, srcWidth, srcHeight), [keyPx](std::uint32_t& d, std::uint32_t s) {
                    if ((s & 0x00FFFFFFu) != keyPx) d = s;
                });
}

Colour Painter::GetPixel(int x, int y) const
{
    const Point p{x + m_origin.x, y + m_origin.y};
    if (!m_clip.Contains(p)) return kInvalidColour;
    return m_target->GetPixel(p.x, p.y);
}

void Painter::SetPixel(int x, int y, Colour colour)
{
    const Point p{x + m_origin.x, y + m_origin.y};
    if (!m_clip.Contains(p)) return;
    m_target->SetPixel(p.x, p.y, colour);
}

void Painter::FrameRect(const Rect& r, Colour colour)
{
    if (r.IsEmpty()) return;
    FillSolid(r.left, r.top, r.Width(), 1, colour);
    FillSolid(r.left, r.bottom - 1, r.Width(), 1, colour);
    FillSolid(r.left, r.top, 1, r.Height(), colour);
    FillSolid(r.right - 1, r.top, 1, r.Height(), colour);
}

void Painter::Line(int x1, int y1, int x2, int y2, Colour colour)
{
    // Bresenham; the end point is left out, as a pen's LineTo does.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        SetPixel(x, y, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace gfx
