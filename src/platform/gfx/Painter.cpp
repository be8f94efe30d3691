#include "platform/gfx/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// Straight "over" blend of one colour onto a target pixel; the target keeps its
// own alpha byte, as the composed window bitmaps are opaque.
inline std::uint32_t BlendPixelValue(std::uint32_t d, std::uint32_t s, std::uint32_t a)
{
    if (a == 0) return d;
    if (a >= 255) return (d & 0xFF000000u) | (s & 0x00FFFFFFu);
    const std::uint32_t na = 255 - a;
    auto mix = [a, na](std::uint32_t dc, std::uint32_t sc) {
        const std::uint32_t t = sc * a + dc * na + 128;
        return (t + (t >> 8)) >> 8; // exact rounding of t / 255
    };
    const std::uint32_t r = mix((d >> 16) & 0xFF, (s >> 16) & 0xFF);
    const std::uint32_t g = mix((d >> 8) & 0xFF, (s >> 8) & 0xFF);
    const std::uint32_t b = mix(d & 0xFF, s & 0xFF);
    return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// One channel of a band gradient: from's value moved towards to's by
// |to - from| * k / size, the division truncating.
inline int MoveTowards(int from, int to, long long k, long long size)
{
    const long long step = static_cast<long long>(std::abs(to - from)) * k / size;
    return static_cast<int>(to >= from ? from + step : from - step);
}

inline Colour GradientColour(Colour from, Colour to, long long k, long long size)
{
    return Rgb(MoveTowards(RedOf(from), RedOf(to), k, size), MoveTowards(GreenOf(from), GreenOf(to), k, size),
               MoveTowards(BlueOf(from), BlueOf(to), k, size));
}

// Walks the target area and maps each pixel to its nearest source pixel. The
// source column of every target column is worked out once, not per pixel: the
// skinned windows draw whole backgrounds through here on every erase.
template <typename PixelOp>
void StretchWalk(Bitmap& target, const Rect& clip, const Rect& dstArea, const Bitmap& src, const Rect& srcArea,
                 PixelOp op)
{
    if (dstArea.IsEmpty() || srcArea.IsEmpty() || src.IsNull()) return;
    const Rect dst = dstArea.Intersect(clip);
    if (dst.IsEmpty()) return;
    const long long dw = dstArea.Width(), dh = dstArea.Height();
    const long long sw = srcArea.Width(), sh = srcArea.Height();
    std::vector<int> columns; // source column per target column, -1 when outside the source
    columns.reserve(static_cast<std::size_t>(dst.Width()));
    for (int col = dst.left; col < dst.right; ++col) {
        const long long sx = srcArea.left + (static_cast<long long>(col - dstArea.left) * sw) / dw;
        columns.push_back(sx < 0 || sx >= src.Width() ? -1 : static_cast<int>(sx));
    }
    for (int row = dst.top; row < dst.bottom; ++row) {
        const long long sy = srcArea.top + (static_cast<long long>(row - dstArea.top) * sh) / dh;
        if (sy < 0 || sy >= src.Height()) continue;
        const std::uint32_t* s = src.Row(static_cast<int>(sy));
        std::uint32_t* d = target.Row(row) + dst.left;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] >= 0) op(d[i], s[columns[i]]);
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

void Painter::RoundRect(const Rect& r, int ellipseWidth, int ellipseHeight, Colour pen, Colour brush)
{
    if (r.IsEmpty()) return;
    const int w = r.Width();
    const int h = r.Height();
    const int ew = std::clamp(ellipseWidth, 0, w);
    const int eh = std::clamp(ellipseHeight, 0, h);

    // How far each row's span starts inside the left (and ends inside the
    // right) edge. The corner is a quarter ellipse centred on a pixel, with
    // whole-pixel radii a and b; pixel offsets (x, y) from that centre belong to
    // it when x^2 / (a^2 + a) + y^2 / (b^2 + b) < 1, the midpoint rule of circle
    // drawing, which keeps the tips flat and cuts the corner pixel of a 3 x 3
    // corner. An even size repeats the middle row or column, so both halves
    // stay alike.
    std::vector<int> inset(static_cast<std::size_t>(h), 0);
    const long long a = (ew - 1) / 2;
    const long long b = (eh - 1) / 2;
    if (a >= 1 && b >= 1) {
        const long long aa = a * a + a;
        const long long bb = b * b + b;
        for (int i = 0; i < h; ++i) {
            const long long dy = b - std::min(i, h - 1 - i);
            if (dy <= 0) continue;
            const long long limit = aa * (bb - dy * dy); // dx^2 * bb must stay below this
            long long dx = static_cast<long long>(std::sqrt(static_cast<double>(limit) / bb));
            while (dx > 0 && dx * dx * bb >= limit) --dx;
            while (dx < a && (dx + 1) * (dx + 1) * bb < limit) ++dx;
            inset[static_cast<std::size_t>(i)] = static_cast<int>(a - dx);
        }
    }

    auto insetAt = [&](int i) { return inset[static_cast<std::size_t>(i)]; };
    for (int i = 0; i < h; ++i) {
        const int y = r.top + i;
        const int left = r.left + insetAt(i);
        const int span = w - 2 * insetAt(i);
        if (pen == brush || i == 0 || i == h - 1) {
            FillSolid(left, y, span, 1, pen);
            continue;
        }
        // The outline reaches over to where the rows above and below begin, so
        // it stays closed along steep and flat parts of the curve alike.
        const int edge = std::max({1, insetAt(i - 1) - insetAt(i), insetAt(i + 1) - insetAt(i)});
        if (2 * edge >= span) {
            FillSolid(left, y, span, 1, pen);
            continue;
        }
        FillSolid(left, y, edge, 1, pen);
        FillSolid(left + edge, y, span - 2 * edge, 1, brush);
        FillSolid(left + span - edge, y, edge, 1, pen);
    }
}

void Painter::FillEllipseSmooth(const Rect& r, Colour colour)
{
    const Rect area = ToTarget(r).Intersect(m_clip);
    if (r.IsEmpty() || area.IsEmpty()) return;
    const Rect full = ToTarget(r);
    const double rx = r.Width() / 2.0;
    const double ry = r.Height() / 2.0;
    const double cx = full.left + rx;
    const double cy = full.top + ry;
    auto inside = [&](double x, double y) {
        const double nx = (x - cx) / rx;
        const double ny = (y - cy) / ry;
        return nx * nx + ny * ny <= 1.0;
    };
    const std::uint32_t px = Bitmap::ToPixel(colour);
    constexpr int kSamples = 8;
    for (int row = area.top; row < area.bottom; ++row) {
        std::uint32_t* d = m_target->Row(row);
        for (int col = area.left; col < area.right; ++col) {
            // A pixel whose four corners are inside is wholly inside (the shape
            // is convex); only the rim is sampled.
            if (inside(col, row) && inside(col + 1, row) && inside(col, row + 1) && inside(col + 1, row + 1)) {
                d[col] = (d[col] & 0xFF000000u) | (px & 0x00FFFFFFu);
                continue;
            }
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(col + (sx + 0.5) / kSamples, row + (sy + 0.5) / kSamples) ? 1 : 0;
            d[col] = BlendPixelValue(d[col], px, static_cast<std::uint32_t>((hits * 255 + 32) / 64));
        }
    }
}

void Painter::FillGradient(const Rect& r, Colour colourA, Colour colourB, bool acrossWidth, bool towardsStart)
{
    if (r.IsEmpty()) return;
    const int w = r.Width();
    const int h = r.Height();
    if (acrossWidth) {
        // Every row is the same, so one row of columns is worked out and copied;
        // the result is that of filling each column on its own.
        const Rect full = ToTarget(r);
        const Rect vis = full.Intersect(m_clip);
        if (vis.IsEmpty()) return;
        std::vector<std::uint32_t> line(static_cast<std::size_t>(vis.Width()));
        for (int col = vis.left; col < vis.right; ++col) {
            const int c = col - full.left;
            const int k = towardsStart ? w - c : c + 1;
            line[static_cast<std::size_t>(col - vis.left)] = Bitmap::ToPixel(GradientColour(colourB, colourA, k, w));
        }
        for (int row = vis.top; row < vis.bottom; ++row)
            std::copy(line.begin(), line.end(), m_target->Row(row) + vis.left);
        return;
    }
    const int step = std::max(1, h / 128);
    for (int done = 0; done < h; done += step) {
        const int reach = std::min(done + step, h);
        const Colour c = GradientColour(colourB, colourA, reach, h);
        if (towardsStart)
            FillSolid(r.left, r.bottom - reach, w, reach - done, c);
        else
            FillSolid(r.left, r.top + done, w, reach - done, c);
    }
}

void Painter::FillVerticalGradient(const Rect& r, Colour topColour, Colour bottomColour)
{
    if (r.IsEmpty()) return;
    const int h = r.Height();
    const int step = std::max(1, h / 128);
    for (int d = 0; d < h; d += step)
        FillSolid(r.left, r.top + d, r.Width(), std::min(step, h - d), GradientColour(topColour, bottomColour, d, h));
}

void Painter::BlendPixel(int x, int y, Colour colour, int alpha)
{
    const Point p{x + m_origin.x, y + m_origin.y};
    if (!m_clip.Contains(p)) return;
    std::uint32_t& d = m_target->Row(p.y)[p.x];
    d = BlendPixelValue(d, Bitmap::ToPixel(colour), static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)));
}

