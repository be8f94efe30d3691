#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace skin {

// What the headers of a ".bmp" file say, once they have been checked against
// the bytes that actually follow them.
struct BmpInfo {
    int width = 0;
    int height = 0;             // always positive; see topDown
    bool topDown = false;       // negative biHeight in the file
    int bitCount = 0;           // 1, 4, 8, 24 or 32
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 0;  // biSize
    std::uint32_t pixelOffset = 0; // bfOffBits
    std::uint32_t sizeImage = 0;   // biSizeImage as stored (0 is allowed for BI_RGB)
    std::size_t stride = 0;        // bytes per row, padded to 4
    std::uint32_t paletteOffset = 0;
    std::uint32_t paletteCount = 0; // 0 unless bitCount <= 8

    bool IsPaletted() const { return bitCount <= 8; }
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Largest picture we agree to decode. Skin pictures are at most a screen wide;
// the caps only stop a forged header from asking for gigabytes.
constexpr int kMaxBmpSide = 32768;
constexpr std::uint64_t kMaxBmpPixels = std::uint64_t{1} << 26;

// Checks the file header, the info header (40 bytes or any larger version),
// the colour table and that every pixel the headers promise (width x height,
// biSizeImage, bfOffBits) lies inside `size`. Gives nothing, with a reason in
// `error`, for anything we cannot read safely.
std::optional<BmpInfo> ReadBmpInfo(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

// The picture as the plain loader shows it: 1/4/8-bit through its colour
// table, 24-bit and 32-bit as they are (the fourth byte of a 32-bit pixel is
// unused, so every result pixel is opaque). Null bitmap on any failure.
gfx::Bitmap DecodeBmp(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

// The picture re-coloured to the interface hue. Paletted pictures are never
// re-coloured and give a null bitmap. 32-bit pictures are walked in
// biSizeImage / 4 units from the first pixel byte; 24-bit pictures pixel by
// pixel over the first biSizeImage bytes. So biSizeImage 0 means no change.
// When `dib` is given it receives the converted packed DIB (the 40-byte info
// header followed by the re-coloured pixel bytes).
gfx::Bitmap DecodeTintedBmp(const std::uint8_t* data, std::size_t size, int hueSetting,
                            std::vector<std::uint8_t>* dib = nullptr, std::string* error = nullptr);

// A whole ".bmp" file: 32-bit BI_RGB, bottom-up, no colour table, biSizeImage
// filled in. Empty for a null bitmap.
std::vector<std::uint8_t> EncodeBmp32(const gfx::Bitmap& bitmap);

} // namespace skin
