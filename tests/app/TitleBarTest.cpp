// The title bar as the handle of the small TV window.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "StackBench.h"
#include "app/SettingsFiles.h"
#include "platform/shell/Files.h"

using namespace apptest;

namespace {

// How often a file of a folder is written or replaced, as the kernel reports
// it: every close after writing and every rename onto the name counts.
class FileWrites {
public:
    FileWrites(const std::string& folder, std::string name)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(std::move(name))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    }
    ~FileWrites()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof event;
                if (event.len > 0 && m_name == name) ++m_count;
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
        return m_count;
    }

private:
    int m_fd;
    std::string m_name;
    int m_count = 0;
};

} // namespace

TEST(TitleBar, InSmallTvADragMovesTheStackAndRemembersWhere)
{
    StackBench b;
    ASSERT_TRUE(app::WriteSmallTvRect(b.settings, gfx::Rect::FromSize(40, 50, 320, 200)));
    b.Start();
    b.Key(ui::Key::F5);
    ASSERT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(40, 50, 320, 32));

    b.Drag({40 + 100, 50 + 10}, {40 + 100 + 230, 50 + 10 + 140});
    EXPECT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(270, 190, 320, 32));
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(270, 190 + 32, 320, 200));
    EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(270, 190 + 32 + 200, 320, 25));
    EXPECT_EQ(app::ReadSmallTvRect(b.settings), gfx::Rect::FromSize(270, 190, 320, 200));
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
        ASSERT_TRUE(shell::WriteFileAtomically(b.folder.Path(app::kSmallTvRectFile), bytes, sizeof bytes));
        b.Start();
        b.Key(ui::Key::F5);
        ASSERT_TRUE(b.Reg().smallTv);
        EXPECT_EQ(b.TitleBar().WindowRect(), gfx::Rect::FromSize(c.at.x, c.at.y, 320, 32));
        EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(c.at.x, c.at.y + 32, 320, 200));
        EXPECT_EQ(b.BottomBar().WindowRect(), gfx::Rect::FromSize(c.at.x, c.at.y + 32 + 200, 320, 25));
    }
}

// Storing the place flushes a file to the disk, so a drag does it once, where
// it ends, however many moves the pointer makes on the way.
TEST(TitleBar, ADragOfManyMovesStoresWhereItEndsOnce)
{
    StackBench b;
    ASSERT_TRUE(app::WriteSmallTvRect(b.settings, gfx::Rect::FromSize(40, 50, 320, 200)));
    b.Start();
    b.Key(ui::Key::F5);
    ASSERT_TRUE(b.Reg().smallTv);
    FileWrites writes(b.folder.Path(), app::kSmallTvRectFile);

    const gfx::Point grab{40 + 100, 50 + 10};
    b.screen.MouseMove(grab);
    b.screen.MouseDown(grab);
    b.program.Desktop().Pump();
    constexpr int kMoves = 300;
    for (int i = 1; i <= kMoves; ++i) {
        b.screen.MouseMove({grab.x + i, grab.y + i / 2});
        b.program.Desktop().Pump();
        b.Tick(16);
    }
    // The stack followed every move; nothing was written on the way.
    EXPECT_EQ(b.Canvas().WindowRect(), gfx::Rect::FromSize(40 + kMoves, 50 + kMoves / 2 + 32, 320, 200));
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(app::ReadSmallTvRect(b.settings), gfx::Rect::FromSize(40, 50, 320, 200));

    b.screen.MouseUp({grab.x + kMoves + 5, grab.y + kMoves / 2});
    b.program.Desktop().Pump();
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(app::ReadSmallTvRect(b.settings), gfx::Rect::FromSize(40 + kMoves + 5, 50 + kMoves / 2, 320, 200));

    // A press and release without a move stores nothing new.
    b.Click({grab.x + kMoves + 5, grab.y + kMoves / 2});
    EXPECT_EQ(writes.Count(), 1);
}

// A drag the program's end cuts short still leaves its place for next time.
TEST(TitleBar, ADragCutShortByTheEndOfTheProgramIsStored)
{
    StackBench b;
    ASSERT_TRUE(app::WriteSmallTvRect(b.settings, gfx::Rect::FromSize(40, 50, 320, 200)));
    b.Start();
    b.Key(ui::Key::F5);
    b.screen.MouseMove({140, 60});
    b.screen.MouseDown({140, 60});
    b.screen.MouseMove({200, 90});
    b.program.Desktop().Pump();
    b.program.Teardown();
    EXPECT_EQ(app::ReadSmallTvRect(b.settings), gfx::Rect::FromSize(100, 80, 320, 200));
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
    EXPECT_FALSE(shell::ReadFileBytes(b.folder.Path(app::kSmallTvRectFile)).has_value());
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
