#pragma once
// The rounds the settings writer of the kill test goes through. Round n gives
// every settings file a value of its own, different from round n - 1's and
// often of another length, so a file holding bytes of two rounds shows.
#include <array>
#include <string>
#include <vector>

#include "app/SettingsFiles.h"
#include "audio/EqualizerSettings.h"
#include "platform/gfx/Geometry.h"
#include "platform/shell/SettingsFolder.h"
#include "tv/Catalogue.h"

namespace killtest {

struct Round {
    int volume = 0;
    int hue = 0;
    std::array<int, 3> presets{};
    gfx::Rect titleBar;
    std::string channel;
    int scheme = 0;
};

inline Round RoundValues(int n)
{
    Round r;
    r.volume = n % 101;
    r.hue = (n * 7) % 361;
    r.presets = {n % 50, (n + 17) % 50, (n * 7) % 50};
    r.titleBar = gfx::Rect::FromSize((n * 37) % 1700 - 100, (n * 53) % 900 - 20, 320, 20);
    r.channel = (n % 2 ? "Channel " : "The channel of round ") + std::to_string(n);
    r.scheme = n % 11 + 1;
    return r;
}

// The files in the order WriteRound replaces them.
inline const std::vector<std::string>& RoundFiles()
{
    static const std::vector<std::string> files{app::kVolumeFile,      app::kHueFile,
                                                app::kTvPresetsFile,   app::kSmallTvRectFile,
                                                tv::kLastChannelFile,  audio::kEqualizerFile};
    return files;
}

// Writes round n into `folder` through the program's own writers, file by
// file. The program only reads "tvpresets.dat"; it goes through the writer
// every other setting uses. The catalogue writes "tv.dat" where it was told.
inline void WriteRound(int n, const shell::SettingsFolder& folder, tv::Catalogue& catalogue)
{
    const Round r = RoundValues(n);
    app::WriteVolume(folder, r.volume);
    app::WriteHue(folder, r.hue);
    (void)folder.WriteLines(app::kTvPresetsFile, {std::to_string(r.presets[0]), std::to_string(r.presets[1]),
                                                  std::to_string(r.presets[2])});
    app::WriteSmallTvRect(folder, r.titleBar);
    catalogue.SaveLastChannel(r.channel);
    audio::WriteEqualizerScheme(folder, r.scheme);
}

} // namespace killtest
