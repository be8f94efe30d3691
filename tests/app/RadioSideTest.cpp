// The radio window in the whole program: its keys through the program's key
// filter, its place on the stereo page, its bars in the equalizer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

#include "StackBench.h"
#include "app/StationMenu.h"
#include "audio/Equalizer.h"
#include "controls/OwnMenu.h"
#include "radio/RadioFiles.h"
#include "radio/LevelBars.h"
#include "radio/Station.h"
#include "resources/EqualizerLayout.h"
#include "resources/RadioLayout.h"
#include "support/LoopbackHttpServer.h"

using namespace apptest;

namespace {

// The list starts with its station count, followed by four lines per station: its group (A or B),
// d, 0 and its name. Alpha and Charlie share group A, which is why the menu test finds two entries
// under A.
constexpr const char* kStations = "3\r\n"
                                  "A\r\nd\r\n0\r\nAlpha\r\n"
                                  "B\r\nd\r\n0\r\nBravo\r\n"
                                  "A\r\nd\r\n0\r\nCharlie\r\n";

// The stack's pack with a station list, a catalogue server answering for
// every station, and presets for keys 1, 2 and 4.
struct RadioStack {
    // server is declared before b, so it is constructed first and destroyed after the bench. The
    // constructor body can therefore use both members.
    RadioStack()
    {
        std::vector<skin::PackFile> files = StackPack();
        const std::string text = kStations;
        files.push_back({"channels.rd", std::vector<std::uint8_t>(text.begin(), text.end())});
        // Every skin button of the radio layout that names a picture gets an image in the pack,
        // sized to that button's layout rect.
        for (const resources::ControlLayout& row : resources::radio::kLayout.controls)
            if (row.kind == resources::ControlKind::SkinButton && !row.picture.empty())
                files.push_back(Picture(row.picture, {row.rect.Width(), row.rect.Height()}, kButtonColour));
        std::string error;
        EXPECT_TRUE(skin::WritePack(b.folder.Path() + "/kwb.int", files, &error)) << error;
        // With site_base pointing at the loopback server, every station lookup goes to that
        // server.
        std::ofstream(b.folder.Path() + "/vantoro.conf") << "site_base = " << server.BaseUrl() << "\n";
        std::ofstream(b.folder.Path() + "/" + radio::kPresetsFile) << "1\n2\n4\n";
        for (int n = 1; n <= 3; ++n)
            server.Add(
                "/kwb5/package0/" + std::to_string(n) + ".rd",
                support::LoopbackHttpServer::Answer(200, "http://127.0.0.1:9/" + std::to_string(n) + ".mp3\r\n"));
    }

    // This is only valid after b.Start(), since it dereferences the canvas and its station without
    // checking them.
    radio::CStation& Station() { return *b.program.Canvas()->Station(); }

