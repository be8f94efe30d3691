/*
 * Draws a decorative level meter as two mirrored sets of bars of cells. Heights turns the clock
 * time into bar heights: one pseudo-random draw seeded by the time, multiplied with the seconds
 * and minutes. DrawLive walks the rows bottom up, lighting each cell below its bar's height in a
 * colour that SchemeColours picks from the chosen scheme and a row value. DrawIdle paints the same
 * cells all unlit.
 */
#include "radio/LevelBars.h"

#include <cstdint>

namespace radio::levelbars {

namespace {

// Keeps the low 32 bits and reads them as signed, so results wrap around as two's complement.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// Multiplies in unsigned arithmetic, where overflow is defined, then wraps the product back to
// signed.
std::int32_t Mul(std::int32_t a, std::int32_t b)
{
    return Wrap(static_cast<std::int64_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)));
}

// Colours are kept as 0x00BBGGRR values in the schemes' arithmetic.
gfx::Colour FromColorRef(std::uint32_t c) { return gfx::Rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

} // namespace

// One step of a linear congruential generator. Bits 16 to 30 of the next state are returned, so
// the result is always 0..32767.
int Draw(unsigned seed)
{
    const std::uint32_t next = static_cast<std::uint32_t>(seed) * 214013u + 2531011u;
    return static_cast<int>((next >> 16) & 0x7FFF);
}

// Bars 6 to 9 are derived from bars 4, 3, 2 and 1. With seconds 0, g is 0 and heights 1, 3, 4 and
// 5 are 2, so bar 6 is 8, bar 7 is 6 and bar 9 is 16. A wrapped product can be negative, and then
// `%` gives a height of at most 2.
std::array<int, kBars> Heights(std::time_t now, int seconds, int minutes)
{
    const std::int32_t r = Draw(static_cast<unsigned>(now));
    const std::int32_t s = seconds;
    const std::int32_t m = minutes;
    const std::int32_t g = Mul(r, s);
    std::array<int, kBars> h{};
    h[0] = g % 153 + 2;
    h[1] = Mul(r, m) % 153 + 2;
    h[2] = Mul(g, m) % 153 + 2;
    h[3] = Mul(g, Wrap(static_cast<std::int64_t>(s) + m)) % 153 + 2;
    h[4] = Mul(Mul(g, s), m) % 153 + 2;
    h[5] = Mul(3, h[3]) % 153 + 2;
    h[6] = Mul(2, h[2]) % 153 + 2;
    h[7] = Mul(4, h[1]) % 153 + 2;
    h[8] = Mul(7, h[0]) % 153 + 2;
    return h;
}

// v is masked to 0..255, and each colour to 24 bits. The first colour of the pair is for a falling
// row value, the second for a rising one.
std::optional<std::pair<gfx::Colour, gfx::Colour>> SchemeColours(int scheme, int v)
{
    const std::uint32_t u = static_cast<std::uint32_t>(v) & 0xFF;
    auto pair = [](std::uint32_t falling, std::uint32_t rising) {
        return std::pair{FromColorRef(falling & 0xFFFFFF), FromColorRef(rising & 0xFFFFFF)};
    };
    switch (scheme) {
    case 1: return pair(u * 256 + 254, u + 0xFE00);
    case 2: return pair(u + 0xFE00, u * 256 + 254);
    case 3: return pair(u * 65536 + 254, u + 0xFE0000);
    case 4: return pair(u + 0xFFFE00, u * 256 + 0xFF00FE);
    case 5: return pair(u * 65536 + 51454, u + 0xFEC800);
    case 6: return pair(u + 3315200, u + 3315200);
    case 7: return pair(u + 5921280, u + 5921280);
    case 8: return pair(u + 9868800, u + 9868800);
    case 9: return pair(u + 0xFF9600, u + 0xFF9600);
    case 10: return pair(u * 256 + 8519810, u * 256 + 8519810);
    case 11: return pair((u + 46080) * 256, (u + 46080) * 256);
    default: return std::nullopt;
    }
}

// Bars stand 30 apart, each 6 lower than the last, and a larger offset moves the cell up. For
// example, bar 1 at offset 0 starts at (240, 134).
gfx::Rect Cell(int bar, int offset)
{
    return gfx::Rect::FromSize(210 + 30 * bar, (128 + 6 * bar) - offset, kCell.cx, kCell.cy);
}

// The mirror bars step 6 up per bar instead, so bar 1 at offset 0 starts at (510, 182).
gfx::Rect MirrorCell(int bar, int offset)
{
    return gfx::Rect::FromSize(480 + 30 * bar, (188 - 6 * bar) - offset, kCell.cx, kCell.cy);
}

void DrawLive(gfx::Painter& painter, int scheme, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    const std::array<int, kBars> heights = Heights(now, local.tm_sec, local.tm_min);

    // The row value climbs by 20 a row, turns at the top and falls again;
    // lit cells take the colour of the way it is going. A scheme outside
    // the eleven keeps the unlit colour for lit cells too.
    int v = 0;
    bool rising = true;
    gfx::Colour falling = kUnlit;
    gfx::Colour risingColour = kUnlit;
    for (int row = 0; row < kRows; ++row) {
        const int offset = row * kRowStep;
        if (const auto colours = SchemeColours(scheme, v)) {
            falling = colours->first;
            risingColour = colours->second;
        }
        const gfx::Colour lit = rising ? risingColour : falling;
        for (int bar = 1; bar <= kBars; ++bar) {
            const gfx::Colour colour = offset < heights[static_cast<std::size_t>(bar - 1)] ? lit : kUnlit;
            painter.FillRect(Cell(bar, offset), colour);
            painter.FillRect(MirrorCell(bar, offset), colour);
        }
        // v rises through 0, 20, … 240, then is capped at 254 and turned. It then falls through
        // 234 down to 14, and after that stays at 0.
        if (rising) {
            v += 20;
            if (v > 254) {
                v = 254;
                rising = false;
            }
        } else if (v > 0) {
            v = v >= 20 ? v - 20 : 0;
        }
    }
}

void DrawIdle(gfx::Painter& painter)
{
    for (int row = 0; row < kRows; ++row)
        for (int bar = 1; bar <= kBars; ++bar) {
            painter.FillRect(Cell(bar, row * kRowStep), kUnlit);
            painter.FillRect(MirrorCell(bar, row * kRowStep), kUnlit);
        }
}

} // namespace radio::levelbars
