/*
 * Builds the radio window on a headless screen for tests. The constructor writes an interface pack
 * into a temporary folder: a background, a status picture, the channel list, and one picture for
 * each skin button, sized from the layout table. It then loads the pack's index into the registry
 * and points the config at the loopback server. Start creates the station on the desktop, and
 * Click, Move and Type feed the screen and then pump. Members are built in declaration order, so
 * the desktop follows the screen and clock it uses, and station, declared last, is destroyed
 * first.
 */
#pragma once
// The radio window alone on a headless screen with a hand-driven clock: a
// fresh registry, an interface pack and settings folder made by the test, a
// loopback catalogue server, and a browser host that writes down what it is
// asked to show.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/shell/Config.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ManualClock.h"
#include "radio/BrowserHost.h"
#include "radio/Station.h"
#include "resources/RadioLayout.h"
#include "skin/CoolSlider.h"
#include "skin/PendingSetting.h"
#include "skin/Registry.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

namespace radiotest {

inline constexpr gfx::Colour kBackColour = gfx::Rgb(40, 60, 140);
inline constexpr gfx::Colour kStatusColour = gfx::Rgb(20, 90, 20);
// ControlCentre adds this offset to layout coordinates, so a test's points are in screen
// coordinates.
inline constexpr gfx::Point kOrigin{0, 100}; // where the window stands on the screen

// Countries A, B, A: keys 1 and 2 for the A stations, 4 for the B one.
inline const std::string kThreeStations = "3\r\n"
                                          "A\r\nFirst of A\r\n0\r\nAlpha\r\n"
                                          "B\r\nFirst of B\r\n0\r\nBravo\r\n"
                                          "A\r\nSecond of A\r\n0\r\nCharlie\r\n";

// Open always succeeds. It records each address with its rectangle and marks the browser visible.
// hides counts every Hide call, including one made while already hidden.
class RecordingBrowser : public radio::BrowserHost {
public:
    struct Opened {
        std::string address;
        gfx::Rect panel;
    };
    bool Open(const std::string& address, gfx::Rect panel) override
    {
        opened.push_back({address, panel});
        visible = true;
        return true;
    }
    void Hide() override
    {
        visible = false;
        ++hides;
    }
    bool Visible() const override { return visible; }

    std::vector<Opened> opened;
    bool visible = false;
    int hides = 0;
};

struct RadioBench {
    explicit RadioBench(std::string channels = kThreeStations)
    {
        // A plain 108 by 30 picture in kStatusColour, so a test can find the status area by that
        // colour.
        gfx::Bitmap status(108, 30, kStatusColour);
        std::vector<skin::PackFile> files = {
            {"stationbackground.bmp", skin::EncodeBmp32(gfx::Bitmap(1024, 272, kBackColour))},
            {"radiomediastatus.bmp", skin::EncodeBmp32(status)},
            {"channels.rd", std::vector<std::uint8_t>(channels.begin(), channels.end())},
        };
        // The buttons take their sizes from their pictures.
        for (const resources::ControlLayout& row : resources::radio::kLayout.controls)
            if (row.kind == resources::ControlKind::SkinButton && !row.picture.empty())
                files.push_back({std::string(row.picture),
                                 skin::EncodeBmp32(gfx::Bitmap(row.rect.Width(), row.rect.Height(), kBackColour))});
        // The pack goes in its own folder, apart from the settings folder the station is given.
        const std::string path = packFolder.Path("kwb.int");
        std::string error;
        // These are expectations and not assertions: a failure is reported, but the constructor
        // still finishes, and the registry's index is left as it was when reading fails.
        EXPECT_TRUE(skin::WritePack(path, files, &error)) << error;
        auto index = skin::ReadPackIndex(path, &error);
        EXPECT_TRUE(index.has_value()) << error;
        if (index) registry.packIndex = std::move(*index);
        config.Set("site_base", server.BaseUrl());
        config.Set("radio_base", "http://127.0.0.1:9/radio");
        config.Set("search_service", "http://127.0.0.1:9/find/");
    }

    void Start(radio::BrowserHost* host)
    {
        // wallClock is read through this, so a test can change it after Start and the station sees
        // the new value on its next call.
        station = std::make_unique<radio::CStation>(registry,
                                                    radio::CStation::Services{.hue = &hue,
                                                                              .config = &config,
                                                                              .settingsFolder = folder.Path(),
                                                                              .browser = host,
                                                                              .showChannelMenu = {},
                                                                              .wallClock = [this] { return wallClock; },
                                                                              .extraPlayerOptions = {{"ao", "null"}}});
        const gfx::Size size = resources::radio::kLayout.size;
        station->Create(desktop, {.rect = gfx::Rect::FromSize(kOrigin.x, kOrigin.y, size.cx, size.cy)});
        // One pump after Create, so the window has been created and laid out before the first
        // check.
        desktop.Pump();
    }
    void Start() { Start(&browser); }

    // The middle of a control of the table, on the screen.
    static gfx::Point ControlCentre(int id)
    {
        // FindControl's result is used without a null check, so id must be a control in the layout
        // table. With integer halves, a rect of left 10, right 31, top 4, bottom 20 gives (20,
        // 112).
        const resources::ControlLayout* row = resources::FindControl(resources::radio::kLayout, id);
        return {kOrigin.x + (row->rect.left + row->rect.right) / 2, kOrigin.y + (row->rect.top + row->rect.bottom) / 2};
    }
    // Each input helper pumps once after feeding the screen, so the window has handled the input
    // before the test looks.
    void Click(gfx::Point at)
    {
        screen.MouseMove(at);
        screen.Click(at);
        desktop.Pump();
    }
    void Move(gfx::Point at)
    {
        screen.MouseMove(at);
        desktop.Pump();
    }
    void Type(const std::string& text)
    {
        screen.TypeText(text);
        desktop.Pump();
    }

    support::TempFolder folder;
    support::TempFolder packFolder{"vantoro-pack"};
    support::LoopbackHttpServer server;
    present::HeadlessPresenter screen{{1024, 768}};
    ui::ManualClock clock;
    ui::Desktop desktop{screen, clock};
    skin::Registry registry;
    skin::PendingSetting hue{360};
    shell::Config config;
    RecordingBrowser browser;
    // Fixed seconds since the epoch, so anything the station stamps with the time comes out the
    // same on every run.
    std::time_t wallClock = 1700000000;
    std::unique_ptr<radio::CStation> station;
};

} // namespace radiotest
