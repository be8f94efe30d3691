#pragma once
#include <cstddef>
#include <cstdint>

namespace skin {

// The interface hue is 0 to 360; 360 leaves pictures as they are, any other
// value rotates every pixel's hue by (hue - 360) degrees.
constexpr int kNeutralHue = 360;

struct Rgb8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(Rgb8, Rgb8) = default;
};

// One pixel through the HSV round trip that skins are coloured with. The float
// arithmetic (single-precision 1/60, truncation, order of the max checks) is
// kept to the bit, because skin makers judge their colours by its result.
// Hue 0 and 360 (a whole turn) leave the colour exactly as it is. A hue
// outside 0 to 360 is taken as the nearest end of that range.
Rgb8 RotateHue(std::uint8_t r, std::uint8_t g, std::uint8_t b, int hueSetting);

// Re-colours a 32-bit DIB pixel area in place: sizeImage / 4 units of blue,
// green, red and an unused byte (left alone), from the start of the area.
void TintPixels32(std::uint8_t* pixels, std::size_t sizeImage, int hueSetting);

// Re-colours a 24-bit DIB pixel area in place, pixel by pixel: rows of
// `width` three-byte pixels, each row padded to 4 bytes. Only pixels lying
// wholly inside the first sizeImage bytes are touched, so sizeImage bounds
// the walk exactly as it does for 32-bit pictures.
void TintPixels24(std::uint8_t* pixels, std::size_t sizeImage, int width, int hueSetting);

} // namespace skin
