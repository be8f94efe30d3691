/*
 * Draws skin artwork in float precision. Shapes are signed-distance functions with a bounding box,
 * and paints map a point to a colour. ArtCanvas fills a shape by turning the distance at each
 * pixel centre into a coverage that blends the paint over the stored pixel. Shapes combine through
 * the min and max of their distances, and their boxes are combined alongside so a fill visits only
 * the pixels the result can reach. Text, brushed-metal noise, pasting and cropping work on the
 * same float pixels, which ToBitmap rounds and clamps into a bitmap only at the end.
 */
#include "ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace skingen {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Hermite easing between e0 and e1: halfway gives t = 0.5 and a result of 0.5, a quarter of the
// way gives 0.25 * 0.25 * 2.5 = 0.15625.
float SmoothStep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A repeatable hash of a few integers to 0..1, so every run draws the same skin.
float Hash(unsigned a, unsigned b, unsigned seed)
{
    // Each input is multiplied by its own odd constant before the xor, so swapping a and b changes
    // the result; the shifts and multiplies that follow fold high bits into low ones.
    std::uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the low 24 bits are kept, which a float holds exactly, giving values from 0 to 1
    // inclusive.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise along one axis.
float Noise1(float x, unsigned row, unsigned seed)
{
    const float fx = std::floor(x);
    const float t = x - fx;
    // The lattice index is offset by 100000 before the cast, because Hash takes unsigned inputs.
    const unsigned i = static_cast<unsigned>(static_cast<int>(fx) + 100000);
    const float a = Hash(i, row, seed);
    const float b = Hash(i + 1, row, seed);
    // The smoothstep weight gives a zero slope at each lattice point, so neighbouring cells join
    // without a kink; at t = 0.5 the value is the average of a and b.
    const float s = t * t * (3 - 2 * t);
    return a + (b - a) * s;
}

} // namespace

// t is not clamped here. Blending from (0,0,0) to (100,200,40) with t = 0.25 gives (25,50,10).
Rgbf Mix(Rgbf a, Rgbf b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Shape RoundBox(float left, float top, float right, float bottom, float radius)
{
    const float cx = (left + right) / 2;
    const float cy = (top + bottom) / 2;
    const float hx = (right - left) / 2;
    const float hy = (bottom - top) / 2;
    // The corner radius is capped at the half-width and half-height, so a 10 by 4 box asked for
    // radius 5 gets radius 2, and its ends become fully round.
    const float r = std::min({radius, hx, hy});
    return {[=](float x, float y) {
                // q is the point folded into one quadrant, measured from the box shrunk by r. Take
                // a 0..10 box with r = 0: the point (12,5) gives q = (2,-5) and a distance of 2.
                // The point (5,5) gives q = (-5,-5), no outside length, and min(-5,0) = -5 inside.
                const float qx = std::abs(x - cx) - hx + r;
                const float qy = std::abs(y - cy) - hy + r;
                const float ox = std::max(qx, 0.0f);
                const float oy = std::max(qy, 0.0f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            left, top, right, bottom};
}

Shape Circle(float cx, float cy, float radius)
{
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, cx - radius, cy - radius,
            cx + radius, cy + radius};
}

Shape Ring(float cx, float cy, float radius, float width)
{
    const float outer = radius + width / 2;
    // Negative inside the band of the given width around the centre circle; the box uses the outer
    // radius.
    return {[=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - radius) - width / 2; },
            cx - outer, cy - outer, cx + outer, cy + outer};
}

Shape Capsule(float x1, float y1, float x2, float y2, float width)
{
    const float h = width / 2;
    return {[=](float x, float y) {
                const float px = x - x1;
                const float py = y - y1;
                const float dx = x2 - x1;
                const float dy = y2 - y1;
                const float len2 = dx * dx + dy * dy;
                // t projects the point onto the segment and is clamped, so points past either end
                // measure to that end, which rounds the caps. A zero-length segment measures from
                // its first point and gives a circle.
                const float t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0.0f;
                return std::hypot(px - dx * t, py - dy * t) - h;
            },
            std::min(x1, x2) - h, std::min(y1, y2) - h, std::max(x1, x2) + h, std::max(y1, y2) + h};
}

Shape PolygonF(std::vector<std::pair<float, float>> pts)
{
    // The box starts inverted so the first point sets every side.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (auto [x, y] : pts) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    }
    return {[pts = std::move(pts)](float x, float y) {
                // Distance to the nearest edge, negative when the point is inside
                // by the even-odd rule.
                float d2 = 1e18f;
                bool inside = false;
                const std::size_t n = pts.size();
                // j trails i by one and starts at the last point, so each edge, including the
                // closing one from the last point to the first, is visited once.
                for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                    const auto [xi, yi] = pts[i];
                    const auto [xj, yj] = pts[j];
                    const float ex = xj - xi;
                    const float ey = yj - yi;
                    const float wx = x - xi;
                    const float wy = y - yi;
                    const float len2 = ex * ex + ey * ey;
                    // s is the clamped projection onto the edge, and (bx, by) runs from the
                    // nearest point of that edge to the query point.
                    const float s = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0.0f;
                    const float bx = wx - ex * s;
                    const float by = wy - ey * s;
                    d2 = std::min(d2, bx * bx + by * by);
                    // Even-odd ray cast to the right. An edge counts only if it straddles the
                    // horizontal line through y, which also keeps ey non-zero in the division; the
                    // x test asks whether the crossing lies right of the point.
                    if ((yi > y) != (yj > y) && x < xi + (y - yi) * ex / ey) inside = !inside;
                }
                const float d = std::sqrt(d2);
                return inside ? -d : d;
            },
            l, t, r, b};
}

