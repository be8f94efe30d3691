#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Picture.h"

using namespace gfx;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A small picture with a distinct colour in every pixel.
Bitmap Sample(int w, int h)
{
    Bitmap bmp(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, Rgb(x * 40, y * 50, 255 - x * 10 - y));
    return bmp;
}

void PutLe(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A Windows bitmap file as a paint program writes it.
Bytes MakeBmp(const Bitmap& picture, int bits, bool topDown)
{
    const int w = picture.Width();
    const int h = picture.Height();
    const int stride = (w * bits / 8 + 3) & ~3;
    Bytes out{'B', 'M'};
    PutLe(out, static_cast<std::uint32_t>(54 + stride * h), 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(w), 4);
    PutLe(out, static_cast<std::uint32_t>(topDown ? -h : h), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    PutLe(out, 0, 4); // BI_RGB
    PutLe(out, static_cast<std::uint32_t>(stride * h), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        const std::size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            const Colour c = picture.GetPixel(x, y);
            out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
            out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
            out.push_back(static_cast<std::uint8_t>(RedOf(c)));
            if (bits == 32) out.push_back(0);
        }
        out.resize(start + static_cast<std::size_t>(stride), 0);
    }
    return out;
}

// A GIF whose image data is plain LZW literals: with a clear code before every
// second pixel the code width stays at 3 bits.
Bytes MakeGif(int w, int h, const std::vector<int>& indices, const Colour (&palette)[4], int transparent)
{
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    PutLe(out, static_cast<std::uint32_t>(w), 2);
    PutLe(out, static_cast<std::uint32_t>(h), 2);
    out.insert(out.end(), {0xF1, 0, 0}); // global table of 4 colours
    for (Colour c : palette)
        out.insert(out.end(), {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                               static_cast<std::uint8_t>(BlueOf(c))});
    if (transparent >= 0)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0});
    out.push_back(0x2C);
    PutLe(out, 0, 4);
    PutLe(out, static_cast<std::uint32_t>(w), 2);
    PutLe(out, static_cast<std::uint32_t>(h), 2);
    out.push_back(0);
    out.push_back(2); // minimum code size
    std::vector<int> codes;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) codes.push_back(4);
        codes.push_back(indices[i]);
    }
    codes.push_back(5);
    Bytes packed;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    for (int code : codes) {
        bitBuffer |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    }
    if (bitCount > 0) packed.push_back(static_cast<std::uint8_t>(bitBuffer));
    out.push_back(static_cast<std::uint8_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

Bytes MakeJpeg(const Bitmap& picture)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.Data()),
                                                              picture.Width(), picture.Height(), 32,
                                                              picture.Pitch(), SDL_PIXELFORMAT_RGB888);
    Bytes out(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    const int result = IMG_SaveJPG_RW(surface, rw, 0, 95);
    out.resize(result == 0 ? static_cast<std::size_t>(SDL_RWtell(rw)) : 0);
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return out;
}

Bitmap Decode(const Bytes& bytes) { return DecodePicture(bytes.data(), bytes.size()); }

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG whose header claims other dimensions, with a correct header checksum
// so that only the size gives it away.
Bytes WithPngSize(Bytes png, std::uint32_t w, std::uint32_t h)
{
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    const std::uint32_t crc = Crc32(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

} // namespace

TEST(Picture, PngRoundTripsExactly)
{
    const Bitmap picture = Sample(7, 5);
    const Bytes png = EncodePng(picture);
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(Decode(png) == picture);

    // Alpha is dropped unless asked for.
    Bitmap translucent = picture;
    translucent.Row(1)[2] = 0x80123456u;
    EXPECT_EQ(Decode(EncodePng(translucent)).Row(1)[2], 0xFF123456u);
    EXPECT_EQ(Decode(EncodePng(translucent, true)).Row(1)[2], 0x80123456u);
    EXPECT_TRUE(EncodePng(Bitmap()).empty());
}

TEST(Picture, WritePngReplacesTheFileAndReadsBack)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantoro-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shot.png").string();
    { std::ofstream(path) << "old contents"; }

    ASSERT_TRUE(WritePng(Sample(3, 4), path));
    EXPECT_TRUE(ReadPicture(path) == Sample(3, 4));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1); // no temporary left behind

    EXPECT_FALSE(WritePng(Bitmap(), path));
    EXPECT_FALSE(WritePng(Sample(2, 2), (dir / "missing" / "x.png").string()));
    EXPECT_TRUE(ReadPicture((dir / "none.png").string()).IsNull());
    std::filesystem::remove_all(dir);
}

