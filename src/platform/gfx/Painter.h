#pragma once
#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"

namespace gfx {

// Draws into one Bitmap. Coordinates given to the drawing calls are logical:
// the origin is added to them, and nothing lands outside the clip rectangle.
// A window's painter has its origin at the window's top-left corner inside the
// composed top-level bitmap, and its clip at the window's visible area.
class Painter {
public:
    explicit Painter(Bitmap& target);

    Bitmap& Target() { return *m_target; }

    // Origin in target coordinates.
    void SetOrigin(Point origin) { m_origin = origin; }
    Point Origin() const { return m_origin; }

    // Clip in logical coordinates; it is always kept inside the target.
    void SetClip(const Rect& logical);
    void IntersectClip(const Rect& logical);
    void ResetClip();
    Rect Clip() const;

    void FillSolid(int x, int y, int width, int height, Colour colour);
    void FillRect(const Rect& r, Colour colour) { FillSolid(r.left, r.top, r.Width(), r.Height(), colour); }

    // Plain copy of a source area (SRCCOPY).
    void BitBlt(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY);
    // Copy that scales the source area to the target area (nearest pixel).
    void StretchBlt(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY, int srcWidth,
                    int srcHeight);
    // Copy that leaves target pixels alone where the source has the key colour;
    // stretches when the two sizes differ.
    void TransparentBlt(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY,
                        int srcWidth, int srcHeight, Colour key);

    // Reads the target at a logical point; kInvalidColour outside the clip.
    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour colour);

    // One-pixel frame along the inside of the rectangle.
    void FrameRect(const Rect& r, Colour colour);
    // One-pixel line from (x1, y1) up to, but not including, (x2, y2).
    void Line(int x1, int y1, int x2, int y2, Colour colour);

    // Outline one pixel wide in the pen colour, inside filled with the brush.
    // Corners are quarter ellipses of ellipseWidth x ellipseHeight pixels, drawn
    // as the classic midpoint rule does (a 3 x 3 corner cuts exactly the corner
    // pixel). Sizes beyond the rectangle are clamped to it.
    void RoundRect(const Rect& r, int ellipseWidth, int ellipseHeight, Colour pen, Colour brush);
    void Rectangle(const Rect& r, Colour pen, Colour brush) { RoundRect(r, 0, 0, pen, brush); }
    void Ellipse(const Rect& r, Colour pen, Colour brush) { RoundRect(r, r.Width(), r.Height(), pen, brush); }
    void FillEllipse(const Rect& r, Colour colour) { RoundRect(r, r.Width(), r.Height(), colour, colour); }
    // Anti-aliased ellipse filling the rectangle, edge pixels blended by coverage.
    void FillEllipseSmooth(const Rect& r, Colour colour);

    // Band gradient between colour A and colour B. Across the width: one-pixel
    // columns, k = 1 .. width counted from the B end, which is the right edge
    // with towardsStart (A at the left) and the left edge without it. Down the
    // height: bands of max(1, height / 128) rows, k = step, 2 step, ... from the
    // B end (the bottom with towardsStart, the top without); the last band,
    // which may be shorter, takes k = height and so colour A. Each channel is
    // B's moved towards A's by |A - B| * k / size, integer division.
    void FillGradient(const Rect& r, Colour colourA, Colour colourB, bool acrossWidth, bool towardsStart);
    // Tooltip and caption gradient: the column at distance k from the right edge
    // (k = 1 .. width) gets right + k * (left - right) / width per channel.
    void FillColumnGradient(const Rect& r, Colour leftColour, Colour rightColour)
    {
        FillGradient(r, leftColour, rightColour, true, true);
    }
    // Caption background: full-width bands of max(1, height / 128) rows; a band
    // whose top edge lies d rows below the rectangle's top gets
    // top + (bottom - top) * d / height per channel (integer division).
    void FillVerticalGradient(const Rect& r, Colour topColour, Colour bottomColour);

    // Blends colour over the target with alpha 0 (nothing) to 255 (opaque).
    void BlendPixel(int x, int y, Colour colour, int alpha);
    void BlendFill(const Rect& r, Colour colour, int alpha);
    // Blends a source area over the target with a constant alpha (0 to 255).
    void AlphaBlend(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY, int constantAlpha)
    {
        AlphaBlend(x, y, width, height, src, srcX, srcY, width, height, constantAlpha, false);
    }
    // The stretching form; with usePixelAlpha, each source pixel's own alpha
    // (straight, not premultiplied, as decoded pictures have it) is multiplied
    // by the constant one.
    void AlphaBlend(int x, int y, int width, int height, const Bitmap& src, int srcX, int srcY, int srcWidth,
                    int srcHeight, int constantAlpha, bool usePixelAlpha);

    // Text in the given colour on a transparent background (glyph coverage is
    // blended onto the target). format takes the kText* flags of Font.h: with
    // kTextSingleLine the text is one line; otherwise it is split at line feeds
    // and each line is aligned on its own. Vertical alignment places the whole
    // block. Drawing is clipped to r unless kTextNoClip is given.
    // Returns the height of the drawn text, as DrawText does.
    int DrawText(std::string_view text, const Rect& r, const Font& font, Colour colour, unsigned format);

private:
    Rect ToTarget(const Rect& logical) const { return logical.Offset(m_origin.x, m_origin.y); }

    Bitmap* m_target;
    Point m_origin{};
    Rect m_clip{}; // target coordinates
};

} // namespace gfx
