#include "platform/media/StreamUrlPolicy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Ascii.h"

namespace media {
namespace {

// Longer addresses are not stream addresses but garbage (or an attempt to
// make something downstream choke).
constexpr std::size_t kMaxUrlLength = 8192;

// Largest generated picture: one frame of a bigger source would already be an
// allocation the size of a small machine's memory.
constexpr std::int64_t kMaxSide = 4096;
constexpr std::int64_t kMaxArea = 3840LL * 2160LL;
// All the pictures one graph may make side by side: its sources, the sizes it
// sets and the extra branches of a split each hold frames of their own.
constexpr std::int64_t kMaxGraphPixels = 4 * kMaxArea;
// A source or picture of sound that is not told its size makes at most this.
constexpr std::int64_t kDefaultPictureArea = 640LL * 512LL;
// Sound frames: samples per frame, the sample rates a graph may ask for (a
// very low rate is as bad as a very high one: the player resamples it to the
// device's rate, multiplying every frame), and the branches of a split or mix.
constexpr std::int64_t kMaxSamplesPerFrame = 16384;
constexpr std::int64_t kMinSampleRate = 8000;
constexpr std::int64_t kMaxSampleRate = 192000;
constexpr std::int64_t kMaxBranches = 16;

constexpr std::array kNetworkSchemes = {
    "http", "https", "rtsp", "rtsps", "rtmp", "rtmps", "rtmpe", "rtmpt", "rtmpte",
    "rtmpts", "mms", "mmsh", "mmst", "srt", "udp", "rtp", "ftp",
};

// What the value of a filter option decides about memory.
enum class Value {
    Free,        // nothing that grows a frame
    FrameSize,   // "WxH" or a named size
    Width,       // one side of a frame, a plain number
    Height,
    Samples,     // samples per sound frame
    SampleRate,  // one rate
    SampleRates, // rates separated by '|'
    Outputs,     // branches of a split
    Inputs,      // branches of a mix
};

struct Option {
    std::string_view names; // the option's name and its aliases, separated by '|'
    Value value;
};

// A filter the graph may use, with the options that size what it makes, in
// the order in which values given without a name fill them (the filter
// library's own order, aliases left out). Values beyond the list, and options
// not listed, size nothing, except on a closed filter: there every other
// option, and any value beyond the list, is refused, because the filter would
// pass it on to a library that can make a frame of any size from it.
struct FilterRule {
    std::string_view name;
    std::span<const Option> options = {};
    bool makesPictures = false; // a picture source, or a picture of sound
    bool closed = false;
};

constexpr Option kSizeFirst[] = {{"size|s", Value::FrameSize}};
constexpr Option kColourOptions[] = {{"color|c", Value::Free}, {"size|s", Value::FrameSize}};
constexpr Option kVectorscopeOptions[] = {{"mode|m", Value::Free}, {"rate|r", Value::Free}, {"size|s", Value::FrameSize}};
// Sides must be plain numbers: an expression (iw*10) or a side kept from the
// input next to one that is set (-1, 0, or not given) can reach any size.
constexpr Option kScaleOptions[] = {
    {"w|width", Value::Width},       {"h|height", Value::Height},       {"flags", Value::Free},
    {"interl", Value::Free},         {"size|s", Value::FrameSize},      {"in_color_matrix", Value::Free},
    {"out_color_matrix", Value::Free}, {"in_range", Value::Free},       {"out_range", Value::Free},
};
// "aspect" is left out: it widens the frame to any ratio.
constexpr Option kPadOptions[] = {
    {"width|w", Value::Width}, {"height|h", Value::Height}, {"x", Value::Free}, {"y", Value::Free},
    {"color", Value::Free},    {"eval", Value::Free},
};
constexpr Option kRotateOptions[] = {
    {"angle|a", Value::Free},       {"out_w|ow", Value::Width}, {"out_h|oh", Value::Height},
    {"fillcolor|c", Value::Free},   {"bilinear", Value::Free},
};
constexpr Option kAevalsrcOptions[] = {
    {"exprs", Value::Free}, {"nb_samples|n", Value::Samples}, {"sample_rate|s", Value::SampleRate}};
constexpr Option kAnoisesrcOptions[] = {
    {"sample_rate|r", Value::SampleRate}, {"amplitude|a", Value::Free}, {"duration|d", Value::Free},
    {"color|colour|c", Value::Free},      {"seed|s", Value::Free},      {"nb_samples|n", Value::Samples},
};
constexpr Option kAnullsrcOptions[] = {
    {"channel_layout|cl", Value::Free}, {"sample_rate|r", Value::SampleRate}, {"nb_samples|n", Value::Samples}};
constexpr Option kSineOptions[] = {
    {"frequency|f", Value::Free}, {"beep_factor|b", Value::Free}, {"sample_rate|r", Value::SampleRate},
    {"duration|d", Value::Free},  {"samples_per_frame", Value::Samples},
};
constexpr Option kResampleOptions[] = {{"sample_rate", Value::SampleRate}};
constexpr Option kAformatOptions[] = {{"sample_fmts|f", Value::Free}, {"sample_rates|r", Value::SampleRates}};
constexpr Option kSplitOptions[] = {{"outputs", Value::Outputs}};
constexpr Option kMixOptions[] = {{"inputs", Value::Inputs}};

// Filters that only generate or transform pictures and sound. None of them has
// an option that names a file, a device or a network address. Left out as
// well: sources of a fixed size above the limits (allrgb, allyuv, a large
// haldclutsrc), colorchart (its size is a patch size times a grid), and
// hstack and vstack, whose frame is the sum of their inputs. Crop needs no
// rule: it never makes a frame larger than its input.
constexpr FilterRule kFilters[] = {
    // picture sources
    {"color", kColourOptions, true},
    {"colorspectrum", kSizeFirst, true},
    {"gradients", kSizeFirst, true},
    {"mandelbrot", kSizeFirst, true},
    {"nullsrc", kSizeFirst, true},
    {"pal75bars", kSizeFirst, true},
    {"pal100bars", kSizeFirst, true},
    {"rgbtestsrc", kSizeFirst, true},
    {"sierpinski", kSizeFirst, true},
    {"smptebars", kSizeFirst, true},
    {"smptehdbars", kSizeFirst, true},
    {"testsrc", kSizeFirst, true},
    {"testsrc2", kSizeFirst, true},
    {"yuvtestsrc", kSizeFirst, true},
    {"zoneplate", kSizeFirst, true},
    // sound sources
    {"aevalsrc", kAevalsrcOptions},
    {"anoisesrc", kAnoisesrcOptions},
    {"anullsrc", kAnullsrcOptions},
    {"sine", kSineOptions},
    // picture filters
    {"boxblur"},
    {"crop"},
    {"drawbox"},
    {"drawgrid"},
    {"eq"},
    {"format"},
    {"fps"},
    {"hflip"},
    {"hue"},
    {"negate"},
    {"noise"},
    {"null"},
    {"overlay"},
    {"pad", kPadOptions, false, true},
    {"rotate", kRotateOptions, false, true},
    {"scale", kScaleOptions, false, true},
    {"setdar"},
    {"setsar"},
    {"split", kSplitOptions},
    {"transpose"},
    {"trim"},
    {"vflip"},
    // sound filters and pictures of sound
    {"aformat", kAformatOptions},
    {"amix", kMixOptions},
    {"anull"},
    {"aresample", kResampleOptions, false, true},
    {"asplit", kSplitOptions},
    {"atempo"},
    {"atrim"},
    {"avectorscope", kVectorscopeOptions, true},
    {"highpass"},
    {"lowpass"},
    {"showspectrum", kSizeFirst, true},
    {"showwaves", kSizeFirst, true},
    {"volume"},
};

struct NamedSize {
    std::string_view name;
    std::int64_t width;
    std::int64_t height;
};

// The filter library's named frame sizes (matched as written, case and all).
constexpr NamedSize kNamedSizes[] = {
    {"ntsc", 720, 480},      {"pal", 720, 576},       {"qntsc", 352, 240},     {"qpal", 352, 288},
    {"sntsc", 640, 480},     {"spal", 768, 576},      {"film", 352, 240},      {"ntsc-film", 352, 240},
    {"sqcif", 128, 96},      {"qcif", 176, 144},      {"cif", 352, 288},       {"4cif", 704, 576},
    {"16cif", 1408, 1152},   {"qqvga", 160, 120},     {"qvga", 320, 240},      {"vga", 640, 480},
    {"svga", 800, 600},      {"xga", 1024, 768},      {"uxga", 1600, 1200},    {"qxga", 2048, 1536},
    {"sxga", 1280, 1024},    {"qsxga", 2560, 2048},   {"hsxga", 5120, 4096},   {"wvga", 852, 480},
    {"wxga", 1366, 768},     {"wsxga", 1600, 1024},   {"wuxga", 1920, 1200},   {"woxga", 2560, 1600},
    {"wqhd", 2560, 1440},    {"wqsxga", 3200, 2048},  {"wquxga", 3840, 2400},  {"whsxga", 6400, 4096},
    {"whuxga", 7680, 4800},  {"cga", 320, 200},       {"ega", 640, 350},       {"hd480", 852, 480},
    {"hd720", 1280, 720},    {"hd1080", 1920, 1080},  {"quadhd", 2560, 1440},  {"2k", 2048, 1080},
    {"2kdci", 2048, 1080},   {"2kflat", 1998, 1080},  {"2kscope", 2048, 858},  {"4k", 4096, 2160},
    {"4kdci", 4096, 2160},   {"4kflat", 3996, 2160},  {"4kscope", 4096, 1716}, {"nhd", 640, 360},
    {"hqvga", 240, 160},     {"wqvga", 400, 240},     {"fwqvga", 432, 240},    {"hvga", 480, 320},
    {"qhd", 960, 540},       {"uhd2160", 3840, 2160}, {"uhd4320", 7680, 4320},
};

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<const char*, N>& list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* s) { return word == s; });
}

