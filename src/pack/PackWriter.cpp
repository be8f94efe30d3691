/*
 * Builds the whole index in memory after checking every entry against the limits ReadPackIndex
 * enforces: the header split into two u16 values, the entry count, each name length, name and data
 * length, then a table of data offsets. The data starts right after the index, so the index size
 * is summed first to give the first offset. The pack goes to a uniquely named temporary file
 * beside the target, is synced and closed, then renamed over the path. On any failure the
 * temporary file is unlinked.
 */
#include "pack/PackWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pack/InterfacePack.h"
#include "platform/base/ByteOrder.h"

namespace skin {

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was written. A call
        // interrupted by a signal (EINTR) is retried.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string Describe(const std::string& name)
{
    // Shortens names longer than 40 bytes to their first 40, followed by dots, for error messages.
    return name.size() > 40 ? "\"" + name.substr(0, 40) + "...\"" : "\"" + name + "\"";
}

} // namespace

bool WritePack(const std::string& path, const std::vector<PackFile>& files, std::string* error)
{
    return WritePack(path, files, kDefaultPackHeader, error);
}

bool WritePack(const std::string& path, const std::vector<PackFile>& files, std::uint32_t header, std::string* error)
{
    auto fail = [&](const std::string& reason) {
        if (error) *error = path + ": " + reason;
        return false;
    };
    if (files.size() > kMaxPackEntries)
        return fail("a pack holds at most " + std::to_string(kMaxPackEntries) + " entries, not " +
                    std::to_string(files.size()));

    std::uint64_t indexSize = 6;
    for (const PackFile& f : files) {
        // Existing entries skip the empty-name and zero-byte checks but not the length limit.
        if (f.name.empty() && !f.existing) return fail("an entry name is empty");
        if (f.name.size() > kMaxPackNameLength)
            return fail("entry name " + Describe(f.name) + " is " + std::to_string(f.name.size()) +
                        " bytes long (at most " + std::to_string(kMaxPackNameLength) + ")");
        if (f.name.find('\0') != std::string::npos && !f.existing)
            return fail("entry name " + Describe(f.name) + " holds a zero byte");
        // Each entry adds 12 bytes plus its name. For example, names "a.bmp" and "b.txt" give 6 +
        // 17 + 17 = 40.
        indexSize += 4 + f.name.size() + 4 + 4;
    }

    std::vector<std::uint8_t> index;
    index.reserve(static_cast<std::size_t>(indexSize));
    base::AppendLe16(index, static_cast<std::uint16_t>(header & 0xFFFF));
    base::AppendLe16(index, static_cast<std::uint16_t>(header >> 16));
    base::AppendLe16(index, static_cast<std::uint16_t>(files.size()));
    for (const PackFile& f : files) {
        if (f.data.size() > 0xFFFFFFFFu) return fail("entry " + Describe(f.name) + " is larger than 4 GiB");
        base::AppendLe32(index, static_cast<std::uint32_t>(f.name.size()));
        index.insert(index.end(), f.name.begin(), f.name.end());
        base::AppendLe32(index, static_cast<std::uint32_t>(f.data.size()));
    }
    // With the 40-byte index above, a first entry of 100 bytes sits at offset 40 and the second at
    // 140.
    std::uint64_t offset = indexSize;
    for (const PackFile& f : files) {
        // The end of every entry must be expressible too: the reader checks
        // offset + length against the file size.
        if (offset + f.data.size() > 0xFFFFFFFFu) return fail("the pack would be larger than 4 GiB");
        base::AppendLe32(index, static_cast<std::uint32_t>(offset));
        offset += f.data.size();
    }

    // Write beside the target and rename over it, so a reader never sees half
    // a pack. open() with 0666 lets the umask decide the pack's permissions.
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that already exists; that case retries with the next serial, up to 100
    // times, while any other error stops the loop.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(std::string("cannot create a temporary file: ") + std::strerror(errno));

    int failure = 0;
    if (!WriteAll(fd, index.data(), index.size())) failure = errno;
    for (std::size_t i = 0; failure == 0 && i < files.size(); ++i)
        if (!WriteAll(fd, files[i].data.data(), files[i].data.size())) failure = errno;
    // fsync runs before the rename, so the data is on disk before the new pack replaces the old
    // one.
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    // close always runs, even after a failed write, so the descriptor is not leaked. Its errno
    // counts only when nothing failed earlier.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && std::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        return fail(std::string("cannot write: ") + std::strerror(failure));
    }
    return true;
}

} // namespace skin