TEST(Picture, DecodesBmpGifAndJpeg)
{
    const Bitmap picture = Sample(3, 2);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case exact[] = {
        {"24-bit bottom-up BMP with padded rows", MakeBmp(picture, 24, false)},
        {"32-bit top-down BMP", MakeBmp(picture, 32, true)},
    };
    for (const Case& c : exact) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Decode(c.bytes) == picture);
    }

    const Colour palette[4] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(10, 20, 30)};
    const Bitmap gif = Decode(MakeGif(3, 2, {0, 1, 2, 3, 2, 1}, palette, 3));
    ASSERT_EQ(gif.Dimensions(), (Size{3, 2}));
    EXPECT_EQ(gif.GetPixel(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(gif.GetPixel(2, 0), Rgb(0, 0, 255));
    EXPECT_EQ(gif.GetPixel(1, 1), Rgb(0, 0, 255));
    EXPECT_EQ(gif.Row(0)[1] >> 24, 0xFFu);
    EXPECT_EQ(gif.Row(1)[0] >> 24, 0u); // the transparent index

    // JPEG is lossy: flat 8 x 8 blocks come back within a few steps.
    Bitmap blocks(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) blocks.SetPixel(x, y, x < 8 ? Rgb(200, 40, 40) : Rgb(30, 60, 220));
    const Bytes jpeg = MakeJpeg(blocks);
    ASSERT_FALSE(jpeg.empty()) << "SDL_image could not write a JPEG";
    const Bitmap decoded = Decode(jpeg);
    ASSERT_EQ(decoded.Dimensions(), (Size{16, 16}));
    for (auto [x, y] : {std::pair{2, 2}, {12, 3}, {3, 13}, {13, 13}}) {
        const Colour want = blocks.GetPixel(x, y);
        const Colour got = decoded.GetPixel(x, y);
        EXPECT_NEAR(RedOf(got), RedOf(want), 8) << x << "," << y;
        EXPECT_NEAR(GreenOf(got), GreenOf(want), 8) << x << "," << y;
        EXPECT_NEAR(BlueOf(got), BlueOf(want), 8) << x << "," << y;
    }
}

TEST(Picture, BrokenInputsGiveANullBitmap)
{
    const Bytes png = EncodePng(Sample(40, 30));
    const Bytes bmp = MakeBmp(Sample(4, 4), 24, false);
    const Colour palette[4] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(10, 20, 30)};
    const Bytes gif = MakeGif(2, 2, {0, 1, 2, 3}, palette, -1);
    Bitmap noisy(64, 64);
    std::mt19937 random(7);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noisy.Row(y)[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    const Bytes jpeg = MakeJpeg(noisy);
    ASSERT_FALSE(jpeg.empty());

    Bytes garbage(1000);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
    auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    auto patched = [](Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
        std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    Bytes corruptPng = png;
    for (std::size_t i = 45; i < corruptPng.size() - 20; i += 7) corruptPng[i] ^= 0x5A;
    Bytes hugeGifFrame = gif;
    hugeGifFrame[13 + 12 + 5] = 0x60; // first frame 60000 wide inside a 2 x 2 screen
    hugeGifFrame[13 + 12 + 6] = 0xEA;

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"three bytes", {'B', 'M', 0}},
        {"PNG signature only", cut(png, 8)},
        {"PNG cut in half", cut(png, png.size() / 2)},
        {"PNG with damaged data", corruptPng},
        {"PNG claiming 100000 x 100000", WithPngSize(png, 100000, 100000)},
        {"PNG claiming 16000 x 16000 (over the pixel limit)", WithPngSize(png, 16000, 16000)},
        {"PNG claiming 0 x 30", WithPngSize(png, 0, 30)},
        {"garbage", garbage},
        {"BMP header only", cut(bmp, 54)},
        {"BMP cut in the pixels", cut(bmp, bmp.size() - 10)},
        {"BMP pixel offset past the end", patched(bmp, 10, {0xFF, 0xFF, 0, 0})},
        {"BMP claiming 20000 x 20000", patched(bmp, 18, {0x20, 0x4E, 0, 0, 0x20, 0x4E, 0, 0})},
        {"BMP with an unknown header size", patched(bmp, 14, {41, 0, 0, 0})},
        {"JPEG start marker only", cut(jpeg, 2)},
        {"JPEG cut before the frame header", cut(jpeg, 20)},
        {"JPEG cut in the scan", cut(jpeg, jpeg.size() / 2)},
        {"GIF header only", cut(gif, 13)},
        {"GIF cut in the image data", cut(gif, gif.size() - 5)},
        {"GIF with a 60000 wide frame", hugeGifFrame},
        {"GIF screen of 0 x 0", patched(gif, 6, {0, 0, 0, 0})},
        {"TIFF is not a picture kind we take", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Decode(c.bytes).IsNull());
    }
    EXPECT_TRUE(DecodePicture(nullptr, 100).IsNull());
    // The inputs the broken ones were made from are fine.
    EXPECT_FALSE(Decode(png).IsNull());
    EXPECT_FALSE(Decode(bmp).IsNull());
    EXPECT_FALSE(Decode(gif).IsNull());
    EXPECT_FALSE(Decode(jpeg).IsNull());
}
