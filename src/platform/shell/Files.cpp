#include "platform/shell/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Ascii.h"

namespace shell {

int ParseInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && base::IsAsciiSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && base::IsAsciiDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

namespace {

std::optional<std::vector<std::uint8_t>> ReadFrom(int fd, std::size_t maxSize)
{
    std::vector<std::uint8_t> data;
    std::uint8_t buf[4096];
    while (data.size() < maxSize) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxSize - data.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    return data;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxSize)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Past the limit the rest is not ours to read.
    auto data = ReadFrom(fd, maxSize);
    ::close(fd);
    return data;
}

std::optional<std::vector<std::uint8_t>> ReadPlainFileBytes(const std::string& path, std::size_t maxSize)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::vector<std::uint8_t>> data;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) data = ReadFrom(fd, maxSize);
    ::close(fd);
    return data;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path, std::size_t maxSize)
{
    auto bytes = ReadPlainFileBytes(path, maxSize);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (std::uint8_t b : *bytes) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) {
        if (line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string TemporaryFileName(const std::string& path, int pid) { return path + ".tmp" + std::to_string(pid); }

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    const std::string temp = TemporaryFileName(path, ::getpid());
    // A file of that name can only be left by an earlier process that had our
    // number. Made afresh, never opened as found: a link or FIFO there must
    // not take the setting elsewhere or hold the save.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += '\n';
    }
    return WriteFileAtomically(path, text.data(), text.size());
}

namespace {

// The command name the kernel keeps for a process (its program's file name,
// cut to 15 bytes); empty when it cannot be read.
std::string CommandName(const std::string& pid)
{
    const auto bytes = ReadPlainFileBytes("/proc/" + pid + "/comm", 64);
    if (!bytes) return {};
    std::string name(bytes->begin(), bytes->end());
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// The process number of a temporary file name of `names`, or -1.
int TemporaryOwner(const std::string& file, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const std::string prefix = name + ".tmp";
        if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = file.substr(prefix.size());
        if (digits.size() > 9 || digits.front() == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stoi(digits);
    }
    return -1;
}

} // namespace

bool IsRunningCopyOfThisProgram(int pid)
{
    if (pid == ::getpid()) return true;
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    // The number may have gone to another program since ours ended.
    const std::string theirs = CommandName(std::to_string(pid));
    if (theirs.empty()) return true;
    return theirs == CommandName("self");
}

int RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        const int pid = TemporaryOwner(file, names);
        if (pid <= 0 || IsRunningCopyOfThisProgram(pid)) continue;
        stale.push_back(file);
    }
    ::closedir(dir);
    int removed = 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const std::string& file : stale) {
        const std::string path = prefix + file;
        struct stat st {};
        // Only what a save makes: a plain file. A folder of that name is not ours.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace shell