    support::LoopbackHttpServer server;
    StackBench b;
};

// Because this helper returns void, a failed ASSERT here ends only the helper, and the calling
// test goes on.
void ToAudioSide(StackBench& b)
{
    b.Key(ui::Key::F4);
    b.Tick(1000);
    ASSERT_EQ(b.Reg().scrollStatus, -1);
    ASSERT_TRUE(b.Reg().audioSide);
}

// The centre of one of the radio's controls, on the screen.
gfx::Point RadioControl(radio::CStation& station, int id)
{
    // The id must be in the radio layout, because row is dereferenced without a check. Worked
    // example: a control spanning left 10 to right 30 has its centre at window.left + 20.
    const resources::ControlLayout* row = resources::FindControl(resources::radio::kLayout, id);
    const gfx::Rect window = station.WindowRect();
    return {window.left + (row->rect.left + row->rect.right) / 2, window.top + (row->rect.top + row->rect.bottom) / 2};
}

// Lines of a file once it holds `count` of them (or what it holds after ten seconds).
std::vector<std::string> AwaitLines(const std::string& path, std::size_t count)
{
    // The file is read in full each round, for at most 1000 rounds 10 ms apart. If the count is
    // never reached, the function returns whatever the file held in the last round.
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        lines.clear();
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.size() >= count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
}

// Stands in for our web panel helper: writes down every command it is given.
constexpr std::string_view kLoggingHelper = R"(#!/bin/sh
log="$(dirname "$0")/panel.log"
echo start >> "$log"
echo ready
while IFS= read -r line; do
  printf '%s\n' "$line" >> "$log"
  [ "$line" = quit ] && exit 0
done
)";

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
        // Numpad2 works the same way as Digit2, so both key rows reach the presets.
        s.b.Key(c.key, true);
        ASSERT_FALSE(s.server.Paths().empty());
        EXPECT_EQ(s.server.Paths().back(), c.path);
        EXPECT_TRUE(s.Station().Playing());
        s.b.Key(ui::Key::S, true);
        EXPECT_FALSE(s.Station().Playing());
    }
    // Presets 4 to 6 hold nothing here.
    const int asked = s.server.Requests();
    // The presets file holds three lines, so Ctrl+4 finds nothing and the request count does not
    // change.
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
    // The radio sits 296 pixels below the stereo page's top, at the same left edge, 1024 wide and
    // as tall as its layout.
    EXPECT_EQ(s.Station().WindowRect(),
              gfx::Rect::FromSize(page.left, page.top + 296, 1024, resources::radio::kLayout.size.cy));
    // The ticks let the equalizer draw a frame before its pixels are read.
    s.b.Tick(300);
    // The equalizer's frame shows the idle bank: the low rows of bar 1 unlit.
    const gfx::Rect cell = radio::levelbars::Cell(1, 120);
    const gfx::Bitmap& frame = s.b.Reg().stereoNation->Equalizer()->Frame();
    // The pixel one step inside the cell's corner is checked, which keeps the test away from the
    // cell's border.
    EXPECT_EQ(frame.GetPixel(cell.left + 1, cell.top + 1), radio::levelbars::kUnlit);
}

TEST(RadioSide, TheStationMenuListsMyChannelsAndEveryCountry)
{
    RadioStack s;
    // Names are written to the favourites file ending in #. Gone is not in the station list, so
    // its entry is shown greyed.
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

    // Station 0 is Alpha, which is the name that AddToFavourites appends below.
    s.Station().PlayStation(0);
    app::COwnMenu menu(24);
    const std::vector<app::StationMenuAction> actions = app::FillStationMenu(menu, s.Station());
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"My Channels", "Add to My Channels", "--", "A", "B"}));
    EXPECT_EQ(actions[static_cast<std::size_t>(menu.Items()[1].id)].kind, Kind::AddFavourite);
    EXPECT_TRUE(s.Station().AddToFavourites(s.Station().CurrentStation()));
    std::ifstream in(s.b.folder.Path() + "/" + radio::kFavouritesFile);
    // The new name is appended after the existing entries, so Gone stays in the file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Charlie#Gone#Alpha#");
}