Shape Polygon(std::vector<gfx::Point> points)
{
    std::vector<std::pair<float, float>> f;
    f.reserve(points.size());
    // Integer points are converted so both polygon builders share one distance function.
    for (gfx::Point p : points) f.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    return PolygonF(std::move(f));
}

Shape Union(Shape a, Shape b)
{
    // The smaller distance is inside whenever either shape is, so the box must enclose both boxes.
    const float l = std::min(a.left, b.left), t = std::min(a.top, b.top);
    const float r = std::max(a.right, b.right), bt = std::max(a.bottom, b.bottom);
    return {[da = std::move(a.distance), db = std::move(b.distance)](float x, float y) {
                return std::min(da(x, y), db(x, y));
            },
            l, t, r, bt};
}

Shape Subtract(Shape a, Shape b)
{
    // Negating b's distance makes points inside b count as outside; removing b cannot grow a, so
    // a's box is kept.
    const float l = a.left, t = a.top, r = a.right, bt = a.bottom;
    return {[da = std::move(a.distance), db = std::move(b.distance)](float x, float y) {
                return std::max(da(x, y), -db(x, y));
            },
            l, t, r, bt};
}

Shape Intersect(Shape a, Shape b)
{
    // The larger distance is inside only where both shapes are, so the box is the overlap of the
    // two boxes.
    const float l = std::max(a.left, b.left), t = std::max(a.top, b.top);
    const float r = std::min(a.right, b.right), bt = std::min(a.bottom, b.bottom);
    return {[da = std::move(a.distance), db = std::move(b.distance)](float x, float y) {
                return std::max(da(x, y), db(x, y));
            },
            l, t, r, bt};
}

Shape Shift(Shape s, float dx, float dy)
{
    const float l = s.left + dx, t = s.top + dy, r = s.right + dx, b = s.bottom + dy;
    // Sampling the distance at the point moved back by (dx, dy) moves the shape forward by that
    // amount.
    return {[d = std::move(s.distance), dx, dy](float x, float y) { return d(x - dx, y - dy); }, l, t, r, b};
}

Paint Solid(Rgbf c)
{
    return [c](float, float) { return c; };
}

