#include "platform/gfx/Picture.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/ByteOrder.h"
#include "platform/gfx/PictureCodecs.h"

namespace gfx {

namespace {

enum class PictureKind { Unknown, Bmp, Png, Jpeg, Gif };

using base::ReadBe16;
using base::ReadBe32;
using base::ReadLe16;
using base::ReadLe32;

using codecs::SizeAcceptable;

// The decoders allocate whatever the header asks for before they notice that
// the data is short, so the dimensions are read and judged here first.
bool BmpHeaderAcceptable(const std::uint8_t* d, std::size_t n)
{
    if (n < 26) return false;
    const std::uint32_t offBits = ReadLe32(d + 10);
    const std::uint32_t headerSize = ReadLe32(d + 14);
    if (offBits >= n) return false;
    if (headerSize == 12) return SizeAcceptable(ReadLe16(d + 18), ReadLe16(d + 20));
    const bool knownHeader = headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
                             headerSize == 108 || headerSize == 124;
    if (!knownHeader || n < 14 + static_cast<std::size_t>(headerSize)) return false;
    const auto width = base::ReadLeI32(d + 18);
    const auto height = base::ReadLeI32(d + 22);
    return height != INT32_MIN && SizeAcceptable(width, std::llabs(height));
}

// Deflate makes at most about 1032 bytes of one. A picture whose rows could
// not come out of the bytes it has is refused before the decoder sets aside
// memory for all of them.
constexpr long long kMaxDeflateRatio = 1032;

bool PngHeaderAcceptable(const std::uint8_t* d, std::size_t n)
{
    if (n < 33 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t width = ReadBe32(d + 16);
    const std::uint32_t height = ReadBe32(d + 20);
    if (!SizeAcceptable(width, height)) return false;
    const unsigned depth = d[24];
    const unsigned colourType = d[25];
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const long long rowBytes = (static_cast<long long>(width) * channels * depth + 7) / 8 + 1; // with its filter byte
    return static_cast<long long>(n) * kMaxDeflateRatio >= rowBytes * height;
}

bool JpegHeaderAcceptable(const std::uint8_t* d, std::size_t n)
{
    // Walk the marker segments to the frame header, which holds the size, and
    // on to the first scan. The decoder pads a cut-off scan with grey and calls
    // it a picture, so a picture without its end marker is refused here. Inside
    // the scan data every 0xFF byte is followed by a zero or a restart number,
    // so 0xFF 0xD9 there is the end marker.
    bool sized = false;
    std::size_t pos = 2;
    while (pos + 4 <= n) {
        if (d[pos] != 0xFF) return false;
        const std::uint8_t marker = d[pos + 1];
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no length
        if (marker == 0xD9) return false;
        const unsigned length = ReadBe16(d + pos);
        if (length < 2) return false;
        if (marker == 0xDA) {
            if (!sized) return false;
            for (std::size_t i = pos + length; i + 1 < n; ++i)
                if (d[i] == 0xFF && d[i + 1] == 0xD9) return true;
            return false;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Huffman-coded frames only (baseline, extended, progressive): in
            // those every 8 x 8 block of the full-size component costs at least
            // one bit, so a picture must bring a byte for every 512 pixels it
            // claims. Arithmetic coding could claim any size in a few bytes;
            // hardly anything writes it, and lossless frames are not decoded.
            if (marker > 0xC2) return false;
            if (length < 7 || pos + 7 > n) return false;
            const unsigned width = ReadBe16(d + pos + 5);
            const unsigned height = ReadBe16(d + pos + 3);
            if (!SizeAcceptable(width, height) || static_cast<long long>(width) * height > static_cast<long long>(n) * 512)
                return false;
            sized = true;
        }
        pos += length;
    }
    return false;
}

bool GifHeaderAcceptable(const std::uint8_t* d, std::size_t n)
{
    if (n < 13 || !SizeAcceptable(ReadLe16(d + 6), ReadLe16(d + 8))) return false;
    std::size_t pos = 13;
    if (d[10] & 0x80) pos += 3u << ((d[10] & 7) + 1);
    // The first frame may be larger than the logical screen; judge it as well.
    // Its data must be complete up to its end mark: the decoder would show a
    // cut-off frame as a picture.
    auto skipSubBlocks = [&](std::size_t at) -> std::size_t {
        while (at < n) {
            const std::uint8_t length = d[at++];
            if (length == 0) return at;
            at += length;
        }
        return 0; // ran off the end
    };
    while (pos < n) {
        const std::uint8_t block = d[pos];
        if (block == 0x2C) {
            if (pos + 10 > n || !SizeAcceptable(ReadLe16(d + pos + 5), ReadLe16(d + pos + 7))) return false;
            const std::uint8_t flags = d[pos + 9];
            pos += 10;
            if (flags & 0x80) pos += 3u << ((flags & 7) + 1);
            return pos + 1 < n && skipSubBlocks(pos + 1) != 0; // after the LZW code size
        }
        if (block != 0x21) return false;
        pos = skipSubBlocks(pos + 2);
        if (pos == 0) return false;
    }
    return false;
}

PictureKind KindOf(const std::uint8_t* d, std::size_t n)
{
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 8 && std::memcmp(d, kPng, 8) == 0) return PictureKind::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return PictureKind::Jpeg;
    if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) return PictureKind::Gif;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return PictureKind::Bmp;
    return PictureKind::Unknown;
}

// BMP stays with SDL's own reader: it is part of SDL itself, and the header
// check above has already judged what it would allocate.
Bitmap FromSurface(SDL_Surface* decoded)
{
    if (!decoded) return {};
    Bitmap result;
    if (SizeAcceptable(decoded->w, decoded->h)) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0)) {
            if (SDL_LockSurface(argb) == 0) {
                result = Bitmap(argb->w, argb->h);
                for (int y = 0; y < argb->h; ++y) {
                    const auto* row = static_cast<const std::uint8_t*>(argb->pixels) +
                                      static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->pitch);
                    std::memcpy(result.Row(y), row, static_cast<std::size_t>(argb->w) * 4);
                }
                SDL_UnlockSurface(argb);
            }
            SDL_FreeSurface(argb);
        }
    }
    SDL_FreeSurface(decoded);
    return result;
}

} // namespace

