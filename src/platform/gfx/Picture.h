#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace gfx {

// Pictures larger than this are refused before they are decoded: they are
// outside data (covers, channel pictures) and must not be able to claim
// gigabytes of memory.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

// Decodes a BMP, JPEG, PNG or GIF (its first frame) held in memory. The kind is
// told by the content, not by a name. Anything else, and anything broken
// (truncated, garbage, empty, absurd dimensions), gives a null Bitmap.
// Pixels keep the picture's alpha (straight, 0xFF where it is opaque; a GIF's
// transparent colour becomes alpha 0).
Bitmap DecodePicture(const void* data, std::size_t size);

// Reads a picture file of one of those kinds; null when unreadable or broken.
Bitmap ReadPicture(const std::string& path);

// PNG of the bitmap, opaque (alpha is ignored) unless keepAlpha is set.
// Empty for a null bitmap or on failure.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool keepAlpha = false);

// Writes EncodePng's result to path (replacing it through a temporary file in
// the same folder); false on any failure.
bool WritePng(const Bitmap& bitmap, const std::string& path, bool keepAlpha = false);

} // namespace gfx