bool IsDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return base::IsAsciiDigit(c); });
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
        if (i + 2 >= in.size() || !base::IsAsciiHexDigit(in[i + 1]) ||
            !base::IsAsciiHexDigit(in[i + 2]))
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

const FilterRule* FindFilter(std::string_view name)
{
    for (const FilterRule& rule : kFilters)
        if (rule.name == name) return &rule;
    return nullptr;
}

bool HasName(const Option& option, std::string_view key)
{
    std::string_view names = option.names;
    while (!names.empty()) {
        const std::size_t bar = std::min(names.find('|'), names.size());
        if (names.substr(0, bar) == key) return true;
        names = bar < names.size() ? names.substr(bar + 1) : std::string_view{};
    }
    return false;
}

const Option* FindOption(const FilterRule& rule, std::string_view key)
{
    for (const Option& option : rule.options)
        if (HasName(option, key)) return &option;
    return nullptr;
}

// A plain decimal number within [low, high]; nothing else (no sign, no
// expression, no unit) is taken.
bool NumberWithin(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    if (!IsDigits(text)) return false;
    value = SmallNumber(text);
    return value >= low && value <= high;
}

// A frame size as the filter library reads it: a name of its table, or
// WIDTHxHEIGHT. The library takes any character between the two numbers, and
// signs and blanks around them; those other spellings are refused here.
bool ReadFrameSize(std::string_view text, std::int64_t& width, std::int64_t& height)
{
    for (const NamedSize& named : kNamedSizes) {
        if (named.name == text) {
            width = named.width;
            height = named.height;
            return true;
        }
    }
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::string_view w = text.substr(0, x);
    const std::string_view h = text.substr(x + 1);
    if (!IsDigits(w) || !IsDigits(h)) return false;
    width = SmallNumber(w);
    height = SmallNumber(h);
    return true;
}