Bitmap DecodePicture(const void* data, std::size_t size)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return {};
    const auto* d = static_cast<const std::uint8_t*>(data);
    const PictureKind kind = KindOf(d, size);
    bool acceptable = false;
    switch (kind) {
    case PictureKind::Bmp: acceptable = BmpHeaderAcceptable(d, size); break;
    case PictureKind::Png: acceptable = PngHeaderAcceptable(d, size); break;
    case PictureKind::Jpeg: acceptable = JpegHeaderAcceptable(d, size); break;
    case PictureKind::Gif: acceptable = GifHeaderAcceptable(d, size); break;
    case PictureKind::Unknown: break;
    }
    if (!acceptable) return {};

    switch (kind) {
    case PictureKind::Png: return codecs::DecodePng(d, size);
    case PictureKind::Jpeg: return codecs::DecodeJpeg(d, size);
    case PictureKind::Gif: return codecs::DecodeGif(d, size);
    case PictureKind::Bmp: break;
    case PictureKind::Unknown: return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return {};
    SDL_Surface* decoded = SDL_LoadBMP_RW(rw, 0);
    SDL_RWclose(rw);
    return FromSurface(decoded);
}

Bitmap ReadPicture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // Far beyond any picture the limits allow, even uncompressed.
    if (length <= 0 || length > static_cast<std::streamoff>(kMaxPicturePixels) * 4 + 65536) return {};
    in.seekg(0, std::ios::beg);
    std::vector<char> bytes(static_cast<std::size_t>(length));
    if (!in.read(bytes.data(), length)) return {};
    return DecodePicture(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool keepAlpha)
{
    return codecs::EncodePng(bitmap, keepAlpha);
}

bool WritePng(const Bitmap& bitmap, const std::string& path, bool keepAlpha)
{
    const std::vector<std::uint8_t> bytes = EncodePng(bitmap, keepAlpha);
    if (bytes.empty()) return false;
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == bytes.size() && fchmod(fd, 0644) == 0;
    if (close(fd) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace gfx
