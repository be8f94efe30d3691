#include "app/SettingsFiles.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "audio/EqualizerSettings.h"
#include "radio/RadioFiles.h"
#include "tv/Catalogue.h"

namespace app {

using shell::ParseInt;
using shell::ReadPlainFileBytes;
using shell::ReadTextLines;
using shell::WriteFileAtomically;
using shell::WriteTextLines;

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
    // Small TV is placed by left and top alone; right and bottom wrap round
    // in their 32 bits rather than overflow when the title bar stands at the
    // far end of the coordinates.
    PutLe32(bytes + 8, static_cast<std::int32_t>(static_cast<std::uint32_t>(titleBarRect.left) + 320u));
    PutLe32(bytes + 12, static_cast<std::int32_t>(static_cast<std::uint32_t>(titleBarRect.top) + 200u));
    return WriteFileAtomically(kSmallTvRectFile, bytes, sizeof bytes);
}

gfx::Rect ReadSmallTvRect()
{
    const auto bytes = ReadPlainFileBytes(kSmallTvRectFile, 16);
    // A short file cannot hold a whole rectangle; half of one would put the small TV anywhere.
    if (!bytes || bytes->size() < 16) return kDefaultSmallTvRect;
    const std::uint8_t* p = bytes->data();
    return {GetLe32(p), GetLe32(p + 4), GetLe32(p + 8), GetLe32(p + 12)};
}

std::vector<std::string> SettingsFileNames()
{
    return {kVolumeFile,        kHueFile,           kTvPresetsFile,           kSmallTvRectFile,
            tv::kLastChannelFile, audio::kEqualizerFile, radio::kSettingsFile,     radio::kPresetsFile,
            radio::kLastStationFile, radio::kFavouritesFile};
}

int RemoveSaveLeftovers() { return shell::RemoveStaleTemporaryFiles(".", SettingsFileNames()); }

} // namespace app
