#include "platform/media/StreamUrlPolicy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

namespace media {
namespace {

// Longer addresses are not stream addresses but garbage (or an attempt to
// make something downstream choke).
constexpr std::size_t kMaxUrlLength = 8192;

// Largest generated picture: one frame of a bigger source would already be an
// allocation the size of a small machine's memory.
constexpr std::int64_t kMaxSide = 4096;
constexpr std::int64_t kMaxArea = 3840LL * 2160LL;

constexpr std::array kNetworkSchemes = {
    "http", "https", "rtsp", "rtsps", "rtmp", "rtmps", "rtmpe", "rtmpt", "rtmpte",
    "rtmpts", "mms", "mmsh", "mmst", "srt", "udp", "rtp", "ftp",
};

// Filters that only generate or transform pictures and sound. None of them has
// an option that names a file, a device or a network address.
constexpr std::array kLavfiFilters = {
    // picture sources
    "allrgb", "allyuv", "color", "colorchart", "colorspectrum", "gradients", "haldclutsrc",
    "mandelbrot", "nullsrc", "pal75bars", "pal100bars", "rgbtestsrc", "sierpinski", "smptebars",
    "smptehdbars", "testsrc", "testsrc2", "yuvtestsrc", "zoneplate",
    // sound sources
    "aevalsrc", "anoisesrc", "anullsrc", "sine",
    // picture filters
    "boxblur", "crop", "drawbox", "drawgrid", "eq", "format", "fps", "hflip", "hstack", "hue",
    "negate", "noise", "null", "overlay", "pad", "rotate", "scale", "setdar", "setsar", "split",
    "transpose", "trim", "vflip", "vstack",
    // sound filters and pictures of sound
    "aformat", "amix", "anull", "aresample", "asplit", "atempo", "atrim", "avectorscope",
    "highpass", "lowpass", "showspectrum", "showwaves", "volume",
};

// Named frame sizes of the filter library that exceed the limits above.
constexpr std::array kOversizedNames = {
    "hsxga", "whsxga", "whuxga", "uhd4320", "wquxga", "wqsxga", "woxga", "qsxga",
};

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<const char*, N>& list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* s) { return word == s; });
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Reads a run of at most 9 decimal digits; longer runs count as "too big".
std::int64_t SmallNumber(std::string_view digits)
{
    if (digits.size() > 9) return INT64_MAX;
    std::int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// Percent-escapes are decoded before a path is judged, as the engine decodes
// them before opening it. A malformed escape refuses the address.
bool PercentDecode(std::string_view in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
            return false;
        const int v = std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16);
        if (v < 0x20 || v == 0x7F) return false;
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}

// An absolute local path; judged on its lexical form with "." and ".." folded,
// so "/tmp/../dev/video0" is seen for what it is.
std::string PathRefusal(std::string_view path)
{
    if (path.empty() || path.front() != '/') return "not an absolute path";
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        const std::size_t next = std::min(path.find('/', pos), path.size());
        const std::string_view part = path.substr(pos, next - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    if (parts.empty()) return "not a media file";
    if (parts.front() == "dev" || parts.front() == "proc" || parts.front() == "sys")
        return "device and system files are not media";
    return {};
}

std::string SizeRefusal(std::string_view token)
{
    if (IsOneOf(Lower(token), kOversizedNames)) return "picture size too large";
    const std::size_t x = token.find('x');
    if (x == std::string_view::npos) return {};
    const std::string_view w = token.substr(0, x);
    const std::string_view h = token.substr(x + 1);
    if (!IsDigits(w) || !IsDigits(h)) return {};
    const std::int64_t width = SmallNumber(w);
    const std::int64_t height = SmallNumber(h);
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxArea) return "picture size too large";
    return {};
}

