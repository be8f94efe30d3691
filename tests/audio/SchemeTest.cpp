// The colour scheme slider and "iequalizer.dat".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "AudioBench.h"
#include "audio/EqualizerSettings.h"

using namespace audiotest;

namespace {

// Reads every byte in binary and returns nullopt only when the file cannot be opened, so a missing
// file ("missing" case) stays distinct from an empty one ("empty" case, "").
std::optional<std::string> FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps "\r\n" and the zero byte of the junk case unchanged; the temporary stream is
// closed at the end of the statement, so the file is complete before the bench starts.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Looked up once from the equalizer layout; its corner turns the thumb's slider-relative rectangle
// into screen coordinates.
const gfx::Rect kSliderRect = resources::FindControl(resources::equalizer::kLayout, resources::equalizer::kSchemeSlider)->rect;

// The thumb's middle in screen coordinates (the page sits at the screen's corner).
gfx::Point ThumbCentre(StereoBench& b)
{
    const gfx::Rect t = b.Equalizer().SchemeSlider().ThumbRect();
    // Integer midpoints: a thumb from left 10 to right 21 gives x 15 inside the slider, then the
    // slider's left edge is added.
    return {kSliderRect.left + (t.left + t.right) / 2, kSliderRect.top + (t.top + t.bottom) / 2};
}

// Presses on the thumb and moves in eight steps without letting go, so Release decides when the
// drag ends. Each step is computed as dx*i/8 instead of by adding dx/8, so rounding never
// accumulates: dx 30 gives 3, 7, 11, 15, 18, 22, 26 and exactly 30.
void DragThumb(StereoBench& b, int dx)
{
    const gfx::Point from = ThumbCentre(b);
    b.screen.MouseMove(from);
    b.screen.MouseDown(from);
    for (int i = 1; i <= 8; ++i) b.screen.MouseMove({from.x + dx * i / 8, from.y});
    b.desktop.Pump();
}

void Release(StereoBench& b)
{
    // Lets go where the cursor last is, so the drag ends at its final position and not at the
    // press point.
    b.screen.MouseUp(b.desktop.CursorPos());
    b.desktop.Pump();
}

} // namespace

// The file is read with atoi's rules; values the slider cannot show are kept
// as read while the slider sits at the nearest end.
TEST(Scheme, ReadAtStartUp)
{
    // scheme is what the settings hold after start-up; slider is the shown position, pulled into
    // 1..11.
    struct Case {
        const char* name;
        std::optional<std::string> file;
        int scheme;
        int slider;
    };
    const Case cases[] = {
        {"missing", std::nullopt, 1, 1},
        {"in range", "7\n", 7, 7},
        {"last", "11\n", 11, 11},
        {"no line end, CR LF or trailing text", "4\r\nsomething", 4, 4},
        {"leading blanks and words after", "  9 schemes\n", 9, 9},
        {"above the range", "99\n", 99, 11},
        {"below the range", "-3\n", -3, 1},
        {"zero", "0\n", 0, 1},
        {"empty", "", 0, 1},
        {"not a number", "blue\n", 0, 1},
        {"too large for an int", "99999999999999999999\n", 2147483647, 11},
        {"binary junk", std::string("\xff\x00\x12", 3), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StereoBench b;
        // In the "missing" case nothing is written, so the bench starts with no file.
        if (c.file) WriteText(b.folder.Path(audio::kEqualizerFile), *c.file);
        b.Start();
        EXPECT_EQ(b.scheme.Current(), c.scheme);
        EXPECT_EQ(b.scheme.Pending(), c.scheme);
        EXPECT_EQ(b.Equalizer().SchemeSlider().GetPos(), c.slider);
        // Compared as optionals, so the "missing" case also proves that no file was created.
        EXPECT_EQ(FileText(b.folder.Path(audio::kEqualizerFile)), c.file) << "reading never writes";
    }
}

TEST(Scheme, ReleasingTheSliderSavesTheScheme)
{
    StereoBench b;
    WriteText(b.folder.Path(audio::kEqualizerFile), "3\n");
    b.Start();
    // 200 pixels to the right lies past the slider's end, which pins the thumb at its top
    // position, 11.
    DragThumb(b, 200); // far past the end
    EXPECT_EQ(b.Equalizer().SchemeSlider().GetPos(), 11);
    EXPECT_EQ(b.scheme.Pending(), 11) << "the scheme follows the slider while it moves";
    EXPECT_EQ(FileText(b.folder.Path(audio::kEqualizerFile)), "3\n") << "saved only when let go";
    Release(b);
    EXPECT_EQ(b.scheme.Current(), 11);
    EXPECT_EQ(FileText(b.folder.Path(audio::kEqualizerFile)), "11\n");

    // The keyboard's change is a whole change too.
    b.Equalizer().SchemeSlider().SetFocus();
    // Home moves the focused slider to 1, and the test expects that value saved right away, with
    // no mouse release.
    b.screen.KeyDown(ui::Key::Home);
    b.desktop.Pump();
    EXPECT_EQ(b.scheme.Current(), 1);
    EXPECT_EQ(FileText(b.folder.Path(audio::kEqualizerFile)), "1\n");
}

TEST(Scheme, AValueOutOfRangeIsKeptUntilTheSliderMoves)
{
    StereoBench b;
    WriteText(b.folder.Path(audio::kEqualizerFile), "42\n");
    b.Start();
    ASSERT_EQ(b.Equalizer().SchemeSlider().GetPos(), 11);

    // Pressed and let go without moving: nothing was chosen.
    DragThumb(b, 0);
    Release(b);
    EXPECT_EQ(b.scheme.Current(), 42);
    EXPECT_EQ(b.scheme.Pending(), 42);
    EXPECT_EQ(FileText(b.folder.Path(audio::kEqualizerFile)), "42\n");

    // Half the slider's width to the left of the top end; the exact landing position is not fixed,
    // only that it falls strictly between 1 and 11.
    DragThumb(b, -kSliderRect.Width() / 2);
    Release(b);
    const int chosen = b.Equalizer().SchemeSlider().GetPos();
    EXPECT_GT(chosen, 1);
    EXPECT_LT(chosen, 11);
    EXPECT_EQ(b.scheme.Current(), chosen);
    EXPECT_EQ(FileText(b.folder.Path(audio::kEqualizerFile)), std::to_string(chosen) + "\n");
}

TEST(Scheme, AFileThatCannotBeWrittenLeavesTheSchemeInUse)
{
    StereoBench b;
    // A directory sitting at the file's path makes both reading and writing fail, so start-up
    // falls back to scheme 1.
    ASSERT_EQ(::mkdir(b.folder.Path(audio::kEqualizerFile).c_str(), 0755), 0); // a folder where the file should be
    b.Start();
    EXPECT_EQ(b.scheme.Current(), 1);
    DragThumb(b, 30);
    Release(b);
    const int chosen = b.Equalizer().SchemeSlider().GetPos();
    EXPECT_GT(chosen, 1);
    EXPECT_EQ(b.scheme.Current(), chosen);
    // The scheme change is visible in use, so the writer's failure is checked directly through its
    // return value.
    EXPECT_FALSE(audio::WriteEqualizerScheme(b.settings, 5));
}
