/*
 * Reads an interface pack, whose little-endian index is a six-byte head (two u16 header values and
 * a u16 entry count), then for each entry a name length, the name bytes and a data length, then a
 * table of data offsets. ReadPackIndex checks every count, name length and offset plus length
 * against the file size before it builds a PackIndex. That index keeps only the path, so each load
 * reopens the file through ReadPackEntryData and checks the bounds again. The loaders find entries
 * by name, ignoring ASCII case, and pass the bytes to the BMP decoders. LoadTintedBackground also
 * keeps the converted DIB of its latest call in one process-wide slot guarded by a mutex.
 */
#include "pack/InterfacePack.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pack/BmpFile.h"
#include "platform/base/Ascii.h"
#include "platform/base/ByteOrder.h"

namespace skin {

namespace {

// Lets unique_ptr close the stream with fclose on every return path that drops a File.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What a path names when it is not a plain file, for the error.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something other than a file";
}

// Opens a file for reading and tells its current size. Only a plain file will
// do: opening a FIFO would wait for a writer (forever, if none comes), and a
// folder or device has no size a pack could be checked against.
File OpenForReading(const std::string& path, std::uint64_t& size, std::string* error)
{
    // O_NONBLOCK makes open return at once on a FIFO instead of waiting for a writer, O_NOCTTY
    // keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out
    // of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    // fdopen is tried only on a regular file. Once it succeeds the FILE owns fd, so fd must not be
    // closed by hand afterwards.
    File file(known && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr);
    if (!file) {
        if (error)
            *error = path + ": " +
                     (known && !S_ISREG(st.st_mode) ? "it is " + KindOf(st.st_mode) + ", not a pack file"
                                                    : std::string(std::strerror(errno)));
        ::close(fd);
        return nullptr;
    }
    // The size as of this open; every later bounds check uses this value and not a fresh one.
    size = static_cast<std::uint64_t>(st.st_size);
    return file;
}

bool ReadExactly(std::FILE* f, void* to, std::size_t bytes)
{
    // A zero-byte request succeeds without calling fread, so empty names and empty entries read
    // cleanly.
    return bytes == 0 || std::fread(to, 1, bytes, f) == bytes;
}

bool ReadU16(std::FILE* f, std::uint16_t& v)
{
    std::uint8_t b[2];
    if (!ReadExactly(f, b, 2)) return false;
    v = base::ReadLe16(b);
    return true;
}

bool ReadU32(std::FILE* f, std::uint32_t& v)
{
    std::uint8_t b[4];
    if (!ReadExactly(f, b, 4)) return false;
    v = base::ReadLe32(b);
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadNamedEntry(std::string_view name, const PackIndex& index,
                                                        std::string* error)
{
    const std::uint16_t entry = FindPackEntry(name, index);
    if (entry == kNoPackEntry) {
        if (error) *error = "no entry named \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    return ReadPackEntryData(entry, index, error);
}

struct RetainedBuffer {
    std::mutex mutex;
    std::vector<std::uint8_t> dib;
};

RetainedBuffer& Retained()
{
    // A function-local static, built on first use; C++ makes that first construction thread-safe.
    static RetainedBuffer slot;
    return slot;
}

} // namespace

std::optional<PackIndex> ReadPackIndex(const std::string& path, std::string* error)
{
    std::uint64_t fileSize = 0;
    File file = OpenForReading(path, fileSize, error);
    if (!file) return std::nullopt;
    auto fail = [&](const std::string& reason) -> std::optional<PackIndex> {
        if (error) *error = path + ": " + reason;
        return std::nullopt;
    };

    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t count = 0;
    if (!ReadU16(file.get(), a) || !ReadU16(file.get(), b) || !ReadU16(file.get(), count))
        return fail("too short to be an interface pack");
    // Every entry takes at least 12 bytes of index (name length, data length,
    // offset), so a count the file cannot hold is refused before allocating.
    if (6 + std::uint64_t{count} * 12 > fileSize)
        return fail("entry count " + std::to_string(count) + " is more than the file holds");

    PackIndex index;
    index.header = std::uint32_t{a} | (std::uint32_t{b} << 16);
    index.count = count;
    index.path = path;
    index.entries.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PackEntry& e = index.entries[i];
        if (!ReadU32(file.get(), e.nameLength)) return fail("index ends inside entry " + std::to_string(i));
        // Checked before the resize below, so a forged length cannot make the reader allocate up
        // to 4 GiB for one name.
        if (e.nameLength > kMaxPackNameLength)
            return fail("entry " + std::to_string(i) + " has a name length of " + std::to_string(e.nameLength) +
                        " bytes (at most " + std::to_string(kMaxPackNameLength) + ")");
        e.name.resize(e.nameLength);
        if (!ReadExactly(file.get(), e.name.data(), e.nameLength) || !ReadU32(file.get(), e.dataLength))
            return fail("index ends inside entry " + std::to_string(i));
    }
    // The offsets sit in a second table after all names and lengths, so each one is checked here
    // against its data length. The 64-bit sum cannot wrap: offset 0xFFFFFFF0 plus length 0x20
    // would be 0x10 in 32 bits and pass.
    for (std::uint32_t i = 0; i < count; ++i) {
        PackEntry& e = index.entries[i];
        if (!ReadU32(file.get(), e.dataOffset)) return fail("index ends inside the table of data offsets");
        if (std::uint64_t{e.dataOffset} + e.dataLength > fileSize)
            return fail("entry \"" + e.name + "\" (" + std::to_string(e.dataLength) + " bytes at offset " +
                        std::to_string(e.dataOffset) + ") reaches past the end of the file (" +
                        std::to_string(fileSize) + " bytes)");
    }
    return index;
}

std::uint16_t FindPackEntry(std::string_view name, const PackIndex& index)
{
    // At most 65535 entries are searched, so a found index always fits u16 and never equals
    // kNoPackEntry. The first match wins, so a duplicate name resolves to the lower entry number.
    const std::size_t n = std::min<std::size_t>(index.entries.size(), kMaxPackEntries);
    for (std::size_t i = 0; i < n; ++i)
        if (base::EqualsIgnoringAsciiCase(name, index.entries[i].name)) return static_cast<std::uint16_t>(i);
    return kNoPackEntry;
}

std::optional<std::vector<std::uint8_t>> ReadPackEntryData(std::uint16_t entry, const PackIndex& index,
                                                           std::string* error)
{
    if (entry >= index.entries.size()) {
        if (error) *error = "no entry number " + std::to_string(entry);
        return std::nullopt;
    }
    const PackEntry& e = index.entries[entry];
    std::uint64_t fileSize = 0;
    File file = OpenForReading(index.path, fileSize, error);
    if (!file) return std::nullopt;
    // The file may have changed since its index was read; check again before
    // trusting the length with an allocation.
    if (std::uint64_t{e.dataOffset} + e.dataLength > fileSize ||
        fseeko(file.get(), static_cast<off_t>(e.dataOffset), SEEK_SET) != 0) {
        if (error) *error = index.path + ": entry \"" + e.name + "\" reaches past the end of the file";
        return std::nullopt;
    }
    // The buffer is allocated only after the bounds check above has passed.
    std::vector<std::uint8_t> data(e.dataLength);
    if (!ReadExactly(file.get(), data.data(), data.size())) {
        if (error) *error = index.path + ": cannot read entry \"" + e.name + "\"";
        return std::nullopt;
    }
    return data;
}

std::string ReadPackText(std::string_view name, const PackIndex& index)
{
    const auto data = ReadNamedEntry(name, index, nullptr);
    if (!data) return {};
    // Stops at the first zero byte; data without one becomes text in full.
    return std::string(data->begin(), std::find(data->begin(), data->end(), std::uint8_t{0}));
}

gfx::Bitmap LoadPackBitmap(std::string_view name, const PackIndex& index, std::string* error)
{
    const auto data = ReadNamedEntry(name, index, error);
    if (!data) return {};
    return DecodeBmp(data->data(), data->size(), error);
}

gfx::Bitmap LoadTintedPackBitmap(std::string_view name, const PackIndex& index, int hueSetting, std::string* error)
{
    const auto data = ReadNamedEntry(name, index, error);
    if (!data) return {};
    return DecodeTintedBmp(data->data(), data->size(), hueSetting, nullptr, error);
}

gfx::Bitmap LoadTintedBackground(std::string_view name, const PackIndex& index, int hueSetting, std::string* error)
{
    RetainedBuffer& slot = Retained();
    {
        // The slot is emptied before the read, so a failed call leaves nothing retained rather
        // than the previous picture. The lock is not held while reading and decoding.
        std::lock_guard lock(slot.mutex);
        slot.dib = {};
    }
    const auto data = ReadNamedEntry(name, index, error);
    if (!data) return {};
    std::vector<std::uint8_t> dib;
    gfx::Bitmap bitmap = DecodeTintedBmp(data->data(), data->size(), hueSetting, &dib, error);
    // Only a successful decode replaces the slot.
    if (!bitmap.IsNull()) {
        std::lock_guard lock(slot.mutex);
        slot.dib = std::move(dib);
    }
    return bitmap;
}

void FreeTintedBackgroundBuffer()
{
    RetainedBuffer& slot = Retained();
    std::lock_guard lock(slot.mutex);
    slot.dib = {};
}

std::vector<std::uint8_t> RetainedTintedBackground()
{
    RetainedBuffer& slot = Retained();
    std::lock_guard lock(slot.mutex);
    // Returns a copy made under the lock, so the caller's vector stays valid after a later call or
    // FreeTintedBackgroundBuffer empties the slot.
    return slot.dib;
}

} // namespace skin
