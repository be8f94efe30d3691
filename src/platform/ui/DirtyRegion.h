#pragma once
#include <vector>

#include "platform/gfx/Geometry.h"

namespace ui {

// The changed areas of one top-level window, kept as a few rectangles.
// Rectangles that overlap or nearly touch are merged, so a painter walking
// the list never paints a pixel twice and a busy window does not collect
// hundreds of slivers; past kMaxRects everything collapses into one box.
class DirtyRegion {
public:
    static constexpr std::size_t kMaxRects = 8;

    void Add(const gfx::Rect& r);
    void Clear() { m_rects.clear(); }
    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<gfx::Rect>& Rects() const { return m_rects; }
    gfx::Rect Bounds() const;
    // Keeps only what lies inside `limit`.
    void ClipTo(const gfx::Rect& limit);

private:
    std::vector<gfx::Rect> m_rects;
};

} // namespace ui
