/*
 * Turns BMP files held in memory into top-down gfx::Bitmaps and writes 32-bit BMPs. ReadBmpInfo
 * checks each header field, offset and length against the buffer size. ConvertRows can then index
 * rows and the palette with no checks of its own, and both decoders call ReadBmpInfo first.
 * DecodeTintedBmp also builds a packed DIB (a 40-byte info header followed by the pixel bytes),
 * re-colours it in place, converts it, and can hand it to the caller. EncodeBmp32 goes the other
 * way and writes bottom-up rows.
 */
#include "pack/BmpFile.h"

#include <algorithm>

#include "pack/HueTint.h"
#include "platform/base/ByteOrder.h"

namespace skin {

namespace {

using base::ReadLe16;
using base::ReadLe32;
using base::ReadLeI32;
using base::WriteLe16;
using base::WriteLe32;

// The file header is 14 bytes, and the 40-byte info header is the smallest accepted.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Writes the reason only when the caller asked for one, so each check can end in a single return.
std::optional<BmpInfo> Fail(std::string* error, std::string reason)
{
    if (error) *error = std::move(reason);
    return std::nullopt;
}

std::uint32_t Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Pixels are packed as 0xAARRGGBB with alpha always full; for example r=1, g=2, b=3 gives
    // 0xFF010203.
    return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// Turns validated DIB rows into our top-down bitmap. `pixels` points at the
// first pixel byte and holds at least stride x height bytes (ReadBmpInfo made
// sure of that), `palette` at the colour table of a paletted picture.
gfx::Bitmap ConvertRows(const BmpInfo& info, const std::uint8_t* pixels, const std::uint8_t* palette)
{
    gfx::Bitmap out(info.width, info.height);
    std::uint32_t colours[256] = {}; // indices past the table show black
    if (info.IsPaletted()) {
        for (std::uint32_t i = 0; i < info.paletteCount; ++i) {
            const std::uint8_t* e = palette + i * 4;
            // Palette entries are four bytes in blue, green, red, reserved order, and the fourth
            // byte is ignored.
            colours[i] = Opaque(e[2], e[1], e[0]);
        }
        for (std::uint32_t i = info.paletteCount; i < 256; ++i) colours[i] = Opaque(0, 0, 0);
    }
    for (int y = 0; y < info.height; ++y) {
        // In a bottom-up file the first output row is the last one stored; with height 3, y=0
        // reads file row 2.
        const int fileRow = info.topDown ? y : info.height - 1 - y;
        const std::uint8_t* src = pixels + static_cast<std::size_t>(fileRow) * info.stride;
        std::uint32_t* dst = out.Row(y);
        switch (info.bitCount) {
        case 32:
            // Whatever the fourth byte of a 32-bit pixel holds, it is dropped and the pixel comes
            // out opaque.
            for (int x = 0; x < info.width; ++x, src += 4) dst[x] = Opaque(src[2], src[1], src[0]);
            break;
        case 24:
            for (int x = 0; x < info.width; ++x, src += 3) dst[x] = Opaque(src[2], src[1], src[0]);
            break;
        case 8:
            for (int x = 0; x < info.width; ++x) dst[x] = colours[src[x]];
            break;
        case 4:
            // Two pixels share a byte and the even x takes the high nibble; x=3 reads the low
            // nibble of byte 1.
            for (int x = 0; x < info.width; ++x) dst[x] = colours[(src[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F];
            break;
        case 1:
            // The leftmost pixel is bit 7; x=9 reads byte 1, shifted right by 6.
            for (int x = 0; x < info.width; ++x) dst[x] = colours[(src[x / 8] >> (7 - (x & 7))) & 0x01];
            break;
        default:
            return {};
        }
    }
    return out;
}

} // namespace

std::optional<BmpInfo> ReadBmpInfo(const std::uint8_t* data, std::size_t size, std::string* error)
{
    // 18 bytes are needed: the file header plus the info header's own size field, which is read
    // before that header's length is known.
    if (!data || size < kFileHeaderSize + 4) return Fail(error, "too short to be a picture");
    if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a picture (does not start with \"BM\")");

    BmpInfo info;
    info.pixelOffset = ReadLe32(data + 10);
    info.headerSize = ReadLe32(data + kFileHeaderSize);
    if (info.headerSize < kInfoHeaderSize)
        return Fail(error, "unsupported picture header of " + std::to_string(info.headerSize) + " bytes");
    // The sum is done in 64 bits so that a header size near 2^32 cannot wrap around and slip past
    // this check.
    if (std::uint64_t{kFileHeaderSize} + info.headerSize > size) return Fail(error, "picture header runs past the end");

    const std::uint8_t* h = data + kFileHeaderSize;
    // A negative height marks rows stored top-down; its size is taken below.
    const std::int32_t width = ReadLeI32(h + 4);
    const std::int32_t height = ReadLeI32(h + 8);
    info.bitCount = ReadLe16(h + 14);
    info.compression = ReadLe32(h + 16);
    info.sizeImage = ReadLe32(h + 20);
    const std::uint32_t coloursUsed = ReadLe32(h + 32);

    if (width <= 0) return Fail(error, "picture width " + std::to_string(width) + " is not positive");
    if (height == 0) return Fail(error, "picture height is zero");
    // Negating in 64 bits keeps INT32_MIN from overflowing.
    const std::int64_t rows = height < 0 ? -std::int64_t{height} : std::int64_t{height};
    if (width > kMaxBmpSide || rows > kMaxBmpSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows) > kMaxBmpPixels)
        return Fail(error, "picture of " + std::to_string(width) + " x " + std::to_string(rows) + " is too large");
    info.width = width;
    info.height = static_cast<int>(rows);
    info.topDown = height < 0;

    switch (info.bitCount) {
    case 1: case 4: case 8: case 24: case 32: break;
    default: return Fail(error, "unsupported picture depth of " + std::to_string(info.bitCount) + " bits");
    }

    std::uint64_t tableEnd = kFileHeaderSize + std::uint64_t{info.headerSize};
    // BI_BITFIELDS is accepted only at 32 bits and only with the plain red, green, blue masks, so
    // it decodes exactly like BI_RGB. After a 40-byte header the 12 mask bytes come next and count
    // toward tableEnd; larger headers already contain them.
    if (info.compression == kBiBitfields && info.bitCount == 32) {
        // The three masks follow a 40-byte header and sit inside every later one.
        const std::uint64_t masksAt = kFileHeaderSize + kInfoHeaderSize;
        if (info.headerSize == kInfoHeaderSize) tableEnd += 12;
        if (masksAt + 12 > size) return Fail(error, "picture colour masks run past the end");
        const std::uint8_t* m = data + masksAt;
        if (ReadLe32(m) != 0x00FF0000u || ReadLe32(m + 4) != 0x0000FF00u || ReadLe32(m + 8) != 0x000000FFu)
            return Fail(error, "unsupported picture colour masks");
    } else if (info.compression != kBiRgb) {
        return Fail(error, "unsupported picture compression " + std::to_string(info.compression));
    }

    if (info.IsPaletted()) {
        // biClrUsed of 0 means the full table, and larger counts are clamped: at 4 bits that is 16
        // entries. This keeps ConvertRows' 256-entry table from being overrun.
        const std::uint32_t most = 1u << info.bitCount;
        info.paletteCount = coloursUsed == 0 ? most : std::min(coloursUsed, most);
        info.paletteOffset = static_cast<std::uint32_t>(tableEnd);
        tableEnd += std::uint64_t{info.paletteCount} * 4;
        if (tableEnd > size) return Fail(error, "picture colour table runs past the end");
    }

    if (info.pixelOffset > size)
        return Fail(error, "picture data offset " + std::to_string(info.pixelOffset) + " is past the end (" +
                               std::to_string(size) + " bytes)");
    if (info.pixelOffset < kFileHeaderSize + std::uint64_t{info.headerSize})
        return Fail(error, "picture data offset " + std::to_string(info.pixelOffset) + " is inside the header");

    const std::uint64_t rowBits = static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.bitCount);
    // Each row is padded to a multiple of 32 bits. Width 5 at 24 bits is 120 bits, which rounds up
    // to 16 bytes.
    info.stride = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
    const std::uint64_t needed = std::uint64_t{info.stride} * static_cast<std::uint64_t>(info.height);
    // This cannot underflow, because pixelOffset <= size was checked above.
    const std::uint64_t available = size - info.pixelOffset;
    if (needed > available)
        return Fail(error, "picture needs " + std::to_string(needed) + " bytes of pixels but holds " +
                               std::to_string(available));
    // DecodeTintedBmp re-colours sizeImage bytes, so the field must not reach past the pixel bytes
    // the buffer really holds.
    if (info.sizeImage > available)
        return Fail(error, "picture size field (" + std::to_string(info.sizeImage) + " bytes) is larger than its " +
                               std::to_string(available) + " bytes of pixels");
    return info;
}

gfx::Bitmap DecodeBmp(const std::uint8_t* data, std::size_t size, std::string* error)
{
    const std::optional<BmpInfo> info = ReadBmpInfo(data, size, error);
    if (!info) return {};
    return ConvertRows(*info, data + info->pixelOffset, data + info->paletteOffset);
}

gfx::Bitmap DecodeTintedBmp(const std::uint8_t* data, std::size_t size, int hueSetting,
                            std::vector<std::uint8_t>* dib, std::string* error)
{
    const std::optional<BmpInfo> info = ReadBmpInfo(data, size, error);
    if (!info) return {};
    // Only 24-bit and 32-bit pixels are re-coloured; a colour table is never touched.
    if (info->IsPaletted()) {
        if (error) *error = "a picture with a colour table is never re-coloured";
        return {};
    }

    // One buffer: the info header, then every byte from bfOffBits to the end,
    // re-coloured in place. Larger headers are cut to the 40-byte form, and
    // standard 32-bit masks say nothing BI_RGB does not, so the buffer is a
    // self-consistent packed DIB.
    std::vector<std::uint8_t> buffer;
    buffer.reserve(kInfoHeaderSize + (size - info->pixelOffset));
    buffer.insert(buffer.end(), data + kFileHeaderSize, data + kFileHeaderSize + kInfoHeaderSize);
    buffer.insert(buffer.end(), data + info->pixelOffset, data + size);
    // The header was cut to 40 bytes and the masks (if any) were left behind, so biSize is set to
    // 40 and biCompression (offset 16) to BI_RGB to match.
    WriteLe32(buffer.data(), kInfoHeaderSize);
    WriteLe32(buffer.data() + 16, kBiRgb);

    std::uint8_t* pixels = buffer.data() + kInfoHeaderSize;
    if (info->bitCount == 32)
        TintPixels32(pixels, info->sizeImage, hueSetting);
    else
        TintPixels24(pixels, info->sizeImage, info->width, hueSetting);

    // The copied pixel bytes keep the file's row layout, so info's stride, height and topDown
    // still describe them.
    gfx::Bitmap out = ConvertRows(*info, pixels, nullptr);
    // The bitmap is converted before the buffer is handed over, because `pixels` points into it.
    if (dib) *dib = std::move(buffer);
    return out;
}

std::vector<std::uint8_t> EncodeBmp32(const gfx::Bitmap& bitmap)
{
    if (bitmap.IsNull()) return {};
    const std::uint64_t pixelBytes =
        static_cast<std::uint64_t>(bitmap.Width()) * static_cast<std::uint64_t>(bitmap.Height()) * 4;
    const std::uint64_t fileSize = kFileHeaderSize + kInfoHeaderSize + pixelBytes;
    // BMP stores the file size in 32 bits; anything larger gives an empty result.
    if (fileSize > 0xFFFFFFFFu) return {};

    // Zero-filled, so every field not written below (the reserved words, colours used, colours
    // important) is 0.
    std::vector<std::uint8_t> file(static_cast<std::size_t>(fileSize), 0);
    std::uint8_t* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    WriteLe32(p + 2, static_cast<std::uint32_t>(fileSize));
    WriteLe32(p + 10, kFileHeaderSize + kInfoHeaderSize);
    std::uint8_t* h = p + kFileHeaderSize;
    WriteLe32(h, kInfoHeaderSize);
    WriteLe32(h + 4, static_cast<std::uint32_t>(bitmap.Width()));
    WriteLe32(h + 8, static_cast<std::uint32_t>(bitmap.Height())); // positive: bottom-up
    // Number of colour planes, always 1.
    WriteLe16(h + 12, 1);
    WriteLe16(h + 14, 32);
    WriteLe32(h + 16, kBiRgb);
    WriteLe32(h + 20, static_cast<std::uint32_t>(pixelBytes));
    WriteLe32(h + 24, 2835); // 72 dpi, what paint programs expect
    WriteLe32(h + 28, 2835);

    std::uint8_t* out = h + kInfoHeaderSize;
    // Rows go out last to first, which makes the file bottom-up. WriteLe32 of 0xAARRGGBB gives
    // bytes B, G, R, A, the order ConvertRows reads back.
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, out += 4) WriteLe32(out, row[x]);
    }
    return file;
}

} // namespace skin