TEST(RadioSide, TheBrowserPanelShowsTheRadiosPagesBelowItsWindowAndLeavesWithTheProgram)
{
    RadioStack s;
    const std::string helper = s.b.folder.Write("vantoro-webpanel", kLoggingHelper);
    ASSERT_EQ(::chmod(helper.c_str(), 0755), 0);
    // This conf replaces the one the constructor wrote. Here radio_base has no trailing slash,
    // while the next test's has one, and both give the same index.php address.
    std::ofstream(s.b.folder.Path() + "/vantoro.conf")
        << "site_base = " << s.server.BaseUrl() << "\nradio_base = http://127.0.0.1:9/radio\n"
        << "search_service = http://127.0.0.1:9/find/\n";
    s.b.Start();
    ToAudioSide(s.b);
    const std::string log = s.b.folder.Path("panel.log");

    s.b.Click(RadioControl(s.Station(), resources::radio::kBrowser));
    const gfx::Rect window = s.Station().WindowRect();
    // The move command reads: left + 12, bottom − 8, right − 12, screen height − 32. For a window
    // from 0 to 1024 with its bottom at 500 on a 768-pixel-high screen, that gives "move 12 492
    // 1012 736".
    const std::string move = "move " + std::to_string(window.left + 12) + " " + std::to_string(window.bottom - 8) +
                             " " + std::to_string(window.right - 12) + " " +
                             std::to_string(s.b.program.Desktop().ScreenSize().cy - 32);
    EXPECT_EQ(AwaitLines(log, 4),
              (std::vector<std::string>{"start", move, "show", "navigate http://127.0.0.1:9/radio/index.php"}));
    EXPECT_TRUE(s.Station().BrowserOpen());

    // The pointer over the radio gives the search box what is typed.
    s.b.screen.MouseMove({window.left + 300, window.top + 40});
    s.b.program.Desktop().Pump();
    s.b.screen.TypeText("rock & roll");
    s.b.program.Desktop().Pump();
    s.b.Click(RadioControl(s.Station(), resources::radio::kGo));
    // The first four lines are the ones checked above. Only the last of the three newer lines is
    // checked.
    const std::vector<std::string> lines = AwaitLines(log, 7);
    ASSERT_EQ(lines.size(), 7u);
    // In the query, the spaces become %20 and the & becomes %26.
    EXPECT_EQ(lines.back(), "navigate http://127.0.0.1:9/find/search?hl=en&q=rock%20%26%20roll&btnG=Google+Search");

    s.b.program.Teardown();
    // Teardown sends quit as the eighth line of the log.
    EXPECT_EQ(AwaitLines(log, 8).back(), "quit") << "the helper is told to leave with the program";
}

TEST(RadioSide, WithoutTheHelperTheRadiosPagesGoToTheConfiguredBrowser)
{
    RadioStack s;
    const std::string opened = s.b.folder.Path("opened");
    const std::string browser = s.b.folder.Write("browser", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    ASSERT_EQ(::chmod(browser.c_str(), 0755), 0);
    std::ofstream(s.b.folder.Path() + "/vantoro.conf")
        << "site_base = " << s.server.BaseUrl() << "\nradio_base = http://127.0.0.1:9/radio/\nbrowser = " << browser
        << "\n";
    s.b.Start();
    ToAudioSide(s.b);
    s.b.Click(RadioControl(s.Station(), resources::radio::kBrowser));
    EXPECT_EQ(AwaitLines(opened, 1), std::vector<std::string>{"http://127.0.0.1:9/radio/index.php"});
}

TEST(RadioSide, TheRadioPlaysThroughTheProgramsPlayersSoundOnlyAndItsStripMovesWithTheStream)
{
    RadioStack s;
    s.b.Start();
    ToAudioSide(s.b);
    s.b.Key(ui::Key::Digit1, true);
    // The cast gives nullptr if the factory made any player other than the bench's scripted one.
    auto* player = dynamic_cast<support::ScriptedPlayer*>(s.Station().Player());
    ASSERT_NE(player, nullptr) << "the radio's player comes from the program's factory";
    EXPECT_EQ(player->Addresses(), std::vector<std::string>{"http://127.0.0.1:9/1.mp3"});
    bool soundOnly = false;
    // Every player the factory made is scanned, so any one of them asked for vid=no is enough to
    // pass.
    for (const media::Player::Options& options : s.b.players.OptionsGiven())
        for (const auto& [name, value] : options.engineOptions)
            soundOnly = soundOnly || (name == "vid" && value == "no");
    EXPECT_TRUE(soundOnly) << "the radio's player is asked for no video";

    const int before = s.Station().StatusStep();
    // The radio runs for twenty heartbeat periods, so packets arrive and the strip gets time to
    // move on.
    for (int i = 0; i < 20; ++i) s.b.Tick(app::Heartbeat::kPeriodMs);
    EXPECT_GT(player->ReceivedPackets(), 0);
    EXPECT_NE(s.Station().StatusStep(), before) << "the strip stands still while the stream plays";

    s.b.Key(ui::Key::S, true);
    // After Ctrl+S, the step is taken as the new reference, and twenty more periods must leave it
    // unchanged.
    const int stopped = s.Station().StatusStep();
    for (int i = 0; i < 20; ++i) s.b.Tick(app::Heartbeat::kPeriodMs);
    EXPECT_EQ(s.Station().StatusStep(), stopped) << "the strip moves on after Ctrl+S";
}
