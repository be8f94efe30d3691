#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace gfx {

// A 32-bit picture, rows top-down, one uint32 per pixel laid out as 0xAARRGGBB
// (the same memory layout as a 32-bit bottom-up DIB row, and as SDL's ARGB8888).
// A default-constructed Bitmap is the "null bitmap" that loaders return on failure.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Colour fill = 0);

    bool IsNull() const { return m_width <= 0 || m_height <= 0; }
    explicit operator bool() const { return !IsNull(); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Size Dimensions() const { return {m_width, m_height}; }
    Rect Bounds() const { return {0, 0, m_width, m_height}; }

    std::uint32_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint32_t* Row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    std::uint32_t* Data() { return m_pixels.data(); }
    const std::uint32_t* Data() const { return m_pixels.data(); }
    int Pitch() const { return m_width * 4; }

    // Colour-level access; reads outside give kInvalidColour, writes outside are ignored.
    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour c);

    static constexpr std::uint32_t ToPixel(Colour c)
    {
        return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
               (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
    }
    static constexpr Colour FromPixel(std::uint32_t p)
    {
        return Rgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
    }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace gfx