bool FrameWithinLimits(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxArea;
}

// What the pictures of the whole graph add up to.
struct GraphTally {
    std::int64_t pixels = 0;
    std::int64_t largest = 0;
    std::int64_t extraBranches = 0;

    void AddPicture(std::int64_t area)
    {
        pixels += area;
        largest = std::max(largest, area);
    }
};

// The sizes one filter sets, read from its arguments.
struct FilterSizes {
    std::int64_t frameArea = 0; // 0: none given
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t outputs = 0;
};

std::string ValueRefusal(Value kind, std::string_view value, FilterSizes& sizes)
{
    std::int64_t n = 0;
    switch (kind) {
    case Value::Free: return {};
    case Value::FrameSize: {
        std::int64_t w = 0;
        std::int64_t h = 0;
        if (!ReadFrameSize(value, w, h)) return "unreadable picture size";
        if (!FrameWithinLimits(w, h)) return "picture size too large";
        sizes.frameArea = w * h;
        return {};
    }
    case Value::Width:
    case Value::Height:
        if (!NumberWithin(value, 1, kMaxSide, n)) return "picture side not a number from 1 to " + std::to_string(kMaxSide);
        (kind == Value::Width ? sizes.width : sizes.height) = n;
        return {};
    case Value::Samples:
        if (!NumberWithin(value, 1, kMaxSamplesPerFrame, n)) return "too many samples per frame";
        return {};
    case Value::SampleRates:
        while (!value.empty()) {
            const std::size_t bar = std::min(value.find('|'), value.size());
            if (!NumberWithin(value.substr(0, bar), kMinSampleRate, kMaxSampleRate, n)) return "unsupported sample rate";
            value = bar < value.size() ? value.substr(bar + 1) : std::string_view{};
        }
        return {};
    case Value::SampleRate:
        if (!NumberWithin(value, kMinSampleRate, kMaxSampleRate, n)) return "unsupported sample rate";
        return {};
    case Value::Outputs:
    case Value::Inputs:
        if (!NumberWithin(value, 1, kMaxBranches, n)) return "too many branches";
        if (kind == Value::Outputs) sizes.outputs = n;
        return {};
    }
    return {};
}