void Painter::BlendFill(const Rect& r, Colour colour, int alpha)
{
    const Rect t = ToTarget(r).Intersect(m_clip);
    if (t.IsEmpty() || alpha <= 0) return;
    const std::uint32_t px = Bitmap::ToPixel(colour);
    const auto a = static_cast<std::uint32_t>(std::min(alpha, 255));
    for (int row = t.top; row < t.bottom; ++row) {
        std::uint32_t* d = m_target->Row(row);
        for (int col = t.left; col < t.right; ++col) d[col] = BlendPixelValue(d[col], px, a);
    }
}

void Painter::AlphaBlend(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY, int srcWidth,
                         int srcHeight, int constantAlpha, bool usePixelAlpha)
{
    const auto ca = static_cast<std::uint32_t>(std::clamp(constantAlpha, 0, 255));
    if (ca == 0) return;
    const Rect dstArea = ToTarget(Rect::FromSize(x, y, width, height));
    const Rect srcArea = Rect::FromSize(srcX, srcY, srcWidth, srcHeight);
    if (usePixelAlpha) {
        StretchWalk(*m_target, m_clip, dstArea, src, srcArea, [ca](std::uint32_t& d, std::uint32_t s) {
            d = BlendPixelValue(d, s, ((s >> 24) * ca + 127) / 255);
        });
    } else {
        StretchWalk(*m_target, m_clip, dstArea, src, srcArea,
                    [ca](std::uint32_t& d, std::uint32_t s) { d = BlendPixelValue(d, s, ca); });
    }
}

