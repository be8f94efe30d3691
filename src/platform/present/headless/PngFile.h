#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace present {

// Screenshots as PNG: 8-bit RGB, the image data in uncompressed deflate
// blocks. Larger than a packed file, but trivially correct, and screenshots
// are for looking at, not for shipping.
std::vector<std::uint8_t> EncodePngRgb(const gfx::Bitmap& bitmap);
// Writes through a temporary file and a rename, so a reader never sees half
// a picture. False on a null bitmap or any file error.
bool WritePngFile(const gfx::Bitmap& bitmap, const std::string& path);

} // namespace present
