#include "platform/ui/DirtyRegion.h"

namespace ui {

namespace {

long long Area(const gfx::Rect& r) { return r.IsEmpty() ? 0 : static_cast<long long>(r.Width()) * r.Height(); }

// Merging pays when the joined box wastes little: overlapping rectangles, or
// neighbours whose bounding box is hardly bigger than the two together.
bool WorthMerging(const gfx::Rect& a, const gfx::Rect& b)
{
    const gfx::Rect u = a.Union(b);
    const long long wasted = Area(u) - Area(a) - Area(b) + Area(a.Intersect(b));
    return !a.Intersect(b).IsEmpty() || wasted * 4 <= Area(u);
}

} // namespace

void DirtyRegion::Add(const gfx::Rect& r)
{
    if (r.IsEmpty()) return;
    gfx::Rect add = r;
    // A merge can make the box swallow others, so keep folding until stable.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < m_rects.size(); ++i) {
            if (WorthMerging(m_rects[i], add)) {
                add = add.Union(m_rects[i]);
                m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    m_rects.push_back(add);
    if (m_rects.size() > kMaxRects) {
        const gfx::Rect all = Bounds();
        m_rects.assign(1, all);
    }
}

gfx::Rect DirtyRegion::Bounds() const
{
    gfx::Rect b{};
    for (const auto& r : m_rects) b = b.Union(r);
    return b;
}

void DirtyRegion::ClipTo(const gfx::Rect& limit)
{
    std::vector<gfx::Rect> kept;
    for (const auto& r : m_rects) {
        const gfx::Rect c = r.Intersect(limit);
        if (!c.IsEmpty()) kept.push_back(c);
    }
    m_rects.swap(kept);
}

} // namespace ui
