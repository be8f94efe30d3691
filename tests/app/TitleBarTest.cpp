// The title bar as the handle of the small TV window.
#include <gtest/gtest.h>

#include "StackBench.h"
#include "app/SettingsFiles.h"

using namespace apptest;

TEST(TitleBar, InSmallTvADragMovesTheStackAndRemembersWhere)
{
    StackBench b;
    ASSERT_TRUE(app::WriteSmallTvRect(gfx::Rect::FromSize(40, 50, 320, 200)));
    b.Start();
    b.Key(ui::Key::F5);
    ASSERT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(40, 50, 320, 32));

    b.Drag({40 + 100, 50 + 10}, {40 + 100 + 230, 50 + 10 + 140});
    EXPECT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(270, 190, 320, 32));
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(270, 190 + 32, 320, 200));
    EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(270, 190 + 32 + 200, 320, 25));
    EXPECT_EQ(app::ReadSmallTvRect(), gfx::Rect::FromSize(270, 190, 320, 200));
    // What the screen shows follows: the title bar's colour at its new place.
    EXPECT_EQ(b.screen.CaptureWindow(b.TitleBar()).GetPixel(2, 2), kTitleColour);
    EXPECT_EQ(b.screen.Surface(b.TitleBar())->rect, gfx::Rect::FromSize(270, 190, 320, 32));
    EXPECT_EQ(b.screen.Surface(b.Canvas())->rect, gfx::Rect::FromSize(270, 222, 320, 200));
}

TEST(TitleBar, SmallTvOpensWhollyOnTheScreenWhateverTvCrSays)
{
    // The bench's screen is 1280 x 1024; the small stack is 320 wide and
    // 32 + 200 + 25 high, so its top-left can go up to (960, 767).
    struct Case {
        std::int32_t left, top;
        gfx::Point at;
    };
    const Case cases[] = {
        {40, 50, {40, 50}},
        {960, 767, {960, 767}},
        {-50, 30, {0, 30}},
        {1200, 900, {960, 767}},
        {INT32_MAX, INT32_MAX, {960, 767}},
        {INT32_MAX - 100, 10, {960, 10}},
        {INT32_MIN, INT32_MIN, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        StackBench b;
        std::uint8_t bytes[16] = {};
        const std::int32_t fields[4] = {c.left, c.top, c.left, c.top};
        for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(fields[i / 4]) >> (8 * (i % 4)));
        ASSERT_TRUE(shell::WriteFileAtomically(app::kSmallTvRectFile, bytes, sizeof bytes));
        b.Start();
        b.Key(ui::Key::F5);
        ASSERT_TRUE(b.Reg().smallTv);
        EXPECT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(c.at.x, c.at.y, 320, 32));
        EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(c.at.x, c.at.y + 32, 320, 200));
        EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(c.at.x, c.at.y + 32 + 200, 320, 25));
    }
}

TEST(TitleBar, InTheFullLayoutItDoesNotDrag)
{
    StackBench b;
    b.Start();
    const gfx::Rect bar = b.TitleBar().WindowRect();
    const gfx::Rect canvas = b.Canvas().WindowRect();
    b.Drag({bar.left + 300, bar.top + 10}, {bar.left + 500, bar.top + 200});
    EXPECT_EQ(b.TitleBar().WindowRect(), bar);
    EXPECT_EQ(b.Canvas().WindowRect(), canvas);
    EXPECT_FALSE(shell::ReadFileBytes(app::kSmallTvRectFile).has_value());
}

TEST(TitleBar, APressShowsTheGrabCursorAndClearsTheEscapePass)
{
    StackBench b;
    b.Start();
    const gfx::Rect bar = b.TitleBar().WindowRect();
    ASSERT_NE(b.Reg().grabCursor, ui::CursorId::Arrow);
    b.Reg().escapePass = true;
    b.screen.MouseMove({bar.left + 300, bar.top + 10});
    b.screen.MouseDown({bar.left + 300, bar.top + 10});
    b.program.Desktop().Pump();
    EXPECT_EQ(b.program.Desktop().CurrentCursor(), b.Reg().grabCursor);
    EXPECT_FALSE(b.Reg().escapePass);
    b.screen.MouseUp({bar.left + 300, bar.top + 10});
    b.program.Desktop().Pump();
    // Every skinned window shows the program's own pointer.
    b.screen.MouseMove({bar.left + 300, bar.top + 12});
    b.program.Desktop().Pump();
    EXPECT_EQ(b.program.Desktop().CurrentCursor(), b.Reg().appCursor);
}
