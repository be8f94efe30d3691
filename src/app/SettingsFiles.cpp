#include "app/SettingsFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace app {

int ParseInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxSize)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> data;
    std::uint8_t buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Settings files are tiny; past the limit the rest is not ours to read.
        const std::size_t take = std::min(n, maxSize - data.size());
        data.insert(data.end(), buf, buf + take);
        if (data.size() >= maxSize) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path)
{
    auto bytes = ReadFileBytes(path);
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

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

bool WriteIntSetting(const std::string& path, int value) { return WriteTextLines(path, {std::to_string(value)}); }

namespace {

// One-value settings start from the text "0", so an empty file reads as 0.
std::optional<int> ReadFirstInt(const std::string& path)
{
    auto lines = ReadTextLines(path);
    if (!lines) return std::nullopt;
    return ParseInt(lines->empty() ? std::string("0") : lines->front());
}

} // namespace

int ReadVolume(int current)
{
    const auto v = ReadFirstInt(kVolumeFile);
    if (!v) return current;
    return std::clamp(*v, 0, 100);
}

bool WriteVolume(int volume) { return WriteIntSetting(kVolumeFile, volume); }

int ReadHue(int current) { return ReadFirstInt(kHueFile).value_or(current); }

bool WriteHue(int hue) { return WriteIntSetting(kHueFile, hue); }

std::array<int, 3> ReadChannelPresets(int channelCount)
{
    return ReadChannelPresets(channelCount, static_cast<unsigned>(std::time(nullptr)));
}

std::array<int, 3> ReadChannelPresets(int channelCount, unsigned seed)
{
    std::array<int, 3> presets{0, 0, 0};
    if (auto lines = ReadTextLines(kTvPresetsFile)) {
        for (std::size_t i = 0; i < lines->size() && i < presets.size(); ++i) presets[i] = ParseInt((*lines)[i]);
        return presets;
    }
    std::srand(seed);
    for (int& p : presets) {
        const int draw = std::rand();
        p = channelCount > 0 ? draw % channelCount : 0;
    }
    return presets;
}

namespace {

void PutLe32(std::uint8_t* p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
}

std::int32_t GetLe32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

} // namespace

bool WriteSmallTvRect(const gfx::Rect& titleBarRect)
{
    std::uint8_t bytes[16];
    PutLe32(bytes + 0, titleBarRect.left);
    PutLe32(bytes + 4, titleBarRect.top);
    PutLe32(bytes + 8, titleBarRect.left + 320);
    PutLe32(bytes + 12, titleBarRect.top + 200);
    return WriteFileAtomically(kSmallTvRectFile, bytes, sizeof bytes);
}

gfx::Rect ReadSmallTvRect()
{
    const auto bytes = ReadFileBytes(kSmallTvRectFile, 64);
    // A short file cannot hold a whole rectangle; half of one would put the small TV anywhere.
    if (!bytes || bytes->size() < 16) return kDefaultSmallTvRect;
    const std::uint8_t* p = bytes->data();
    return {GetLe32(p), GetLe32(p + 4), GetLe32(p + 8), GetLe32(p + 12)};
}

} // namespace app
