/*
 * Exercises CCoolSlider inside an owner window on a test bench: thumb geometry and range clamping,
 * dragging, channel paging with auto-repeat, keyboard moves, tick marks, channel styles and the
 * saved background. SliderPanel creates and pumps the owner and slider. DragThumbBy presses on the
 * thumb and moves the pointer without letting go, and Release ends the gesture, so tests call them
 * in that order. Results are read back from the slider's accessors, the owner's scroll callback,
 * the press, change and release handlers, a bound PendingSetting, and pixels captured from the
 * screen.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SkinBench.h"
#include "skin/CoolSlider.h"
#include "skin/PendingSetting.h"

using skin::CCoolSlider;
using skintest::Bench;
using skintest::Owner;

namespace {

// The owner's fill colour shows through wherever the slider draws no channel.
constexpr gfx::Colour kOwnerFill = gfx::Rgb(40, 40, 120);

// An owner at (100, 100) holding a slider at (20, 30) of it.
struct SliderPanel : Bench {
    Owner owner{registry, kOwnerFill};
    CCoolSlider slider{registry};

    // The default 200 x 29 size is the one the thumb geometry and the 183-pixel travel in the
    // tests below are worked out for.
    explicit SliderPanel(gfx::Size size = {200, 29}, int maximum = 100)
    {
        owner.Create(desktop, {.rect = gfx::Rect::FromSize(100, 100, 400, 300)});
        slider.Create(desktop, {.parent = &owner, .rect = gfx::Rect::FromSize(20, 30, size.cx, size.cy), .id = 1030});
        slider.SetRange(0, maximum);
        owner.Activate();
        // Pumping here lets the first paint finish before a test reads pixels or sends input.
        desktop.Pump();
    }
    gfx::Point ThumbCentreOnScreen() const
    {
        const gfx::Rect t = slider.ThumbRect();
        return slider.ClientToScreen(gfx::Point{(t.left + t.right) / 2, (t.top + t.bottom) / 2});
    }
    // The slider as the screen shows it, in its own client coordinates.
    gfx::Bitmap Shot() const
    {
        const gfx::Bitmap all = screen.CaptureWindow(owner);
        // RectInParent is in the owner's client coordinates, the same space as the owner capture.
        const gfx::Rect r = slider.RectInParent();
        gfx::Bitmap out(r.Width(), r.Height());
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) out.SetPixel(x, y, all.GetPixel(r.left + x, r.top + y));
        return out;
    }
    void DragThumbBy(int dx)
    {
        const gfx::Point from = ThumbCentreOnScreen();
        screen.MouseMove(from);
        screen.MouseDown(from);
        // The pointer moves one pixel per step, so every position in between can be reported. It
        // stays 40 pixels below the press, so the position follows x alone even off the track.
        for (int i = 1; i <= std::abs(dx); ++i) screen.MouseMove({from.x + (dx < 0 ? -i : i), from.y + 40});
        desktop.Pump();
    }
    void Release()
    {
        // Lets go wherever the pointer now is, which ends a drag or a paging.
        screen.MouseUp(desktop.CursorPos());
        desktop.Pump();
    }
};

} // namespace

TEST(CoolSlider, HasTheThumbOfAStandardTrackBarAndKeepsItsPositionInRange)
{
    SliderPanel p;
    // The thumb is 11 x 21, with 3 pixels of margin at each end and 4 above and below in the
    // 29-pixel height; at the maximum its left edge is 200 - 3 - 11 = 186.
    EXPECT_EQ(p.slider.ThumbRect(), gfx::Rect::FromSize(3, 4, 11, 21));
    p.slider.SetPos(100);
    EXPECT_EQ(p.slider.ThumbRect(), gfx::Rect::FromSize(200 - 3 - 11, 4, 11, 21));
    p.slider.SetPos(250);
    EXPECT_EQ(p.slider.GetPos(), 100);
    p.slider.SetPos(-5);
    EXPECT_EQ(p.slider.GetPos(), 0);
    p.slider.SetPos(70);
    // Narrowing the range pulls the position into it, so 70 becomes 50.
    p.slider.SetRange(10, 50);
    EXPECT_EQ(p.slider.GetPos(), 50);
    p.slider.SetRange(30, 20); // a maximum below the minimum is the minimum
    EXPECT_EQ(p.slider.RangeMax(), 30);
    EXPECT_EQ(p.slider.GetPos(), 30);
    // With minimum and maximum both 30, the thumb sits at the start of its travel.
    EXPECT_EQ(p.slider.ThumbRect().left, 3);
    EXPECT_EQ(p.owner.scrolls, 0) << "setting the position from the program tells nobody";

    // Vertical swaps the thumb's sides, and the maximum puts it at the bottom end.
    p.slider.SetVertical(true);
    p.slider.Move(20, 30, 29, 200);
    p.slider.SetRange(0, 10);
    p.slider.SetPos(10);
    EXPECT_EQ(p.slider.ThumbRect(), gfx::Rect::FromSize(4, 200 - 3 - 11, 21, 11));
}

TEST(CoolSlider, DraggingTheThumbMovesItAndTellsTheOwnerAllAlong)
{
    SliderPanel p;
    std::vector<int> seen;
    std::vector<CCoolSlider::ScrollCode> codes;
    p.owner.onScroll = [&](ui::Window& from) {
        EXPECT_EQ(&from, &p.slider);
        seen.push_back(p.slider.GetPos());
        codes.push_back(p.slider.LastScrollCode());
    };
    // The travel is 200 - 2 x 3 - 11 = 183 pixels for 100 steps.
    p.DragThumbBy(92);
    EXPECT_TRUE(p.slider.IsDragging());
    // 92 pixels over a 183-pixel travel for 100 steps is 50.27, which comes out as 50.
    EXPECT_EQ(p.slider.GetPos(), 50);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 50);
    EXPECT_LT(seen.size(), 93u) << "only changes are reported";
    // During a rightward drag each reported position must be higher than the one before.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    for (CCoolSlider::ScrollCode c : codes) EXPECT_EQ(c, CCoolSlider::ScrollCode::ThumbTrack);

    // Pressed: the thumb's face turns orange inside its green frame.
    const gfx::Rect t = p.slider.ThumbRect();
    gfx::Bitmap shot = p.Shot();
    EXPECT_EQ(shot.GetPixel(t.left + 5, t.top + 10), CCoolSlider::kPressedColour);
    EXPECT_EQ(shot.GetPixel(t.left + 5, t.top + 1), CCoolSlider::kThumbFrameColour);
    // The thumb left no trace where it was.
    EXPECT_EQ(shot.GetPixel(8, 6), kOwnerFill);

    // Far past the end the position stops at the maximum.
    p.DragThumbBy(400);
    EXPECT_EQ(p.slider.GetPos(), 100);
    // Clearing here isolates what the release alone sends: ThumbPosition, then EndTrack.
    seen.clear();
    codes.clear();
    p.Release();
    EXPECT_FALSE(p.slider.IsDragging());
    EXPECT_EQ(codes, (std::vector<CCoolSlider::ScrollCode>{CCoolSlider::ScrollCode::ThumbPosition,
                                                            CCoolSlider::ScrollCode::EndTrack}));
    shot = p.Shot();
    const gfx::Rect end = p.slider.ThumbRect();
    // Once released, the face is back to the thumb colour.
    EXPECT_EQ(shot.GetPixel(end.left + 5, end.top + 10), CCoolSlider::kThumbColour);
}

TEST(CoolSlider, TheOwnersHandlersHearEveryMoveThePressAndOnceTheRelease)
{
    struct Case {
        const char* what;
        int drag;
        bool handlers;
        std::vector<std::string> calls; // after the release
    };
    // Every drag of 92 pixels ends at 50.
    const Case cases[] = {
        {"a drag", 92, true, {"press", "release 50"}},
        // Let go where it was pressed: still a release, with the position it has.
        {"pressed and let go unmoved", 0, true, {"press", "release 0"}},
        {"a slider without handlers", 92, false, {}},
    };
    // Each case builds a fresh panel, so handlers and position do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SliderPanel p;
        std::vector<std::string> calls;
        std::vector<int> moves;
        if (c.handlers) {
            p.slider.SetPressHandler([&] { calls.push_back("press"); });
            p.slider.SetChangeHandler([&](int position) {
                EXPECT_EQ(position, p.slider.GetPos());
                moves.push_back(position);
            });
            p.slider.SetReleaseHandler([&](int position) { calls.push_back("release " + std::to_string(position)); });
        }
        // The press handler fires on the press itself, before any move.
        p.DragThumbBy(c.drag);
        EXPECT_EQ(calls, c.handlers ? std::vector<std::string>{"press"} : std::vector<std::string>{})
            << "nothing is let go during the drag";
        if (c.handlers && c.drag != 0) {
            ASSERT_FALSE(moves.empty());
            EXPECT_EQ(moves.back(), 50);
            for (std::size_t i = 1; i < moves.size(); ++i) EXPECT_GT(moves[i], moves[i - 1]) << "only changes";
        } else {
            EXPECT_TRUE(moves.empty());
        }
        // Counted before the release, so any change reported by letting go would show up.
        const std::size_t movesBeforeRelease = moves.size();
        p.Release();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(moves.size(), movesBeforeRelease) << "letting go is no move";
        // Without handlers, the drag still moves the slider.
        EXPECT_EQ(p.slider.GetPos(), c.drag ? 50 : 0);
    }
}

// What releasing a slider bound to a setting does: the setting's commit,
// after nothing but proposals during the drag.
TEST(CoolSlider, ABoundSettingIsProposedWhileHeldAndCommittedWhenLetGo)
{
    using When = skin::PendingSetting::CommitWhen;
    struct Case {
        const char* what;
        When when;
        int drag;
        std::vector<std::string> calls;
        int current;
    };
    const Case cases[] = {
        {"a change", When::Changed, 92, {"commit 50"}, 50},
        {"not changed", When::Changed, 0, {}, 0},
        {"saved even unchanged", When::Always, 0, {"commit 0"}, 0},
        {"saved when changed too", When::Always, 92, {"commit 50"}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SliderPanel p;
        std::vector<std::string> calls;
        // The setting starts at 0, the slider's position, and its callback records each commit.
        skin::PendingSetting setting(0, [&](int v) { calls.push_back("commit " + std::to_string(v)); }, c.when);
        skin::Bind(p.slider, setting);

        // While the thumb is held, only Pending follows it; Current stays 0.
        p.DragThumbBy(c.drag);
        EXPECT_TRUE(calls.empty()) << "nothing is applied during the drag";
        EXPECT_EQ(setting.Pending(), c.drag ? 50 : 0);
        EXPECT_EQ(setting.Current(), 0);
        p.Release();
        // Changed skips the commit when the value let go is still 0, while Always commits even
        // then.
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(setting.Current(), c.current);
    }
}

TEST(CoolSlider, PressingTheChannelPagesTowardsThePointerUntilTheThumbGetsThere)
{
    SliderPanel p;
    std::vector<CCoolSlider::ScrollCode> codes;
    p.owner.onScroll = [&](ui::Window&) { codes.push_back(p.slider.LastScrollCode()); };
    // The point (150, 14) lies right of the thumb, which spans 3 to 14 at position 0, so each page
    // moves towards higher values.
    const gfx::Point at = p.slider.ClientToScreen(gfx::Point{150, 14});
    p.screen.MouseMove(at);
    p.screen.MouseDown(at);
    p.desktop.Pump();
    EXPECT_EQ(p.slider.GetPos(), 20) << "a page is a fifth of the range";
    EXPECT_FALSE(p.slider.IsDragging());
    // The first page comes with the press. The counts fit one more page at 400 ms and then one
    // every 100 ms, reaching 60 and 80 by 600 ms.
    p.clock.Advance(399);
    EXPECT_EQ(p.slider.GetPos(), 20);
    p.clock.Advance(1);
    EXPECT_EQ(p.slider.GetPos(), 40);
    p.clock.Advance(200);
    EXPECT_EQ(p.slider.GetPos(), 80);
    // At 80 the thumb's left edge is 3 + 80 x 183 / 100, about 149, so it spans the pointer's x of
    // 150 and paging stops.
    EXPECT_TRUE(p.slider.ThumbRect().Contains({150, 14}));
    p.clock.Advance(1000);
    EXPECT_EQ(p.slider.GetPos(), 80) << "stops under the pointer";
    p.Release();
    // Four PageDown codes, one for each page from 20 to 80, then EndTrack on release; the stopped
    // time after 80 sends nothing.
    EXPECT_EQ(codes, (std::vector<CCoolSlider::ScrollCode>{
                         CCoolSlider::ScrollCode::PageDown, CCoolSlider::ScrollCode::PageDown,
                         CCoolSlider::ScrollCode::PageDown, CCoolSlider::ScrollCode::PageDown,
                         CCoolSlider::ScrollCode::EndTrack}));
    // After the release, advancing the clock no longer moves the thumb.
    p.clock.Advance(1000);
    EXPECT_EQ(p.slider.GetPos(), 80);

    // Left of the thumb it pages down again, by the page size set.
    p.slider.SetPageSize(30);
    // The pointer at x 5 lies left of the thumb at 80, so one page of 30 lands on 50.
    p.Click(p.slider.ClientToScreen(gfx::Point{5, 14}));
    EXPECT_EQ(p.slider.GetPos(), 50);
}

TEST(CoolSlider, KeysMoveAFocusedSliderAndApplyAtOnce)
{
    SliderPanel p;
    std::vector<int> written;
    // The bound setting records each value written, so the test can see which key presses commit.
    skin::PendingSetting volume(10, [&](int v) { written.push_back(v); });
    skin::Bind(p.slider, volume);
    p.slider.SetPos(10);
    // Keys reach it once a click has given it the focus.
    p.screen.KeyDown(ui::Key::Right);
    p.desktop.Pump();
    EXPECT_EQ(p.slider.GetPos(), 10);
    p.Click(p.ThumbCentreOnScreen());
    ASSERT_TRUE(p.slider.HasFocus());
    // Clearing drops anything the click itself wrote, so only the keys' effects are compared.
    written.clear();

    struct Step {
        ui::Key key;
        int position;
    };
    // Arrow keys step by 1, pages step by 20 (a fifth of 100), End and Home jump to the ends, and
    // keys pushing past an end leave the position where it is.
    const Step steps[] = {
        {ui::Key::Right, 11}, {ui::Key::Down, 12},   {ui::Key::Left, 11},   {ui::Key::Up, 10},
        {ui::Key::PageDown, 30}, {ui::Key::PageUp, 10}, {ui::Key::End, 100}, {ui::Key::Right, 100},
        {ui::Key::Home, 0},     {ui::Key::Left, 0},
    };
    std::vector<int> expected;
    for (const Step& s : steps) {
        p.screen.KeyDown(s.key);
        p.desktop.Pump();
        EXPECT_EQ(p.slider.GetPos(), s.position) << static_cast<int>(s.key);
        // Consecutive duplicates are skipped, because a key that leaves the position unchanged
        // must write nothing.
        if (expected.empty() || expected.back() != s.position) expected.push_back(s.position);
    }
    // Each change is saved; a key that moves nothing saves nothing.
    EXPECT_EQ(written, expected);
}

TEST(CoolSlider, TickMarksNeedTwentyPixels)
{
    struct Case {
        int width;
        std::set<int> marks;
    };
    // Marks start at x 12 and repeat every 10 pixels: a 19-pixel slider has none, 20 and 29 have
    // one, and 45 has three.
    const Case cases[] = {
        {19, {}},
        {20, {12}},
        {29, {12}},
        {45, {12, 22, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // A low slider has a thumb 3 pixels wide, parked at the right end, so
        // even the first mark of a 20-pixel slider shows. Row 8 holds the
        // last pixel of the upper marks and the first of the lower ones.
        SliderPanel p({c.width, 13});
        p.slider.SetPos(100);
        p.desktop.Pump();
        const gfx::Rect thumb = p.slider.ThumbRect();
        ASSERT_EQ(thumb.Width(), 3);
        const gfx::Bitmap shot = p.Shot();
        std::set<int> marks;
        // Columns under the thumb are skipped, so only channel pixels count as marks.
        for (int x = 0; x < c.width; ++x)
            if ((x < thumb.left || x >= thumb.right) && shot.GetPixel(x, 8) == CCoolSlider::kOutlineColour)
                marks.insert(x);
        EXPECT_EQ(marks, c.marks);
    }
}

TEST(CoolSlider, ChannelStyles)
{
    // The owner picture is the gradient rgb(x % 256, y % 256, 77), so each saved-background pixel
    // shows where it came from; slider pixel (1, 1), at owner (21, 31), reads rgb(21, 31, 77).
    gfx::Bitmap ownerBackground(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) ownerBackground.SetPixel(x, y, gfx::Rgb(x % 256, y % 256, 77));
    const gfx::Colour skinColour = gfx::Rgb(10, 160, 170);

    struct Probe {
        gfx::Point at;
        gfx::Colour colour;
    };
    struct Case {
        const char* what;
        int style;
        gfx::Size size;
        bool vertical;
        std::vector<Probe> probes;
    };
    // On row 12 the ramp starts red at x 6 and gains 2 green per pixel, reaching 254 at x 133
    // ((133 - 6) x 2). From x 134, red drops 2 per pixel, so x 206 has 254 - 73 x 2 = 108. The
    // ramp covers rows 10 to 29.
    const Case cases[] = {
        {"saved background, horizontal", CCoolSlider::kSavedBackground, {300, 40}, false,
         {{{1, 1}, gfx::Rgb(20 + 1, 30 + 1, 77)}, {{250, 30}, gfx::Rgb(20 + 250, 30 + 30, 77)}}},
        {"saved background, vertical, is not drawn", CCoolSlider::kSavedBackground, {40, 250}, true,
         {{{1, 1}, kOwnerFill}, {{38, 200}, kOwnerFill}}},
        {"flat", CCoolSlider::kFlat, {300, 40}, false, {{{1, 1}, skinColour}, {{298, 38}, skinColour}}},
        // Marks 4 pixels long, 5 pixels in from the top and the bottom edge.
        {"tick marks",
         CCoolSlider::kTicks,
         {300, 40},
         false,
         {{{12, 4}, kOwnerFill},
          {{12, 5}, CCoolSlider::kOutlineColour},
          {{12, 8}, CCoolSlider::kOutlineColour},
          {{12, 9}, kOwnerFill},
          {{12, 31}, kOwnerFill},
          {{12, 32}, CCoolSlider::kOutlineColour},
          {{12, 35}, CCoolSlider::kOutlineColour},
          {{12, 36}, kOwnerFill},
          {{13, 5}, kOwnerFill},
          {{272, 5}, CCoolSlider::kOutlineColour},
          {{273, 5}, kOwnerFill}}},
        {"flat with ramp",
         CCoolSlider::kFlat | CCoolSlider::kRamp,
         {300, 40},
         false,
         {{{1, 1}, skinColour},
          {{6, 12}, gfx::Rgb(254, 0, 0)},
          {{36, 12}, gfx::Rgb(254, 60, 0)},
          {{133, 12}, gfx::Rgb(254, 254, 0)},
          {{134, 12}, gfx::Rgb(252, 254, 0)},
          {{206, 12}, gfx::Rgb(108, 254, 0)},
          {{206, 29}, gfx::Rgb(108, 254, 0)},
          {{206, 30}, skinColour},
          {{206, 9}, skinColour}}},
        {"ramp without flat lies on the owner", CCoolSlider::kRamp, {300, 40}, false,
         {{{1, 1}, kOwnerFill}, {{36, 12}, gfx::Rgb(254, 60, 0)}}},
        {"tick marks win over the ramp", CCoolSlider::kFlat | CCoolSlider::kRamp | CCoolSlider::kTicks,
         {300, 40}, false, {{{36, 12}, skinColour}}},
        {"saved background wins over flat", CCoolSlider::kSavedBackground | CCoolSlider::kFlat, {300, 40}, false,
         {{{1, 1}, gfx::Rgb(21, 31, 77)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SliderPanel p(c.size);
        p.registry.skinColour = skinColour;
        p.slider.SetVertical(c.vertical);
        p.slider.SetStyle(c.style);
        // Setting the rectangle to the slider's place in its owner makes the copied background
        // line up with the owner picture.
        p.slider.SetRectangle(p.slider.RectInParent());
        p.slider.CopyBackground(ownerBackground);
        p.slider.SetPos(100); // out of the way at the far end
        p.desktop.Pump();
        const gfx::Bitmap shot = p.Shot();
        for (const Probe& probe : c.probes)
            EXPECT_EQ(shot.GetPixel(probe.at.x, probe.at.y), probe.colour) << probe.at.x << "," << probe.at.y;
    }
}

TEST(CoolSlider, SavedBackgroundIsTheOwnersPictureUnderTheRectangle)
{
    SliderPanel p({30, 20});
    gfx::Bitmap ownerBackground(50, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) ownerBackground.SetPixel(x, y, gfx::Rgb(x, y, 1));
    // A rectangle partly outside the picture: what lies outside is black.
    p.slider.SetRectangle(gfx::Rect::FromSize(35, 30, 30, 20));
    p.slider.CopyBackground(ownerBackground);
    const gfx::Bitmap& saved = p.slider.SavedBackground();
    ASSERT_EQ(saved.Dimensions(), (gfx::Size{30, 20}));
    // Saved pixel (x, y) comes from picture pixel (35 + x, 30 + y). Pixel (14, 9) is the last one
    // inside, at (49, 39); one step further in x or y is black.
    EXPECT_EQ(saved.GetPixel(0, 0), gfx::Rgb(35, 30, 1));
    EXPECT_EQ(saved.GetPixel(14, 9), gfx::Rgb(49, 39, 1));
    EXPECT_EQ(saved.GetPixel(15, 9), gfx::Rgb(0, 0, 0));
    EXPECT_EQ(saved.GetPixel(14, 10), gfx::Rgb(0, 0, 0));
}
