#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/Picture.h"
#include "skin/SkinBench.h"
#include "platform/shell/SettingsFolder.h"
#include "support/TempFolder.h"
#include "tv/Catalogue.h"
#include "tv/CatalogueLookup.h"
#include "tv/MediaView.h"
#include "tv/SiteAddress.h"

using skintest::Bench;
using tv::CMediaView;

namespace {

// Positions 0..5; the server numbers them 1..6. "Kite Sports" has no
// catalogue file; the seventh record has no block at all.
constexpr const char* kChannels = "7\r\n"
                                  "News\r\nNews around the clock\r\n0\r\nCompass 24\r\n"
                                  "Music\r\nHits all day\r\n0\r\nPulse Hits\r\n"
                                  "Music\r\nLate night jazz\r\n0\r\nVelvet Lounge\r\n"
                                  "News\r\nThe harbour city's news\r\n0\r\nHarbour News\r\n"
                                  "Music\r\nNo file for this one\r\n0\r\nKite Sports\r\n"
                                  "Sport\r\nMatches\r\n0\r\nGoal TV\r\n";

void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A window the tree lives in, as the control panel is.
class Panel : public ui::Window {
protected:
    bool OnEraseBackground(gfx::Painter& p) override
    {
        p.FillRect(ClientRect(), gfx::Rgb(60, 60, 90));
        return true;
    }
};

struct TreeBench {
    explicit TreeBench(gfx::Rect treeRect = gfx::Rect::FromSize(10, 10, 240, 200))
    {
        const std::string site = bench.folder.Path("site");
        WriteText(site + "/" + tv::CatalogueFilePath(tv::kTvChannel, 2), "http://streams.test/pulse\r\nsecond line\r\n");
        WriteText(site + "/" + tv::CatalogueFilePath(tv::kTvChannel, 3), "http://streams.test/velvet");
        WriteText(site + "/" + tv::CatalogueFilePath(tv::kTvChannel, 1), "http://streams.test/compass");
        catalogue.SetSiteBase(tv::FileUrl(site) + "/");
        catalogue.SetChannels(tv::ChannelTable::Parse(kChannels));
        catalogue.SetSettingsFolder(shell::SettingsFolder(bench.folder.Path()));
        lookup.Start([this](tv::CatalogueLookup::Task task) { bench.desktop.Post(std::move(task)); });

        panel.Create(bench.desktop, {.rect = gfx::Rect::FromSize(50, 50, 400, 300)});
        tree.Create(bench.desktop, {.parent = &panel, .rect = treeRect, .id = 10322});
        tree.AddImages();
        tree.SetTvPlayer({.closeMedia = [this] { ++closes; },
                          .startChannel = [this](const std::string& name, const std::string& address) {
                              started.push_back(name + " " + address);
                          }});
        bench.desktop.Pump();
    }

    // The middle of an item's text on the screen.
    gfx::Point On(CMediaView::ItemId item) const
    {
        const gfx::Rect label = tree.LabelRect(item);
        return tree.ClientToScreen(gfx::Point{label.left + 4, label.top + label.Height() / 2});
    }
    CMediaView::ItemId Child(std::size_t i) const { return tree.ChildrenOf(tree.Root()).at(i); }
    // A click, and the catalogue's answer to it, if it asked.
    void Click(CMediaView::ItemId item)
    {
        bench.Click(On(item));
        Answered();
    }
    void Answered()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (lookup.Pending() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            bench.desktop.Pump();
        }
        EXPECT_FALSE(lookup.Pending()) << "the catalogue never answered";
    }
    void Key(ui::Key key)
    {
        bench.screen.KeyDown(key);
        bench.desktop.Pump();
    }
    std::vector<std::string> Leaves() const
    {
        std::vector<std::string> names;
        for (CMediaView::ItemId id : tree.ChildrenOf(tree.Root())) names.push_back(tree.ItemText(id));
        return names;
    }

    Bench bench;
    tv::Catalogue catalogue;
    tv::CatalogueLookup lookup{catalogue};
    Panel panel;
    CMediaView tree{bench.registry, catalogue, lookup};
    int closes = 0;
    std::vector<std::string> started;
};

} // namespace

