#include "skin/HueTint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skin {

namespace {

// Skin pictures are mostly flat areas and smooth gradients, so the same few
// colours come back again and again. A small direct-mapped memo of finished
// conversions saves the float work for them; it only ever returns what
// RotateHue itself returned for that colour at that hue.
class TintMemo {
public:
    explicit TintMemo(int hueSetting) : m_hue(hueSetting) { m_keys.fill(kEmpty); }

    Rgb8 Convert(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        const std::uint32_t key = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
        const std::size_t slot = ((key * 2654435761u) >> 20) & (kSlots - 1);
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_values[slot] = RotateHue(r, g, b, m_hue);
        }
        return m_values[slot];
    }

private:
    static constexpr std::size_t kSlots = 4096;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu; // never a 24-bit key

    int m_hue;
    std::array<std::uint32_t, kSlots> m_keys{};
    std::array<Rgb8, kSlots> m_values{};
};

bool IsWholeTurn(int hueSetting) { return hueSetting <= 0 || hueSetting >= kNeutralHue; }

std::uint8_t Truncate(float value)
{
    // Every value reaching here lies in -1 .. 256 (V is at most 255 and the
    // factors stay within a rounding error of 0 .. 1), so the int is safe and
    // truncation towards zero gives 0 .. 255.
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

} // namespace

Rgb8 RotateHue(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int hueSetting)
{
    hueSetting = std::clamp(hueSetting, 0, kNeutralHue);
    // A whole turn is no rotation. Taken through the float round trip, the
    // truncation at the end would still pull roughly half of all colours one
    // step down (0,1,3 comes back as 0,0,3), and hue 0 would differ from 360.
    if (IsWholeTurn(hueSetting)) return {red, green, blue};

    const float r = red;
    const float g = green;
    const float b = blue;
    const float v = std::max(r, std::max(g, b));
    const float least = std::min(r, std::min(g, b));
    if (v == 0.0f) return {red, green, blue}; // S = 0: black stays black
    const float delta = v - least;
    const float s = delta / v;
    if (s == 0.0f) return {red, green, blue}; // grey keeps its value

    float h;
    if (r == v)
        h = (g - b) / delta;
    else if (g == v)
        h = 2.0f + (b - r) / delta;
    else
        h = 4.0f + (r - g) / delta;
    h = h * 60.0f;
    if (h < 0.0f) h = h + 360.0f;

    float hue = h + static_cast<float>(hueSetting - kNeutralHue);
    if (hue < 0.0f) hue = hue + 360.0f;

    const float sector = std::floor(hue * 0.016666668f);
    const float f = hue / 60.0f - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));

    float outR;
    float outG;
    float outB;
    switch (static_cast<int>(sector)) {
    case 0: outR = v; outG = t; outB = p; break;
    case 1: outR = q; outG = v; outB = p; break;
    case 2: outR = p; outG = v; outB = t; break;
    case 3: outR = p; outG = q; outB = v; break;
    case 4: outR = t; outG = p; outB = v; break;
    default: outR = v; outG = p; outB = q; break;
    }
    return {Truncate(outR), Truncate(outG), Truncate(outB)};
}

void TintPixels32(std::uint8_t* pixels, std::size_t sizeImage, int hueSetting)
{
    if (IsWholeTurn(hueSetting)) return;
    TintMemo memo(hueSetting);
    const std::size_t units = sizeImage / 4;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint8_t* px = pixels + i * 4;
        const Rgb8 out = memo.Convert(px[2], px[1], px[0]);
        px[0] = out.b;
        px[1] = out.g;
        px[2] = out.r;
    }
}

void TintPixels24(std::uint8_t* pixels, std::size_t sizeImage, int width, int hueSetting)
{
    if (width <= 0 || IsWholeTurn(hueSetting)) return;
    TintMemo memo(hueSetting);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    for (std::size_t rowStart = 0; rowStart < sizeImage; rowStart += stride) {
        const std::size_t inRow = std::min(rowBytes, sizeImage - rowStart) / 3 * 3;
        for (std::size_t x = 0; x < inRow; x += 3) {
            std::uint8_t* px = pixels + rowStart + x;
            const Rgb8 out = memo.Convert(px[2], px[1], px[0]);
            px[0] = out.b;
            px[1] = out.g;
            px[2] = out.r;
        }
    }
}

} // namespace skin
