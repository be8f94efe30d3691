#include "platform/ui/Compositor.h"

#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowRef.h"

namespace ui {

namespace {

// Paint handlers that keep invalidating each other must not hold the loop.
constexpr int kPaintRounds = 4;

} // namespace

void Compositor::PaintAll(const std::vector<Window*>& topLevels, const std::function<void(Window&)>& composed)
{
    for (int round = 0; round < kPaintRounds && m_paintPending; ++round) {
        m_paintPending = false;
        const std::uint64_t generation = m_treeGeneration;
        for (std::size_t i = 0; i < topLevels.size(); ++i) {
            Window* tl = topLevels[i];
            if (tl->m_treeDirty && tl->m_shown && !tl->m_minimised && PaintTopLevel(*tl)) composed(*tl);
            if (generation != m_treeGeneration) {
                // A handler changed the tree under us; start over.
                m_paintPending = true;
                break;
            }
        }
    }
}

bool Compositor::PaintTopLevel(Window& tl)
{
    tl.m_treeDirty = false;
    const gfx::Size size = tl.GetSize();
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (tl.m_composed.Width() != size.cx || tl.m_composed.Height() != size.cy) {
        tl.m_composed = gfx::Bitmap(size.cx, size.cy, gfx::Rgb(0, 0, 0));
        tl.m_update.Clear();
        tl.m_update.Add(tl.ClientRect());
    }

    // Depth first, parent before children, one rectangle of a window's
    // update area at a time: two small changes far apart (a clock in one
    // corner, a slider in another) repaint those two places, not everything
    // between them. A parent's repainted rectangles are handed down to the
    // children they overlap, since they were drawn over them.
    struct Walker {
        Compositor& c;
        Window& tl;
        std::uint64_t start;
        bool Aborted() const { return c.m_treeGeneration != start; }
        void Paint(Window& w, gfx::Point off, const gfx::Rect& clip)
        {
            DirtyRegion area; // top-level coordinates
            for (const gfx::Rect& r : w.m_update.Rects()) area.Add(r.Offset(off.x, off.y).Intersect(clip));
            w.m_update.Clear();
            for (const gfx::Rect& a : area.Rects()) {
                const gfx::Rect local = a.Offset(-off.x, -off.y);
                gfx::Painter painter(tl.m_composed);
                painter.SetOrigin(off);
                painter.SetClip(local);
                if (&w == &tl && !w.m_background) painter.FillRect(local, gfx::Rgb(0, 0, 0));
                w.OnEraseBackground(painter);
                if (Aborted()) return;
                painter.SetOrigin(off);
                painter.SetClip(local);
                w.OnPaint(painter);
                if (Aborted()) return;
                tl.m_toPresent.Add(a);
            }
            for (std::size_t i = 0; i < w.m_children.size(); ++i) {
                Window& child = *w.m_children[i];
                if (!child.m_shown) continue;
                const gfx::Rect cr = child.m_rect.Offset(off.x, off.y);
                const gfx::Rect cclip = cr.Intersect(clip);
                if (cclip.IsEmpty()) continue;
                for (const gfx::Rect& a : area.Rects()) {
                    const gfx::Rect over = a.Intersect(cclip);
                    if (!over.IsEmpty()) child.m_update.Add(over.Offset(-cr.left, -cr.top));
                }
                Paint(child, {cr.left, cr.top}, cclip);
                if (Aborted()) return;
            }
        }
    } walker{*this, tl, m_treeGeneration};
    WindowRef ref(&tl);
    walker.Paint(tl, {0, 0}, tl.ClientRect());
    if (walker.Aborted()) {
        if (ref.Get()) tl.m_treeDirty = true;
        m_paintPending = true;
        return false;
    }

    if (!tl.m_toPresent.IsEmpty()) {
        m_presenter.Present(tl.m_surface, tl.m_composed, tl.m_toPresent.Rects());
        tl.m_toPresent.Clear();
    }
    return true;
}

} // namespace ui