Paint VerticalGradient(float y0, Rgbf top, float y1, Rgbf bottom)
{
    // Clamped, so rows above y0 and below y1 keep the end colours.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint HorizontalGradient(float x0, Rgbf left, float x1, Rgbf right)
{
    return [=](float x, float) { return Mix(left, right, Clamp01((x - x0) / (x1 - x0))); };
}

Paint RadialGradient(float cx, float cy, float radius, Rgbf inner, Rgbf outer)
{
    // Beyond radius the clamp holds the outer colour.
    return [=](float x, float y) { return Mix(inner, outer, Clamp01(std::hypot(x - cx, y - cy) / radius)); };
}

ArtCanvas::ArtCanvas(int width, int height, Rgbf fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, fill)
{
}

void ArtCanvas::Blend(int x, int y, Rgbf c, float a)
{
    Rgbf& d = m_pixels[Index(x, y)];
    // a is the coverage times opacity: 1 replaces the pixel and 0 keeps it.
    d = Mix(d, c, a);
}

void ArtCanvas::Fill(const Shape& shape, const Paint& paint, float opacity)
{
    // The shape's box is widened by one pixel on each side, since coverage reaches half a pixel
    // beyond the outline and edge pixels would otherwise be skipped.
    const gfx::Rect bounds{static_cast<int>(std::floor(shape.left)) - 1, static_cast<int>(std::floor(shape.top)) - 1,
                           static_cast<int>(std::ceil(shape.right)) + 1, static_cast<int>(std::ceil(shape.bottom)) + 1};
    Fill(shape, paint, bounds, opacity);
}

void ArtCanvas::Fill(const Shape& shape, const Paint& paint, const gfx::Rect& bounds, float opacity)
{
    // Limited to the canvas so Index is only reached for pixels inside it.
    const gfx::Rect r = bounds.Intersect({0, 0, m_width, m_height});
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // Coverage falls linearly from 1 at half a pixel inside the outline to 0 at half a
            // pixel outside. A centre on the outline (distance 0) gets 0.5, and one 0.25 pixels
            // outside gets 0.25.
            const float cover = Clamp01(0.5f - shape.distance(px, py));
            if (cover <= 0) continue;
            Blend(x, y, paint(px, py), cover * opacity);
        }
}

void ArtCanvas::FillFade(const Shape& shape, Rgbf colour, float y0, float a0, float y1, float a1)
{
    const gfx::Rect r = gfx::Rect{static_cast<int>(std::floor(shape.left)) - 1, static_cast<int>(std::floor(shape.top)) - 1,
                                  static_cast<int>(std::ceil(shape.right)) + 1, static_cast<int>(std::ceil(shape.bottom)) + 1}
                            .Intersect({0, 0, m_width, m_height});
    for (int y = r.top; y < r.bottom; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // Alpha depends only on y, so it is worked out once per row. With a0 = 0.6 at y0 = 10 and
        // a1 = 0 at y1 = 30, a centre at y = 20 gets 0.3.
        const float a = a0 + (a1 - a0) * Clamp01((py - y0) / (y1 - y0));
        // Rows without alpha skip every distance evaluation.
        if (a <= 0) continue;
        for (int x = r.left; x < r.right; ++x) {
            const float cover = Clamp01(0.5f - shape.distance(static_cast<float>(x) + 0.5f, py));
            if (cover > 0) Blend(x, y, colour, cover * a);
        }
    }
}

void ArtCanvas::Shadow(const Shape& shape, float softness, float opacity, Rgbf colour)
{
    // The box grows by the softness too, because the shadow reaches that far past the outline.
    const gfx::Rect r = gfx::Rect{static_cast<int>(std::floor(shape.left - softness)) - 1,
                                  static_cast<int>(std::floor(shape.top - softness)) - 1,
                                  static_cast<int>(std::ceil(shape.right + softness)) + 1,
                                  static_cast<int>(std::ceil(shape.bottom + softness)) + 1}
                            .Intersect({0, 0, m_width, m_height});
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const float d = shape.distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Alpha runs from 1 at softness pixels inside the outline, through 0.5 on it, to 0 at
            // softness pixels outside. With softness 4, a pixel 2 outside gives t = 0.75 and 1 -
            // 0.84375 = 0.15625.
            const float a = 1.0f - SmoothStep(-softness, softness, d);
            if (a <= 0) continue;
            Blend(x, y, colour, a * opacity);
        }
}

