/*
 * Tests CMessage, the modal message box, on a bench screen of 800 × 600 with a small skin pack.
 * The tests cover how it wraps text, where it places itself in each form, which buttons it shows
 * and what it answers. The box runs its own loop, so each test gives a Script the checks and
 * inputs to perform from inside that loop on timer ticks, and asserts on the DoModal result
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/Message.h"
#include "resources/MessageBoxLayout.h"
#include "skin/SkinBench.h"
#include "skin/SkinButton.h"

using app::CMessage;
using skintest::Bench;
using skintest::Owner;
using skintest::Picture;
namespace layout = resources::messagebox;

namespace {

// Box pictures are filled with one colour and button pictures with another, so a captured pixel
// tells which picture lies under it.
constexpr gfx::Colour kBoxColour = gfx::Rgb(90, 20, 90);
constexpr gfx::Colour kButtonColour = gfx::Rgb(250, 250, 250);

// Runs steps, one every 10 ms of the hand-driven clock, while a box runs
// its modal loop. When the steps are done and the box still runs, it ends
// the box with kStuck, so a box that ignores its input fails the test
// instead of hanging it.
class Script : public ui::Window {
public:
    // A result no button of the box gives, marking a box that the script had to close.
    static constexpr int kStuck = -99;

    // The steps move into a deque so OnTimer can take them from the front. The hidden 1 × 1 window
    // exists to own the 10 ms timer with id 1.
    Script(ui::Desktop& desktop, std::vector<std::function<void()>> steps) : m_steps(steps.begin(), steps.end())
    {
        Create(desktop, {.rect = gfx::Rect::FromSize(0, 0, 1, 1), .visible = false});
        SetTimer(1, 10);
    }
    ~Script() override { Destroy(); }

protected:
    void OnTimer(int) override
    {
        if (!m_steps.empty()) {
            // The step leaves the queue before it runs. If it pumps messages and the timer fires
            // inside it, that tick takes the next step instead of repeating this one.
            auto step = std::move(m_steps.front());
            m_steps.pop_front();
            step();
            return;
        }
        // Once the steps are used up, every later tick ends each top-level CMessage with kStuck
        // until the modal loop returns.
        for (ui::Window* w : GetDesktop()->TopLevels())
            if (auto* box = dynamic_cast<CMessage*>(w)) box->EndModal(kStuck);
    }

private:
    std::deque<std::function<void()>> m_steps;
};

// Returns the first visible CMessage among the top-level windows, or null when none shows. It is
// used where the test does not hold the box itself, as with ShowNotice.
CMessage* OpenBox(ui::Desktop& desktop)
{
    for (ui::Window* w : desktop.TopLevels())
        if (auto* box = dynamic_cast<CMessage*>(w); box && box->IsVisible()) return box;
    return nullptr;
}

std::vector<skin::PackFile> BoxPack()
{
    // The sizes drive the placement checks: the exit confirmation is 530 × 110, the notice 300 ×
    // 80 and each button 96 × 28.
    return {Picture("exitconfirm.bmp", 530, 110, kBoxColour), Picture("alreadyrunning.bmp", 300, 80, kBoxColour),
            Picture("okmessage.bmp", 96, 28, kButtonColour), Picture("cancelmessage.bmp", 96, 28, kButtonColour)};
}

} // namespace

TEST(Message, WrapsALongTextOnceAtTheFirstBlankFromColumnFifty)
{
    // `length` letters x with blanks at the given indexes.
    const auto blanks = [](std::size_t length, std::vector<std::size_t> at) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(std::find(at.begin(), at.end(), i) != at.end() ? ' ' : 'x');
        return text;
    };
    const std::string fifty(50, 'x');
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // A newline goes in before the first blank at index 50 or later, and the blank stays. With
    // blanks at 10 and 55, the first is untouched, giving 10 + 1 + 44 characters, then the
    // newline, the blank and 4 more. A blank at 49 is too early; a later second blank stays in its
    // line. Text of 50 characters has no index 50 at all.
    const Case cases[] = {
        {"blanks at 10 and 55", blanks(60, {10, 55}),
         std::string(10, 'x') + " " + std::string(44, 'x') + "\n " + std::string(4, 'x')},
        {"no blank from 50 on", blanks(60, {10, 49}), blanks(60, {10, 49})},
        {"blank exactly at 50", blanks(60, {50}), fifty + "\n " + std::string(9, 'x')},
        {"only the first blank", blanks(60, {52, 57}),
         std::string(52, 'x') + "\n " + std::string(4, 'x') + " xx"},
        {"fifty characters stay", blanks(50, {49}), blanks(50, {49})},
        {"fifty-one with the blank last", fifty + " ", fifty + "\n "},
        {"short", "Exit?", "Exit?"},
        {"empty", "", ""},
        // Counted in characters: 50 two-byte letters, then a blank.
        {"letters of two bytes", [] {
             std::string s;
             for (int i = 0; i < 50; ++i) s += "\xC3\xA9";
             return s + " end";
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 50; ++i) s += "\xC3\xA9";
             return s + "\n end";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(CMessage::WrapText(c.text), c.shown) << c.what;
}

TEST(Message, TextFormShowsItsWrappedTextCentredOnTheScreen)
{
    Bench b(BoxPack());
    b.registry.panelColour = gfx::Rgb(0, 0, 160);
    // The blanks fall at 10 and 55, so this wraps like the first case above, and the static must
    // show WrapText's result unchanged.
    const std::string text = std::string(10, 'a') + " " + std::string(44, 'b') + " " + std::string(4, 'c');
    CMessage box(b.registry);
    box.SetText(text);
    Script script(b.desktop, {[&] {
                                  ASSERT_TRUE(box.IsVisible());
                                  // With no owner and no control panel set, the box centres on the
                                  // screen: ((800 − 530) / 2, (600 − 110) / 2) is (135, 245).
                                  EXPECT_EQ(box.WindowRect(), gfx::Rect::FromSize((800 - 530) / 2, (600 - 110) / 2,
                                                                                  530, 110));
                                  EXPECT_TRUE(box.TextStatic().IsVisible());
                                  EXPECT_EQ(box.TextStatic().ShownText(), CMessage::WrapText(text));
                                  EXPECT_FALSE(box.OkButton().IsVisible());
                                  EXPECT_FALSE(box.CancelButton().IsVisible());
                                  const gfx::Bitmap shot = b.screen.CaptureWindow(box);
                                  // The box's own gradient shows around the text.
                                  EXPECT_EQ(shot.GetPixel(0, 2), gfx::Rgb(255, 255, 255));
                                  // In integer arithmetic 255 / 530 is 0, so the red channel is
                                  // expected at 0 by column 528, against full white at the left
                                  // edge.
                                  EXPECT_EQ(gfx::RedOf(shot.GetPixel(528, 2)), 255 / 530);
                              },
                              // Nothing to answer with but a click.
                              [&] { b.screen.Click(box.ClientToScreen(gfx::Point{5, 5})); }});
    // The click answers kIdOk, and the box window is gone by the time DoModal returns.
    EXPECT_EQ(box.DoModal(b.desktop), ui::kIdOk);
    EXPECT_FALSE(box.IsCreated());
}

TEST(Message, OkOnlyPictureBoxClosesOnTheFirstClickWithOk)
{
    Bench b(BoxPack());
    Owner owner(b.registry);
    owner.Create(b.desktop, {.rect = gfx::Rect::FromSize(100, 100, 500, 300)});
    Script script(b.desktop, {[&] {
                                  CMessage* box = OpenBox(b.desktop);
                                  ASSERT_NE(box, nullptr);
                                  // The picture's size, centred on its owner.
                                  EXPECT_EQ(box->WindowRect(), gfx::Rect::FromSize(100 + 100, 100 + 110, 300, 80));
                                  EXPECT_EQ(b.screen.CaptureWindow(*box).GetPixel(150, 40), kBoxColour);
                                  EXPECT_FALSE(box->OkButton().IsVisible());
                                  EXPECT_FALSE(box->TextStatic().IsVisible());
                                  // Screen point (210, 215) is just inside the box at (200, 210),
                                  // on its picture, since no button shows. One click there closes
                                  // it with OK.
                                  b.screen.Click({210, 215});
                              }});
    EXPECT_EQ(app::ShowNotice(b.desktop, b.registry, "Vantoro is already running", "alreadyrunning.bmp", &owner),
              ui::kIdOk);
}

TEST(Message, ExitConfirmationSitsAboveTheControlPanelAndAnswersWithItsButtons)
{
    struct Case {
        const char* what;
        const char* background;
        gfx::Point click; // in the box
        int result;
    };
    // The expected spot comes from the panel: x = 40 + (700 − 530) / 2 = 125 and y = 450 − 110 −
    // 150 = 190, centred over the panel and 150 pixels above its top. Clicks land 10 pixels inside
    // a button. Point (250, 80) lies between OK, which ends at 219, and Cancel, which starts at
    // 310, so only kStuck can end that box.
    const Case cases[] = {
        {"OK", "exitconfirm.bmp", {123 + 10, 68 + 10}, ui::kIdOk},
        {"Cancel", "exitconfirm.bmp", {310 + 10, 68 + 10}, ui::kIdCancel},
        {"the picture between them", "exitconfirm.bmp", {250, 80}, Script::kStuck},
        // Without its picture the box keeps its own size and its buttons work.
        {"OK, picture missing", "nothere.bmp", {123 + 10, 68 + 10}, ui::kIdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(BoxPack());
        // Stand-in for the control panel: the box only needs to know it exists.
        b.registry.controlPanel = reinterpret_cast<app::CControlPanel*>(&b);
        b.registry.controlPanelOrigin = {40, 450};
        b.registry.controlPanelBackgroundSize = {700, 144};
        // Another window of the stack with a button of its own.
        Owner other(b.registry);
        other.Create(b.desktop, {.rect = gfx::Rect::FromSize(0, 0, 100, 100)});
        skin::CSkinButton otherButton(b.registry);
        // Button 77 sits at the other window's corner, under the screen clicks at (10, 10). Owner
        // records the command ids it receives.
        otherButton.Create(b.desktop, {.parent = &other, .rect = gfx::Rect::FromSize(0, 0, 50, 50), .id = 77});

        CMessage box(b.registry);
        box.SetBackground(c.background);
        Script script(b.desktop, {[&] {
                                      EXPECT_EQ(box.WindowRect(),
                                                gfx::Rect::FromSize(40 + (700 - 530) / 2, 450 - 110 - 150, 530, 110));
                                      EXPECT_TRUE(box.OkButton().IsVisible());
                                      EXPECT_EQ(box.OkButton().RectInParent(), gfx::Rect::FromSize(123, 68, 96, 28));
                                      EXPECT_EQ(box.CancelButton().RectInParent(),
                                                gfx::Rect::FromSize(310, 68, 96, 28));
                                      // The rest of the stack takes no commands while the box is up.
                                      b.screen.Click({10, 10});
                                  },
                                  [&] {
                                      EXPECT_TRUE(other.commands.empty());
                                      b.screen.Click(box.ClientToScreen(c.click));
                                  }});
        EXPECT_EQ(box.DoModal(b.desktop), c.result);
        // Once it is closed the stack works again.
        b.Click({10, 10});
        // Only the click made after the box closed reaches the button, so 77 appears exactly once.
        EXPECT_EQ(other.commands, std::vector<int>{77});
    }
}

TEST(Message, ButtonsShowTheirTooltipsAndThePointerResetsTheirPushedLook)
{
    Bench b(BoxPack());
    CMessage box(b.registry);
    box.SetBackground("exitconfirm.bmp");
    // Ten pixels inside the OK button, which spans (123, 68) to (219, 96).
    const gfx::Point overOk{123 + 10, 68 + 10};
    // Each move gets its own 10 ms tick so hover handling runs between steps. Over OK, its tooltip
    // and the hand cursor show. Moving to (250, 20) must clear the pushed look, and (320, 80) is
    // over Cancel, which hides OK's tooltip.
    Script script(b.desktop, {[&] { b.screen.MouseMove(box.ClientToScreen(overOk)); },
                              [&] {
                                  EXPECT_TRUE(box.OkButton().Tooltip().IsVisible());
                                  EXPECT_EQ(box.OkButton().Tooltip().Text(), "Exit Vantoro");
                                  EXPECT_EQ(b.screen.Cursor(), ui::CursorId::Hand);
                                  box.OkButton().SetPushed(true);
                                  b.screen.MouseMove(box.ClientToScreen(gfx::Point{250, 20}));
                              },
                              [&] {
                                  EXPECT_FALSE(box.OkButton().IsPushed());
                                  b.screen.MouseMove(box.ClientToScreen(gfx::Point{320, 80}));
                              },
                              [&] {
                                  EXPECT_FALSE(box.OkButton().Tooltip().IsVisible());
                                  EXPECT_EQ(box.CancelButton().Tooltip().Text(), "Cancel");
                                  // Enter answers OK even with the pointer over Cancel.
                                  b.screen.KeyDown(ui::Key::Enter);
                              }});
    EXPECT_EQ(box.DoModal(b.desktop), ui::kIdOk);
}
