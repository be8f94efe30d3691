#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/Picture.h"
#include "skin/SkinBench.h"
#include "tv/Catalogue.h"
#include "tv/ChannelMenuPictures.h"

using skin::ChannelMenuKind;
using skin::MenuSelection;
using skintest::Bench;
using skintest::Picture;

namespace {

constexpr gfx::Colour kBusinessColour = gfx::Rgb(200, 20, 20);
constexpr gfx::Colour kMusicColour = gfx::Rgb(20, 20, 200);
constexpr gfx::Colour kNewsColour = gfx::Rgb(20, 200, 20);

// Command numbers: 0 Ledger (Business News), 1 Compass 24 (News: not listed,
// the name is part of "Business News"), 2 Pulse Hits (Music Videos), 3 Kite
// Sports (Sport, which has no picture), 4 Velvet (Music Videos).
tv::Catalogue MakeCatalogue()
{
    tv::Catalogue catalogue;
    catalogue.SetChannels(tv::ChannelTable::Parse("5\r\n"
                                                  "Business News\r\n\r\n0\r\nLedger\r\n"
                                                  "News\r\n\r\n0\r\nCompass 24\r\n"
                                                  "Music Videos\r\n\r\n0\r\nPulse Hits\r\n"
                                                  "Sport\r\n\r\n0\r\nKite Sports\r\n"
                                                  "Music Videos\r\n\r\n0\r\nVelvet\r\n"));
    return catalogue;
}

std::vector<skin::PackFile> GroupPictures()
{
    // Pictures at their own sizes: the popup scales them to 60 x 30.
    return {Picture("BusinessNews.bmp", 80, 40, kBusinessColour), Picture("MusicVideos.bmp", 30, 15, kMusicColour),
            Picture("News.bmp", 60, 30, kNewsColour)};
}

MenuSelection Select(int id, gfx::Point cursor, ChannelMenuKind kind = ChannelMenuKind::TvChannels)
{
    MenuSelection s;
    s.what = MenuSelection::What::Item;
    s.id = id;
    s.byMouse = true;
    s.kind = kind;
    s.cursor = cursor;
    return s;
}

MenuSelection Other(MenuSelection::What what)
{
    MenuSelection s;
    s.what = what;
    s.id = what == MenuSelection::What::SubMenu ? 7 : -1;
    return s;
}

// The colour in the middle of the popup as it reached the screen.
gfx::Colour ShownColour(Bench& b, const tv::ChannelMenuPictures& pictures)
{
    b.desktop.Pump();
    const gfx::Bitmap shot = b.screen.CaptureWindow(pictures.Popup());
    return shot.IsNull() ? gfx::kInvalidColour : shot.GetPixel(shot.Width() / 2, shot.Height() / 2);
}

} // namespace

TEST(ChannelMenuPictures, GroupPictureComesAfterASecondThenFollowsAtOnce)
{
    Bench b(GroupPictures());
    const tv::Catalogue catalogue = MakeCatalogue();
    tv::ChannelMenuPictures pictures(b.desktop, b.registry, catalogue);
    const tv::CMenuPicture& popup = pictures.Popup();

    // Channel 0 is a channel like the others.
    pictures.OnMenuSelect(Select(0, {200, 100}));
    b.clock.Advance(999);
    EXPECT_FALSE(popup.IsVisible());
    b.clock.Advance(1);
    ASSERT_TRUE(popup.IsVisible());
    EXPECT_EQ(popup.WindowRect(), gfx::Rect::FromSize(250, 100, 60, 30));
    EXPECT_EQ(ShownColour(b, pictures), kBusinessColour);

    // On to the next channel: at once, at the new place, with its own group.
    pictures.OnMenuSelect(Select(4, {210, 148}));
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(popup.WindowRect(), gfx::Rect::FromSize(260, 148, 60, 30));
    EXPECT_EQ(ShownColour(b, pictures), kMusicColour);

    // A channel whose group has no picture shows none, also not the last one.
    pictures.OnMenuSelect(Select(3, {210, 172}));
    EXPECT_FALSE(popup.IsVisible());
    b.clock.Advance(2000);
    EXPECT_FALSE(popup.IsVisible());
    // Coming from there, the next picture still follows at once.
    pictures.OnMenuSelect(Select(2, {210, 196}));
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(ShownColour(b, pictures), kMusicColour);

    // A separator hides it; the channel after it shows at once.
    pictures.OnMenuSelect(Other(MenuSelection::What::Separator));
    EXPECT_FALSE(popup.IsVisible());
    pictures.OnMenuSelect(Select(0, {210, 244}));
    EXPECT_TRUE(popup.IsVisible());

    // A sub-menu entry hides it, and the next channel waits its second again.
    pictures.OnMenuSelect(Other(MenuSelection::What::SubMenu));
    EXPECT_FALSE(popup.IsVisible());
    pictures.OnMenuSelect(Select(4, {210, 268}));
    EXPECT_FALSE(popup.IsVisible());
    b.clock.Advance(1000);
    EXPECT_TRUE(popup.IsVisible());

    // Closing the menu hides everything, and a picture still waiting never comes.
    pictures.OnMenuSelect(Other(MenuSelection::What::Closed));
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_FALSE(pictures.WasVisible());
    pictures.OnMenuSelect(Select(0, {200, 100}));
    b.clock.Advance(500);
    pictures.OnMenuSelect(Other(MenuSelection::What::Closed));
    b.clock.Advance(2000);
    EXPECT_FALSE(popup.IsVisible());
}

