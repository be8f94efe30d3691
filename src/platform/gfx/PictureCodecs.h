#pragma once
// The decoders behind DecodePicture, one per kind, each built on its format's
// own library with that library's limits set. They are given bytes whose kind
// and dimensions DecodePicture has already judged, but they trust nothing of
// them either: anything broken, too large or cut short gives a null Bitmap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace gfx::codecs {

Bitmap DecodePng(const std::uint8_t* data, std::size_t size);
Bitmap DecodeJpeg(const std::uint8_t* data, std::size_t size);
Bitmap DecodeGif(const std::uint8_t* data, std::size_t size);

// Empty on failure.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool keepAlpha);

// The size limits of Picture.h.
bool SizeAcceptable(long long width, long long height);

// A null Bitmap, not an exception, when memory runs out.
bool Allocate(Bitmap& bitmap, int width, int height) noexcept;

} // namespace gfx::codecs
