// Composition cost of the painter calls the windows make on every repaint of
// the 1024 x 568 video area and the 1024 x 144 control strip.
#include <benchmark/benchmark.h>

#include "platform/gfx/Painter.h"

namespace {

// Each column whose x is a multiple of seven gets the key colour, and every other pixel gets its
// coordinates masked to 0..255. For example, x = 300 and y = 10 give (44, 10, 54). A transparent
// copy therefore skips about one column in seven.
gfx::Bitmap Background(int width, int height)
{
    gfx::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            // Every seventh column is the skin's transparent key.
            b.SetPixel(x, y, x % 7 == 0 ? gfx::Rgb(107, 255, 107) : gfx::Rgb(x & 255, y & 255, (x + y) & 255));
    return b;
}

// Source and destination have the same size, so the copy measures only the skipping of key pixels
// and no scaling. range(0) is the height, 568 or 144, as registered below.
void BM_TransparentBltSameSize(benchmark::State& state)
{
    const int w = 1024;
    const int h = static_cast<int>(state.range(0));
    const gfx::Bitmap src = Background(w, h);
    gfx::Bitmap dst(w, h);
    gfx::Painter p(dst);
    for (auto _ : state) {
        p.TransparentBlt(0, 0, w, h, src, 0, 0, w, h, gfx::Rgb(107, 255, 107));
        // The drawn pixels are never read, so this call keeps the compiler from dropping the copy.
        benchmark::DoNotOptimize(dst.Data());
    }
}
BENCHMARK(BM_TransparentBltSameSize)->Arg(568)->Arg(144)->Unit(benchmark::kMicrosecond);

void BM_BitBlt(benchmark::State& state)
{
    const gfx::Bitmap src = Background(1024, 568);
    gfx::Bitmap dst(1024, 568);
    gfx::Painter p(dst);
    for (auto _ : state) {
        p.BitBlt(0, 0, 1024, 568, src, 0, 0);
        benchmark::DoNotOptimize(dst.Data());
    }
}
BENCHMARK(BM_BitBlt)->Unit(benchmark::kMicrosecond);

// Blends the 1024 x 144 strip at a fixed alpha of 220 over a dark grey destination, redrawn the
// same way on every iteration.
void BM_AlphaBlendBar(benchmark::State& state)
{
    const gfx::Bitmap src = Background(1024, 144);
    gfx::Bitmap dst(1024, 144, gfx::Rgb(20, 20, 20));
    gfx::Painter p(dst);
    for (auto _ : state) {
        p.AlphaBlend(0, 0, 1024, 144, src, 0, 0, 220);
        benchmark::DoNotOptimize(dst.Data());
    }
}
BENCHMARK(BM_AlphaBlendBar)->Unit(benchmark::kMicrosecond);

void BM_FillGradient(benchmark::State& state)
{
    gfx::Bitmap dst(1024, 568);
    gfx::Painter p(dst);
    // Argument 1 sets across to true and 0 sets it to false, so both gradient directions are timed
    // over the full 1024 x 568 area.
    const bool across = state.range(0) != 0;
    for (auto _ : state) {
        p.FillGradient(dst.Bounds(), gfx::Rgb(255, 255, 255), gfx::Rgb(40, 90, 200), across, true);
        benchmark::DoNotOptimize(dst.Data());
    }
}
BENCHMARK(BM_FillGradient)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Times centred single-line text in a 300 x 24 white area, with the same string and font every
// iteration.
void BM_DrawCentredText(benchmark::State& state)
{
    const gfx::Font font("Verdana", -13);
    gfx::Bitmap dst(300, 24, gfx::Rgb(255, 255, 255));
    gfx::Painter p(dst);
    for (auto _ : state) {
        p.DrawText("Internet radio: Classic FM", dst.Bounds(), font, gfx::Rgb(0, 0, 0),
                   gfx::kTextCenter | gfx::kTextVCenter | gfx::kTextSingleLine);
        benchmark::DoNotOptimize(dst.Data());
    }
}
BENCHMARK(BM_DrawCentredText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
