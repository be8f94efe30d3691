#pragma once
// The stereo page on a headless screen with a hand-driven clock, a fresh
// registry, the equalizer's scheme setting as the application keeps it, a
// fresh settings folder and an interface pack written by the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/Equalizer.h"
#include "audio/EqualizerSettings.h"
#include "audio/StereoNation.h"
#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/shell/SettingsFolder.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ManualClock.h"
#include "resources/EqualizerLayout.h"
#include "resources/StereoLayout.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"
#include "support/TempFolder.h"

namespace audiotest {

// A display picture with colour in it (grey would not tint) that changes
// across the slider's place, so a backdrop copied from the wrong spot shows.
inline gfx::Bitmap EqualizerPicture()
{
    const gfx::Size size = resources::equalizer::kLayout.size;
    gfx::Bitmap b(size.cx, size.cy);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) b.SetPixel(x, y, gfx::Rgb(40 + x % 200, 90, 30 + 2 * y));
    return b;
}

inline skin::PackFile PackPicture(std::string_view name, const gfx::Bitmap& picture)
{
    return {std::string(name), skin::EncodeBmp32(picture)};
}

struct StereoBench {
    explicit StereoBench(std::vector<skin::PackFile> files = {PackPicture("equalizer.bmp", EqualizerPicture())})
    {
        const std::string path = folder.Path() + "/kwb.int";
        std::string error;
        EXPECT_TRUE(skin::WritePack(path, files, &error)) << error;
        auto index = skin::ReadPackIndex(path, &error);
        EXPECT_TRUE(index.has_value()) << error;
        if (index) registry.packIndex = std::move(*index);
    }

    // The scheme read as start-up reads it, then the page as a top-level
    // window at the screen's corner, so page and screen coordinates agree.
    void Start()
    {
        audio::LoadEqualizerScheme(settings, scheme);
        page.Create(desktop, {.rect = gfx::Rect::FromSize(0, 0, 1024, 568)});
        desktop.Pump();
    }

    audio::CEqualizer& Equalizer() { return *page.Equalizer(); }
    gfx::Colour ScreenPixel(gfx::Point p) const { return screen.CaptureScreen().GetPixel(p.x, p.y); }

    support::TempFolder folder;
    shell::SettingsFolder settings{folder.Path()};
    present::HeadlessPresenter screen{{1024, 768}};
    ui::ManualClock clock;
    ui::Desktop desktop{screen, clock};
    skin::Registry registry;
    skin::PendingSetting scheme{resources::equalizer::kFirstScheme};
    skin::PendingSetting hue{360};
    // No drive: the CD player shows its no-disc state.
    audio::CStereoNation page{registry, scheme, hue, {.device = folder.Path() + "/no-drive"}};
};

} // namespace audiotest
