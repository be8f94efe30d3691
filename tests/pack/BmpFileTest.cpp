/*
 * Tests the BMP reader and writer. MakeBmp and SolidBmp from the test support build files from
 * chosen header fields and a per-pixel colour or palette-index function. DecodeBmp,
 * DecodeTintedBmp and ReadBmpInfo read those files, and EncodeBmp32 writes one that is decoded
 * again. The tint cases rely on the colours the tests expect: at hue 120 red becomes green and
 * blue becomes red, and at hue 240 red becomes blue. Every damage case must make all three readers
 * fail together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "pack/BmpFile.h"
#include "support/TestPictures.h"

using gfx::Colour;
using gfx::Rgb;
using namespace testpics;

namespace {

// A picture whose every pixel differs, so a row or column mix-up shows.
Colour Pattern(int x, int y) { return Rgb(10 + 40 * x, 20 + 50 * y, 200 - 30 * x - 7 * y); }

// Checks the size before any pixels, so a wrong size stops the test instead of reading past the
// bitmap. Each pixel must equal Pattern, for example Pattern(2, 1) = Rgb(10 + 80, 20 + 50, 200 -
// 60 - 7) = Rgb(90, 70, 133). Every channel stays within 0..255 for the largest picture used,
// which is 5 x 3.
void ExpectPattern(const gfx::Bitmap& bmp, int width, int height)
{
    ASSERT_EQ(bmp.Dimensions(), (gfx::Size{width, height}));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) EXPECT_EQ(bmp.GetPixel(x, y), Pattern(x, y)) << x << "," << y;
}

} // namespace

// A negative spec height stores the rows top-down, and the decoded bitmap is still abs(height)
// rows with row 0 at the top. headerSize 108 and 124 give the larger info headers, and compression
// 3 adds colour masks, which MakeBmp is expected to fill with the standard ones.
TEST(BmpFile, DecodesTrueColourInBothRowOrdersAndHeaderVersions)
{
    struct Case {
        const char* what;
        BmpSpec spec;
    };
    // The 24-bit cases need padding: width 3 gives 9 bytes per row padded to 12, and width 5 gives
    // 15 bytes padded to 16. The 32-bit rows never need padding.
    const Case cases[] = {
        {"32-bit bottom-up", {.width = 3, .height = 2, .bitCount = 32, .fourthByte = 0}},
        {"32-bit top-down", {.width = 3, .height = -2, .bitCount = 32, .fourthByte = 0x7F}},
        {"24-bit bottom-up, padded rows", {.width = 3, .height = 2, .bitCount = 24}},
        {"24-bit top-down", {.width = 5, .height = -3, .bitCount = 24}},
        {"32-bit V5 header", {.width = 3, .height = 2, .bitCount = 32, .headerSize = 124}},
        {"32-bit bitfields", {.width = 3, .height = 2, .bitCount = 32, .compression = 3}},
        {"32-bit bitfields in a V4 header", {.width = 2, .height = 2, .bitCount = 32, .headerSize = 108, .compression = 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file holds Pattern's colours and the fourth byte set by the spec, so the row-order
        // cases differ only in how the rows are stored.
        const Bytes file = MakeBmp(c.spec, Pattern);
        const gfx::Bitmap bmp = skin::DecodeBmp(file.data(), file.size());
        // The spec height is signed, so abs() turns the top-down -2 and -3 into the real row
        // count.
        ExpectPattern(bmp, c.spec.width, std::abs(c.spec.height));
        // The fourth byte is unused: whatever it held, the pixel is opaque.
        EXPECT_EQ(bmp.Row(0)[0] >> 24, 0xFFu);
    }
}

// Covers 8-, 4- and 1-bit depths, a top-down paletted picture and a colour table shorter than 256
// entries.
TEST(BmpFile, DecodesPalettedPicturesThroughTheirColourTable)
{
    const std::vector<Colour> palette16 = {Rgb(0, 0, 0),     Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),
                                           Rgb(1, 2, 3),     Rgb(9, 8, 7),     Rgb(50, 60, 70),  Rgb(80, 90, 100),
                                           Rgb(11, 22, 33),  Rgb(44, 55, 66),  Rgb(77, 88, 99),  Rgb(12, 34, 56),
                                           Rgb(65, 43, 21),  Rgb(101, 0, 99),  Rgb(255, 255, 0), Rgb(255, 255, 255)};
    struct Case {
        int bitCount;
        int width;
        int height;
        std::vector<Colour> palette;
    };
    const Case cases[] = {
        {8, 5, 3, palette16},
        {8, 5, -3, {palette16.begin(), palette16.begin() + 10}},
        {4, 7, 3, palette16},
        {1, 11, 2, {Rgb(3, 4, 5), Rgb(250, 240, 230)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitCount);
        const int entries = static_cast<int>(c.palette.size());
        // Spreads every table entry over the picture without going out of range. For 8-bit with 10
        // entries, x = 4 and y = 2 give 14 % 10 = 4; for 1-bit, x = 1 and y = 0 give 3 % 2 = 1.
        auto index = [&](int x, int y) { return static_cast<std::uint32_t>((x * 3 + y) % entries); };
        const Bytes file = MakeBmp({.width = c.width, .height = c.height, .bitCount = c.bitCount, .palette = c.palette}, index);
        const gfx::Bitmap bmp = skin::DecodeBmp(file.data(), file.size());
        ASSERT_EQ(bmp.Dimensions(), (gfx::Size{c.width, std::abs(c.height)}));
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) EXPECT_EQ(bmp.GetPixel(x, y), c.palette[index(x, y)]) << x << "," << y;
        // Paletted pictures are never re-coloured: the tinted decoder refuses them.
        EXPECT_TRUE(skin::DecodeTintedBmp(file.data(), file.size(), 120).IsNull());
    }
}

// Index 200 in a one-entry table decodes as black and does not make the whole file fail.
TEST(BmpFile, IndexPastAShortColourTableIsBlack)
{
    const Bytes file = MakeBmp({.width = 2, .height = 1, .bitCount = 8, .palette = {Rgb(9, 9, 9)}},
                               [](int x, int) { return x == 0 ? 0u : 200u; });
    const gfx::Bitmap bmp = skin::DecodeBmp(file.data(), file.size());
    EXPECT_EQ(bmp.GetPixel(0, 0), Rgb(9, 9, 9));
    EXPECT_EQ(bmp.GetPixel(1, 0), Rgb(0, 0, 0));
}

// Encodes a 3 x 2 bitmap and checks each header field at its fixed offset before decoding the
// result again.
TEST(BmpFile, EncodesA32BitBottomUpFile)
{
    gfx::Bitmap bmp(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) bmp.SetPixel(x, y, Pattern(x, y));
    const Bytes file = skin::EncodeBmp32(bmp);
    // 54 bytes is the 14-byte file header plus the 40-byte info header. The pixels take 3 x 2 x 4
    // = 24 bytes, with no padding because 32-bit rows are always a multiple of 4 bytes.
    ASSERT_EQ(file.size(), 54u + 3 * 2 * 4);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(GetU32(file, 2), file.size());
    EXPECT_EQ(GetU32(file, kBfOffBits), 54u);
    EXPECT_EQ(GetU32(file, kBiSize), 40u);
    EXPECT_EQ(GetU32(file, kBiWidth), 3u);
    EXPECT_EQ(GetU32(file, kBiHeight), 2u);
    EXPECT_EQ(file[kBiBitCount], 32);
    EXPECT_EQ(GetU32(file, kBiCompression), 0u);
    EXPECT_EQ(GetU32(file, kBiSizeImage), 24u);
    // Offset 46 is biClrUsed, which must be 0 for a true-colour file.
    EXPECT_EQ(GetU32(file, 46), 0u); // no colour table
    // Bottom-up: the first stored pixel is the bottom-left one, as B, G, R.
    EXPECT_EQ(file[54], gfx::BlueOf(Pattern(0, 1)));
    EXPECT_EQ(file[55], gfx::GreenOf(Pattern(0, 1)));
    EXPECT_EQ(file[56], gfx::RedOf(Pattern(0, 1)));

    // The round trip must give the same picture, so the writer's row order matches the reader's.
    ExpectPattern(skin::DecodeBmp(file.data(), file.size()), 3, 2);
    // An empty bitmap produces no bytes at all, not a file with only a header.
    EXPECT_TRUE(skin::EncodeBmp32(gfx::Bitmap()).empty());
}

// At hue 120 each whole pixel must turn green and no padding byte may be touched. This holds
// whether the walk uses 3-byte pixels (24-bit) or 4-byte units (32-bit).
TEST(BmpFile, TintWalksAre32BitAsWrittenAnd24BitPerPixel)
{
    const Colour red = Rgb(255, 0, 0);
    const Colour green = Rgb(0, 255, 0);
    // 24-bit, 3 wide: the 4-byte walk would mix neighbours and the row padding;
    // the pixel walk turns every red pixel green.
    for (int width : {1, 2, 3, 4, 5}) {
        // Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, which need 1, 2, 3, 0 and 1 padding
        // bytes, so every padding amount is tried.
        const Bytes file = SolidBmp(width, 3, 24, red);
        const gfx::Bitmap bmp = skin::DecodeTintedBmp(file.data(), file.size(), 120);
        ASSERT_EQ(bmp.Dimensions(), (gfx::Size{width, 3}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) EXPECT_EQ(bmp.GetPixel(x, y), green) << width << ": " << x << "," << y;
    }

    // 32-bit with biSizeImage covering only the first stored row: that is the
    // bottom row of a bottom-up picture, and only it changes.
    const Bytes half = MakeBmp({.width = 4, .height = 2, .bitCount = 32, .sizeImage = 16}, [&](int, int) { return red; });
    const gfx::Bitmap bmp = skin::DecodeTintedBmp(half.data(), half.size(), 120);
    for (int x = 0; x < 4; ++x) {
        // The picture is bottom-up, so the first stored row is y = 1. Only that row turns green,
        // and the top row y = 0 stays red.
        EXPECT_EQ(bmp.GetPixel(x, 0), red);
        EXPECT_EQ(bmp.GetPixel(x, 1), green);
    }
}

// With biSizeImage 0, the tinted decoder gives back the picture unchanged at both depths, even at
// hue 200.
TEST(BmpFile, SizeImageZeroMeansNoRecolouring)
{
    for (int bitCount : {24, 32}) {
        const Bytes file = MakeBmp({.width = 3, .height = 2, .bitCount = bitCount, .sizeImage = 0}, Pattern);
        ExpectPattern(skin::DecodeTintedBmp(file.data(), file.size(), 200), 3, 2);
    }
}

// The optional out-buffer receives the pixels after tinting, behind a 40-byte header.
TEST(BmpFile, TintedDecoderHandsBackTheConvertedDib)
{
    const Bytes file =
        MakeBmp({.width = 2, .height = 1, .bitCount = 32, .headerSize = 124, .fourthByte = 0x5A}, [](int, int) { return Rgb(255, 0, 0); });
    std::vector<std::uint8_t> dib;
    const gfx::Bitmap bmp = skin::DecodeTintedBmp(file.data(), file.size(), 240, &dib);
    ASSERT_FALSE(bmp.IsNull());
    const Bytes want = {40, 0, 0, 0}; // header cut to 40 bytes
    // A 124-byte header is shortened to 40 bytes, followed by 2 pixels x 4 bytes = 48 bytes in
    // all.
    ASSERT_EQ(dib.size(), 40u + 8);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), dib.begin()));
    // Red at hue 240 is blue; the fourth byte stays as the file had it.
    const Bytes pixels(dib.begin() + 40, dib.end());
    // Pixels are stored B, G, R, so blue shows as 255 in the first byte of each pixel.
    EXPECT_EQ(pixels, (Bytes{255, 0, 0, 0x5A, 255, 0, 0, 0x5A}));
}

// Each case damages a fresh 4 x 4 32-bit file of 54 + 64 = 118 bytes.
TEST(BmpFile, DamagedPicturesGiveANullBitmap)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // The biSizeImage case uses 4 x 4 x 4 + 1 = 65, one byte more than the data. Setting width and
    // height to 65536 makes their product 2^32, which does not fit in 32 bits. Resizing to 56
    // bytes keeps only part of the first mask.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"cut inside the file header", [](Bytes& b) { b.resize(10); }},
        {"cut inside the info header", [](Bytes& b) { b.resize(30); }},
        {"not \"BM\"", [](Bytes& b) { b[0] = 'M'; b[1] = 'B'; }},
        {"info header size below 40", [](Bytes& b) { PutU32(b, kBiSize, 12); }},
        {"info header size past the end", [](Bytes& b) { PutU32(b, kBiSize, 0xFFFFFFF0u); }},
        {"bfOffBits past the end", [](Bytes& b) { PutU32(b, kBfOffBits, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"bfOffBits huge", [](Bytes& b) { PutU32(b, kBfOffBits, 0xFFFFFFFFu); }},
        {"bfOffBits inside the header", [](Bytes& b) { PutU32(b, kBfOffBits, 20); }},
        {"pixels cut short by one byte", [](Bytes& b) { b.pop_back(); }},
        {"width x height larger than the data", [](Bytes& b) { PutU32(b, kBiHeight, 100); }},
        {"top-down height larger than the data", [](Bytes& b) { PutU32(b, kBiHeight, static_cast<std::uint32_t>(-100)); }},
        {"biSizeImage larger than the data", [](Bytes& b) { PutU32(b, kBiSizeImage, 4 * 4 * 4 + 1); }},
        {"biSizeImage huge", [](Bytes& b) { PutU32(b, kBiSizeImage, 0xFFFFFFFFu); }},
        {"zero width", [](Bytes& b) { PutU32(b, kBiWidth, 0); }},
        {"negative width", [](Bytes& b) { PutU32(b, kBiWidth, static_cast<std::uint32_t>(-4)); }},
        {"zero height", [](Bytes& b) { PutU32(b, kBiHeight, 0); }},
        {"most negative height", [](Bytes& b) { PutU32(b, kBiHeight, 0x80000000u); }},
        {"absurd width", [](Bytes& b) { PutU32(b, kBiWidth, 0x7FFFFFFFu); }},
        {"absurd height", [](Bytes& b) { PutU32(b, kBiHeight, 0x7FFFFFFFu); }},
        {"width x height overflowing 32 bits", [](Bytes& b) { PutU32(b, kBiWidth, 65536); PutU32(b, kBiHeight, 65536); }},
        {"16-bit depth", [](Bytes& b) { b[kBiBitCount] = 16; }},
        {"zero depth", [](Bytes& b) { b[kBiBitCount] = 0; }},
        {"run-length compression", [](Bytes& b) { PutU32(b, kBiCompression, 1); }},
        {"bitfields without masks", [](Bytes& b) { PutU32(b, kBiCompression, 3); b.resize(56); }},
        {"bitfields with other masks", [](Bytes& b) { PutU32(b, kBiCompression, 3); PutU32(b, 54, 0xFF); }},
    };
    for (const Case& c : cases) {
        Bytes file = SolidBmp(4, 4, 32, Rgb(1, 2, 3));
        c.damage(file);
        std::string error;
        // All four entry points must agree. ReadBmpInfo fails and leaves a non-empty reason, and
        // both decoders return null.
        EXPECT_FALSE(skin::ReadBmpInfo(file.data(), file.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(skin::DecodeBmp(file.data(), file.size()).IsNull()) << c.what;
        EXPECT_TRUE(skin::DecodeTintedBmp(file.data(), file.size(), 100).IsNull()) << c.what;
    }
}

// A 9 x 2 picture alternates its two colours by column parity.
TEST(BmpFile, DamagedPalettedPicturesGiveANullBitmap)
{
    const std::vector<Colour> palette = {Rgb(1, 1, 1), Rgb(2, 2, 2)};
    struct Case {
        const char* what;
        int bitCount;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        // biClrUsed 0 means a full table of 256 entries, which the file does not hold.
        {"colour table past the end", 8, [](Bytes& b) { PutU32(b, 46, 0); }},
        {"1-bit picture claiming more rows than it holds", 1, [](Bytes& b) { PutU32(b, kBiHeight, 1000); }},
        {"4-bit picture claiming more columns than it holds", 4, [](Bytes& b) { PutU32(b, kBiWidth, 100); }},
    };
    for (const Case& c : cases) {
        // With 9 columns, a 1-bit row takes 2 bytes padded to 4, and a 4-bit row takes 5 bytes
        // padded to 8.
        Bytes file = MakeBmp({.width = 9, .height = 2, .bitCount = c.bitCount, .palette = palette},
                             [](int x, int) { return x & 1u; });
        // The undamaged file must decode first, so a null result afterwards comes only from the
        // damage.
        ASSERT_FALSE(skin::DecodeBmp(file.data(), file.size()).IsNull());
        c.damage(file);
        EXPECT_TRUE(skin::DecodeBmp(file.data(), file.size()).IsNull()) << c.what;
    }
}