void ArtCanvas::Brush(const gfx::Rect& area, float strength, unsigned seed)
{
    const gfx::Rect r = area.Intersect({0, 0, m_width, m_height});
    for (int y = r.top; y < r.bottom; ++y) {
        const unsigned row = static_cast<unsigned>(y);
        // One offset shared by every pixel of the row makes rows differ as whole bands.
        const float rowShade = Hash(row, 7, seed) - 0.5f;
        for (int x = r.left; x < r.right; ++x) {
            const float fx = static_cast<float>(x);
            // Long streaks with a little grain: mostly along the row, hardly across.
            const float streak = Noise1(fx / 53.0f, row, seed) - 0.5f;
            // The fine noise uses seed + 1 so its values differ from the streak noise of the same
            // row.
            const float fine = Noise1(fx / 7.0f, row, seed + 1) - 0.5f;
            // Each term is centred on 0 by the subtraction of 0.5, so the brush darkens as much as
            // it lightens, within plus or minus 1.175 times strength.
            const float v = (rowShade * 0.9f + streak * 1.0f + fine * 0.45f) * strength;
            Rgbf& d = m_pixels[Index(x, y)];
            // The channels are not clamped here; ToBitmap clamps them when the picture is stored.
            d.r += v;
            d.g += v;
            d.b += v;
        }
    }
}

int ArtCanvas::TextWidth(std::string_view text, const gfx::Font& font, float tracking)
{
    // Without tracking the whole string is measured in one call. With tracking each byte is
    // measured alone and tracking is added between letters but not after the last, so AB with
    // tracking 2 is the width of A, plus 2, plus the width of B.
    if (tracking == 0) return font.Measure(text).cx;
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        w += static_cast<float>(font.Measure(text.substr(i, 1)).cx);
        if (i + 1 < text.size()) w += tracking;
    }
    return static_cast<int>(std::lround(w));
}

int ArtCanvas::Text(std::string_view text, float x, float y, const gfx::Font& font, const Paint& paint,
                    float tracking, float opacity)
{
    // Letters one by one when tracked, so each can be spaced; the whole line otherwise.
    std::vector<std::pair<std::string_view, float>> pieces;
    if (tracking == 0) {
        pieces.emplace_back(text, x);
    } else {
        float cx = x;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // cx advances by the same per-letter width plus tracking that TextWidth sums, so the
            // returned width matches where the letters were placed.
            pieces.emplace_back(text.substr(i, 1), cx);
            cx += static_cast<float>(font.Measure(text.substr(i, 1)).cx) + tracking;
        }
    }
    for (auto [piece, px] : pieces) {
        const gfx::Bitmap glyphs = font.RenderLine(piece);
        // A null bitmap draws nothing, but its advance has already been added to cx.
        if (glyphs.IsNull()) continue;
        // The origin is rounded to whole pixels, so glyph pixels are copied one to one without
        // resampling.
        const int ox = static_cast<int>(std::lround(px));
        const int oy = static_cast<int>(std::lround(y));
        for (int gy = 0; gy < glyphs.Height(); ++gy) {
            const int ty = oy + gy;
            if (ty < 0 || ty >= m_height) continue;
            const std::uint32_t* row = glyphs.Row(gy);
            for (int gx = 0; gx < glyphs.Width(); ++gx) {
                const int tx = ox + gx;
                if (tx < 0 || tx >= m_width) continue;
                // Only the glyph's alpha in the top byte is used; the colour comes from the paint
                // at each pixel centre.
                const float a = static_cast<float>(row[gx] >> 24) / 255.0f;
                if (a <= 0) continue;
                Blend(tx, ty, paint(static_cast<float>(tx) + 0.5f, static_cast<float>(ty) + 0.5f), a * opacity);
            }
        }
    }
    // Returns the computed width rather than the drawn extent, so clipping at the canvas edge does
    // not change it.
    return TextWidth(text, font, tracking);
}

