#pragma once
// Shared by the fuzz targets: a scratch folder for the readers that take a
// path, and a check that ends the run loudly, so libFuzzer (or the replay
// test) records the input that broke a promise.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/ByteOrder.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Fail(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("fuzz check failed: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

// A folder of this process's own, removed when the process ends. Memory-backed
// where the machine has /dev/shm: the pack and settings readers open a file on
// every run.
inline const std::string& ScratchFolder()
{
    // Never destroyed: the clean-up at exit still needs the name.
    static const std::string& folder = *[] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        auto* made = new std::string(base + "/vantoro-fuzz-XXXXXX");
        if (!::mkdtemp(made->data())) Fail("cannot make a scratch folder in %s", base.c_str());
        return made;
    }();
    static const bool cleanUp = std::atexit([] { std::system(("rm -rf '" + ScratchFolder() + "'").c_str()); }) == 0;
    (void)cleanUp;
    return folder;
}

inline std::string ScratchPath(std::string_view name) { return ScratchFolder() + "/" + std::string(name); }

// Replaces the file's contents with exactly these bytes.
inline void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot write %s", path.c_str());
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) Fail("cannot write %s", path.c_str());
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// A hue setting from two input bytes: mostly 0 to 360, with a few values past
// either end, which the loaders take as the nearest end.
inline int HueFrom(std::uint16_t value) { return static_cast<int>(value % 400) - 20; }

} // namespace fuzz
