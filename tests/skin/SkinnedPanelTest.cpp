// The base every skinned panel derives from, with a layout table of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinBench.h"
#include "resources/SkinColours.h"
#include "skin/SkinnedPanel.h"

using resources::At;
using resources::ControlKind;
using resources::Visibility;
using skintest::Bench;
using skintest::Picture;

namespace {

// Ids of the rows in kRows; the tests look each control up by these ids through Button and Slider.
constexpr int kPlay = 11;
constexpr int kLabel = 12;
constexpr int kStop = 13;
constexpr int kHidden = 14;
constexpr int kLevel = 15;

// Fill colour of the panel picture. The tests read it back from the background, from the slider's
// saved background and from the screen, to tell untinted pixels from tinted ones.
constexpr gfx::Colour kFace = gfx::Rgb(40, 120, 200);

// Rows in the order the panel is expected to make its children: two titled buttons, a Static row
// that yields no button, a button laid out hidden, and a slider. Row order, not id, sets the
// stacking order that the first test checks.
constexpr resources::ControlLayout kRows[] = {
    {kPlay, ControlKind::SkinButton, "play.bmp", At(10, 20, 40, 30), "Play", "", Visibility::Shown},
    {kLabel, ControlKind::Static, "", At(0, 0, 10, 10), "", "", Visibility::Shown},
    {kStop, ControlKind::SkinButton, "stop.bmp", At(60, 20, 40, 30), "Stop", "", Visibility::Shown},
    {kHidden, ControlKind::SkinButton, "stop.bmp", At(110, 20, 40, 30), "", "", Visibility::Hidden},
    {kLevel, ControlKind::Slider, "", At(10, 60, 150, 29), "", "", Visibility::Shown},
};
// The background is named panel.bmp and sized 200 by 100, the same size PanelPicture makes, so a
// background pixel's coordinates equal the panel's client coordinates.
constexpr resources::WindowLayout kLayout{"CTestPanel", "panel.bmp", {200, 100}, kRows, {}};

// The panel's picture: one colour, with a keyed corner.
skin::PackFile PanelPicture()
{
    // A 5 by 5 block in the top-left corner is painted in the skin key colour; the second test
    // expects the screen at (2, 2) not to show that colour.
    gfx::Bitmap picture(200, 100, kFace);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) picture.SetPixel(x, y, resources::kSkinKeyColour);
    return {"panel.bmp", skin::EncodeBmp32(picture)};
}

// Records what the base hands to its hooks. Destroy runs in this destructor, while the derived
// members the hooks write to still exist.
class TestPanel : public skin::CSkinnedPanel {
public:
    explicit TestPanel(skin::Registry& registry) : CSkinnedPanel(registry, kLayout) {}
    ~TestPanel() override { Destroy(); }
    using CSkinnedPanel::UnpushButtons;

    std::vector<std::string> clicks;
    std::vector<int> commands;
    int loads = 0;
    int reskins = 0;

protected:
    // The base hook runs first. Only kPlay is given an action here; kStop has none, so its click
    // reaches OnCommand, as the third test checks. The slider's range becomes 0 to 50 with a tic
    // every 5.
    void OnCreate() override
    {
        CSkinnedPanel::OnCreate();
        CreateButtons({{kPlay, [this] { clicks.push_back("play"); }}});
        CreateSlider(kLevel, {.maximum = 50, .ticFrequency = 5});
    }
    void OnCommand(int id, ui::Window&) override { commands.push_back(id); }
    // Counted so the tests can check one load on Start, one more per Reskin, and none when the
    // panel has no background name.
    void OnBackgroundLoaded() override { ++loads; }
    void OnReskin() override { ++reskins; }
};

// A bench preloaded with three pictures: the panel background and two 40 by 30 button faces in
// plain red and plain green.
struct PanelBench : Bench {
    PanelBench()
        : Bench({PanelPicture(), Picture("play.bmp", 40, 30, gfx::Rgb(200, 0, 0)),
                 Picture("stop.bmp", 40, 30, gfx::Rgb(0, 200, 0))})
    {
    }
    // Creates the panel at screen (100, 100), activates it and pumps the desktop so painting has
    // happened before a test reads anything.
    void Start()
    {
        panel.Create(desktop, {.rect = gfx::Rect::FromSize(100, 100, 200, 100)});
        panel.Activate();
        desktop.Pump();
    }
    // Maps panel client coordinates to the screen through Start's origin: (20, 30) becomes (120,
    // 130), inside the play button at 10..50 by 20..50.
    gfx::Point OnScreen(gfx::Point inPanel) const { return {100 + inPanel.x, 100 + inPanel.y}; }

