#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

namespace skingen {

// A colour with float channels 0 to 255, so gradients and blends keep their
// precision until the picture is stored.
struct Rgbf {
    float r = 0;
    float g = 0;
    float b = 0;
};

constexpr Rgbf Grey(float v) { return {v, v, v}; }
constexpr Rgbf FromColour(gfx::Colour c)
{
    return {static_cast<float>(gfx::RedOf(c)), static_cast<float>(gfx::GreenOf(c)),
            static_cast<float>(gfx::BlueOf(c))};
}
Rgbf Mix(Rgbf a, Rgbf b, float t);

// A shape: the signed distance to its outline in pixels (negative inside), and
// a box outside which it is known to be empty.
struct Shape {
    std::function<float(float x, float y)> distance;
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};
// Colour of a paint at a point (pixel centres are at .5).
using Paint = std::function<Rgbf(float x, float y)>;

// Shapes. Coordinates are continuous: the pixel (x, y) covers [x, x+1) x [y, y+1).
Shape RoundBox(float left, float top, float right, float bottom, float radius);
Shape Circle(float cx, float cy, float radius);
// A ring between radius - width / 2 and radius + width / 2.
Shape Ring(float cx, float cy, float radius, float width);
// A stroke of the given width between two points, with round ends.
Shape Capsule(float x1, float y1, float x2, float y2, float width);
// A closed polygon (any winding, may be concave).
Shape Polygon(std::vector<gfx::Point> points);
Shape PolygonF(std::vector<std::pair<float, float>> points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// The shape moved by (dx, dy).
Shape Shift(Shape s, float dx, float dy);

// Paints.
Paint Solid(Rgbf c);
// From `top` at y0 to `bottom` at y1, clamped outside.
Paint VerticalGradient(float y0, Rgbf top, float y1, Rgbf bottom);
Paint HorizontalGradient(float x0, Rgbf left, float x1, Rgbf right);
// From `inner` at the centre to `outer` at radius.
Paint RadialGradient(float cx, float cy, float radius, Rgbf inner, Rgbf outer);

// A picture being drawn. Every fill is anti-aliased by the shape's distance.
class ArtCanvas {
public:
    ArtCanvas(int width, int height, Rgbf fill = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    Rgbf Get(int x, int y) const { return m_pixels[Index(x, y)]; }
    void Set(int x, int y, Rgbf c) { m_pixels[Index(x, y)] = c; }

    // Paints the shape with opacity (0 to 1); bounds limits the pixels looked at.
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    void Fill(const Shape& shape, const Paint& paint, const gfx::Rect& bounds, float opacity = 1.0f);
    // Paints one colour whose opacity runs from a0 at y0 to a1 at y1 (clamped), for gloss and shading.
    void FillFade(const Shape& shape, Rgbf colour, float y0, float a0, float y1, float a1);
    // A soft shadow: the shape blurred by `softness` pixels, darkening by opacity.
    void Shadow(const Shape& shape, float softness, float opacity, Rgbf colour = {});
    // Lightens (positive) or darkens each pixel of the rectangle by a pseudo-random
    // amount that runs along rows, like a brushed metal sheet. Equal on all three
    // channels, so grey stays grey.
    void Brush(const gfx::Rect& r, float strength, unsigned seed);

    // One line of text with its top-left corner at (x, y); tracking adds pixels
    // between letters. Returns the width drawn.
    int Text(std::string_view text, float x, float y, const gfx::Font& font, const Paint& paint,
             float tracking = 0, float opacity = 1.0f);
    // Width the same call would draw.
    static int TextWidth(std::string_view text, const gfx::Font& font, float tracking = 0);
    // Centres the line in the rectangle (by the font's cap height, not the line box).
    void TextCentred(std::string_view text, const gfx::Rect& r, const gfx::Font& font, const Paint& paint,
                     float tracking = 0, float opacity = 1.0f);

    // Copies another canvas in at (x, y).
    void Paste(const ArtCanvas& src, int x, int y);
    ArtCanvas Crop(const gfx::Rect& r) const;

    // Stored pixels: rounded, clamped. Never produces `avoid` (it moves one
    // channel by one step instead), so a picture cannot key itself out by chance.
    gfx::Bitmap ToBitmap(gfx::Colour avoid) const;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }
    void Blend(int x, int y, Rgbf c, float a);

    int m_width;
    int m_height;
    std::vector<Rgbf> m_pixels;
};

} // namespace skingen
