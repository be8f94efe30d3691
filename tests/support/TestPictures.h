/*
 * Builds BMP files and packs in memory and moves them to and from disk. MakeBmp fills a zeroed
 * buffer in order: file header, info header, optional colour masks and palette, then pixel rows
 * from the caller's value(x, y). Every multi-byte field is stored little-endian through PutU16 and
 * PutU32. The kBf and kBi offsets name header fields, so a test can patch one after building and
 * read it back with GetU32. PackBytes writes the pack layout straight from its items and checks
 * nothing about them.
 */
#pragma once
// Builders for the pictures and packs the skin and tool tests feed in. Every
// fixture is made here, byte by byte, so a damaged case is one patch away.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace testpics {

using Bytes = std::vector<std::uint8_t>;

// Little-endian: the low byte goes first and bits above 16 are dropped. Both bytes must already
// exist in b.
inline void PutU16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint32_t GetU32(const Bytes& b, std::size_t at)
{
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

// MakeBmp writes each field as given and never checks it against the others, so any header size,
// compression and depth can be paired.
struct BmpSpec {
    int width = 1;
    int height = 1; // negative: rows stored top-down
    int bitCount = 32;
    std::vector<gfx::Colour> palette{};     // for 1/4/8-bit
    // When set, this value goes into the size field as is; otherwise the field holds the padded
    // stride times the row count.
    std::optional<std::uint32_t> sizeImage{}; // default: stride x rows
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
    std::uint8_t fourthByte = 0; // the unused byte of each 32-bit pixel
};

// Offsets of the fields tests like to damage.
constexpr std::size_t kBfOffBits = 10;
constexpr std::size_t kBiSize = 14;
constexpr std::size_t kBiWidth = 18;
constexpr std::size_t kBiHeight = 22;
constexpr std::size_t kBiBitCount = 28;
constexpr std::size_t kBiCompression = 30;
constexpr std::size_t kBiSizeImage = 34;

// Rows pad to whole 4-byte words: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes, and
// width 1 at 1 bit gives 4.
inline std::size_t Stride(int width, int bitCount) { return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4; }

// A whole ".bmp" file. `value(x, y)` gives, for the picture's row y counted
// from the top, a colour (24/32-bit) or a palette index (1/4/8-bit).
inline Bytes MakeBmp(const BmpSpec& spec, const std::function<std::uint32_t(int, int)>& value)
{
    const int rows = spec.height < 0 ? -spec.height : spec.height;
    const std::size_t stride = Stride(spec.width, spec.bitCount);
    // Each palette colour takes four bytes, plus 12 for the three masks when compression is 3. For
    // example, 2x2 at 32 bits with a 40-byte header and no palette gives offBits 54, a stride of 8
    // and a 70-byte file.
    const std::size_t tableBytes = spec.palette.size() * 4 + (spec.compression == 3 ? 12 : 0);
    const std::size_t offBits = 14 + spec.headerSize + tableBytes;
    Bytes b(offBits + stride * rows, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<std::uint32_t>(b.size()));
    PutU32(b, kBfOffBits, static_cast<std::uint32_t>(offBits));
    PutU32(b, kBiSize, spec.headerSize);
    PutU32(b, kBiWidth, static_cast<std::uint32_t>(spec.width));
    PutU32(b, kBiHeight, static_cast<std::uint32_t>(spec.height));
    PutU16(b, 26, 1);
    PutU16(b, kBiBitCount, static_cast<std::uint32_t>(spec.bitCount));
    PutU32(b, kBiCompression, spec.compression);
    PutU32(b, kBiSizeImage, spec.sizeImage.value_or(static_cast<std::uint32_t>(stride * rows)));
    PutU32(b, 46, static_cast<std::uint32_t>(spec.palette.size()));
    std::size_t at = 14 + spec.headerSize;
    if (spec.compression == 3) {
        // With a header longer than 40 bytes the masks sit inside it at 54, 58 and 62; with
        // exactly 40 they follow it, and the palette starts 12 bytes later.
        PutU32(b, spec.headerSize > 40 ? 54 : at, 0x00FF0000);
        PutU32(b, spec.headerSize > 40 ? 58 : at + 4, 0x0000FF00);
        PutU32(b, spec.headerSize > 40 ? 62 : at + 8, 0x000000FF);
        if (spec.headerSize == 40) at += 12;
    }
    for (gfx::Colour c : spec.palette) {
        b[at++] = static_cast<std::uint8_t>(gfx::BlueOf(c));
        b[at++] = static_cast<std::uint8_t>(gfx::GreenOf(c));
        b[at++] = static_cast<std::uint8_t>(gfx::RedOf(c));
        b[at++] = 0;
    }
    for (int y = 0; y < rows; ++y) {
        // A positive height stores rows bottom-up: with 3 rows, picture row 0 lands in file row 2.
        const int fileRow = spec.height < 0 ? y : rows - 1 - y;
        std::uint8_t* row = b.data() + offBits + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < spec.width; ++x) {
            const std::uint32_t v = value(x, y);
            switch (spec.bitCount) {
            case 32:
            case 24: {
                std::uint8_t* px = row + static_cast<std::size_t>(x) * (spec.bitCount / 8);
                px[0] = static_cast<std::uint8_t>(gfx::BlueOf(v));
                px[1] = static_cast<std::uint8_t>(gfx::GreenOf(v));
                px[2] = static_cast<std::uint8_t>(gfx::RedOf(v));
                if (spec.bitCount == 32) px[3] = spec.fourthByte;
                break;
            }
            case 8: row[x] = static_cast<std::uint8_t>(v); break;
            // The buffer starts zeroed, so OR-ing the bits in is enough. An even x takes the high
            // nibble and an odd x the low one.
            case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 0x0F) << ((x & 1) ? 0 : 4)); break;
            case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - (x & 7))); break;
            }
        }
    }
    return b;
}

inline Bytes SolidBmp(int width, int height, int bitCount, gfx::Colour colour)
{
    // No palette is written, so at 1, 4 or 8 bits the colour's low bits serve as the same index
    // for every pixel.
    return MakeBmp({.width = width, .height = height, .bitCount = bitCount}, [&](int, int) { return colour; });
}

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct PackItem {
    std::string name;
    Bytes data;
};

// The pack layout written out by hand, independent of the writer, so a test
// can make packs the writer would refuse.
inline Bytes PackBytes(const std::vector<PackItem>& items, std::uint16_t a = 1, std::uint16_t b = 0)
{
    Bytes out;
    auto u16 = [&](std::uint32_t v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(a);
    u16(b);
    u16(static_cast<std::uint32_t>(items.size()));
    // Data begins after the 6-byte header, one 4-byte offset per item, and for each item 8 bytes
    // of lengths plus its name. For example, one item "a" with 3 bytes puts its data at 6 + 4 + 8
    // + 1 = 19.
    std::size_t dataStart = 6 + items.size() * 4;
    for (const PackItem& i : items) {
        u32(static_cast<std::uint32_t>(i.name.size()));
        out.insert(out.end(), i.name.begin(), i.name.end());
        u32(static_cast<std::uint32_t>(i.data.size()));
        dataStart += 8 + i.name.size();
    }
    for (const PackItem& i : items) {
        u32(static_cast<std::uint32_t>(dataStart));
        dataStart += i.data.size();
    }
    for (const PackItem& i : items) out.insert(out.end(), i.data.begin(), i.data.end());
    return out;
}

inline void WriteFile(const std::string& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A failed write is a fatal failure that names the path; it returns from this helper only.
    ASSERT_TRUE(out.good()) << path;
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testpics