namespace {

// Rows of the capital H's ink within the line box: its top and its baseline.
std::pair<int, int> CapRows(const gfx::Font& font)
{
    // Ink is counted only where alpha exceeds 100, so faint anti-aliased edges do not stretch the
    // rows.
    const gfx::Bitmap h = font.RenderLine("H");
    int top = -1, bottom = -1;
    for (int y = 0; y < h.Height(); ++y)
        for (int x = 0; x < h.Width(); ++x)
            if ((h.Row(y)[x] >> 24) > 100) {
                if (top < 0) top = y;
                bottom = y + 1;
            }
    // A font that draws no ink for H falls back to the full line height.
    if (top < 0) return {0, font.LineHeight()};
    return {top, bottom};
}

} // namespace

void ArtCanvas::TextCentred(std::string_view text, const gfx::Rect& r, const gfx::Font& font, const Paint& paint,
                            float tracking, float opacity)
{
    const auto [capTop, baseline] = CapRows(font);
    const float w = static_cast<float>(TextWidth(text, font, tracking));
    const float x = static_cast<float>(r.left) + (static_cast<float>(r.Width()) - w) / 2;
    // Centres the cap band, not the line box. In a rectangle 20 high with caps on rows 3 to 13, y
    // = top + 5 - 3 = top + 2, so the caps land on rows 5 to 15.
    const float y = static_cast<float>(r.top) + static_cast<float>(r.Height() - (baseline - capTop)) / 2 -
                    static_cast<float>(capTop);
    Text(text, std::round(x), std::round(y), font, paint, tracking, opacity);
}

void ArtCanvas::Paste(const ArtCanvas& src, int x, int y)
{
    for (int sy = 0; sy < src.m_height; ++sy)
        for (int sx = 0; sx < src.m_width; ++sx) {
            const int tx = x + sx, ty = y + sy;
            if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
            // Pixels are replaced, not blended, and the parts of src that fall outside this canvas
            // are dropped.
            m_pixels[Index(tx, ty)] = src.m_pixels[src.Index(sx, sy)];
        }
}

ArtCanvas ArtCanvas::Crop(const gfx::Rect& r) const
{
    ArtCanvas out(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const int sx = r.left + x, sy = r.top + y;
            // Parts of r outside the source stay black, the default Rgbf.
            if (sx >= 0 && sy >= 0 && sx < m_width && sy < m_height) out.m_pixels[out.Index(x, y)] = Get(sx, sy);
        }
    return out;
}

gfx::Bitmap ArtCanvas::ToBitmap(gfx::Colour avoid) const
{
    gfx::Bitmap bmp(m_width, m_height);
    // Clamped to 0..255 before rounding, since Brush and blends can leave channels out of range.
    auto q = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    for (int y = 0; y < m_height; ++y) {
        std::uint32_t* row = bmp.Row(y);
        for (int x = 0; x < m_width; ++x) {
            const Rgbf& p = m_pixels[Index(x, y)];
            gfx::Colour c = gfx::Rgb(q(p.r), q(p.g), q(p.b));
            // A pixel equal to avoid has its red moved one step: down when red is above 0, up when
            // it is 0, so the pixel stays in range. With avoid (255,0,255), such a pixel becomes
            // (254,0,255).
            if (c == avoid) c = gfx::Rgb(gfx::RedOf(c) + (gfx::RedOf(c) > 0 ? -1 : 1), gfx::GreenOf(c), gfx::BlueOf(c));
            row[x] = gfx::Bitmap::ToPixel(c);
        }
    }
    return bmp;
}

} // namespace skingen
