// The flat check and radio buttons.
#include <gtest/gtest.h>

#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ManualClock.h"
#include "skin/CheckButton.h"
#include "skin/RadioButton.h"

namespace {

// The frame and a selected inner square are expected in kAccent, and an unselected inner square in
// kDark.
constexpr gfx::Colour kAccent = gfx::Rgb(255, 125, 0);
constexpr gfx::Colour kDark = gfx::Rgb(5, 5, 5);
// The owner is filled with this colour, so any pixel the box leaves unpainted reads as
// kOwnerColour.
constexpr gfx::Colour kOwnerColour = gfx::Rgb(20, 120, 200);

// An owner window that writes down the commands its controls send it.
class Owner : public ui::Window {
public:
    ~Owner() override { Destroy(); }
    std::vector<int> commands;

protected:
    // Ids are kept in arrival order, so a test compares the whole sequence of commands and not
    // just the last one.
    void OnCommand(int id, ui::Window&) override { commands.push_back(id); }
};

// Members are built in declaration order, so screen and clock exist before desktop takes them.
// They are destroyed in reverse, so owner goes first, while the desktop it was created on still
// exists.
struct Bench {
    Bench()
    {
        owner.SetBackground(kOwnerColour);
        owner.Create(desktop, {.rect = {0, 0, 200, 100}});
    }
    // Clicks 5 pixels in from the window's top-left corner, then pumps so the press and release
    // reach the control before the test checks anything.
    void Click(const ui::Window& w)
    {
        const gfx::Rect r = w.WindowRect();
        screen.Click({r.left + 5, r.top + 5});
        desktop.Pump();
    }
    // Pumps first so pending paints reach the headless screen; x and y are relative to the
    // window's top-left corner.
    gfx::Colour Pixel(const ui::Window& w, int x, int y)
    {
        desktop.Pump();
        const gfx::Rect r = w.WindowRect();
        return screen.CaptureScreen().GetPixel(r.left + x, r.top + y);
    }

    present::HeadlessPresenter screen{{400, 300}};
    ui::ManualClock clock;
    ui::Desktop desktop{screen, clock};
    Owner owner;
};

} // namespace

TEST(OptionBox, DrawsAFramedBoxFilledByItsState)
{
    Bench b;
    skin::CCheckButton box;
    box.Create(b.desktop, {.parent = &b.owner, .rect = {10, 10, 80, 25}, .id = 7, .text = "Mute"});
    // Frame, inner square, and the owner's background showing between them.
    EXPECT_EQ(b.Pixel(box, 0, 0), kAccent);
    // (0, 0) and (11, 11) both lie on the frame, while (5, 5) lies inside the inner square.
    EXPECT_EQ(b.Pixel(box, 11, 11), kAccent);
    EXPECT_EQ(b.Pixel(box, 5, 5), kDark);
    EXPECT_EQ(b.Pixel(box, 1, 1), kOwnerColour);
    // Selecting recolours only the inner square, so (5, 5) turns from kDark to kAccent.
    box.SetSelected(true);
    EXPECT_EQ(b.Pixel(box, 5, 5), kAccent);
    EXPECT_EQ(b.Pixel(box, 9, 9), kOwnerColour) << "the inner square is 6 pixels";
}

TEST(OptionBox, CaptionsOfACheckBox)
{
    Bench b;
    skin::CCheckButton box;
    box.Create(b.desktop, {.parent = &b.owner, .rect = {10, 10, 80, 25}, .text = "Mute"});
    EXPECT_EQ(box.ShownText(), "Mute");
    box.SetCaptions("Off", "");
    box.SetSelected(true);
    EXPECT_EQ(box.ShownText(), "Mute") << "without a set caption the window text shows in both states";
    box.SetCaptions("Off", "On");
    EXPECT_EQ(box.ShownText(), "On");
    box.Clear();
    EXPECT_EQ(box.ShownText(), "Off");
}

TEST(OptionBox, AClickFlipsOnlyABoxWhoseOwnerSaidWhatAFlipDoes)
{
    Bench b;
    skin::CCheckButton plain;
    plain.Create(b.desktop, {.parent = &b.owner, .rect = {10, 10, 80, 25}, .id = 7});
    // Without a toggle handler, the click leaves the box unselected and only sends id 7 to the
    // owner.
    b.Click(plain);
    EXPECT_FALSE(plain.IsSelected());
    EXPECT_EQ(b.owner.commands, std::vector<int>{7});

    skin::CCheckButton special;
    special.Create(b.desktop, {.parent = &b.owner, .rect = {10, 40, 80, 55}, .id = 8});
    std::vector<bool> told;
    special.SetToggleHandler([&told](bool selected) { told.push_back(selected); });
    // Two clicks on a box with a handler flip it on and then off, and the handler is called with
    // each new state.
    b.Click(special);
    b.Click(special);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.owner.commands, std::vector<int>{7}) << "the handler, not the owner, hears of it";
}

TEST(OptionBox, SelectingARadioButtonClearsItsGroupOnly)
{
    Bench b;
    skin::CRadioButton one, two, loose;
    one.Create(b.desktop, {.parent = &b.owner, .rect = {10, 10, 40, 25}, .id = 1});
    two.Create(b.desktop, {.parent = &b.owner, .rect = {50, 10, 80, 25}, .id = 2});
    loose.Create(b.desktop, {.parent = &b.owner, .rect = {90, 10, 120, 25}, .id = 3});
    // Each member is given the group on its own; loose gets none, so it stays outside this group.
    one.SetGroup({&one, &two});
    two.SetGroup({&one, &two});
    loose.SetSelected(true);
    b.Click(one);
    EXPECT_TRUE(one.IsSelected());
    b.Click(two);
    EXPECT_TRUE(two.IsSelected());
    EXPECT_FALSE(one.IsSelected());
    EXPECT_TRUE(loose.IsSelected()) << "outside the group, the owner clears what it wants";
    EXPECT_EQ(b.owner.commands, (std::vector<int>{1, 2}));
    // Without a group, selecting leaves the others to the owner.
    b.Click(loose);
    // Selecting loose leaves two selected, because a box without a group clears nobody.
    EXPECT_TRUE(two.IsSelected());
}
