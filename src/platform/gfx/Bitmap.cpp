/*
 * Builds a top-down pixel grid filled with one colour, and reads or writes single pixels after a
 * bounds check, converting between Colour and the stored 0xAARRGGBB word.
 */
#include "platform/gfx/Bitmap.h"

namespace gfx {

Bitmap::Bitmap(int width, int height, Colour fill)
{
    // A zero or negative side leaves the null bitmap: zero sizes and no pixels.
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
    // Multiplying as size_t keeps large sizes from overflowing int; 3 by 2 gives six pixels.
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ToPixel(fill));
}

Colour Bitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kInvalidColour;
    return FromPixel(Row(y)[x]);
}

void Bitmap::SetPixel(int x, int y, Colour c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    Row(y)[x] = ToPixel(c);
}

} // namespace gfx