TEST(MediaView, FillsTheRootWithTheGroupsChannelsInTableOrder)
{
    struct Case {
        const char* what;
        std::optional<int> index;
        std::string name;
        std::vector<std::string> leaves;
    };
    const Case cases[] = {
        {"first group by index", 0, "", {"Compass 24", "Harbour News"}},
        {"second group by index", 1, "", {"Pulse Hits", "Velvet Lounge", "Kite Sports"}},
        {"group by name", std::nullopt, "Sport", {"Goal TV"}},
        {"names are compared exactly", std::nullopt, "music", {}},
        // The record the list had no block for has an empty group and no name.
        {"the empty group", std::nullopt, "", {}},
        {"index past the list", 3, "", {}},
        {"negative index", -1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeBench t;
        const int count = c.index ? t.tree.FillChannelTree(*c.index) : t.tree.FillChannelTree(c.name);
        EXPECT_EQ(count, static_cast<int>(c.leaves.size()));
        ASSERT_EQ(t.tree.ChildrenOf(skin::TreeView::kNoItem).size(), 1u) << "one root";
        EXPECT_EQ(t.tree.ItemText(t.tree.Root()), "TV Channels");
        EXPECT_EQ(t.Leaves(), c.leaves);
        EXPECT_EQ(t.tree.Rows().size(), c.leaves.size() + 1) << "the root is open";
        for (CMediaView::ItemId id : t.tree.ChildrenOf(t.tree.Root())) EXPECT_FALSE(t.tree.RowRect(id).IsEmpty());
    }
    // Filling again replaces what was there.
    TreeBench t;
    t.tree.FillChannelTree(1);
    EXPECT_EQ(t.tree.FillChannelTree(0), 2);
    EXPECT_EQ(t.Leaves(), (std::vector<std::string>{"Compass 24", "Harbour News"}));
}

TEST(MediaView, OnlyAMouseClickOnAChannelPlaysIt)
{
    TreeBench t;
    ASSERT_EQ(t.tree.FillChannelTree(1), 3);
    const auto pulse = t.Child(0);
    const auto velvet = t.Child(1);
    const auto kite = t.Child(2);

    // The root plays nothing.
    t.Click(t.tree.Root());
    EXPECT_EQ(t.tree.Selected(), t.tree.Root());
    EXPECT_EQ(t.closes, 0);
    EXPECT_TRUE(t.started.empty());

    // A click on a channel: the player closes, the stream's first line starts, "tv.dat" names it.
    t.Click(pulse);
    EXPECT_EQ(t.tree.Selected(), pulse);
    EXPECT_EQ(t.closes, 1);
    EXPECT_EQ(t.started, (std::vector<std::string>{"Pulse Hits http://streams.test/pulse"}));
    EXPECT_EQ(ReadText(t.bench.folder.Path("tv.dat")), "Pulse Hits");
    EXPECT_EQ(t.tree.SelectedName(), "Pulse Hits");

    // The arrow keys move the selection and play nothing.
    t.Key(ui::Key::Down);
    EXPECT_EQ(t.tree.Selected(), velvet);
    t.Key(ui::Key::Up);
    EXPECT_EQ(t.tree.Selected(), pulse);
    EXPECT_EQ(t.closes, 1);
    EXPECT_EQ(t.started.size(), 1u);

    // A click on the channel already selected changes nothing, and leaves no
    // click behind for the keys to use.
    t.Click(pulse);
    t.Key(ui::Key::Down);
    EXPECT_EQ(t.tree.Selected(), velvet);
    EXPECT_EQ(t.closes, 1);
    EXPECT_EQ(t.started.size(), 1u);
    EXPECT_FALSE(t.tree.ClickPending());

    // The next click plays again.
    t.Click(pulse);
    EXPECT_EQ(t.started.back(), "Pulse Hits http://streams.test/pulse");
    t.Click(velvet);
    EXPECT_EQ(t.started.back(), "Velvet Lounge http://streams.test/velvet");
    EXPECT_EQ(ReadText(t.bench.folder.Path("tv.dat")), "Velvet Lounge");
    EXPECT_EQ(t.closes, 3);

    // A channel the site has no file for: the player is closed and stays so.
    t.Click(kite);
    EXPECT_EQ(t.closes, 4);
    EXPECT_EQ(t.started.size(), 3u);
    EXPECT_EQ(ReadText(t.bench.folder.Path("tv.dat")), "Velvet Lounge");
    EXPECT_EQ(t.tree.SelectedName(), "Kite Sports");

    // A press on one channel released over another is no click.
    t.bench.screen.MouseDown(t.On(pulse));
    t.bench.screen.MouseUp(t.On(velvet));
    t.bench.desktop.Pump();
    EXPECT_FALSE(t.lookup.Pending()) << "nothing was asked";
    EXPECT_EQ(t.tree.Selected(), kite);
    EXPECT_EQ(t.closes, 4);
}

TEST(MediaView, AnEmptyGroupShowsOnlyARootThatNeverPlays)
{
    TreeBench t;
    EXPECT_EQ(t.tree.FillChannelTree(std::string_view("Weather")), 0);
    ASSERT_EQ(t.tree.Rows().size(), 1u);
    // Childless, the root is a leaf; it must still not stop the player.
    t.Click(t.tree.Root());
    EXPECT_EQ(t.tree.Selected(), t.tree.Root());
    EXPECT_EQ(t.closes, 0);
    EXPECT_TRUE(t.started.empty());
}

TEST(MediaView, CollapsingTheRootTakesTheSelectionAlongAndPlaysNothing)
{
    TreeBench t;
    t.tree.FillChannelTree(1);
    t.Click(t.Child(1));
    ASSERT_EQ(t.started.size(), 1u);
    // The root's button sits in the first indent column of its row.
    const gfx::Rect row = t.tree.RowRect(t.tree.Root());
    t.bench.Click(t.tree.ClientToScreen(gfx::Point{row.left + skin::TreeView::kIndent / 2, row.top + row.Height() / 2}));
    EXPECT_FALSE(t.tree.IsExpanded(t.tree.Root()));
    EXPECT_EQ(t.tree.Rows().size(), 1u);
    EXPECT_EQ(t.tree.Selected(), t.tree.Root());
    EXPECT_EQ(t.started.size(), 1u);
    EXPECT_EQ(t.closes, 1);
    // Right opens it again; Right once more goes to the first channel, playing nothing.
    t.Key(ui::Key::Right);
    EXPECT_TRUE(t.tree.IsExpanded(t.tree.Root()));
    t.Key(ui::Key::Right);
    EXPECT_EQ(t.tree.Selected(), t.Child(0));
    EXPECT_EQ(t.closes, 1);
}

TEST(MediaView, InfoTipShowsTheDescriptionRadioStationsFirst)
{
    struct Case {
        const char* what;
        std::size_t child;
        bool radio;
        std::string tip; // empty: no tip shows
    };
    const Case cases[] = {
        {"a TV channel", 0, false, "Hits all day"},
        {"a name a radio station has too", 1, true, "Jazz from the harbour"},
        {"radio stations known, this one is not among them", 0, true, "Hits all day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeBench t;
        t.tree.FillChannelTree(1);
        if (c.radio) {
            t.tree.SetRadioDescriptions([](std::string_view name) -> std::optional<std::string> {
                if (name == "Velvet Lounge") return "Jazz from the harbour";
                return std::nullopt;
            });
        }
        t.bench.Move(t.On(t.Child(c.child)));
        t.bench.clock.Advance(skin::TreeView::kInfoTipDelayMs - 1);
        EXPECT_FALSE(t.tree.InfoTip().IsVisible()) << "not before it has rested";
        t.bench.clock.Advance(1);
        ASSERT_TRUE(t.tree.InfoTip().IsVisible());
        EXPECT_EQ(t.tree.InfoTip().Text(), c.tip);
        // Moving off the item takes it away.
        t.bench.Move(t.tree.ClientToScreen(gfx::Point{200, 190}));
        EXPECT_FALSE(t.tree.InfoTip().IsVisible());
    }
    // The root has no record: no tip at all.
    TreeBench t;
    t.tree.FillChannelTree(1);
    t.bench.Move(t.On(t.tree.Root()));
    t.bench.clock.Advance(2000);
    EXPECT_FALSE(t.tree.InfoTip().IsVisible());
}

TEST(MediaView, ScrollsWhenTheChannelsDoNotFit)
{
    // The control panel's size for the tree, and a group of 30 channels.
    std::string text = "30\r\n";
    for (int i = 0; i < 30; ++i) text += "Many\r\n\r\n0\r\nChannel " + std::to_string(i) + "\r\n";
    TreeBench t(gfx::Rect{36, 48, 262, 133});
    t.catalogue.SetChannels(tv::ChannelTable::Parse(text));
    ASSERT_EQ(t.tree.FillChannelTree(0), 30);
    const int visible = t.tree.VisibleRows();
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 31);
    EXPECT_TRUE(t.tree.HasScrollBar());
    EXPECT_EQ(t.tree.TopRow(), 0);

    // The keys bring the selection into view.
    t.Click(t.tree.Root());
    t.Key(ui::Key::End);
    EXPECT_EQ(t.tree.Selected(), t.Child(29));
    EXPECT_EQ(t.tree.TopRow(), 31 - visible);
    EXPECT_FALSE(t.tree.RowRect(t.Child(29)).IsEmpty());
    t.Key(ui::Key::Home);
    EXPECT_EQ(t.tree.TopRow(), 0);

    // The scroll bar: its down arrow scrolls a row, the track below the thumb a page.
    const gfx::Rect client = t.tree.ClientRect();
    const gfx::Point downArrow = t.tree.ClientToScreen(gfx::Point{client.right - 5, client.bottom - 5});
    t.bench.Click(downArrow);
    EXPECT_EQ(t.tree.TopRow(), 1);
    const gfx::Point track = t.tree.ClientToScreen(gfx::Point{client.right - 5, client.bottom - 1 - 16 - 2});
    t.bench.Click(track);
    EXPECT_EQ(t.tree.TopRow(), 1 + (visible - 1));
    // Holding the arrow repeats.
    const int before = t.tree.TopRow();
    t.bench.screen.MouseDown(downArrow);
    t.bench.desktop.Pump();
    t.bench.clock.Advance(skin::TreeView::kScrollRepeatMs * 3);
    t.bench.screen.MouseUp(downArrow);
    t.bench.desktop.Pump();
    EXPECT_EQ(t.tree.TopRow(), std::min(before + 4, 31 - visible));
    // Scrolling played nothing.
    EXPECT_TRUE(t.started.empty());
    if (const char* dir = std::getenv("VANTORO_SHOT_DIR"))
        gfx::WritePng(t.bench.screen.CaptureWindow(t.panel), std::string(dir) + "/media-view-scrolled.png");
}

TEST(MediaView, LooksLikeAPlainTree)
{
    TreeBench t;
    t.tree.FillChannelTree(1);
    t.Click(t.Child(1));
    const gfx::Bitmap shot = t.bench.screen.CaptureWindow(t.panel);
    ASSERT_FALSE(shot.IsNull());
    if (const char* dir = std::getenv("VANTORO_SHOT_DIR")) gfx::WritePng(shot, std::string(dir) + "/media-view.png");
    const gfx::Rect tree = t.tree.RectInParent();
    // Black border, white inside, black text in the labels.
    EXPECT_EQ(shot.GetPixel(tree.left, tree.top + 30), gfx::Rgb(0, 0, 0));
    EXPECT_EQ(shot.GetPixel(tree.right - 2, tree.bottom - 2), gfx::Rgb(255, 255, 255));
    auto darkest = [&](const gfx::Rect& r) {
        int best = 255;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) best = std::min(best, gfx::GreenOf(shot.GetPixel(x, y)));
        return best;
    };
    const gfx::Rect label = t.tree.LabelRect(t.Child(0)).Offset(tree.left, tree.top);
    EXPECT_LT(darkest(label.Inflate(-2, -2)), 60);
    // Each channel has its TV picture just left of its text; the selected one
    // shows the set switched on.
    auto glyphAt = [&](CMediaView::ItemId item) {
        const gfx::Rect l = t.tree.LabelRect(item).Offset(tree.left, tree.top);
        const int x = l.left - 2 - skin::TreeView::kImageWidth;
        const int y = l.top + l.Height() / 2 - skin::TreeView::kImageHeight / 2;
        gfx::Bitmap g(skin::TreeView::kImageWidth, skin::TreeView::kImageHeight);
        for (int gy = 0; gy < g.Height(); ++gy)
            for (int gx = 0; gx < g.Width(); ++gx) {
                const gfx::Colour c = shot.GetPixel(x + gx, y + gy);
                g.SetPixel(gx, gy, c == gfx::Rgb(255, 255, 255) ? gfx::Rgb(0, 0, 0) : c);
            }
        return g;
    };
    EXPECT_EQ(glyphAt(t.Child(0)), CMediaView::TvGlyph(false));
    EXPECT_EQ(glyphAt(t.Child(1)), CMediaView::TvGlyph(true));
}