int Painter::DrawText(std::string_view text, const Rect& r, const Font& font, Colour colour, unsigned format)
{
    if (font.IsNull()) return 0;
    const std::vector<std::string_view> lines = SplitTextLines(text, format);
    const int lineHeight = font.LineHeight();
    const int total = static_cast<int>(lines.size()) * lineHeight;

    int top = r.top;
    if (format & kTextVCenter)
        top = r.top + (r.Height() - total) / 2;
    else if (format & kTextBottom)
        top = r.bottom - total;

    Rect clip = m_clip;
    if (!(format & kTextNoClip)) clip = clip.Intersect(ToTarget(r));
    if (clip.IsEmpty()) return total;

    const std::uint32_t px = Bitmap::ToPixel(colour);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineTop = top + static_cast<int>(i) * lineHeight;
        const Rect lineArea = ToTarget({r.left, lineTop, r.right, lineTop + lineHeight});
        if (lineArea.top >= clip.bottom || lineArea.bottom <= clip.top) continue;
        const Bitmap coverage = font.RenderLine(lines[i]);
        if (coverage.IsNull()) continue;
        int left = r.left;
        if (format & kTextCenter)
            left = r.left + (r.Width() - coverage.Width()) / 2;
        else if (format & kTextRight)
            left = r.right - coverage.Width();
        const Rect at = ToTarget(Rect::FromSize(left, lineTop, coverage.Width(), coverage.Height()));
        const Rect vis = at.Intersect(clip);
        for (int row = vis.top; row < vis.bottom; ++row) {
            const std::uint32_t* s = coverage.Row(row - at.top) + (vis.left - at.left);
            std::uint32_t* d = m_target->Row(row);
            for (int col = vis.left; col < vis.right; ++col, ++s) d[col] = BlendPixelValue(d[col], px, *s >> 24);
        }
    }
    return total;
}

} // namespace gfx
