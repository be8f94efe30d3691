// The small settings files and "vantoro.conf", read from a settings folder as
// at start-up. Every file name there is a link to the one input file, so each
// run shows the same bytes to every reader.
#include <unistd.h>

#include <random>

#include "FuzzSupport.h"
#include "app/SettingsFiles.h"
#include "audio/EqualizerSettings.h"
#include "platform/shell/Config.h"
#include "platform/shell/SettingsFolder.h"
#include "tv/SiteAddress.h"

namespace {

constexpr const char* kInput = "input";

shell::SettingsFolder MakeSettingsFolder()
{
    const shell::SettingsFolder folder(fuzz::ScratchFolder());
    for (const char* name : {app::kVolumeFile, app::kHueFile, app::kTvPresetsFile, app::kSmallTvRectFile,
                             audio::kEqualizerFile, "vantoro.conf"}) {
        const std::string path = folder.FilePath(name);
        ::unlink(path.c_str());
        if (::symlink(kInput, path.c_str()) != 0) fuzz::Fail("cannot link %s", path.c_str());
    }
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const shell::SettingsFolder folder = MakeSettingsFolder();
    fuzz::WriteWholeFile(folder.FilePath(kInput), data, size);

    const int volume = app::ReadVolume(folder, -1);
    if (volume < 0 || volume > 100) fuzz::Fail("volume %d", volume);
    (void)app::ReadHue(folder, -1);
    std::mt19937 random(1u);
    (void)app::ReadChannelPresets(folder, 7, random);
    (void)app::ReadSmallTvRect(folder);
    (void)audio::ReadEqualizerScheme(folder);

    shell::Config config;
    config.Load(folder.FilePath("vantoro.conf"));
    const std::string base = tv::ConfiguredSiteBase(config);
    if (base.empty() || base.back() != '/') fuzz::Fail("site base \"%s\" does not end in '/'", base.c_str());
    (void)tv::CatalogueUrl(base, tv::kTvChannel, 1);
    (void)tv::SitePageUrl(base, "kwb5/help.php?source=tvcontrolhelp");
    return 0;
}
