#pragma once
#include <array>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/gfx/Painter.h"

// The mirrored bank of level bars the radio paints into the equalizer's
// display. It reads no real levels: the heights come from the clock, so every
// call within one second draws the same bars.
namespace radio::levelbars {

inline constexpr int kBars = 9;
inline constexpr int kRows = 20;
inline constexpr int kRowStep = 8;
inline constexpr gfx::Size kCell{24, 6};
inline constexpr gfx::Colour kUnlit = gfx::Rgb(0x3B, 0x3B, 0x3B);

// The generator the heights are drawn from (the C library's classic one, so
// a second gives the same draw on every machine).
int Draw(unsigned seed);

// The nine bar heights for the time `now` (seconds since the epoch) whose
// local seconds and minutes are `seconds` and `minutes`. The products wrap in
// 32 bits as they always have, so a height may come out below 2.
std::array<int, kBars> Heights(std::time_t now, int seconds, int minutes);

// The (falling, rising) colours of a row value v for a colour scheme 1..11;
// nothing for any other scheme (the row keeps the colours it had).
std::optional<std::pair<gfx::Colour, gfx::Colour>> SchemeColours(int scheme, int v);

// Where bar `bar` (1..9) draws its cell at row offset `offset`, and its mirror.
gfx::Rect Cell(int bar, int offset);
gfx::Rect MirrorCell(int bar, int offset);

// The bars for the time `now` (local time taken from it) in the colours of `scheme`.
void DrawLive(gfx::Painter& painter, int scheme, std::time_t now);
// Every cell unlit: nothing plays.
void DrawIdle(gfx::Painter& painter);

} // namespace radio::levelbars
