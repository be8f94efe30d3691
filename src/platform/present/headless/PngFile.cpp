/*
 * Encodes a Bitmap as a PNG in memory and writes it to disk. EncodePngRgb lays out each row as a
 * filter byte followed by R, G and B, then wraps those bytes in a zlib stream of stored deflate
 * blocks with an Adler-32 trailer. It frames the result as IHDR, IDAT and IEND chunks, each closed
 * by the CRC from Crc32, and WritePngFile only writes the finished bytes.
 */
#include "platform/present/headless/PngFile.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace present {

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    // The lookup table is built once, on the first call, and reused after that.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and on exit lets a running CRC be passed back in as crc to continue over
    // more data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the chunk type and data but not the length, which is why start is taken after
    // the length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

std::vector<std::uint8_t> EncodePngRgb(const gfx::Bitmap& bitmap)
{
    if (bitmap.IsNull()) return {};
    const int w = bitmap.Width(), h = bitmap.Height();

    // Filter type 0 per row, then R, G, B.
    std::vector<std::uint8_t> raw;
    // Each row needs one filter byte and three bytes per pixel, so a 2x1 picture needs 7 bytes.
    raw.reserve(static_cast<std::size_t>(h) * (static_cast<std::size_t>(w) * 3 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        const std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < w; ++x) {
            raw.push_back(static_cast<std::uint8_t>(row[x] >> 16));
            raw.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            raw.push_back(static_cast<std::uint8_t>(row[x]));
        }
    }

    std::vector<std::uint8_t> z{0x78, 0x01};
    std::uint32_t a = 1, b = 0; // Adler-32
    for (std::uint8_t byte : raw) {
        // Both sums are reduced after every byte, so they never overflow 32 bits.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t pos = 0;
    // A stored block holds at most 65535 bytes, with its length written little-endian and followed
    // by its complement, and only the final block flags itself last. 70000 raw bytes give blocks
    // of 65535 and 4465, and the do-while emits at least one block.
    do {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(len));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len));
        z.push_back(static_cast<std::uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    PutBe32(z, (b << 16) | a);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    PutBe32(ihdr, static_cast<std::uint32_t>(w));
    PutBe32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter choice, no interlace
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePngFile(const gfx::Bitmap& bitmap, const std::string& path)
{
    const std::vector<std::uint8_t> png = EncodePngRgb(bitmap);
    if (png.empty() || path.empty()) return false;
    const std::string temp = path + ".tmp";
    {
        // The stream is closed at the end of this scope, before the rename, so every byte is in
        // the file when it takes the final name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out.flush()) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace present
