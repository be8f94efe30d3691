#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "resources/ClockDisplayLayout.h"
#include "resources/GroupPicture.h"
#include "resources/Layouts.h"

using namespace resources;

namespace {

std::string Where(const WindowLayout& w, const ControlLayout& c)
{
    return std::string(w.className) + " control " + std::to_string(c.id);
}

bool Inside(const gfx::Rect& inner, gfx::Size outer)
{
    return inner.left >= 0 && inner.top >= 0 && inner.right <= outer.cx && inner.bottom <= outer.cy;
}

} // namespace

// A control the user sees and acts on must lie wholly inside its window,
// or part of it is cut away by the window's edge (or missing altogether).
TEST(LayoutTables, EveryActingControlLiesInsideItsWindow)
{
    for (const WindowLayout* w : AllWindowLayouts())
        for (const ControlLayout& c : w->controls) {
            if (c.visibility != Visibility::Shown) continue;
            EXPECT_FALSE(c.rect.IsEmpty()) << Where(*w, c) << " is shown but has no size";
            EXPECT_TRUE(Inside(c.rect, w->size)) << Where(*w, c) << " reaches outside its "
                                                 << w->size.cx << " x " << w->size.cy << " window";
        }
}

// Two shown skin buttons on top of each other would both claim the clicks
// there, and the faces drawn into the background would overlap.
TEST(LayoutTables, ShownSkinButtonsDoNotOverlap)
{
    for (const WindowLayout* w : AllWindowLayouts())
        for (std::size_t i = 0; i < w->controls.size(); ++i)
            for (std::size_t j = i + 1; j < w->controls.size(); ++j) {
                const ControlLayout& a = w->controls[i];
                const ControlLayout& b = w->controls[j];
                if (a.kind != ControlKind::SkinButton || b.kind != ControlKind::SkinButton) continue;
                if (a.visibility != Visibility::Shown || b.visibility != Visibility::Shown) continue;
                EXPECT_TRUE(a.rect.Intersect(b.rect).IsEmpty()) << Where(*w, a) << " overlaps " << Where(*w, b);
            }
}

TEST(LayoutTables, ControlIdsAreUniqueWithinAWindow)
{
    for (const WindowLayout* w : AllWindowLayouts()) {
        std::set<int> seen;
        for (const ControlLayout& c : w->controls)
            EXPECT_TRUE(seen.insert(c.id).second) << Where(*w, c) << " appears twice";
    }
}

// Windows share some pictures (help, minimise, exit); the pack holds each
// once, so every table naming it must expect the same size.
TEST(LayoutTables, APictureHasOneSizeWhereverItIsUsed)
{
    std::map<std::string, PictureLayout> first;
    for (const PictureUse& use : AllPictureUses()) {
        const std::string name(use.picture.name);
        EXPECT_FALSE(use.picture.size.cx <= 0 || use.picture.size.cy <= 0) << name << " has no size";
        auto [it, added] = first.emplace(name, use.picture);
        if (added) continue;
        EXPECT_EQ(it->second.size, use.picture.size)
            << name << " is " << use.picture.size.cx << " x " << use.picture.size.cy << " in "
            << use.window->className << " but " << it->second.size.cx << " x " << it->second.size.cy << " elsewhere";
        // One picture loaded tinted in one window and plain in another would
        // show in two colourings side by side.
        EXPECT_EQ(it->second.loading, use.picture.loading) << name << " is loaded two ways";
    }
}

// The display draws 13 x 22 glyph cells at fixed places on its pane: all must
// land on the pane, and no two may cover each other.
TEST(LayoutTables, DigitCellsLieOnThePaneApart)
{
    using namespace clockdisplay;
    std::vector<gfx::Rect> cells;
    for (const DigitPair& d : kAllDigits)
        for (gfx::Point p : {d.tens, d.units}) cells.push_back(At(p.x, p.y, kGlyphSize.cx, kGlyphSize.cy));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(Inside(cells[i], kPaneSize)) << "cell " << i << " leaves the pane";
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_TRUE(cells[i].Intersect(cells[j]).IsEmpty()) << "cells " << i << " and " << j << " overlap";
    }
}

TEST(LayoutTables, GroupPictureNameDropsBlanks)
{
    const struct {
        const char* group;
        const char* picture;
    } cases[] = {
        {"Music Videos", "MusicVideos.bmp"},
        {"Nature and Travel", "NatureandTravel.bmp"},
        {" News ", "News.bmp"},
        {"Sport", "Sport.bmp"},
        {"", ".bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupPictureName(c.group), c.picture) << c.group;
}