    // Declared in the derived bench, so the base Bench, and with it the registry, is built before
    // the panel that takes it.
    TestPanel panel{registry};
};

} // namespace

TEST(SkinnedPanel, MakesTheTablesControlsInOrderAndFindsThemById)
{
    PanelBench b;
    b.Start();
    skin::CSkinButton* play = b.panel.Button(kPlay);
    skin::CSkinButton* stop = b.panel.Button(kStop);
    skin::CSkinButton* hidden = b.panel.Button(kHidden);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(b.panel.Button(kLabel), nullptr) << "only skin-button rows become buttons";
    EXPECT_EQ(b.panel.Button(kLevel), nullptr);
    EXPECT_EQ(play->RectInParent(), At(10, 20, 40, 30));
    EXPECT_EQ(play->TooltipText(), "Play");
    EXPECT_EQ(stop->RectInParent(), At(60, 20, 40, 30));
    EXPECT_TRUE(play->IsShown());
    EXPECT_FALSE(hidden->IsShown());
    // The three buttons in row order, then the slider; the Static row adds no child at all.
    const std::vector<ui::Window*> order = {play, stop, hidden, b.panel.Slider(kLevel)};
    EXPECT_EQ(b.panel.Children(), order) << "table order decides which lies on top";

    skin::CCoolSlider* level = b.panel.Slider(kLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(b.panel.Slider(kPlay), nullptr);
    EXPECT_EQ(level->RectInParent(), At(10, 60, 150, 29));
    EXPECT_EQ(level->RangeMin(), 0);
    EXPECT_EQ(level->RangeMax(), 50);
    EXPECT_EQ(level->TicFreq(), 5);
    EXPECT_EQ(level->Style(), skin::CCoolSlider::kSavedBackground);
    EXPECT_EQ(level->Rectangle(), At(10, 60, 150, 29));
    // The slider sits at (10, 60), so its saved pixel (3, 3) is background pixel (13, 63), which
    // lies in the plain kFace area.
    EXPECT_EQ(level->SavedBackground().GetPixel(3, 3), kFace) << "the slider lies on the background";
}

TEST(SkinnedPanel, ShowsItsPictureWithoutTheKeyColourAndAnswersTheCursor)
{
    PanelBench b;
    b.Start();
    // (50, 90) lies well outside the keyed corner, so it keeps the untinted fill.
    EXPECT_EQ(b.panel.Background().GetPixel(50, 90), kFace);
    EXPECT_EQ(b.panel.loads, 1);
    EXPECT_EQ(b.panel.Text(), "Vantoro");
    const gfx::Bitmap shot = b.screen.CaptureWindow(b.panel);
    EXPECT_EQ(shot.GetPixel(50, 90), kFace);
    // (2, 2) lies inside the 5 by 5 keyed corner.
    EXPECT_NE(shot.GetPixel(2, 2), resources::kSkinKeyColour);

    // (20, 30) is on the play button, so its tooltip shows.
    b.Move(b.OnScreen({20, 30}));
    EXPECT_EQ(b.desktop.CurrentCursor(), b.registry.handCursor);
    EXPECT_TRUE(b.panel.Button(kPlay)->Tooltip().IsVisible());
    // (20, 70) is on the slider at 10..160 by 60..89 and off the play button, so the hand cursor
    // stays and the tooltip goes.
    b.Move(b.OnScreen({20, 70}));
    EXPECT_EQ(b.desktop.CurrentCursor(), b.registry.handCursor) << "over the slider too";
    EXPECT_FALSE(b.panel.Button(kPlay)->Tooltip().IsVisible());
}

TEST(SkinnedPanel, AButtonWithAnActionRunsItTheOthersTellThePanel)
{
    PanelBench b;
    b.Start();
    // (70, 30) is on the stop button at 60..100, which has no action and so must reach OnCommand.
    b.Click(b.OnScreen({20, 30}));
    b.Click(b.OnScreen({70, 30}));
    EXPECT_EQ(b.panel.clicks, std::vector<std::string>{"play"});
    EXPECT_EQ(b.panel.commands, std::vector<int>{kStop});

    b.panel.Button(kPlay)->SetPushed(true);
    b.panel.Button(kStop)->SetPushed(true);
    b.panel.UnpushButtons();
    EXPECT_FALSE(b.panel.Button(kPlay)->IsPushed());
    EXPECT_FALSE(b.panel.Button(kStop)->IsPushed());
}

TEST(SkinnedPanel, ReskinTakesTheNewHueForTheBackgroundTheSlidersAndThePanelsOwnPictures)
{
    PanelBench b;
    b.Start();
    // The hue is set on the registry before Reskin; the expected picture is tinted on its own from
    // the same pack with the same hue.
    b.registry.hue = 200;
    b.panel.Reskin();
    const gfx::Bitmap tinted = skin::LoadTintedPackBitmap("panel.bmp", b.registry.packIndex, 200);
    // Without this guard, the equalities below could pass even if Reskin kept the old picture.
    ASSERT_NE(tinted.GetPixel(50, 90), kFace);
    EXPECT_EQ(b.panel.Background(), tinted);
    EXPECT_EQ(b.panel.loads, 2);
    EXPECT_EQ(b.panel.reskins, 1);
    EXPECT_EQ(b.panel.Slider(kLevel)->SavedBackground().GetPixel(3, 3), tinted.GetPixel(13, 63));
    b.desktop.Pump();
    EXPECT_EQ(b.screen.CaptureWindow(b.panel).GetPixel(50, 90), tinted.GetPixel(50, 90)) << "and shows it";
}

TEST(SkinnedPanel, TranslucencySetBeforeCreateHoldsAndAPanelMadeAgainMakesItsControlsAnew)
{
    PanelBench b;
    // Alpha is set before Create, so it must reach the surface that Create makes.
    b.panel.SetAlpha(220);
    b.Start();
    ASSERT_NE(b.screen.Surface(b.panel), nullptr);
    EXPECT_EQ(b.screen.Surface(b.panel)->alpha, 220);
    b.panel.SetAlpha(180);
    EXPECT_EQ(b.screen.Surface(b.panel)->alpha, 180);

    // A box shown a second time is made again, with the same table.
    b.panel.Destroy();
    // The button object outlives Destroy; only its window is gone.
    EXPECT_FALSE(b.panel.Button(kPlay)->IsCreated());
    b.Start();
    ASSERT_NE(b.panel.Button(kPlay), nullptr);
    EXPECT_TRUE(b.panel.Button(kPlay)->IsCreated());
    // Still four children after the second Start, so the controls are made anew rather than added
    // to the old ones.
    EXPECT_EQ(b.panel.Children().size(), 4u);
    // 180, the last value set, survives the panel being made again.
    EXPECT_EQ(b.screen.Surface(b.panel)->alpha, 180);
    b.Click(b.OnScreen({20, 30}));
    EXPECT_EQ(b.panel.clicks, std::vector<std::string>{"play"});
}

TEST(SkinnedPanel, WithoutABackgroundNameItLoadsNothing)
{
    PanelBench b;
    // The picture another panel loaded stays the one retained.
    ASSERT_FALSE(skin::LoadTintedBackground("play.bmp", b.registry.packIndex, 360).IsNull());
    const std::vector<std::uint8_t> retained = skin::RetainedTintedBackground();
    ASSERT_FALSE(retained.empty());
    b.panel.SetBackgroundName({});
    b.Start();
    EXPECT_TRUE(b.panel.Background().IsNull());
    EXPECT_EQ(b.panel.loads, 0);
    EXPECT_EQ(skin::RetainedTintedBackground(), retained);
    // A missing picture: no background, the controls are made all the same.
    PanelBench other;
    other.panel.SetBackgroundName("missing.bmp");
    other.Start();
    EXPECT_TRUE(other.panel.Background().IsNull());
    EXPECT_NE(other.panel.Button(kPlay), nullptr);
    // Frees the shared buffer that the first load filled.
    skin::FreeTintedBackgroundBuffer();
}
