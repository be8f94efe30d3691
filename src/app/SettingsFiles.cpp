#include "app/SettingsFiles.h"

#include <algorithm>

#include "audio/EqualizerSettings.h"
#include "platform/base/ByteOrder.h"
#include "platform/shell/Files.h"
#include "radio/RadioFiles.h"
#include "tv/Catalogue.h"

namespace app {

namespace {

bool WriteIntSetting(const shell::SettingsFolder& folder, const char* name, int value)
{
    return folder.WriteLines(name, {std::to_string(value)});
}

// One-value settings start from the text "0", so an empty file reads as 0.
std::optional<int> ReadFirstInt(const shell::SettingsFolder& folder, const char* name)
{
    auto lines = folder.ReadLines(name);
    if (!lines) return std::nullopt;
    return shell::ParseInt(lines->empty() ? std::string("0") : lines->front());
}

} // namespace

int ReadVolume(const shell::SettingsFolder& folder, int current)
{
    const auto v = ReadFirstInt(folder, kVolumeFile);
    if (!v) return current;
    return std::clamp(*v, 0, 100);
}

bool WriteVolume(const shell::SettingsFolder& folder, int volume)
{
    return WriteIntSetting(folder, kVolumeFile, volume);
}

int ReadHue(const shell::SettingsFolder& folder, int current)
{
    return ReadFirstInt(folder, kHueFile).value_or(current);
}

bool WriteHue(const shell::SettingsFolder& folder, int hue) { return WriteIntSetting(folder, kHueFile, hue); }

std::array<int, 3> ReadChannelPresets(const shell::SettingsFolder& folder, int channelCount, std::mt19937& random)
{
    std::array<int, 3> presets{0, 0, 0};
    if (auto lines = folder.ReadLines(kTvPresetsFile)) {
        for (std::size_t i = 0; i < lines->size() && i < presets.size(); ++i) presets[i] = shell::ParseInt((*lines)[i]);
        return presets;
    }
    for (int& p : presets) {
        const auto draw = static_cast<std::uint32_t>(random());
        p = channelCount > 0 ? static_cast<int>(draw % static_cast<std::uint32_t>(channelCount)) : 0;
    }
    return presets;
}

bool WriteSmallTvRect(const shell::SettingsFolder& folder, const gfx::Rect& titleBarRect)
{
    std::uint8_t bytes[16];
    base::WriteLeI32(bytes + 0, titleBarRect.left);
    base::WriteLeI32(bytes + 4, titleBarRect.top);
    // Small TV is placed by left and top alone; right and bottom wrap round
    // in their 32 bits rather than overflow when the title bar stands at the
    // far end of the coordinates.
    base::WriteLe32(bytes + 8, static_cast<std::uint32_t>(titleBarRect.left) + 320u);
    base::WriteLe32(bytes + 12, static_cast<std::uint32_t>(titleBarRect.top) + 200u);
    return folder.WriteBytes(kSmallTvRectFile, bytes, sizeof bytes);
}

gfx::Rect ReadSmallTvRect(const shell::SettingsFolder& folder)
{
    const auto bytes = folder.ReadBytes(kSmallTvRectFile, 16);
    // A short file cannot hold a whole rectangle; half of one would put the small TV anywhere.
    if (!bytes || bytes->size() < 16) return kDefaultSmallTvRect;
    const std::uint8_t* p = bytes->data();
    return {base::ReadLeI32(p), base::ReadLeI32(p + 4), base::ReadLeI32(p + 8), base::ReadLeI32(p + 12)};
}

std::vector<std::string> SettingsFileNames()
{
    return {kVolumeFile,        kHueFile,           kTvPresetsFile,           kSmallTvRectFile,
            tv::kLastChannelFile, audio::kEqualizerFile, radio::kSettingsFile,     radio::kPresetsFile,
            radio::kLastStationFile, radio::kFavouritesFile};
}

int RemoveSaveLeftovers(const shell::SettingsFolder& folder)
{
    return folder.RemoveSaveLeftovers(SettingsFileNames());
}

} // namespace app
