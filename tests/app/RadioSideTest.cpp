// The radio window in the whole program: its keys through the program's key
// filter, its place on the stereo page, its bars in the equalizer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "StackBench.h"
#include "app/StationMenu.h"
#include "audio/Equalizer.h"
#include "controls/OwnMenu.h"
#include "radio/RadioFiles.h"
#include "radio/Spectrum.h"
#include "radio/Station.h"
#include "resources/EqualizerLayout.h"
#include "resources/RadioLayout.h"
#include "support/LoopbackHttpServer.h"

using namespace apptest;

namespace {

constexpr const char* kStations = "3\r\n"
                                  "A\r\nd\r\n0\r\nAlpha\r\n"
                                  "B\r\nd\r\n0\r\nBravo\r\n"
                                  "A\r\nd\r\n0\r\nCharlie\r\n";

// The stack's pack with a station list, a catalogue server answering for
// every station, and presets for keys 1, 2 and 4.
struct RadioStack {
    RadioStack()
    {
        std::vector<skin::PackFile> files = StackPack();
        const std::string text = kStations;
        files.push_back({"channels.rd", std::vector<std::uint8_t>(text.begin(), text.end())});
        for (const resources::ControlLayout& row : resources::radio::kLayout.controls)
            if (row.kind == resources::ControlKind::SkinButton && !row.picture.empty())
                files.push_back(Picture(row.picture, {row.rect.Width(), row.rect.Height()}, kButtonColour));
        std::string error;
        EXPECT_TRUE(skin::WritePack(b.folder.Path() + "/kwb.int", files, &error)) << error;
        std::ofstream(b.folder.Path() + "/vantoro.conf") << "site_base = " << server.BaseUrl() << "\n";
        std::ofstream(b.folder.Path() + "/" + radio::kPresetsFile) << "1\n2\n4\n";
        for (int n = 1; n <= 3; ++n)
            server.Add(
                "/kwb5/package0/" + std::to_string(n) + ".rd",
                support::LoopbackHttpServer::Answer(200, "http://127.0.0.1:9/" + std::to_string(n) + ".mp3\r\n"));
    }

    radio::CStation& Station() { return *b.program.Canvas()->Station(); }

    support::LoopbackHttpServer server;
    StackBench b;
};

void ToAudioSide(StackBench& b)
{
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_EQ(b.Reg().scrollStatus, -1);
    ASSERT_TRUE(b.Reg().audioSide);
}

} // namespace

TEST(RadioSide, CtrlDigitsPlayPresetsAndCtrlSStopsOnTheAudioSideOnly)
{
    RadioStack s;
    s.b.Start();
    ASSERT_EQ(s.b.Reg().station, &s.Station());
    // On the TV side Ctrl+1 is the TV's preset: the radio asks for nothing.
    s.b.Key(ui::Key::Digit1, true);
    EXPECT_EQ(s.server.Requests(), 0);

    ToAudioSide(s.b);
    struct Case {
        ui::Key key;
        const char* path;
    };
    // Presets hold keys 1, 2 and 4: Alpha (1), Charlie (3) and Bravo (2) on the server.
    const Case cases[] = {{ui::Key::Digit1, "/kwb5/package0/1.rd"},
                          {ui::Key::Numpad2, "/kwb5/package0/3.rd"},
                          {ui::Key::Digit3, "/kwb5/package0/2.rd"}};
    for (const Case& c : cases) {
        s.b.Key(c.key, true);
        ASSERT_FALSE(s.server.Paths().empty());
        EXPECT_EQ(s.server.Paths().back(), c.path);
        EXPECT_TRUE(s.Station().Playing());
        s.b.Key(ui::Key::S, true);
        EXPECT_FALSE(s.Station().Playing());
    }
    // Presets 4 to 6 hold nothing here.
    const int asked = s.server.Requests();
    s.b.Key(ui::Key::Digit4, true);
    EXPECT_EQ(s.server.Requests(), asked);

    // Hidden, the radio no longer hears its keys.
    s.Station().HideStation();
    s.b.Key(ui::Key::Digit1, true);
    EXPECT_EQ(s.server.Requests(), asked);
}

TEST(RadioSide, TheRadioIsTheStereoPagesBottomStripAndItsBarsAreIdleWhenNothingPlays)
{
    RadioStack s;
    s.b.Start();
    ToAudioSide(s.b);
    const gfx::Rect page = s.b.Reg().stereoNation->WindowRect();
    EXPECT_EQ(s.Station().WindowRect(),
              gfx::Rect::FromSize(page.left, page.top + 296, 1024, resources::radio::kLayout.size.cy));
    s.b.Tick(300);
    // The equalizer's frame shows the idle bank: the low rows of bar 1 unlit.
    const gfx::Rect cell = radio::spectrum::Cell(1, 120);
    const gfx::Bitmap& frame = s.b.Reg().stereoNation->Equalizer()->Frame();
    EXPECT_EQ(frame.GetPixel(cell.left + 1, cell.top + 1), radio::spectrum::kUnlit);
}

TEST(RadioSide, TheStationMenuListsMyChannelsAndEveryCountry)
{
    RadioStack s;
    std::ofstream(s.b.folder.Path() + "/" + radio::kFavouritesFile) << "Charlie#Gone#";
    s.b.Start();
    using Kind = app::StationMenuAction::Kind;
    auto texts = [](const app::COwnMenu& menu) {
        std::vector<std::string> t;
        for (const auto& item : menu.Items()) t.push_back(item.separator ? "--" : item.text);
        return t;
    };

    {
        app::COwnMenu menu(24);
        const std::vector<app::StationMenuAction> actions = app::FillStationMenu(menu, s.Station());
        // Nothing played yet: nothing to add.
        EXPECT_EQ(texts(menu), (std::vector<std::string>{"My Channels", "--", "A", "B"}));
        const app::COwnMenu& mine = *menu.Items()[0].subMenu;
        EXPECT_EQ(texts(mine), (std::vector<std::string>{"2 - Charlie", "Gone"}));
        EXPECT_TRUE(mine.Items()[1].greyed) << "a favourite the list no longer has";
        EXPECT_EQ(mine.ItemColour(1), app::COwnMenu::kGreyColour);
        EXPECT_EQ(mine.ItemColour(0), app::COwnMenu::kItemColour);
        EXPECT_EQ(texts(*menu.Items()[2].subMenu), (std::vector<std::string>{"1 - Alpha", "2 - Charlie"}));
        EXPECT_EQ(texts(*menu.Items()[3].subMenu), (std::vector<std::string>{"4 - Bravo"}));
        // Each entry's number leads to what it does.
        const app::COwnMenu::Item* bravo = menu.FindItem(menu.Items()[3].subMenu->Items()[0].id);
        ASSERT_NE(bravo, nullptr);
        const app::StationMenuAction action = actions[static_cast<std::size_t>(bravo->id)];
        EXPECT_EQ(action.kind, Kind::Play);
        EXPECT_EQ(action.key, 4);
    }

    s.Station().PlayStation(0);
    app::COwnMenu menu(24);
    const std::vector<app::StationMenuAction> actions = app::FillStationMenu(menu, s.Station());
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"My Channels", "Add to My Channels", "--", "A", "B"}));
    EXPECT_EQ(actions[static_cast<std::size_t>(menu.Items()[1].id)].kind, Kind::AddFavourite);
    EXPECT_TRUE(s.Station().AddToFavourites(s.Station().CurrentStation()));
    std::ifstream in(s.b.folder.Path() + "/" + radio::kFavouritesFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Charlie#Gone#Alpha#");
}
