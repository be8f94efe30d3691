#include "pack/HueTint.h"

#include <algorithm>
#include <array>

namespace skin {

namespace {

bool IsWholeTurn(int hueSetting) { return hueSetting <= 0 || hueSetting >= kNeutralHue; }

std::uint8_t Truncate(float value)
{
    // Every value reaching here lies in -1 .. 256 (V is at most 255 and the
    // factors stay within a rounding error of 0 .. 1), so the int is safe and
    // truncation towards zero gives 0 .. 255.
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

// Which of V, p, q, t become red, green and blue, per sector; sector 5 stands
// for "any other sector".
constexpr std::uint8_t kV = 0, kP = 1, kQ = 2, kT = 3;
constexpr std::uint8_t kSectorChannels[6][3] = {
    {kV, kT, kP}, {kQ, kV, kP}, {kP, kV, kT}, {kP, kQ, kV}, {kT, kP, kV}, {kV, kP, kQ},
};

// The rotation for a hue that is not a whole turn; `shift` is hue - 360 as a
// float. Written with selections instead of branches where the outcome varies
// from pixel to pixel, but every float operation is the one the algorithm
// names, in its order, so the results are the same to the bit.
Rgb8 Rotate(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float shift)
{
    const float r = red;
    const float g = green;
    const float b = blue;
    const float v = std::max(r, std::max(g, b));
    const float least = std::min(r, std::min(g, b));
    const float delta = v - least;
    // V = 0 or S = 0: black and grey keep their value.
    if (delta == 0.0f) return {red, green, blue};
    const float s = delta / v;

    // The max checks in their order (red, then green, then blue) pick one
    // numerator and one offset; adding the offset 0 changes nothing.
    const bool redMax = r == v;
    const bool greenMax = !redMax && g == v;
    const float numerator = redMax ? g - b : greenMax ? b - r : r - g;
    const float offset = redMax ? 0.0f : greenMax ? 2.0f : 4.0f;
    float h = (offset + numerator / delta) * 60.0f;
    h = h < 0.0f ? h + 360.0f : h;

    float hue = h + shift;
    hue = hue < 0.0f ? hue + 360.0f : hue;
    // A hue a hair below 0 comes back from the addition rounded up to exactly
    // 360, a whole turn, which would land in the last sector with f = 0 and
    // make red magenta: it is red, sector 0.
    hue = hue >= 360.0f ? 0.0f : hue;

    // hue is never negative here, so truncation is the floor (and, unlike
    // std::floor on the baseline x86-64 target, no library call per pixel).
    const float sector = static_cast<float>(static_cast<int>(hue * 0.016666668f));
    const float f = hue / 60.0f - sector;
    const float values[4] = {v, v * (1.0f - s), v * (1.0f - s * f), v * (1.0f - s * (1.0f - f))};
    // hue lies in 0 .. under 360, so the sector is 0 .. 5; the bound keeps
    // the row inside the table whatever the rounding.
    const int row = std::min(static_cast<int>(sector), 5);
    const std::uint8_t* pick = kSectorChannels[row];
    return {Truncate(values[pick[0]]), Truncate(values[pick[1]]), Truncate(values[pick[2]])};
}

// Skin pictures are mostly flat areas and smooth gradients, so the same few
// colours come back again and again. A small direct-mapped memo of finished
// conversions saves the float work for them; it only ever returns what
// Rotate itself returned for that colour.
class TintMemo {
public:
    explicit TintMemo(int hueSetting) : m_shift(static_cast<float>(hueSetting - kNeutralHue)) { m_keys.fill(kEmpty); }

    Rgb8 Convert(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        const std::uint32_t key = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
        const std::size_t slot = ((key * 2654435761u) >> 20) & (kSlots - 1);
        if (m_keys[slot] == key) return m_values[slot];
        const Rgb8 out = Rotate(r, g, b, m_shift);
        m_keys[slot] = key;
        m_values[slot] = out;
        return out;
    }

private:
    static constexpr std::size_t kSlots = 4096;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu; // never a 24-bit key

    float m_shift;
    std::array<std::uint32_t, kSlots> m_keys{};
    std::array<Rgb8, kSlots> m_values{};
};

} // namespace

Rgb8 RotateHue(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int hueSetting)
{
    hueSetting = std::clamp(hueSetting, 0, kNeutralHue);
    // A whole turn is no rotation. Taken through the float round trip, the
    // truncation at the end would still pull roughly half of all colours one
    // step down (0,1,3 comes back as 0,0,3), and hue 0 would differ from 360.
    if (IsWholeTurn(hueSetting)) return {red, green, blue};
    return Rotate(red, green, blue, static_cast<float>(hueSetting - kNeutralHue));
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
