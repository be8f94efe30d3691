#pragma once
#include "platform/gfx/Bitmap.h"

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

private:
    Rect ToTarget(const Rect& logical) const { return logical.Offset(m_origin.x, m_origin.y); }

    Bitmap* m_target;
    Point m_origin{};
    Rect m_clip{}; // target coordinates
};

} // namespace gfx
