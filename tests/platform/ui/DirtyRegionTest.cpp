/*
 * Tests how DirtyRegion gathers changed rectangles. Rectangles that overlap or nearly touch are
 * merged into their bounding box. Rectangles far apart stay separate, and the resulting pieces
 * never share a pixel. Once the count would pass kMaxRects, everything collapses into one box. The
 * tests also cover clipping, clearing, and the bounds of an empty region.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/DirtyRegion.h"

namespace {

using gfx::Rect;

// The width is widened to long long before multiplying, so large rectangles cannot overflow int.
long long Area(const Rect& r) { return static_cast<long long>(r.Width()) * r.Height(); }

TEST(DirtyRegion, MergesWhatOverlapsOrNearlyTouchesAndKeepsFarAreasApart)
{
    struct Case {
        const char* what;
        std::vector<Rect> added;
        std::vector<Rect> expected; // in any order
    };
    // Rect{} takes left, top, right, bottom, so {5,5,5,9} has zero width and {3,3,1,1} has right
    // before left; both are empty. The gap of 2 pixels between x=40 and x=42 is merged into 0..82.
    // In the last case, 5..45 overlaps 0..10 to give 0..45, which now overlaps 40..50, so all
    // three end as 0..50.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"an empty rectangle adds nothing", {Rect{5, 5, 5, 9}, Rect{3, 3, 1, 1}}, {}},
        {"one", {Rect::FromSize(10, 10, 20, 20)}, {Rect::FromSize(10, 10, 20, 20)}},
        {"two far apart stay two",
         {Rect::FromSize(0, 0, 10, 10), Rect::FromSize(300, 200, 10, 10)},
         {Rect::FromSize(0, 0, 10, 10), Rect::FromSize(300, 200, 10, 10)}},
        {"overlapping ones become their box",
         {Rect::FromSize(0, 0, 20, 20), Rect::FromSize(10, 10, 20, 20)},
         {Rect::FromSize(0, 0, 30, 30)}},
        {"neighbours side by side become one",
         {Rect::FromSize(0, 0, 20, 10), Rect::FromSize(20, 0, 20, 10)},
         {Rect::FromSize(0, 0, 40, 10)}},
        {"a small gap is not worth two rectangles",
         {Rect::FromSize(0, 0, 40, 10), Rect::FromSize(42, 0, 40, 10)},
         {Rect::FromSize(0, 0, 82, 10)}},
        {"a rectangle inside another adds nothing",
         {Rect::FromSize(0, 0, 100, 100), Rect::FromSize(10, 10, 5, 5)},
         {Rect::FromSize(0, 0, 100, 100)}},
        {"the whole window swallows every piece before it",
         {Rect::FromSize(0, 0, 5, 5), Rect::FromSize(90, 0, 5, 5), Rect::FromSize(0, 90, 5, 5),
          Rect::FromSize(0, 0, 100, 100)},
         {Rect::FromSize(0, 0, 100, 100)}},
        {"a merge that reaches a third rectangle takes it in too",
         {Rect::FromSize(0, 0, 10, 10), Rect::FromSize(40, 0, 10, 10), Rect::FromSize(5, 0, 40, 10)},
         {Rect::FromSize(0, 0, 50, 10)}},
    };
    for (const Case& c : cases) {
        ui::DirtyRegion region;
        for (const Rect& r : c.added) region.Add(r);
        std::vector<Rect> got = region.Rects();
        EXPECT_EQ(got.size(), c.expected.size()) << c.what;
        // The pieces come back in no fixed order, so each expected rectangle is searched for
        // instead of compared by position.
        for (const Rect& e : c.expected) EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << c.what;
        EXPECT_EQ(region.IsEmpty(), c.expected.empty()) << c.what;
        // The pieces never share a pixel, so nothing is painted twice.
        for (std::size_t i = 0; i < got.size(); ++i)
            for (std::size_t j = i + 1; j < got.size(); ++j) EXPECT_TRUE(got[i].Intersect(got[j]).IsEmpty()) << c.what;
    }
}

TEST(DirtyRegion, ManySmallAreasCollapseIntoOneBoxPastTheCap)
{
    ui::DirtyRegion region;
    Rect all{};
    // A diagonal of far-apart cells, as a busy window's scattered changes.
    for (int i = 0; i <= static_cast<int>(ui::DirtyRegion::kMaxRects); ++i) {
        // The 4×4 cells lie 100 pixels apart on both axes, too far to merge. Below the cap the
        // count grows by one per cell. The cell after the cap collapses everything into their
        // union.
        const Rect cell = Rect::FromSize(i * 100, i * 100, 4, 4);
        all = all.Union(cell);
        region.Add(cell);
        if (i < static_cast<int>(ui::DirtyRegion::kMaxRects)) {
            EXPECT_EQ(region.Rects().size(), static_cast<std::size_t>(i + 1));
        }
    }
    ASSERT_EQ(region.Rects().size(), 1u);
    EXPECT_EQ(region.Rects().front(), all);
    EXPECT_EQ(region.Bounds(), all);

    // The collapsed box starts at 0,0 and reaches far past 50, so clipping leaves exactly 0,0 to
    // 50,50.
    region.ClipTo(Rect::FromSize(0, 0, 50, 50));
    ASSERT_EQ(region.Rects().size(), 1u);
    EXPECT_EQ(region.Rects().front(), Rect::FromSize(0, 0, 50, 50));
    // The region is now only 0..50, so clipping to a rectangle at 1000 leaves nothing.
    region.ClipTo(Rect::FromSize(1000, 1000, 5, 5));
    EXPECT_TRUE(region.IsEmpty());

    region.Add(Rect::FromSize(0, 0, 10, 10));
    region.Clear();
    EXPECT_TRUE(region.IsEmpty());
    // The bounds of an empty region have zero area.
    EXPECT_EQ(Area(region.Bounds()), 0);
}

} // namespace