bool IsArgumentChar(unsigned char c)
{
    return std::isalnum(c) || std::string_view("_.:=+-*/()#@|").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsLabelChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

// One filter of a chain: [label]... name[=arguments] [label]...
std::string FilterRefusal(std::string_view filter)
{
    std::size_t i = 0;
    auto skipLabels = [&]() -> bool {
        while (i < filter.size() && filter[i] == '[') {
            const std::size_t close = filter.find(']', i);
            if (close == std::string_view::npos || close == i + 1) return false;
            for (std::size_t k = i + 1; k < close; ++k)
                if (!IsLabelChar(static_cast<unsigned char>(filter[k]))) return false;
            i = close + 1;
        }
        return true;
    };
    if (!skipLabels()) return "bad label in filter graph";
    const std::size_t nameStart = i;
    while (i < filter.size() && (std::islower(static_cast<unsigned char>(filter[i])) ||
                                 std::isdigit(static_cast<unsigned char>(filter[i])) || filter[i] == '_'))
        ++i;
    const std::string_view name = filter.substr(nameStart, i - nameStart);
    if (name.empty()) return "filter without a name";
    if (!IsOneOf(name, kLavfiFilters)) return "filter \"" + std::string(name) + "\" is not allowed";
    if (i < filter.size() && filter[i] == '=') {
        ++i;
        const std::size_t argsStart = i;
        while (i < filter.size() && filter[i] != '[') {
            if (!IsArgumentChar(static_cast<unsigned char>(filter[i]))) return "bad character in filter arguments";
            ++i;
        }
        std::string_view args = filter.substr(argsStart, i - argsStart);
        while (!args.empty()) {
            const std::size_t colon = std::min(args.find(':'), args.size());
            std::string_view token = args.substr(0, colon);
            const std::size_t eq = token.find('=');
            if (eq != std::string_view::npos) token = token.substr(eq + 1);
            if (std::string why = SizeRefusal(token); !why.empty()) return why;
            args = colon < args.size() ? args.substr(colon + 1) : std::string_view{};
        }
    }
    if (!skipLabels()) return "bad label in filter graph";
    if (i != filter.size()) return "bad filter syntax";
    return {};
}

std::string LavfiGraphRefusal(std::string_view graph)
{
    if (graph.empty()) return "empty filter graph";
    std::size_t start = 0;
    while (start <= graph.size()) {
        std::size_t end = start;
        while (end < graph.size() && graph[end] != ',' && graph[end] != ';') ++end;
        if (std::string why = FilterRefusal(graph.substr(start, end - start)); !why.empty()) return why;
        start = end + 1;
    }
    return {};
}

} // namespace

std::string StreamUrlPolicy::Refusal(std::string_view url)
{
    if (url.empty()) return "empty address";
    if (url.size() > kMaxUrlLength) return "address too long";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return "control character in address";

    if (url.front() == '/') return PathRefusal(url);

    std::size_t colon = 0;
    while (colon < url.size() && (std::isalnum(static_cast<unsigned char>(url[colon])) || url[colon] == '+' ||
                                  url[colon] == '-' || url[colon] == '.'))
        ++colon;
    if (colon == 0 || colon >= url.size() || url[colon] != ':' || !std::isalpha(static_cast<unsigned char>(url[0])))
        return "not an absolute path or URL";
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);

    if (IsOneOf(scheme, kNetworkSchemes)) {
        if (rest.substr(0, 2) != "//" || rest.size() == 2) return "malformed network address";
        return {};
    }
    if (scheme == "file") {
        if (rest.substr(0, 2) != "//") return "malformed file address";
        std::string_view path = rest.substr(2);
        if (path.substr(0, 9) == "localhost") path.remove_prefix(9);
        std::string decoded;
        if (!PercentDecode(path, decoded)) return "malformed file address";
        return PathRefusal(decoded);
    }
    if (scheme == "av" || scheme == "avdevice") {
        constexpr std::string_view kLavfi = "//lavfi:";
        if (rest.substr(0, kLavfi.size()) != kLavfi) return "only generated lavfi sources may be played";
        return LavfiGraphRefusal(rest.substr(kLavfi.size()));
    }
    return "unsupported kind of address \"" + scheme + "\"";
}

} // namespace media
