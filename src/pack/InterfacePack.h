#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace skin {

struct PackEntry {
    std::uint32_t dataLength = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t dataOffset = 0; // from the start of the file
    std::string name;             // exactly the stored bytes
};

struct PackIndex {
    std::uint32_t header = 0; // value A in the low 16 bits, B in the high 16 bits
    std::uint32_t count = 0;
    std::vector<PackEntry> entries;
    std::string path; // the pack it was read from: every loader re-opens it
};

// FindPackEntry's answer when no entry has the name.
constexpr std::uint16_t kNoPackEntry = 0xFFFF;
// The entry count is a u16 and 0xFFFF means "none", so 65535 entries at most.
constexpr std::size_t kMaxPackEntries = 0xFFFF;
// Entry names are file names, which neither Windows nor Linux allow longer
// than 255 bytes. The name length field could say more; a pack that does is
// damaged (or not a pack at all), and the writer refuses to make one.
constexpr std::uint32_t kMaxPackNameLength = 255;

// Reads the index of the pack at `path`. A missing file, or a count, name
// length, data offset or data length reaching past the end of the file gives
// nothing, with the reason in `error`.
std::optional<PackIndex> ReadPackIndex(const std::string& path, std::string* error = nullptr);

// Entry number of the first entry whose name matches, ignoring ASCII case;
// kNoPackEntry when none does.
std::uint16_t FindPackEntry(std::string_view name, const PackIndex& index);

// The whole data of one entry, read afresh from index.path. Nothing when the
// entry number is out of range or the file no longer holds the bytes.
std::optional<std::vector<std::uint8_t>> ReadPackEntryData(std::uint16_t entry, const PackIndex& index,
                                                           std::string* error = nullptr);

// The entry's bytes as text, up to the first zero byte. Empty on any failure.
std::string ReadPackText(std::string_view name, const PackIndex& index);

// The entry's picture as it is. Null bitmap when the entry is missing or is
// not a picture we can read.
gfx::Bitmap LoadPackBitmap(std::string_view name, const PackIndex& index, std::string* error = nullptr);

// The entry's picture re-coloured by the interface hue (0 to 360, 360 = as
// drawn). Paletted pictures give a null bitmap, like a failure.
gfx::Bitmap LoadTintedPackBitmap(std::string_view name, const PackIndex& index, int hueSetting,
                                 std::string* error = nullptr);

// Same result as LoadTintedPackBitmap, for dialog backgrounds. The converted
// pixel buffer of the latest call stays in a process-wide slot (any earlier one
// is freed first), until the next call or FreeTintedBackgroundBuffer().
gfx::Bitmap LoadTintedBackground(std::string_view name, const PackIndex& index, int hueSetting,
                                 std::string* error = nullptr);
void FreeTintedBackgroundBuffer();
// A copy of the retained buffer (the 40-byte info header, then the converted
// pixel bytes); empty when nothing is retained.
std::vector<std::uint8_t> RetainedTintedBackground();

} // namespace skin
