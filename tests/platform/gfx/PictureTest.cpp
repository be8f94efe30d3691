/*
 * Exercises EncodePng, WritePng, ReadPicture and DecodePicture. The inputs come from builders that
 * write BMP and GIF files byte by byte and JPEG and PNG files through libjpeg and libpng.
 * Well-formed inputs must decode to the expected pixels: exactly for the lossless formats, and
 * within a small tolerance for JPEG. The builders' output is then cut short, patched at known byte
 * offsets or given forged header sizes, and each damaged file must decode to a null Bitmap. The
 * offsets the tests patch depend on the layouts these builders write, so a change to a builder
 * must be matched in those tests.
 */
#include <gtest/gtest.h>

#include <cstdio> // libjpeg's header needs FILE

#include <jpeglib.h>
#include <png.h>

#include <chrono>
#include <csetjmp>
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

// Appends the low `bytes` bytes of value, least significant first: 54 with 4 gives 36 00 00 00.
void PutLe(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A Windows bitmap file as a paint program writes it.
Bytes MakeBmp(const Bitmap& picture, int bits, bool topDown)
{
    const int w = picture.Width();
    const int h = picture.Height();
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 9 bytes, stored as 12.
    const int stride = (w * bits / 8 + 3) & ~3;
    // A 14-byte file header and a 40-byte info header make the pixel offset 54. The file size goes
    // at offset 2, the pixel offset at 10, the info header size at 14, the width at 18 and the
    // height at 22; these are the offsets the broken-input cases patch.
    Bytes out{'B', 'M'};
    PutLe(out, static_cast<std::uint32_t>(54 + stride * h), 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(w), 4);
    // A negative height marks a file whose rows are stored top row first.
    PutLe(out, static_cast<std::uint32_t>(topDown ? -h : h), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    PutLe(out, 0, 4); // BI_RGB
    PutLe(out, static_cast<std::uint32_t>(stride * h), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // Bottom-up files store the last picture row first; each pixel goes out as blue, green, red,
    // plus an unused zero byte at 32 bits.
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
        // Pads the row with zeros up to the stride.
        out.resize(start + static_cast<std::size_t>(stride), 0);
    }
    return out;
}

// A GIF whose image data is plain LZW literals: with a clear code before every
// second pixel the code width stays at 3 bits.
Bytes MakeGif(int w, int h, const std::vector<int>& indices, const Colour (&palette)[4], int transparent)
{
    // The screen width goes at offset 6 and the height at 8, the bytes later tests patch.
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    PutLe(out, static_cast<std::uint32_t>(w), 2);
    PutLe(out, static_cast<std::uint32_t>(h), 2);
    // The packed byte sets the global-table flag with a size field of 1, giving 2^(1+1) = 4
    // entries; the table fills bytes 13 to 24.
    out.insert(out.end(), {0xF1, 0, 0}); // global table of 4 colours
    for (Colour c : palette)
        out.insert(out.end(), {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                               static_cast<std::uint8_t>(BlueOf(c))});
    // Graphic control extension whose flag byte 1 marks the given index as transparent.
    if (transparent >= 0)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0});
    // Without the extension, the image descriptor starts at offset 25: left and top are 0, then
    // the frame size, then a flag byte with no local table.
    out.push_back(0x2C);
    PutLe(out, 0, 4);
    PutLe(out, static_cast<std::uint32_t>(w), 2);
    PutLe(out, static_cast<std::uint32_t>(h), 2);
    out.push_back(0);
    // A minimum code size of 2 makes 4 the clear code and 5 the end code, and codes start 3 bits
    // wide.
    out.push_back(2); // minimum code size
    std::vector<int> codes;
    // For indices {0, 1, 2, 3} the codes are 4 0 1 4 2 3 5: seven 3-bit codes, 21 bits, packed
    // into 3 bytes.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) codes.push_back(4);
        codes.push_back(indices[i]);
    }
    codes.push_back(5);
    Bytes packed;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    // Codes are packed least significant bit first and leave bitBuffer eight bits at a time.
    for (int code : codes) {
        bitBuffer |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    }
    // Flushes the last partial byte.
    if (bitCount > 0) packed.push_back(static_cast<std::uint8_t>(bitBuffer));
    // Writes all the data as one sub-block, whose single length byte caps it at 255 bytes,
    // followed by the block terminator and the trailer.
    out.push_back(static_cast<std::uint8_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// A JPEG written by libjpeg, in colour from the bitmap, or with the given
// components per pixel (1 grey, 4 CMYK as Adobe stores it) for every pixel.
Bytes MakeJpeg(const Bitmap& picture, int quality = 95, int components = 3,
               std::vector<std::uint8_t> sample = {}, bool progressive = false)
{
    // libjpeg compresses into a buffer it allocates itself; jpeg_mem_dest reports that buffer and
    // its size through buffer and size, and the buffer is released with free once copied.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.Height());
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // A progressive file holds several scans, which the scan-repetition case in the hostile test
    // relies on.
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.Width() * components));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Colour c = picture.GetPixel(x, static_cast<int>(cinfo.next_scanline));
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                                         static_cast<std::uint8_t>(BlueOf(c))};
            // With one component and no sample, each pixel's red value stands for its grey.
            for (int k = 0; k < components; ++k)
                row[static_cast<std::size_t>(x * components + k)] =
                    sample.empty() ? rgb[k] : sample[static_cast<std::size_t>(k)];
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Describes one PNG for MakePng; pixels must hold height rows of equal length, because MakePng
// gets the row size by dividing pixels.size() by height.
struct PngSpec {
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette = {};
    std::vector<png_byte> transparency = {}; // alpha per palette entry
    std::vector<std::uint8_t> pixels = {}; // rows of packed samples, as the format stores them
};