bool IsArgumentChar(char c)
{
    return base::IsAsciiAlnum(c) || std::string_view("_.:=+-*/()#@|").find(c) != std::string_view::npos;
}

bool IsLabelChar(char c) { return base::IsAsciiAlnum(c) || c == '_'; }

// The characters the filter library takes in an option name.
bool IsKeyChar(char c) { return base::IsAsciiAlnum(c) || c == '_' || c == '-' || c == '/' || c == '.'; }

// The arguments of one filter, "value:value:key=value...", read the way the
// filter library reads them: a token that starts with a name and '=' sets
// that option, any other token fills the next option in order, and after the
// first named option every value must be named.
std::string ArgumentsRefusal(const FilterRule& rule, std::string_view args, FilterSizes& sizes)
{
    std::size_t position = 0;
    bool named = false;
    while (true) {
        const std::size_t colon = std::min(args.find(':'), args.size());
        const std::string_view token = args.substr(0, colon);
        std::size_t keyEnd = 0;
        while (keyEnd < token.size() && IsKeyChar(token[keyEnd])) ++keyEnd;
        const Option* option = nullptr;
        std::string_view value = token;
        if (keyEnd > 0 && keyEnd < token.size() && token[keyEnd] == '=') {
            const std::string_view key = token.substr(0, keyEnd);
            value = token.substr(keyEnd + 1);
            option = FindOption(rule, key);
            if (!option && rule.closed)
                return "option \"" + std::string(key) + "\" of " + std::string(rule.name) + " is not allowed";
            named = true;
        } else {
            if (named) return "unnamed value after a named option";
            if (position < rule.options.size()) option = &rule.options[position];
            else if (rule.closed) return "too many values for " + std::string(rule.name);
            ++position;
        }
        if (option)
            if (std::string why = ValueRefusal(option->value, value, sizes); !why.empty()) return why;
        if (colon >= args.size()) break;
        args = args.substr(colon + 1);
    }
    return {};
}

