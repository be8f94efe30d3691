#pragma once
// The stack bench with what the TV panel needs besides: a channel list and a
// status strip in the pack, a catalogue site on disk and, with the real
// engine, the player's sound going nowhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/StackBench.h"
#include "app/SettingsFiles.h"
#include "controls/Message.h"
#include "platform/gfx/Painter.h"
#include "platform/shell/Files.h"
#include "resources/MiniControlPanelLayout.h"
#include "resources/SkinColours.h"
#include "tooling/SiteFolder.h"
#include "tv/Catalogue.h"
#include "tv/SiteAddress.h"

namespace apptest {

inline constexpr gfx::Colour kStatusColour = gfx::Rgb(0, 60, 200);
inline constexpr gfx::Colour kGreyPatch = gfx::Rgb(128, 128, 128);
inline constexpr gfx::Point kGreyPatchAt{700, 120};
inline constexpr gfx::Colour kMiniColour = gfx::Rgb(200, 120, 0);
inline const std::vector<std::string> kFourChannels = {"Alpha", "Bravo", "Charlie", "Delta"};

// A channel list in the pack's own format: count line, then blocks of group,
// description, attribute and name, lines ending in CR LF.
inline std::string ChannelsText(const std::vector<std::string>& names)
{
    std::string text = std::to_string(names.size()) + "\r\n";
    for (const std::string& name : names) text += "News\r\nA channel\r\n0\r\n" + name + "\r\n";
    return text;
}

// Small generated pictures, cheap enough for the engine on a loaded machine.
inline std::string Stream(int pattern)
{
    static const char* const kSources[] = {"testsrc2=size=160x120:rate=25", "testsrc=size=160x120:rate=25",
                                           "testsrc2=size=176x144:rate=30"};
    return std::string("av://lavfi:") + kSources[pattern % 3];
}

struct TvBench : StackBench {
    using PlayState = media::PlayState;

    explicit TvBench(const std::vector<std::string>& names = kFourChannels,
                     Players which = Players::Scripted)
        : StackBench({1280, 1024}, which), site(folder.Path() + "/site")
    {
        namespace panel = resources::controlpanel;
        std::vector<skin::PackFile> files = StackPack();
        // The status strip gets a picture of its own below.
        std::erase_if(files, [](const skin::PackFile& f) { return f.name == "mediastatus.bmp"; });
        for (skin::PackFile& f : files) {
            if (f.name != panel::kLayout.background) continue;
            // A grey patch, which no hue may colour.
            gfx::Bitmap background(1024, 144, kPanelBackColour);
            background.SetPixel(panel::kPanelColourPixel.x, panel::kPanelColourPixel.y, kPanelSampleColour);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) background.SetPixel(kGreyPatchAt.x + x, kGreyPatchAt.y + y, kGreyPatch);
            f.data = skin::EncodeBmp32(background);
        }
        gfx::Bitmap strip(172, 34, kStatusColour);
        strip.SetPixel(1, 1, resources::kSkinKeyColour);
        files.push_back({"mediastatus.bmp", skin::EncodeBmp32(strip)});
        files.push_back(Picture(resources::minicontrolpanel::kLayout.background,
                                resources::minicontrolpanel::kLayout.size, kMiniColour));
        for (const resources::ControlLayout& c : resources::minicontrolpanel::kControls)
            files.push_back(Picture(c.picture, {c.rect.Width(), c.rect.Height()}, kButtonColour));
        const std::string channels = ChannelsText(names);
        files.push_back({"channels.tv", std::vector<std::uint8_t>(channels.begin(), channels.end())});
        std::string error;
        EXPECT_TRUE(skin::WritePack(folder.Path() + "/kwb.int", files, &error)) << error;
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(site.WriteCatalogueFile(tv::kTvChannel, static_cast<int>(i) + 1, Stream(static_cast<int>(i))));
        std::ofstream(folder.Path("vantoro.conf")) << "site_base = " << site.BaseUrl() << "\nmpv_ao = null\n";
    }

    // "tv.dat" byte for byte: the name alone, no line end.
    std::optional<std::string> LastChannelFile() const
    {
        const auto bytes = shell::ReadFileBytes(folder.Path("tv.dat"));
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

    app::CControlPanel& P() { return Panel(); }
    // The status strip runs for a channel that is still connecting.
    bool Connecting() { return program.Heartbeat().TvConnecting(); }
    tv::CPlaybackScreen& Screen() { return *Reg().playbackScreen; }
    media::Player& Player() { return *Screen().Player(); }

    // Runs the program until `done` holds or `limit` has passed on its clock.
    // Scripted players live on the hand-driven clock alone; the real engine's
    // tasks come in real time, so then the same time passes for real too.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += std::chrono::milliseconds(10)) {
            AwaitLookup();
            // The windows' timers run on the hand-driven clock.
            clock.Advance(10);
            program.Desktop().Pump();
            if (done()) return true;
            if (which == Players::Engine) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Runs the program when it gets no player: the box that says so is
    // clicked away from inside its own loop, and the program ends with a
    // failure status instead of running without TV.
    void RunAndExpectTheMissingPlayerBox()
    {
        std::string boxText;
        bool stackBuilt = false;
        // Runs inside the box's own loop, where the box is the top window.
        program.Desktop().Post([&] {
            for (ui::Window* w : program.Desktop().TopLevels()) {
                if (auto* box = dynamic_cast<app::CMessage*>(w)) {
                    boxText = box->TextStatic().Text();
                    stackBuilt = Reg().controlPanel != nullptr && Reg().bottomBar != nullptr;
                    const gfx::Rect r = box->WindowRect();
                    screen.Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                }
            }
        });
        Watchdog watchdog(screen, std::chrono::seconds(20));
        const int status = program.Run();
        watchdog.Stop();
        EXPECT_FALSE(watchdog.Fired()) << "the box never closed";
        EXPECT_EQ(status, 1);
        EXPECT_NE(boxText.find("libmpv"), std::string::npos) << boxText;
        EXPECT_TRUE(stackBuilt);
        EXPECT_EQ(program.Canvas(), nullptr) << "the stack is torn down";
        EXPECT_EQ(Reg().playbackScreen, nullptr);
    }

    // A part of the video area on the screen, inside the picture wherever the
    // picture keeps its shape.
    gfx::Bitmap VideoArea()
    {
        const gfx::Rect area = Canvas().WindowRect();
        const gfx::Bitmap shot = screen.CaptureScreen();
        gfx::Bitmap part(200, 150);
        gfx::Painter(part).BitBlt(0, 0, 200, 150, shot, area.left + 300, area.top + 200);
        return part;
    }

    // The catalogue's answer to the channel last asked for has come (and
    // been acted on), or there was none to wait for.
    void Answered() { EXPECT_TRUE(AwaitLookup()) << "no answer came"; }

    // The catalogue answers on a thread of its own, in real time; the
    // hand-driven clock stands still meanwhile, so what the windows time
    // starts only once the answer is in. False when none came in 20 s.
    bool AwaitLookup()
    {
        if (!Reg().controlPanel) return true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (P().Lookup().Pending()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            program.Desktop().Pump();
        }
        return true;
    }

    gfx::Rect PanelRect() { return P().WindowRect(); }
    gfx::Point PanelPoint(int x, int y) { return {PanelRect().left + x, PanelRect().top + y}; }

    tv::SiteFolder site;
};

} // namespace apptest
