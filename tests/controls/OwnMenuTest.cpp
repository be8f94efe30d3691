/*
 * Tests COwnMenu, an owner-drawn menu: how it measures, numbers, colours and draws its entries,
 * and how Track runs it on a headless desktop with a hand-driven clock. Bench bundles the
 * presenter, clock, desktop and skin registry. A Script window is created before Track is called,
 * because Track does not return until the menu closes. The Script's timer then feeds scripted
 * pointer and key steps into the open menu, one per tick, so each test drives a real tracking loop
 * without blocking.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/MenuTracker.h"
#include "controls/MenuWindow.h"
#include "controls/OwnMenu.h"
#include "pack/BmpFile.h"
#include "pack/PackWriter.h"
#include "platform/gfx/Picture.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ManualClock.h"
#include "skin/Registry.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"
#include "tv/Catalogue.h"
#include "tv/ChannelMenuPictures.h"

using app::CMenuWindow;
using app::COwnMenu;
using skin::ChannelMenuKind;
using skin::MenuSelection;

namespace {

// The top-left corner where Bench::Track opens every menu. Entry's default corner is the same
// point, so the positions Entry computes only land on entries of a menu tracked here.
constexpr gfx::Point kAt{100, 80};

// Runs input steps one every 10 ms of the hand-driven clock while a menu is
// tracked. When the steps are used up and a menu is still open, it is ended
// and `stuck` is set, so a menu that ignores its input fails the test
// instead of hanging it.
class Script : public ui::Window {
public:
    // The steps are copied into a deque so they can be taken from the front in order. The window
    // is 1×1 and not visible, so it shows in no screen capture. Timer 1 ticks every 10 ms.
    Script(ui::Desktop& desktop, std::vector<std::function<void()>> steps) : m_steps(steps.begin(), steps.end())
    {
        Create(desktop, {.rect = gfx::Rect::FromSize(0, 0, 1, 1), .visible = false});
        SetTimer(1, 10);
    }
    // Destroying the window here stops the timer. Without this, a tick could reach a Script that
    // no longer exists.
    ~Script() override { Destroy(); }

    bool stuck = false;

protected:
    // Each tick runs exactly one step. The stuck check only happens on a tick after the last step,
    // so the final step's input gets one more tick to close the menu first.
    void OnTimer(int) override
    {
        if (!m_steps.empty()) {
            // The step is moved out and popped before it runs, so the deque has already moved on
            // while the step executes.
            auto step = std::move(m_steps.front());
            m_steps.pop_front();
            step();
            return;
        }
        // Every shown menu window is ended with 0, not just the first, so a sub-menu left open
        // cannot keep the loop alive.
        for (ui::Window* w : GetDesktop()->TopLevels()) {
            if (w->Kind() == ui::WindowKind::Menu && w->IsShown()) {
                stuck = true;
                w->EndModal(0);
            }
        }
    }

private:
    std::deque<std::function<void()>> m_steps;
};

// The members are initialised in declaration order. The desktop is built from screen and clock, so
// both must be declared above it; moving them below would hand the desktop unconstructed objects.
struct Bench {
    present::HeadlessPresenter screen{{800, 600}};
    ui::ManualClock clock;
    ui::Desktop desktop{screen, clock};
    // The registry is passed to Track. Tests read its escapePass flag and set its packIndex.
    skin::Registry registry;

    // Tracks `menu` at kAt with the steps run meanwhile.
    std::optional<int> Track(COwnMenu& menu, std::vector<std::function<void()>> steps, bool* stuck = nullptr)
    {
        // The Script must exist before menu.Track runs, because the steps can only run from its
        // timer inside the tracking loop.
        Script script(desktop, std::move(steps));
        std::optional<int> result = menu.Track(desktop, kAt, &registry);
        // stuck is read here, while the Script still exists; it is destroyed when this function
        // returns.
        if (stuck) *stuck = script.stuck;
        // Putting the check here makes every test that tracks through Bench fail when a menu
        // ignores its input.
        EXPECT_FALSE(script.stuck) << "the menu was still open after its input";
        return result;
    }
    // The helpers below only build steps; nothing happens until the Script runs them. Each
    // captures this and its argument by value, so the Bench must outlive the tracking, which it
    // does because Track is a Bench member.
    std::function<void()> Move(gfx::Point p)
    {
        return [this, p] { screen.MouseMove(p); };
    }
    std::function<void()> Click(gfx::Point p)
    {
        return [this, p] { screen.Click(p); };
    }
    std::function<void()> Key(ui::Key key)
    {
        return [this, key] { screen.KeyDown(key); };
    }
    // The user gives the keyboard to another program.
    std::function<void()> FocusElsewhere()
    {
        return [this] { screen.FocusElsewhere(); };
    }
    // The shown menu windows, top menu first.
    std::vector<ui::Window*> MenuWindows() const
    {
        // Only shown windows of menu kind are kept. Their order is whatever order the desktop's
        // TopLevels returns.
        std::vector<ui::Window*> found;
        for (ui::Window* w : desktop.TopLevels())
            if (w->Kind() == ui::WindowKind::Menu && w->IsShown()) found.push_back(w);
        return found;
    }
};

// The middle of entry `row` of a one-column menu whose top-left corner is `at`.
gfx::Point Entry(int row, int itemHeight = COwnMenu::kDefaultItemHeight, gfx::Point at = kAt)
{
    // x passes the border and a gutter as wide as the item height, then goes 4 pixels into the
    // text. y is the middle of the row. Example: item height 24, row 1 at kAt gives x = 100 +
    // kBorder + 28 and y = 80 + kBorder + 24 + 12.
    return {at.x + CMenuWindow::kBorder + itemHeight + 4,
            at.y + CMenuWindow::kBorder + row * itemHeight + itemHeight / 2};
}

// These ids start at 100 and count up, but MakeOwnerDrawn renumbers the entries. That is why Track
// later returns 0, 1, 2 and not 100, 101, 102.
void Fill(COwnMenu& menu, std::initializer_list<const char*> texts)
{
    int id = 100;
    for (const char* t : texts) menu.AppendItem(t, id++);
}

// Integer weights of 30/59/11 per cent. Example: Rgb(255, 0, 255) gives (7650 + 0 + 2805) / 100 =
// 104.
int Luma(gfx::Colour c) { return (gfx::RedOf(c) * 30 + gfx::GreenOf(c) * 59 + gfx::BlueOf(c) * 11) / 100; }

} // namespace

// The width is characters × floor(itemHeight / 2), and a height of zero or less becomes 20.
// Examples: ten characters at 24 give 10 × 12 = 120; "abcd" at 15 gives 4 × 7 = 28; the six-letter
// UTF-8 word is 12 bytes but measures 6 × 10 = 60.
TEST(OwnMenu, MeasuresCharactersTimesHalfTheItemHeight)
{
    struct Case {
        const char* what;
        std::string text;
        int itemHeight;
        gfx::Size size;
    };
    const Case cases[] = {
        {"ten characters at 24", "0123456789", 24, {120, 24}},
        {"item height 0 means 20", "0123456789", 0, {100, 20}},
        {"a negative height means 20", "abc", -3, {30, 20}},
        {"an odd height halves downwards", "abcd", 15, {28, 15}},
        {"characters, not bytes", "\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB9", 20, {60, 20}},
        {"empty", "", 14, {0, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh menu for each case, holding one entry, so MeasureItem(0) sees only that case's
        // text and height.
        COwnMenu menu(c.itemHeight);
        menu.AppendItem(c.text, 1);
        EXPECT_EQ(menu.MeasureItem(0), c.size);
        EXPECT_EQ(menu.ItemHeight(), c.size.cy);
    }
    // The font is as high as an entry: 20 pixels for a menu made with 0.
    COwnMenu menu(0);
    // This is an ASSERT because reading the line height of a null font would make the following
    // checks meaningless.
    ASSERT_FALSE(menu.Font().IsNull()) << "no font for the menu";
    EXPECT_EQ(menu.Font().LineHeight(), 20);
    EXPECT_EQ(COwnMenu(24).Font().LineHeight(), 24);
}

// The result is the number, " - ", then the name with a plain ASCII first letter made upper case.
// An empty name still keeps the separator.
TEST(OwnMenu, EntryTextUpperCasesTheNamesFirstLetter)
{
    EXPECT_EQ(COwnMenu::EntryText(0, "compass 24"), "0 - Compass 24");
    EXPECT_EQ(COwnMenu::EntryText(12, "Velvet"), "12 - Velvet");
    EXPECT_EQ(COwnMenu::EntryText(3, ""), "3 - ");
    // A multi-byte first letter is left whole rather than broken.
    EXPECT_EQ(COwnMenu::EntryText(7, "\xC3\xA9t\xC3\xA9"), "7 - \xC3\xA9t\xC3\xA9");
}

// Every id passed below is 500, yet after MakeOwnerDrawn each entry has a new number. Depth first:
// A 0, B 1, B1 2, B2 3, B2a 4, separator 5, B3 6, C 7. Every entry also carries the tag 7.
TEST(OwnMenu, NumbersEveryEntryDepthFirstFromZero)
{
    COwnMenu menu(24);
    menu.AppendItem("A", 500);
    COwnMenu& b = menu.AppendSubMenu("B");
    b.AppendItem("B1", 500);
    COwnMenu& b2 = b.AppendSubMenu("B2");
    b2.AppendItem("B2a", 500);
    b.AppendSeparator();
    b.AppendItem("B3", 500);
    menu.AppendItem("C", 500);
    menu.MakeOwnerDrawn(7, ChannelMenuKind::TvChannels);

    const std::vector<std::pair<int, std::string>> expected = {
        {0, "A"}, {1, "B"}, {2, "B1"}, {3, "B2"}, {4, "B2a"}, {6, "B3"}, {7, "C"}};
    for (const auto& [id, text] : expected) {
        const COwnMenu::Item* item = menu.FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->text, text);
        EXPECT_EQ(item->tag, 7);
    }
    // The separator took number 5; it is no entry one can find or choose.
    EXPECT_EQ(menu.FindItem(5), nullptr);
    // In b, the separator sits at index 2, after B1 and the sub-menu header B2.
    EXPECT_EQ(b.Items()[2].id, 5);
    EXPECT_TRUE(b.Items()[2].separator);
    // Sub-menus keep the item height and follow the top menu's kind.
    EXPECT_EQ(b2.ItemHeight(), 24);
    // A second call re-applies the kind to every sub-menu, not just the top menu.
    menu.MakeOwnerDrawn(0, ChannelMenuKind::CdTracks);
    EXPECT_EQ(b2.Kind(), ChannelMenuKind::CdTracks);
}

TEST(OwnMenu, HighlightedEntryIsDarkTextOnALightBar)
{
    COwnMenu menu(24);
    menu.AppendItem("WWWWWWWWWW", 1);
    menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);
    const gfx::Rect rect{0, 0, 300, 24};
    // The text area starts at x = 24, the width of a gutter as wide as the 24-pixel item height.
    const gfx::Rect text{24, 0, 300, 24};

    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "plain");
        // Magenta marks any pixel that DrawItem leaves unpainted.
        gfx::Bitmap bitmap(300, 24, gfx::Rgb(255, 0, 255));
        gfx::Painter painter(bitmap);
        menu.DrawItem(painter, 0, rect, selected);
        // Selection swaps the background and ink colours: cream becomes the bar and the dark
        // background becomes the text.
        const gfx::Colour back = selected ? COwnMenu::kItemColour : COwnMenu::kBackColour;
        const gfx::Colour ink = selected ? COwnMenu::kBackColour : COwnMenu::kItemColour;
        // The gutter is empty: only the background there.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) ASSERT_EQ(bitmap.GetPixel(x, y), back) << x << "," << y;
        // The text is written in the ink and only blends towards it.
        int inkPixels = 0;
        for (int y = text.top; y < text.bottom; ++y) {
            for (int x = text.left; x < text.right; ++x) {
                const gfx::Colour c = bitmap.GetPixel(x, y);
                ASSERT_NE(c, gfx::Rgb(255, 0, 255)) << "left undrawn at " << x << "," << y;
                if (c == ink) ++inkPixels;
                // Anti-aliased edges must lie between the background and the ink. On the light bar
                // that means no brighter than the bar; on the dark background, no darker than it.
                if (selected)
                    EXPECT_LE(Luma(c), Luma(back)) << x << "," << y;
                else
                    EXPECT_GE(Luma(c), Luma(back)) << x << "," << y;
            }
        }
        // More than 20 pixels must exactly match the ink, so blended edges alone do not count as
        // drawn text.
        EXPECT_GT(inkPixels, 20) << "no text drawn";
    }
}

TEST(OwnMenu, ColoursFollowTheKindOfList)
{
    // The fourth entry is greyed by AppendItem's third argument. The matcher is set before
    // MakeOwnerDrawn, which fixes the colours.
    auto colours = [](ChannelMenuKind kind, COwnMenu::StationMatcher matcher) {
        COwnMenu menu(20);
        menu.AppendItem("Album", 1);
        menu.AppendItem("1 - Radio Jazz", 2);
        menu.AppendItem("Germany", 3);
        menu.AppendItem("Greyed", 4, true);
        menu.SetStationMatcher(std::move(matcher));
        menu.MakeOwnerDrawn(0, kind);
        std::vector<gfx::Colour> c;
        for (std::size_t i = 0; i < menu.Count(); ++i) c.push_back(menu.ItemColour(i));
        return c;
    };
    const gfx::Colour cream = COwnMenu::kItemColour;
    const gfx::Colour grey = COwnMenu::kGreyColour;
    auto stations = [](std::string_view text) {
        return text == "Germany" || text.find("Radio Jazz") != std::string_view::npos;
    };
    // TV lists grey only the greyed entry. CD lists give the first entry its own colour. Radio
    // lists also grey any entry the matcher rejects, here "Album".
    EXPECT_EQ(colours(ChannelMenuKind::TvChannels, stations), (std::vector{cream, cream, cream, grey}));
    EXPECT_EQ(colours(ChannelMenuKind::CdTracks, {}), (std::vector{COwnMenu::kCdTopColour, cream, cream, grey}));
    EXPECT_EQ(colours(ChannelMenuKind::RadioStations, stations), (std::vector{grey, cream, cream, grey}));
    // Before the station list exists nothing is greyed for it.
    EXPECT_EQ(colours(ChannelMenuKind::RadioStations, {}), (std::vector{cream, cream, cream, grey}));
}

TEST(OwnMenu, TrackingReturnsTheChosenEntryOrNothing)
{
    struct Case {
        const char* what;
        std::function<std::vector<std::function<void()>>(Bench&)> steps;
        std::optional<int> result;
    };
    // The menu under test has five entries: 0, 1 and 2 as named, 3 the separator and 4 the greyed
    // entry.
    const Case cases[] = {
        {"click on the third entry", [](Bench& b) { return std::vector{b.Move(Entry(2)), b.Click(Entry(2))}; }, 2},
        // The first entry is channel 0: choosing it is not the same as choosing nothing.
        {"click on the first entry", [](Bench& b) { return std::vector{b.Move(Entry(0)), b.Click(Entry(0))}; }, 0},
        {"right button", [](Bench& b) {
             return std::vector<std::function<void()>>{b.Move(Entry(1)), [&b] {
                                                           b.screen.MouseDown(Entry(1), ui::MouseButton::Right);
                                                           b.screen.MouseUp(Entry(1), ui::MouseButton::Right);
                                                       }};
         },
         1},
        {"click outside", [](Bench& b) { return std::vector{b.Move(Entry(1)), b.Click({600, 500})}; }, std::nullopt},
        {"Esc", [](Bench& b) { return std::vector{b.Move(Entry(1)), b.Key(ui::Key::Escape)}; }, std::nullopt},
        {"keys down twice, Enter", [](Bench& b) {
             return std::vector{b.Key(ui::Key::Down), b.Key(ui::Key::Down), b.Key(ui::Key::Enter)};
         },
         1},
        // Up from nothing wraps to the greyed last entry, which Enter leaves alone.
        {"up from nothing wraps to the last", [](Bench& b) {
             return std::vector{b.Key(ui::Key::Up), b.Key(ui::Key::Enter), b.Key(ui::Key::Up), b.Key(ui::Key::Enter)};
         },
         2},
        {"keys skip the separator", [](Bench& b) {
             // End goes to the last entry, 4. Up then passes over separator 3 to reach 2.
             return std::vector{b.Key(ui::Key::End), b.Key(ui::Key::Up), b.Key(ui::Key::Enter)};
         },
         2},
        {"a greyed entry cannot be chosen", [](Bench& b) {
             // The click and Enter on the greyed entry leave the menu open. The final Esc is what
             // closes it; without that Esc, the Script would mark the menu stuck.
             return std::vector{b.Move(Entry(4)), b.Click(Entry(4)), b.Key(ui::Key::Enter), b.Key(ui::Key::Escape)};
         },
         std::nullopt},
        {"a click on the separator chooses nothing", [](Bench& b) {
             return std::vector{b.Click(Entry(3)), b.Key(ui::Key::Escape)};
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Bench for each case, so no grab, window or escape pass carries over from the
        // previous case.
        Bench b;
        // Item height 0 falls back to the default, which matches Entry's default parameter.
        COwnMenu menu(0);
        Fill(menu, {"Compass 24", "Pulse Hits", "Velvet Lounge"});
        menu.AppendSeparator();
        menu.AppendItem("Not here", 9, true);
        menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);
        // Numbers: 0, 1, 2, the separator 3, the greyed entry 4.
        EXPECT_EQ(b.Track(menu, c.steps(b)), c.result);
        EXPECT_TRUE(b.MenuWindows().empty()) << "the menu windows are gone";
        EXPECT_FALSE(b.registry.escapePass);
        // A grab owner of 0 means no surface holds the screen's input.
        EXPECT_EQ(b.screen.GrabOwner(), 0u) << "the screen's input is let go";
    }
}

// While it is open the menu holds the screen's input, so the clicks and keys
// that end it come to it even from outside the program; every way it ends
// lets go.
TEST(OwnMenu, HoldsTheScreensInputWhileOpen)
{
    using Step = std::function<void()>;
    struct Case {
        const char* what;
        std::function<std::vector<Step>(Bench&, Step look)> steps;
        std::optional<int> result;
    };
    const Case cases[] = {
        {"a click on the bare desktop with a sub-menu open", [](Bench& b, Step look) {
             return std::vector{b.Move(Entry(1)), look, b.Click({600, 500})};
         },
         std::nullopt},
        {"Esc, twice, while another program has the keyboard", [](Bench& b, Step look) {
             // The first Esc closes the sub-menu and the second closes the top menu, even though
             // the keyboard belongs elsewhere.
             return std::vector{b.FocusElsewhere(), b.Move(Entry(1)), look, b.Key(ui::Key::Escape),
                                b.Key(ui::Key::Escape)};
         },
         std::nullopt},
        {"keys choose while another program has the keyboard", [](Bench& b, Step look) {
             // Down with nothing highlighted lands on the first entry, Alpha, which is numbered 0.
             return std::vector{b.FocusElsewhere(), look, b.Key(ui::Key::Down), b.Key(ui::Key::Enter)};
         },
         0},
        {"a click on an entry", [](Bench& b, Step look) { return std::vector{look, b.Click(Entry(2))}; }, 4},
        {"the session ends", [](Bench& b, Step look) {
             return std::vector<Step>{look, [&b] {
                                          ui::InputEvent quit;
                                          quit.type = ui::InputEvent::Type::Quit;
                                          b.screen.Inject(quit);
                                      }};
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        COwnMenu menu(0);
        menu.AppendItem("Alpha", 0);
        COwnMenu& sub = menu.AppendSubMenu("Beta");
        sub.AppendItem("Beta one", 0);
        sub.AppendItem("Beta two", 0);
        menu.AppendItem("Gamma", 0);
        menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);
        // Both values stay 0 if look never ran; the check that top is not 0 catches that case.
        ui::SurfaceId holder = 0, top = 0;
        auto look = [&] {
            holder = b.screen.GrabOwner();
            top = b.MenuWindows().at(0)->Surface();
        };
        EXPECT_EQ(b.Track(menu, c.steps(b, look)), c.result);
        EXPECT_NE(top, 0u);
        EXPECT_EQ(holder, top) << "the top menu holds the input while it is open";
        EXPECT_EQ(b.screen.GrabOwner(), 0u);
        EXPECT_EQ(b.desktop.InputGrabWindow(), nullptr);
        EXPECT_TRUE(b.MenuWindows().empty());
    }
}

TEST(OwnMenu, SubMenusOpenToTheRightAndEscClosesOneLevelAtATime)
{
    Bench b;
    // The program's key filter: Esc passes only while the escape pass is set,
    // and clears it.
    b.desktop.SetKeyFilter([&b](const ui::KeyEvent& key) {
        if (key.key != ui::Key::Escape) return false;
        if (!b.registry.escapePass) return true;
        b.registry.escapePass = false;
        return false;
    });
    COwnMenu menu(20);
    menu.AppendItem("Alpha", 0);
    COwnMenu& sub = menu.AppendSubMenu("Beta");
    sub.AppendItem("Beta one", 0);
    sub.AppendItem("Beta two", 0);
    menu.AppendItem("Gamma", 0);
    menu.MakeOwnerDrawn(0, ChannelMenuKind::RadioStations);

    std::vector<MenuSelection> seen;
    menu.SetSelectionListener([&seen](const MenuSelection& s) { seen.push_back(s); });
    std::vector<gfx::Rect> windows;
    int levelsAfterFirstEsc = -1;
    bool passDuringMenu = false;
    auto record = [&] {
        windows.clear();
        for (ui::Window* w : b.MenuWindows()) windows.push_back(w->WindowRect());
    };
    // Trace: hovering Beta opens the sub-menu; record its windows; the first Esc closes one level;
    // count the levels; the second Esc closes the top menu.
    const std::optional<int> chosen = b.Track(
        menu, {b.Move(Entry(1)), [&] { record(); passDuringMenu = b.registry.escapePass; },
               b.Key(ui::Key::Escape), [&] { levelsAfterFirstEsc = static_cast<int>(b.MenuWindows().size()); },
               b.Key(ui::Key::Escape)});
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_TRUE(passDuringMenu);
    ASSERT_EQ(windows.size(), 2u) << "hovering Beta opens its sub-menu";
    // The sub-menu may overlap its parent only by the two frames, never reach further left.
    EXPECT_GE(windows[1].left, windows[0].right - 2 * CMenuWindow::kBorder);
    EXPECT_EQ(levelsAfterFirstEsc, 1) << "the first Esc closes only the sub-menu";
    ASSERT_FALSE(seen.empty());
    // The first notification is the hover on Beta, number 1, and it is flagged as made with the
    // mouse.
    EXPECT_EQ(seen.front().what, MenuSelection::What::SubMenu);
    EXPECT_EQ(seen.front().id, 1);
    EXPECT_TRUE(seen.front().byMouse);
    EXPECT_EQ(seen.back().what, MenuSelection::What::Closed);

    // Into the sub-menu with the pointer: its second entry is number 3.
    seen.clear();
    // The middle of the sub-menu's second row at item height 20: one border, plus one row of 20,
    // plus half a row, 10.
    const gfx::Point betaTwo{windows[1].left + 30, windows[1].top + CMenuWindow::kBorder + 20 + 10};
    // The sideways move at Beta's height lands on Beta one, number 2, and keeps the sub-menu open
    // on the way to Beta two.
    EXPECT_EQ(b.Track(menu, {b.Move(Entry(1)), b.Move({windows[1].left + 30, Entry(1).y}), b.Move(betaTwo),
                             b.Click(betaTwo)}),
              3);
    std::vector<int> items;
    for (const MenuSelection& s : seen)
        if (s.what == MenuSelection::What::Item) items.push_back(s.id);
    // Only item notifications are kept here. Sub-menu and close notifications are filtered out
    // above.
    EXPECT_EQ(items, (std::vector{2, 3}));
    EXPECT_EQ(seen.back().what, MenuSelection::What::Closed);

    // With the keys: Down to Beta, Right opens it on its first entry, Enter.
    EXPECT_EQ(b.Track(menu, {b.Key(ui::Key::Down), b.Key(ui::Key::Down), b.Key(ui::Key::Right),
                             b.Key(ui::Key::Enter)}),
              2);
    EXPECT_FALSE(b.registry.escapePass);
}

TEST(OwnMenu, StaysOnTheScreenAndGivesTheKeyboardBack)
{
    Bench b;
    // The owner is made active first, so the test can check that the menu hands activation back
    // when it closes.
    ui::Window owner;
    owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 300, 200)});
    owner.Activate();
    ASSERT_EQ(b.desktop.ActiveWindow(), &owner);

    // Corners near and past the screen edges, one of them off screen on both axes.
    for (gfx::Point at : {gfx::Point{790, 590}, gfx::Point{-50, -50}, gfx::Point{795, 10}, gfx::Point{10, 595}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        COwnMenu menu(24);
        Fill(menu, {"Compass 24", "Pulse Hits", "Velvet Lounge", "Harbour News"});
        menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);
        gfx::Rect placed;
        // A Script is built directly because this test calls the two-argument Track, which gets no
        // registry.
        Script script(b.desktop, {[&] {
                                      placed = b.MenuWindows().at(0)->WindowRect();
                                      b.screen.KeyDown(ui::Key::Escape);
                                  }});
        EXPECT_EQ(menu.Track(b.desktop, at), std::nullopt);
        EXPECT_FALSE(script.stuck);
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
        EXPECT_LE(placed.right, 800);
        EXPECT_LE(placed.bottom, 600);
        // The height of four rows of 24 plus both frames proves the menu was moved to fit, not
        // clipped.
        EXPECT_EQ(placed.Height(), 4 * 24 + 2 * CMenuWindow::kBorder);
        EXPECT_EQ(b.desktop.ActiveWindow(), &owner);
    }
}

TEST(OwnMenu, AListTallerThanTheScreenIsSetInColumns)
{
    Bench b;
    COwnMenu menu(24);
    for (int i = 0; i < 60; ++i) menu.AppendItem(COwnMenu::EntryText(i, "channel"), i);
    menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);
    // The tracker and window are built by hand so the layout can be checked without an open menu.
    app::MenuTracker tracker(b.desktop, menu, nullptr);
    CMenuWindow window(menu, tracker);
    window.Layout({800, 600});
    // The comment on entry 30 below implies 24 rows, since 30 / 24 = 1 and 30 % 24 = 6. The column
    // count rounds up: (60 + 23) / 24 = 3.
    const int rows = (600 - 2 * CMenuWindow::kBorder) / 24;
    EXPECT_EQ(window.Rows(), rows);
    EXPECT_EQ(window.Columns(), (60 + rows - 1) / rows);
    EXPECT_FALSE(window.Scrolls());
    EXPECT_LE(window.LayoutSize().cx, 800);
    EXPECT_LE(window.LayoutSize().cy, 600);

    // Entry 30 is in the second column, seventh row; the pointer finds it there.
    const int column = 30 / rows;
    const int row = 30 % rows;
    // This point is relative to the window; the tracked window is moved later, so its origin must
    // be added before the pointer is placed.
    const gfx::Point at{CMenuWindow::kBorder + column * window.ColumnWidth() + 30,
                        CMenuWindow::kBorder + row * 24 + 12};
    EXPECT_EQ(window.HitTest(at), 30);
    // Tracked, the menu is moved up to fit; the pointer finds entry 30 in it.
    gfx::Point onScreen;
    const std::optional<int> chosen = b.Track(menu, {[&] {
                                                         const gfx::Rect r = b.MenuWindows().at(0)->WindowRect();
                                                         EXPECT_LE(r.bottom, 600);
                                                         onScreen = {r.left + at.x, r.top + at.y};
                                                         b.screen.MouseMove(onScreen);
                                                     },
                                                     [&] { b.screen.Click(onScreen); }});
    EXPECT_EQ(chosen, 30);
}

TEST(OwnMenu, ColumnsWiderThanTheScreenScroll)
{
    Bench b;
    COwnMenu menu(24);
    // With 2000 entries the columns are far wider than 800 pixels, which forces the window to
    // scroll.
    for (int i = 0; i < 2000; ++i) menu.AppendItem(COwnMenu::EntryText(i, "imported channel"), i);
    menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);
    app::MenuTracker tracker(b.desktop, menu, nullptr);
    CMenuWindow window(menu, tracker);
    window.Layout({800, 600});
    ASSERT_TRUE(window.Scrolls());
    EXPECT_LE(window.LayoutSize().cx, 800);
    EXPECT_GE(window.VisibleColumns(), 1);

    // Keyboard: End reaches the last entry, whose column comes into view.
    int firstColumnSeen = -1;
    std::optional<int> lastSeen;
    menu.SetSelectionListener([&](const MenuSelection& s) {
        if (s.what == MenuSelection::What::Item) lastSeen = s.id;
    });
    // End selects entry 1999 and scrolls until its column is the last one visible. Enter then
    // returns 1999.
    EXPECT_EQ(b.Track(menu, {b.Key(ui::Key::End),
                             [&] {
                                 auto* w = dynamic_cast<CMenuWindow*>(b.MenuWindows().at(0));
                                 firstColumnSeen = w->FirstColumn();
                                 b.screen.KeyDown(ui::Key::Enter);
                             }}),
              1999);
    EXPECT_EQ(lastSeen, 1999);
    EXPECT_EQ(firstColumnSeen, window.Columns() - window.VisibleColumns());

    // The pointer resting on the right strip scrolls: one column at once,
    // then one every period while it stays.
    int before = -1;
    int after = -1;
    std::vector<std::function<void()>> steps;
    // Three pixels inside the right frame, at y + 100, where the pointer sits on the scroll strip.
    steps.push_back([&] {
        auto* w = dynamic_cast<CMenuWindow*>(b.MenuWindows().at(0));
        before = w->FirstColumn();
        const gfx::Rect r = w->WindowRect();
        b.screen.MouseMove({r.right - CMenuWindow::kBorder - 3, r.top + 100});
    });
    // Each empty step lasts one tick of 10 ms, so 30 of them keep the pointer resting there for
    // 300 ms.
    for (int i = 0; i < 30; ++i) steps.push_back([] {});
    steps.push_back([&] {
        after = dynamic_cast<CMenuWindow*>(b.MenuWindows().at(0))->FirstColumn();
        b.screen.KeyDown(ui::Key::Escape);
    });
    b.Track(menu, steps);
    EXPECT_EQ(before, 0);
    // The pointer came at 10 ms, the look is at 320 ms: two periods of 150 ms.
    EXPECT_EQ(after, 1 + 2);
}

TEST(OwnMenu, LooksLikeTheSkin)
{
    Bench b;
    // A desktop colour the menu never uses, so the check just outside the frame can tell desktop
    // from menu.
    b.screen.SetDesktopColour(gfx::Rgb(20, 40, 60));
    COwnMenu menu(24);
    Fill(menu, {"0 - Compass 24", "1 - Pulse Hits", "2 - Velvet Lounge"});
    menu.AppendSeparator();
    COwnMenu& more = menu.AppendSubMenu("More channels");
    Fill(more, {"4 - Harbour News", "5 - Kite Sports"});
    menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);

    gfx::Bitmap shot;
    // Item height 24 must be passed to Entry explicitly, since this menu is not built with the
    // default.
    b.Track(menu, {b.Move(Entry(1, 24)), [&] {
                       shot = b.screen.CaptureScreen();
                       b.screen.KeyDown(ui::Key::Escape);
                   }});
    ASSERT_FALSE(shot.IsNull());
    // The capture is written as a PNG only when the variable is set, for viewing by eye.
    if (const char* dir = std::getenv("VANTORO_SHOT_DIR")) gfx::WritePng(shot, std::string(dir) + "/own-menu.png");
    // The highlighted entry's bar, the others' dark background, the frame.
    const gfx::Point gutter1{kAt.x + CMenuWindow::kBorder + 3, Entry(1, 24).y};
    const gfx::Point gutter0{kAt.x + CMenuWindow::kBorder + 3, Entry(0, 24).y};
    EXPECT_EQ(shot.GetPixel(gutter1.x, gutter1.y), COwnMenu::kItemColour);
    EXPECT_EQ(shot.GetPixel(gutter0.x, gutter0.y), COwnMenu::kBackColour);
    // The frame's outer edge lies exactly at kAt, and the pixel just up and to the left of it is
    // desktop, so the menu opened precisely at that point.
    EXPECT_EQ(shot.GetPixel(kAt.x, kAt.y), CMenuWindow::kOuterEdge);
    EXPECT_EQ(shot.GetPixel(kAt.x - 1, kAt.y - 1), gfx::Rgb(20, 40, 60));
}

TEST(OwnMenu, ChannelMenuPicturesFollowTheTrackedMenu)
{
    Bench b;
    support::TempFolder folder;
    const gfx::Colour news = gfx::Rgb(200, 20, 20);
    const gfx::Colour music = gfx::Rgb(20, 20, 200);
    const std::string pack = folder.Path("kwb.int");
    // Two 60×30 single-colour pictures, one per channel group, written into a pack file.
    ASSERT_TRUE(skin::WritePack(pack, {{"News.bmp", skin::EncodeBmp32(gfx::Bitmap(60, 30, news))},
                                       {"MusicVideos.bmp", skin::EncodeBmp32(gfx::Bitmap(60, 30, music))}}));
    // If the pack cannot be read, the index stays empty and no pictures can be found.
    b.registry.packIndex = skin::ReadPackIndex(pack).value_or(skin::PackIndex{});
    tv::Catalogue catalogue;
    catalogue.SetChannels(tv::ChannelTable::Parse("3\r\nNews\r\n\r\n0\r\ncompass 24\r\n"
                                                  "Music Videos\r\n\r\n0\r\nPulse Hits\r\n"
                                                  "News\r\n\r\n0\r\nHarbour News\r\n"));
    tv::ChannelMenuPictures pictures(b.desktop, b.registry, catalogue);

    // The control panel's TV menu: every channel, in table order.
    COwnMenu menu(24);
    for (const tv::ChannelRecord& r : catalogue.Channels().Records())
        menu.AppendItem(COwnMenu::EntryText(r.commandNumber, r.name), r.commandNumber);
    menu.MakeOwnerDrawn(0, ChannelMenuKind::TvChannels);
    EXPECT_EQ(menu.Items()[0].text, "0 - Compass 24");
    // Every selection change is passed straight to the pictures, which decide when to show or hide
    // the popup.
    menu.SetSelectionListener([&pictures](const MenuSelection& s) { pictures.OnMenuSelect(s); });

    bool earlyShown = true;
    gfx::Rect first;
    gfx::Colour firstColour = 0;
    gfx::Rect second;
    // The first step hovers entry 0. The second checks the popup one tick later, when it must
    // still be hidden.
    std::vector<std::function<void()>> steps{b.Move(Entry(0, 24)), [&] { earlyShown = pictures.Popup().IsVisible(); }};
    // Ninety-nine more ticks of 10 ms bring the wait to about a second.
    for (int i = 0; i < 99; ++i) steps.push_back([] {});
    steps.push_back([&] {
        first = pictures.Popup().IsVisible() ? pictures.Popup().WindowRect() : gfx::Rect{};
        const gfx::Bitmap shot = b.screen.CaptureScreen();
        firstColour = shot.GetPixel(first.left + 30, first.top + 15);
        b.screen.MouseMove(Entry(1, 24));
    });
    steps.push_back([&] {
        second = pictures.Popup().IsVisible() ? pictures.Popup().WindowRect() : gfx::Rect{};
        b.screen.KeyDown(ui::Key::Escape);
    });
    EXPECT_EQ(b.Track(menu, steps), std::nullopt);

    EXPECT_FALSE(earlyShown) << "not before a second";
    const gfx::Point p0 = Entry(0, 24);
    // The popup sits 50 pixels right of the hovered entry's middle and at its middle height, sized
    // like the 60×30 picture.
    EXPECT_EQ(first, gfx::Rect::FromSize(p0.x + 50, p0.y, 60, 30));
    EXPECT_EQ(firstColour, news) << "in front of the menu";
    const gfx::Point p1 = Entry(1, 24);
    // Once one picture has shown, moving to the next entry replaces it with no second wait.
    EXPECT_EQ(second, gfx::Rect::FromSize(p1.x + 50, p1.y, 60, 30)) << "the next one at once";
    EXPECT_FALSE(pictures.Popup().IsVisible()) << "closing the menu took it away";
}
