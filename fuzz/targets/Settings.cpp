// The small settings files and "vantoro.conf", read from the settings folder
// by bare name as at start-up. Every file name there is a link to the one
// input file, so each run shows the same bytes to every reader.
#include <unistd.h>

#include "FuzzSupport.h"
#include "app/SettingsFiles.h"
#include "audio/EqualizerSettings.h"
#include "platform/shell/Config.h"
#include "tv/SiteAddress.h"

namespace {

constexpr const char* kInput = "input";

void EnterSettingsFolder()
{
    if (::chdir(fuzz::ScratchFolder().c_str()) != 0) fuzz::Fail("cannot enter %s", fuzz::ScratchFolder().c_str());
    for (const char* name : {app::kVolumeFile, app::kHueFile, app::kTvPresetsFile, app::kSmallTvRectFile,
                             audio::kEqualizerFile, "vantoro.conf"}) {
        ::unlink(name);
        if (::symlink(kInput, name) != 0) fuzz::Fail("cannot link %s", name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (EnterSettingsFolder(), true);
    (void)ready;
    fuzz::WriteWholeFile(kInput, data, size);

    const int volume = app::ReadVolume(-1);
    if (volume < 0 || volume > 100) fuzz::Fail("volume %d", volume);
    (void)app::ReadHue(-1);
    (void)app::ReadChannelPresets(7, 1u);
    (void)app::ReadSmallTvRect();
    (void)audio::ReadEqualizerScheme();

    shell::Config config;
    config.Load("vantoro.conf");
    const std::string base = tv::ConfiguredSiteBase(config);
    if (base.empty() || base.back() != '/') fuzz::Fail("site base \"%s\" does not end in '/'", base.c_str());
    (void)tv::CatalogueUrl(base, tv::kTvChannel, 1);
    (void)tv::SitePageUrl(base, "kwb5/help.php?source=tvcontrolhelp");
    return 0;
}
