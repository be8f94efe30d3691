// The re-colouring of skin pictures. The input is a hue setting (two bytes),
// a row width for the 24-bit walk (one byte), then pixel bytes. Every colour
// must come out as the HSV rotation says, worked here in double precision:
// the single-precision arithmetic the skins are judged by may differ from it
// by the truncation of a value lying within a rounding error of a whole
// number, so by one step per channel, and by nothing more (over every colour
// at every setting, sound arithmetic stays within that step). The walks over
// 32-bit and 24-bit pixel areas must give what RotateHue gives for each pixel
// they cover and leave every other byte alone.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "pack/HueTint.h"

namespace {

skin::Rgb8 Reference(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int hueSetting)
{
    hueSetting = std::clamp(hueSetting, 0, skin::kNeutralHue);
    if (hueSetting == 0 || hueSetting == skin::kNeutralHue) return {red, green, blue};
    const double r = red, g = green, b = blue;
    const double v = std::max({r, g, b});
    const double delta = v - std::min({r, g, b});
    if (delta == 0) return {red, green, blue};
    const double s = delta / v;
    double h = r == v ? (g - b) / delta : g == v ? 2 + (b - r) / delta : 4 + (r - g) / delta;
    h *= 60;
    if (h < 0) h += 360;
    double hue = h + (hueSetting - skin::kNeutralHue);
    if (hue < 0) hue += 360;
    if (hue >= 360) hue -= 360;
    const int sector = std::min(static_cast<int>(hue / 60), 5);
    const double f = hue / 60 - sector;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double rows[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    auto truncate = [](double x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0, 255.0)); };
    return {truncate(rows[sector][0]), truncate(rows[sector][1]), truncate(rows[sector][2])};
}

bool Near(std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= 1; }

void CheckRotation(std::uint8_t r, std::uint8_t g, std::uint8_t b, int hue)
{
    const skin::Rgb8 got = skin::RotateHue(r, g, b, hue);
    const skin::Rgb8 want = Reference(r, g, b, hue);
    if (!Near(got.r, want.r) || !Near(got.g, want.g) || !Near(got.b, want.b))
        fuzz::Fail("(%d,%d,%d) at hue %d became (%d,%d,%d), the rotation gives (%d,%d,%d)", r, g, b, hue, got.r, got.g,
                   got.b, want.r, want.g, want.b);
}

void CheckPixel(const std::uint8_t* before, const std::uint8_t* after, int hue, const char* walk, std::size_t at)
{
    const skin::Rgb8 want = skin::RotateHue(before[2], before[1], before[0], hue);
    if (after[0] != want.b || after[1] != want.g || after[2] != want.r)
        fuzz::Fail("the %s walk gave another colour than RotateHue at byte %zu", walk, at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    const int hue = fuzz::HueFrom(base::ReadLe16(data));
    const int width = data[2];
    const std::vector<std::uint8_t> pixels(data + 3, data + size);

    for (std::size_t i = 0; i + 3 <= pixels.size(); i += 3) CheckRotation(pixels[i + 2], pixels[i + 1], pixels[i], hue);

    std::vector<std::uint8_t> area = pixels;
    skin::TintPixels32(area.data(), area.size(), hue);
    for (std::size_t i = 0; i < area.size(); ++i) {
        const bool tinted = i / 4 < area.size() / 4 && i % 4 != 3;
        if (!tinted && area[i] != pixels[i]) fuzz::Fail("the 32-bit walk changed byte %zu", i);
    }
    for (std::size_t i = 0; i + 4 <= area.size(); i += 4) CheckPixel(&pixels[i], &area[i], hue, "32-bit", i);

    area = pixels;
    skin::TintPixels24(area.data(), area.size(), width, hue);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    for (std::size_t i = 0; i < area.size(); ++i) {
        const std::size_t inRow = stride ? i % stride : 0;
        const std::size_t pixelEnd = i - inRow % 3 + 3;
        const bool tinted = width > 0 && inRow < rowBytes && pixelEnd <= area.size();
        if (!tinted && area[i] != pixels[i]) fuzz::Fail("the 24-bit walk changed byte %zu", i);
        if (tinted && inRow % 3 == 0) CheckPixel(&pixels[i], &area[i], hue, "24-bit", i);
    }
    return 0;
}
