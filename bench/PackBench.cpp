// Re-skinning cost: tinting the big backgrounds, and opening a pack's index.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pack/BmpFile.h"
#include "pack/HueTint.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"

namespace {

// Something like a skin background: smooth vertical and horizontal shading
// with a few flat panels and light grain, so neighbouring pixels mostly differ
// a little, as in the pictures skin makers draw.
gfx::Bitmap SkinLike(int width, int height)
{
    gfx::Bitmap b(width, height);
    std::mt19937 grain(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool panel = (x / 128) % 3 == 1 && (y / 48) % 2 == 0;
            const int n = static_cast<int>(grain() % 3);
            const int r = panel ? 107 : 40 + x * 120 / width + n;
            const int g = panel ? 255 : 60 + y * 150 / height;
            const int bl = panel ? 107 : 140 - x * 60 / width + y * 50 / height;
            b.SetPixel(x, y, gfx::Rgb(r, g, bl));
        }
    return b;
}

// The worst case for the colour memo: every pixel a random colour.
gfx::Bitmap Noise(int width, int height)
{
    gfx::Bitmap b(width, height);
    std::mt19937 rng(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.Row(y)[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
    return b;
}

void TintDecode(benchmark::State& state, gfx::Bitmap (*make)(int, int))
{
    const auto file = skin::EncodeBmp32(make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    int hue = 40;
    for (auto _ : state) {
        gfx::Bitmap tinted = skin::DecodeTintedBmp(file.data(), file.size(), hue);
        benchmark::DoNotOptimize(tinted.Data());
        hue = hue % 359 + 1; // never a whole turn, which would skip the work
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_TintSkinPicture(benchmark::State& state) { TintDecode(state, SkinLike); }
void BM_TintNoisePicture(benchmark::State& state) { TintDecode(state, Noise); }
BENCHMARK(BM_TintSkinPicture)->Args({1024, 568})->Args({1024, 144})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TintNoisePicture)->Args({1024, 568})->Args({1024, 144})->Unit(benchmark::kMillisecond);

// The pixel walk alone, without the copy into the DIB and into the bitmap.
void BM_TintWalk32(benchmark::State& state)
{
    const gfx::Bitmap bmp = SkinLike(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<std::uint8_t> pixels(reinterpret_cast<const std::uint8_t*>(bmp.Data()),
                                     reinterpret_cast<const std::uint8_t*>(bmp.Data()) + bmp.Pitch() * bmp.Height());
    for (auto _ : state) {
        auto work = pixels;
        skin::TintPixels32(work.data(), work.size(), 200);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_TintWalk32)->Args({1024, 568})->Args({1024, 144})->Unit(benchmark::kMillisecond);

class PackOnDisk {
public:
    PackOnDisk()
    {
        m_path = (std::filesystem::temp_directory_path() / ("vantoro-bench-" + std::to_string(::getpid()) + ".int"))
                     .string();
        // About what a full skin holds: a few big backgrounds, many button
        // faces in several states, the channel lists.
        const char* parts[] = {"play", "stop", "pause", "next", "prev", "mute", "eject", "rec", "tv", "radio"};
        const char* states[] = {"", "_over", "_down", "_off"};
        std::vector<skin::PackFile> files;
        files.push_back({"controlpanel.bmp", skin::EncodeBmp32(SkinLike(1024, 144))});
        files.push_back({"stereo.bmp", skin::EncodeBmp32(SkinLike(1024, 568))});
        files.push_back({"channels.tv", std::vector<std::uint8_t>(40000, 'x')});
        for (int group = 0; files.size() < 200; ++group)
            for (const char* part : parts)
                for (const char* st : states)
                    if (files.size() < 200)
                        files.push_back({std::string("btn_") + part + std::to_string(group) + st + ".bmp",
                                         skin::EncodeBmp32(SkinLike(48, 24))});
        skin::WritePack(m_path, files);
    }
    ~PackOnDisk() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

void BM_ReadPackIndex(benchmark::State& state)
{
    const PackOnDisk pack;
    for (auto _ : state) {
        auto index = skin::ReadPackIndex(pack.Path());
        if (!index || index->count != 200) state.SkipWithError("the pack did not read back");
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_ReadPackIndex)->Unit(benchmark::kMicrosecond);

// What a window pays for its background on a re-skin: open, read, tint, convert.
void BM_LoadTintedBackground(benchmark::State& state)
{
    const PackOnDisk pack;
    const auto index = skin::ReadPackIndex(pack.Path());
    const char* name = state.range(0) == 568 ? "stereo.bmp" : "controlpanel.bmp";
    int hue = 40;
    for (auto _ : state) {
        gfx::Bitmap bg = skin::LoadTintedBackground(name, *index, hue);
        benchmark::DoNotOptimize(bg.Data());
        hue = hue % 359 + 1;
    }
    skin::FreeTintedBackgroundBuffer();
}
BENCHMARK(BM_LoadTintedBackground)->Arg(568)->Arg(144)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