// One filter of a chain: [label]... name[=arguments] [label]...
std::string FilterRefusal(std::string_view filter, GraphTally& tally)
{
    std::size_t i = 0;
    auto skipLabels = [&]() -> bool {
        while (i < filter.size() && filter[i] == '[') {
            const std::size_t close = filter.find(']', i);
            if (close == std::string_view::npos || close == i + 1) return false;
            for (std::size_t k = i + 1; k < close; ++k)
                if (!IsLabelChar(filter[k])) return false;
            i = close + 1;
        }
        return true;
    };
    if (!skipLabels()) return "bad label in filter graph";
    const std::size_t nameStart = i;
    while (i < filter.size() &&
           (base::IsAsciiLower(filter[i]) || base::IsAsciiDigit(filter[i]) || filter[i] == '_'))
        ++i;
    const std::string_view name = filter.substr(nameStart, i - nameStart);
    if (name.empty()) return "filter without a name";
    const FilterRule* rule = FindFilter(name);
    if (!rule) return "filter \"" + std::string(name) + "\" is not allowed";
    FilterSizes sizes;
    if (i < filter.size() && filter[i] == '=') {
        ++i;
        const std::size_t argsStart = i;
        while (i < filter.size() && filter[i] != '[') {
            if (!IsArgumentChar(filter[i])) return "bad character in filter arguments";
            ++i;
        }
        const std::string_view args = filter.substr(argsStart, i - argsStart);
        if (!args.empty())
            if (std::string why = ArgumentsRefusal(*rule, args, sizes); !why.empty()) return why;
    }
    if (!skipLabels()) return "bad label in filter graph";
    if (i != filter.size()) return "bad filter syntax";

    // A side that is set next to one kept from the input makes a frame of
    // whatever shape the input has, stretched.
    if ((sizes.width != 0) != (sizes.height != 0)) return "picture width and height must be set together";
    if (sizes.width != 0) {
        if (sizes.width * sizes.height > kMaxArea) return "picture size too large";
        tally.AddPicture(sizes.width * sizes.height);
    }
    if (sizes.frameArea != 0)
        tally.AddPicture(sizes.frameArea);
    else if (rule->makesPictures)
        tally.AddPicture(kDefaultPictureArea);
    if (FindOption(*rule, "outputs")) tally.extraBranches += (sizes.outputs != 0 ? sizes.outputs : 2) - 1;
    return {};
}

std::string LavfiGraphRefusal(std::string_view graph)
{
    if (graph.empty()) return "empty filter graph";
    GraphTally tally;
    std::size_t start = 0;
    while (start <= graph.size()) {
        std::size_t end = start;
        while (end < graph.size() && graph[end] != ',' && graph[end] != ';') ++end;
        if (std::string why = FilterRefusal(graph.substr(start, end - start), tally); !why.empty()) return why;
        start = end + 1;
    }
    if (tally.pixels + tally.extraBranches * tally.largest > kMaxGraphPixels) return "pictures too large in all";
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
    while (colon < url.size() &&
           (base::IsAsciiAlnum(url[colon]) || url[colon] == '+' || url[colon] == '-' || url[colon] == '.'))
        ++colon;
    if (colon == 0 || colon >= url.size() || url[colon] != ':' || !base::IsAsciiAlpha(url[0]))
        return "not an absolute path or URL";
    const std::string scheme = base::AsciiLowered(url.substr(0, colon));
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