TEST(ChannelMenuPictures, NoPictureWhereThereIsNone)
{
    struct Case {
        const char* what;
        MenuSelection selection;
    };
    const Case cases[] = {
        {"radio menu", Select(0, {200, 100}, ChannelMenuKind::RadioStations)},
        {"CD menu", Select(4, {200, 100}, ChannelMenuKind::CdTracks)},
        {"group without a picture", Select(3, {200, 100})},
        // Its index points at Business News; the picture named after News must not stand in either.
        {"group not listed", Select(1, {200, 100})},
        {"no such channel", Select(99, {200, 100})},
        {"negative number", Select(-1, {200, 100})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(GroupPictures());
        const tv::Catalogue catalogue = MakeCatalogue();
        tv::ChannelMenuPictures pictures(b.desktop, b.registry, catalogue);
        pictures.OnMenuSelect(c.selection);
        b.clock.Advance(3000);
        EXPECT_FALSE(pictures.Popup().IsVisible());
    }
}

TEST(ChannelMenuPictures, NeverLowerThan150AboveTheScreenBottom)
{
    struct Case {
        gfx::Point cursor;
        gfx::Point placed;
    };
    // The bench's screen is 800 x 600.
    const Case cases[] = {
        {{100, 300}, {150, 300}},
        {{100, 450}, {150, 450}},
        {{100, 451}, {150, 450}},
        {{700, 599}, {750, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor.y));
        Bench b(GroupPictures());
        const tv::Catalogue catalogue = MakeCatalogue();
        tv::ChannelMenuPictures pictures(b.desktop, b.registry, catalogue);
        pictures.OnMenuSelect(Select(2, c.cursor));
        b.clock.Advance(1000);
        ASSERT_TRUE(pictures.Popup().IsVisible());
        EXPECT_EQ(pictures.Popup().WindowRect(), gfx::Rect::FromSize(c.placed.x, c.placed.y, 60, 30));
    }
}

TEST(ChannelMenuPictures, GroupPicturesInAnyPictureFormat)
{
    // The entries keep their ".bmp" names; what they hold is told by its
    // content, as for any picture from outside: here a PNG, a BMP with a
    // colour table, and a GIF (no picture, the frame is cut short).
    const std::vector<std::uint8_t> png = gfx::EncodePng(gfx::Bitmap(80, 40, kBusinessColour));
    const std::vector<std::uint8_t> paletted = testpics::MakeBmp(
        {.width = 30, .height = 15, .bitCount = 8, .palette = {gfx::Rgb(1, 1, 1), kMusicColour}}, [](int, int) { return 1u; });
    const std::vector<std::uint8_t> brokenGif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x2C};
    Bench b({{"BusinessNews.bmp", png}, {"MusicVideos.bmp", paletted}, {"Sport.bmp", brokenGif}});
    const tv::Catalogue catalogue = MakeCatalogue();
    tv::ChannelMenuPictures pictures(b.desktop, b.registry, catalogue);

    pictures.OnMenuSelect(Select(0, {200, 100}));
    b.clock.Advance(1000);
    ASSERT_TRUE(pictures.Popup().IsVisible());
    EXPECT_EQ(ShownColour(b, pictures), kBusinessColour);
    pictures.OnMenuSelect(Select(2, {210, 124}));
    EXPECT_TRUE(pictures.Popup().IsVisible());
    EXPECT_EQ(ShownColour(b, pictures), kMusicColour);
    pictures.OnMenuSelect(Select(3, {210, 148}));
    EXPECT_FALSE(pictures.Popup().IsVisible());
}