// libpng write callback: appends each piece of output to the Bytes given as the io pointer.
void CollectPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of any colour type written by libpng, for the forms EncodePng never
// writes.
Bytes MakePng(const PngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, and the builder then returns no bytes, which the
    // callers' ASSERT_FALSE(png.empty()) catches.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, CollectPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
                 spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
    png_write_info(png, info);
    // For example, height 1 with pixels {100, 128} gives rows of 2 bytes.
    const std::size_t rowBytes = spec.pixels.size() / static_cast<std::size_t>(spec.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(const_cast<png_bytep>(spec.pixels.data() + static_cast<std::size_t>(y) * rowBytes));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void PutBe32(Bytes& out, std::uint32_t v)
{
    // Big-endian, the byte order of PNG chunk lengths.
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bitmap Decode(const Bytes& bytes) { return DecodePicture(bytes.data(), bytes.size()); }

// CRC-32 with the reflected polynomial 0xEDB88320, the checksum PNG chunks carry. The term 0u -
// (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in
// without a branch.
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
    // The IHDR data follows the 8-byte signature and the chunk's length and type, so the width
    // sits at 16..19 and the height at 20..23, both big-endian.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is stored
    // right after them at offset 29.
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
    // Alpha 0x80 on one pixel: a PNG written without alpha decodes it as 0xFF, while its colour
    // survives either way.
    translucent.Row(1)[2] = 0x80123456u;
    EXPECT_EQ(Decode(EncodePng(translucent)).Row(1)[2], 0xFF123456u);
    EXPECT_EQ(Decode(EncodePng(translucent, true)).Row(1)[2], 0x80123456u);
    // An empty bitmap encodes to no bytes.
    EXPECT_TRUE(EncodePng(Bitmap()).empty());
}

TEST(Picture, WritePngReplacesTheFileAndReadsBack)
{
    // The folder is named with the process id.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantoro-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shot.png").string();
    { std::ofstream(path) << "old contents"; }

    // The file already exists with other contents, and WritePng must replace them.
    ASSERT_TRUE(WritePng(Sample(3, 4), path));
    EXPECT_TRUE(ReadPicture(path) == Sample(3, 4));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1); // no temporary left behind

    // A null bitmap and a folder that does not exist both fail, and a missing file reads as a null
    // Bitmap.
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
    // BMP decodes must match exactly: each 24-bit row of Sample(3, 2) carries 3 padding bytes, and
    // the 32-bit form adds a zero byte per pixel.
    const Case exact[] = {
        {"24-bit bottom-up BMP with padded rows", MakeBmp(picture, 24, false)},
        {"32-bit top-down BMP", MakeBmp(picture, 32, true)},
    };
    for (const Case& c : exact) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Decode(c.bytes) == picture);
    }

    const Colour palette[4] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(10, 20, 30)};
    // Indices {0, 1, 2, 3, 2, 1} fill row 0 with 0, 1, 2 and row 1 with 3, 2, 1, so (1, 1) is
    // index 2, blue, and (0, 1) is index 3, the transparent one.
    const Bitmap gif = Decode(MakeGif(3, 2, {0, 1, 2, 3, 2, 1}, palette, 3));
    ASSERT_EQ(gif.Dimensions(), (Size{3, 2}));
    EXPECT_EQ(gif.GetPixel(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(gif.GetPixel(2, 0), Rgb(0, 0, 255));
    EXPECT_EQ(gif.GetPixel(1, 1), Rgb(0, 0, 255));
    EXPECT_EQ(gif.Row(0)[1] >> 24, 0xFFu);
    EXPECT_EQ(gif.Row(1)[0] >> 24, 0u); // the transparent index

    // JPEG is lossy: flat 8 x 8 blocks come back within a few steps.
    Bitmap blocks(16, 16);
    // Each half of the 16 x 16 picture is two flat 8 x 8 blocks, and the points checked lie inside
    // blocks, away from the colour edge at x = 8.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) blocks.SetPixel(x, y, x < 8 ? Rgb(200, 40, 40) : Rgb(30, 60, 220));
    const Bytes jpeg = MakeJpeg(blocks);
    ASSERT_FALSE(jpeg.empty());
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
    // The fixed seed 7 gives the same noise and garbage bytes on every run.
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
    // Flips bits in every seventh byte from offset 45, past the signature and header chunk, up to
    // 20 bytes before the end.
    for (std::size_t i = 45; i < corruptPng.size() - 20; i += 7) corruptPng[i] ^= 0x5A;
    Bytes hugeGifFrame = gif;
    hugeGifFrame[13 + 12 + 5] = 0x60; // first frame 60000 wide inside a 2 x 2 screen
    hugeGifFrame[13 + 12 + 6] = 0xEA;

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Every PNG size patch carries a valid header checksum, so only the dimensions can reject it,
    // and 0 x 30 has no width. The BMP patches set the pixel offset to 65535, the width and height
    // to 0x4E20 = 20000, and the info header size to 41. The last case starts with the
    // little-endian TIFF signature.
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
    // A null pointer with a nonzero size must also give a null Bitmap.
    EXPECT_TRUE(DecodePicture(nullptr, 100).IsNull());
    // The inputs the broken ones were made from are fine.
    EXPECT_FALSE(Decode(png).IsNull());
    EXPECT_FALSE(Decode(bmp).IsNull());
    EXPECT_FALSE(Decode(gif).IsNull());
    EXPECT_FALSE(Decode(jpeg).IsNull());
}

TEST(Picture, DecodesEveryFormOfPng)
{
    const Colour red = Rgb(255, 0, 0);
    const Colour white = Rgb(255, 255, 255);
    const Colour black = Rgb(0, 0, 0);
    struct Case {
        const char* name;
        PngSpec spec;
        std::vector<std::uint32_t> pixels; // as the Bitmap holds them, 0xAARRGGBB
    };
    // The palette byte 0b00011011 holds indices 0, 1, 2, 3 at two bits each, highest bits first.
    // The transparency list covers only entries 0 (opaque) and 1 (alpha 0 with its colour kept,
    // 0x0000FF00), so entries 2 and 3 are opaque. Grey 100 with alpha 128 is 0x80646464, and
    // 16-bit samples keep their high bytes: FFFF, 8000 and 0000 give 0xFFFF8000.
    const Case cases[] = {
        {"2-bit palette with a transparent entry",
         {.width = 4, .colourType = PNG_COLOR_TYPE_PALETTE, .bitDepth = 2,
          .palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}, .transparency = {255, 0},
          .pixels = {0b00011011}},
         {Bitmap::ToPixel(red), 0x0000FF00u, 0xFF0000FFu, Bitmap::ToPixel(white)}},
        {"1-bit grey", {.width = 3, .colourType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .pixels = {0b10100000}},
         {Bitmap::ToPixel(white), Bitmap::ToPixel(black), Bitmap::ToPixel(white)}},
        {"grey with alpha", {.colourType = PNG_COLOR_TYPE_GRAY_ALPHA, .pixels = {100, 128}}, {0x80646464u}},
        {"16-bit colour", {.bitDepth = 16, .pixels = {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}}, {0xFFFF8000u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = MakePng(c.spec);
        ASSERT_FALSE(png.empty());
        const Bitmap got = Decode(png);
        ASSERT_EQ(got.Dimensions(), (Size{c.spec.width, c.spec.height}));
        // Each case is one row high, so only row 0 is compared.
        for (int x = 0; x < got.Width(); ++x) EXPECT_EQ(got.Row(0)[x], c.pixels[static_cast<std::size_t>(x)]) << x;
    }

    // Interlaced rows arrive in seven passes and end up in their places.
    const Bitmap picture = Sample(9, 7);
    // At 9 x 7, each of the seven passes holds pixels, and alpha 0xFF keeps the result equal to
    // the sample.
    PngSpec interlaced{.width = 9, .height = 7, .colourType = PNG_COLOR_TYPE_RGB_ALPHA, .interlaced = true};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const Colour c = picture.GetPixel(x, y);
            interlaced.pixels.insert(interlaced.pixels.end(), {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                                                               static_cast<std::uint8_t>(BlueOf(c)), 0xFF});
        }
    EXPECT_TRUE(Decode(MakePng(interlaced)) == picture);
}

TEST(Picture, DecodesGreyAndCmykJpeg)
{
    const Bitmap flat(16, 16, Rgb(120, 120, 120));
    // One component per pixel: the flat grey 120 comes back within 2, and opaque.
    const Bitmap grey = Decode(MakeJpeg(flat, 95, 1));
    ASSERT_EQ(grey.Dimensions(), (Size{16, 16}));
    EXPECT_NEAR(RedOf(grey.GetPixel(5, 5)), 120, 2);
    EXPECT_EQ(grey.Row(5)[5] >> 24, 0xFFu);

    // Adobe stores the inks inverted: 255 is no ink. No cyan, no black, full
    // magenta and yellow: red.
    const Bitmap cmyk = Decode(MakeJpeg(flat, 95, 4, {255, 0, 0, 255}));
    ASSERT_EQ(cmyk.Dimensions(), (Size{16, 16}));
    EXPECT_NEAR(RedOf(cmyk.GetPixel(8, 8)), 255, 4);
    EXPECT_NEAR(GreenOf(cmyk.GetPixel(8, 8)), 0, 4);
    EXPECT_NEAR(BlueOf(cmyk.GetPixel(8, 8)), 0, 4);
}

TEST(Picture, HostilePicturesGiveNothingAndReturn)
{
    // A picture's header is 33 bytes; each of these adds a chunk that claims
    // 11 MB and holds 8: 49 bytes in all.
    const Bytes png = EncodePng(Sample(4, 4));
    // Keeps the signature and header chunk, then adds a length of 11 << 20, the chunk type and 8
    // filler bytes, with no checksum, so the file ends long before the declared length.
    auto claiming = [&](const char* chunk) {
        Bytes b(png.begin(), png.begin() + 33);
        PutBe32(b, 11u << 20);
        b.insert(b.end(), chunk, chunk + 4);
        b.resize(b.size() + 8, 0x41);
        return b;
    };
    // The pixels of one row under a header that says four.
    Bytes shortPixels = WithPngSize(EncodePng(Sample(4, 1)), 4, 4);
    // A header of 16384 x 4096 on a few hundred bytes, which no compression
    // could turn into that many rows.
    Bytes hugeFromLittle = WithPngSize(png, 16384, 4096);

    const Colour palette[4] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(10, 20, 30)};
    const Bytes gif = MakeGif(2, 2, {0, 1, 2, 3}, palette, -1);
    constexpr std::size_t kCodeSizeAt = 13 + 12 + 10; // header, colour table, frame header
    // Replaces the minimum code size. GIF codes are at most 12 bits, so a size of 12 already asks
    // for 13-bit codes, and 255 is far beyond that.
    auto withCodeSize = [&](std::uint8_t bits) {
        Bytes b = gif;
        b[kCodeSizeAt] = bits;
        return b;
    };
    // No colour table anywhere: the global one taken out.
    Bytes noColours = gif;
    // Removes the 12 palette bytes and clears the packed byte, so the file declares no global
    // table and its frame has no local one.
    noColours.erase(noColours.begin() + 13, noColours.begin() + 25);
    noColours[10] = 0;
    // The first code after a clear names an entry that does not exist yet.
    Bytes unknownCode = gif;
    unknownCode[kCodeSizeAt + 2] = 0x3C; // codes 4 (clear), 7
    // A truncated GIF: its data ends inside the frame.
    const Bytes cutGif(gif.begin(), gif.end() - 4);

    const Bitmap small = Sample(16, 16);
    const Bytes jpeg = MakeJpeg(small);
    // Rewrites the size in the first baseline frame header (FF C0); after the marker come a 2-byte
    // length and a 1-byte precision, then the height and width, each big-endian.
    auto withJpegSize = [&](unsigned w, unsigned h) {
        Bytes b = jpeg;
        for (std::size_t i = 2; i + 9 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                b[i + 5] = static_cast<std::uint8_t>(h >> 8);
                b[i + 6] = static_cast<std::uint8_t>(h);
                b[i + 7] = static_cast<std::uint8_t>(w >> 8);
                b[i + 8] = static_cast<std::uint8_t>(w);
                break;
            }
        return b;
    };
    // A progressive picture whose first scan (the DC values) comes again and
    // again: each scan is a pass over the whole picture.
    const Bytes progressive = MakeJpeg(Sample(64, 64), 90, 3, {}, true);
    // Inserts `times` extra copies of the first scan, its FF DA header and its coded data, right
    // after it, and leaves the rest of the file in place.
    auto repeatingFirstScan = [&](int times) {
        std::size_t first = 2;
        while (first + 1 < progressive.size() && !(progressive[first] == 0xFF && progressive[first + 1] == 0xDA)) ++first;
        // The scan's data ends at the next marker (0xFF not followed by 0 or a restart number).
        std::size_t end = first + 2;
        while (end + 1 < progressive.size() &&
               !(progressive[end] == 0xFF && progressive[end + 1] != 0 && (progressive[end + 1] & 0xF8) != 0xD0))
            ++end;
        const Bytes scan(progressive.begin() + static_cast<long>(first), progressive.begin() + static_cast<long>(end));
        Bytes b(progressive.begin(), progressive.begin() + static_cast<long>(end));
        for (int k = 0; k < times; ++k) b.insert(b.end(), scan.begin(), scan.end());
        b.insert(b.end(), progressive.begin() + static_cast<long>(end), progressive.end());
        return b;
    };
    // Twenty extra copies still decode, so the 300-copy case below must fail because of how many
    // scans there are, not because a scan repeats.
    ASSERT_FALSE(Decode(repeatingFirstScan(20)).IsNull()) << "a few repeated scans are only odd";

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The three forged JPEG sizes all keep the 16 x 16 picture's coded data, so the data ends long
    // before the declared rows do.
    const Case cases[] = {
        {"49-byte PNG whose pixel data claims 11 MB", claiming("IDAT")},
        {"49-byte PNG whose text claims 11 MB", claiming("zTXt")},
        {"49-byte PNG whose colour profile claims 11 MB", claiming("iCCP")},
        {"49-byte PNG with an unknown chunk of 11 MB", claiming("vaNt")},
        {"PNG with fewer pixels than its header says", shortPixels},
        {"PNG claiming 16384 x 4096 in a few hundred bytes", hugeFromLittle},
        {"GIF cut inside its frame", cutGif},
        {"GIF with 12-bit codes to start with", withCodeSize(12)},
        {"GIF with 255-bit codes to start with", withCodeSize(255)},
        {"GIF without any colour table", noColours},
        {"GIF naming an entry its dictionary lacks", unknownCode},
        {"JPEG declaring 65535 x 65535", withJpegSize(65535, 65535)},
        {"JPEG declaring 16000 x 4000 with the data of 16 x 16", withJpegSize(16000, 4000)},
        {"JPEG declaring 64 x 64 with the data of 16 x 16", withJpegSize(64, 64)},
        {"arithmetic-coded JPEG", [&] {
             // The size stays 16 x 16, so only the marker changes: every FF C0 becomes FF C9, an
             // arithmetic-coded frame, which must be refused.
             Bytes b = withJpegSize(16, 16);
             for (std::size_t i = 2; i + 1 < b.size(); ++i)
                 if (b[i] == 0xFF && b[i + 1] == 0xC0) b[i + 1] = 0xC9;
             return b;
         }()},
        {"JPEG with 300 scans", repeatingFirstScan(300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Decode(c.bytes).IsNull());
    }
}

TEST(Picture, GifFrameIsDrawnOnItsScreen)
{
    // A 2-colour table with pixels 2 and 3 past it, and a frame partly off
    // the 3 x 2 screen: what the frame does not paint stays transparent.
    const Colour palette[4] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(10, 20, 30)};
    Bytes gif = MakeGif(2, 2, {0, 1, 2, 3}, palette, -1);
    gif[6] = 3;    // screen 3 wide
    gif[10] = 0xF0; // global table of 2 colours: the last two of the four become stray bytes...
    gif.erase(gif.begin() + 19, gif.begin() + 25); // ...so they go
    gif[19 + 1] = 2; // frame left 2
    // Row 0 puts index 0 (red) at screen x 2, and index 1 falls at x 3, off the screen; row 1 puts
    // index 2 at x 2.
    const Bitmap got = Decode(gif);
    ASSERT_EQ(got.Dimensions(), (Size{3, 2}));
    // Pixels the frame leaves alone are all zero: black with zero alpha.
    EXPECT_EQ(got.Row(0)[0], 0u);
    EXPECT_EQ(got.Row(0)[1], 0u);
    EXPECT_EQ(got.Row(0)[2], Bitmap::ToPixel(Rgb(255, 0, 0)));
    EXPECT_EQ(got.Row(1)[2], 0u); // index 2, past the table
}
