/*
 * Windows form a tree. A window with no parent is top-level and gets a presenter surface from the
 * Desktop; children are kept bottom first. m_rect is relative to the parent, and helpers walk the
 * parent chain to reach top-level or screen coordinates. Invalidation stores damage in the
 * window's own DirtyRegion and flags its top-level tree, so the Desktop paints later or at Update.
 * m_life is a shared pointer to this window that WindowRef watches weakly. Because of this, calls
 * into overridable callbacks that may destroy the window are followed by a WindowRef check.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Desktop.h"
#include "platform/ui/WindowRef.h"

namespace ui {

namespace {

// Positions stay far from int limits so sums of nested offsets never overflow.
constexpr int kMaxCoordinate = 1 << 24;

// Position is clamped to ±kMaxCoordinate and size to 0..kMaxExtent. Example: left 10 and right 5
// give width 0.
gfx::Rect ClampRect(const gfx::Rect& r)
{
    const int x = std::clamp(r.left, -kMaxCoordinate, kMaxCoordinate);
    const int y = std::clamp(r.top, -kMaxCoordinate, kMaxCoordinate);
    // Width and height in 64 bits: right - left of hostile numbers can overflow.
    const long long w = std::clamp(static_cast<long long>(r.right) - r.left, 0LL,
                                   static_cast<long long>(Window::kMaxExtent));
    const long long h = std::clamp(static_cast<long long>(r.bottom) - r.top, 0LL,
                                   static_cast<long long>(Window::kMaxExtent));
    return gfx::Rect::FromSize(x, y, static_cast<int>(w), static_cast<int>(h));
}

} // namespace

Window::Window() = default;

Window::~Window() { Destroy(); }

bool Window::Create(Desktop& desktop, const CreateParams& params)
{
    if (IsCreated()) return false;
    // A child may only join a created parent on the same desktop; otherwise nothing changes.
    if (params.parent && (!params.parent->IsCreated() || params.parent->m_desktop != &desktop)) return false;

    m_desktop = &desktop;
    m_life = std::make_shared<Window*>(this);
    m_parent = params.parent;
    m_owner = params.owner;
    m_rect = ClampRect(params.rect);
    m_shown = params.visible;
    m_enabled = true;
    m_minimised = false;
    m_alpha = 255;
    m_text = params.text;
    m_id = params.id;
    m_kind = params.kind;
    m_taskbar = params.taskbar;
    // Only top-level windows can be top-most, and a menu always is.
    m_topMost = params.parent == nullptr && (params.topMost || params.kind == WindowKind::Menu);
    m_update.Clear();

    if (m_parent) {
        m_parent->m_children.push_back(this);
    } else {
        m_surface = desktop.AddTopLevel(*this);
    }
    desktop.OnTreeChanged();
    if (m_shown) Invalidate();

    WindowRef self(this);
    OnCreate();
    // OnCreate may destroy the window, and then the result is false.
    return self.Get() != nullptr;
}

void Window::Destroy()
{
    if (!IsCreated()) return;
    // Kept because DestroyTree clears m_desktop.
    Desktop* desktop = m_desktop;
    // Uncover what the window hid before it leaves the tree.
    if (m_parent && IsVisible()) m_parent->Invalidate(m_rect);
    DestroyTree();
    desktop->OnTreeChanged();
}

void Window::DestroyTree()
{
    if (!IsCreated()) return;
    WindowRef self(this);
    OnDestroy();
    if (!self.Get()) return; // OnDestroy destroyed us itself
    while (!m_children.empty()) {
        Window* child = m_children.back();
        child->DestroyTree();
        // A child whose OnDestroy re-created it elsewhere is no longer ours;
        // one that refused to leave is dropped so this loop always ends.
        if (!m_children.empty() && m_children.back() == child) m_children.pop_back();
    }
    Desktop* desktop = m_desktop;
    // Children are gone by now, so each descendant is forgotten before its parent.
    desktop->Forget(*this);
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        desktop->RemoveTopLevel(*this);
    }
    m_desktop = nullptr;
    m_parent = nullptr;
    m_surface = 0;
    m_surfaceShown = false;
    m_composed = gfx::Bitmap();
    m_toPresent.Clear();
    m_update.Clear();
    m_treeDirty = false;
    // From here on every WindowRef to this window returns null.
    m_life.reset();
    desktop->OnTreeChanged();
}

Window* Window::TopLevel()
{
    Window* w = this;
    while (w->m_parent) w = w->m_parent;
    return w;
}

const Window* Window::TopLevel() const
{
    const Window* w = this;
    while (w->m_parent) w = w->m_parent;
    return w;
}

bool Window::IsAncestorOf(const Window& other) const
{
    for (const Window* w = other.m_parent; w; w = w->m_parent)
        if (w == this) return true;
    return false;
}

Window* Window::FindChild(int id) const
{
    for (Window* child : m_children) {
        if (child->m_id == id) return child;
        // The search is depth-first in child order, so a grandchild under an earlier child beats a
        // later direct child with the same id.
        if (Window* deeper = child->FindChild(id)) return deeper;
    }
    return nullptr;
}

void Window::SetParent(Window* parent)
{
    if (!IsCreated() || parent == m_parent) return;
    // Refuses itself, any of its own descendants and parents on another desktop.
    if (parent && (parent == this || IsAncestorOf(*parent) || parent->m_desktop != m_desktop)) return;

    Desktop& desktop = *m_desktop;
    if (m_parent) {
        if (IsVisible()) m_parent->Invalidate(m_rect);
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        desktop.RemoveTopLevel(*this);
        // Leaving the top level drops the surface, the composed picture and the pending present.
        m_surface = 0;
        m_surfaceShown = false;
        m_composed = gfx::Bitmap();
        m_toPresent.Clear();
        m_treeDirty = false;
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
    } else {
        // A window that becomes top-level again keeps its top-most flag, and a menu is forced
        // top-most.
        m_topMost = m_topMost || m_kind == WindowKind::Menu;
        m_surface = desktop.AddTopLevel(*this);
    }
    desktop.OnTreeChanged();
    // Everything below must be repainted into its new top-level picture.
    m_update.Clear();
    if (IsVisible()) Invalidate();
}

gfx::Rect Window::WindowRect() const
{
    gfx::Rect r = m_rect;
    // A child at (5,5) in a parent at (100,50), under a top-level window at (10,10), lands at
    // (115,65) on the screen.
    for (const Window* w = m_parent; w; w = w->m_parent) r = r.Offset(w->m_rect.left, w->m_rect.top);
    return r;
}

gfx::Point Window::ClientToScreen(gfx::Point p) const
{
    const gfx::Rect r = WindowRect();
    return {p.x + r.left, p.y + r.top};
}

gfx::Point Window::ScreenToClient(gfx::Point p) const
{
    const gfx::Rect r = WindowRect();
    return {p.x - r.left, p.y - r.top};
}

gfx::Rect Window::ClientToScreen(const gfx::Rect& r) const
{
    const gfx::Rect w = WindowRect();
    return r.Offset(w.left, w.top);
}

gfx::Rect Window::ScreenToClient(const gfx::Rect& r) const
{
    const gfx::Rect w = WindowRect();
    return r.Offset(-w.left, -w.top);
}

gfx::Point Window::OffsetInTopLevel() const
{
    gfx::Point p{};
    // The top-level window's own position is not added, so the result is in its picture's
    // coordinates, unlike WindowRect.
    for (const Window* w = this; w->m_parent; w = w->m_parent) {
        p.x += w->m_rect.left;
        p.y += w->m_rect.top;
    }
    return p;
}

gfx::Rect Window::VisibleRectInTopLevel() const
{
    if (!IsCreated()) return {};
    // Walk up, clipping to every ancestor on the way.
    gfx::Rect r = ClientRect();
    const Window* w = this;
    while (w->m_parent) {
        if (!w->m_shown) return {};
        // Each step moves r into the parent's coordinates and clips it to the parent's client
        // rect. A hidden window on the way gives an empty rect.
        r = r.Offset(w->m_rect.left, w->m_rect.top).Intersect(w->m_parent->ClientRect());
        if (r.IsEmpty()) return {};
        w = w->m_parent;
    }
    if (!w->m_shown) return {};
    return r;
}

void Window::Move(const gfx::Rect& rect, bool repaint)
{
    // Before creation only the stored rect changes: no painting and no callbacks.
    if (!IsCreated()) {
        m_rect = ClampRect(rect);
        return;
    }
    const gfx::Rect old = m_rect;
    const gfx::Rect now = ClampRect(rect);
    if (old == now) return;
    const bool moved = old.left != now.left || old.top != now.top;
    const bool resized = old.Width() != now.Width() || old.Height() != now.Height();

    if (m_parent) {
        // The old area is invalidated in the parent before m_rect changes, and the new one after.
        // This repaints both the uncovered and the covered pixels.
        if (repaint && IsVisible()) m_parent->Invalidate(old);
        m_rect = now;
        if (repaint && IsVisible()) Invalidate();
    } else {
        m_rect = now;
        m_desktop->GetPresenter().Place(m_surface, now);
        // A top-level window's picture moves with it; only a new size
        // needs painting.
        if (resized && m_shown) Invalidate();
    }
    WindowRef self(this);
    if (moved) OnMove({now.left, now.top});
    // OnMove may destroy the window; OnSize is then skipped.
    if (resized && self.Get()) OnSize({now.Width(), now.Height()});
}

void Window::SetPosition(gfx::Point topLeft)
{
    Move(gfx::Rect::FromSize(topLeft.x, topLeft.y, m_rect.Width(), m_rect.Height()));
}

void Window::Resize(gfx::Size size) { Move(gfx::Rect::FromSize(m_rect.left, m_rect.top, size.cx, size.cy)); }

bool Window::IsVisible() const
{
    if (!IsCreated()) return false;
    for (const Window* w = this; w; w = w->m_parent)
        if (!w->m_shown) return false;
    return true;
}

void Window::Show(bool show)
{
    if (!IsCreated() || show == m_shown) {
        // Before creation the flag is only stored, for Create to use.
        if (!IsCreated()) m_shown = show;
        return;
    }
    // The parent is invalidated first because IsVisible turns false once m_shown is cleared.
    if (!show && m_parent && IsVisible()) m_parent->Invalidate(m_rect);
    m_shown = show;
    if (m_parent) {
        if (show && IsVisible()) Invalidate();
    } else if (show) {
        // The surface appears once its picture is painted (see PaintTopLevel).
        Invalidate();
    } else if (m_surfaceShown) {
        // Hiding a top-level window hides its surface at once, if the surface was shown.
        m_desktop->GetPresenter().Show(m_surface, false);
        m_surfaceShown = false;
    }
    if (!show) m_desktop->HoverChanged(*this);
    OnShow(show);
}

void Window::Enable(bool enable)
{
    if (m_enabled == enable) return;
    m_enabled = enable;
    if (!enable && IsCreated()) m_desktop->HoverChanged(*this);
}

void Window::BringToTop()
{
    if (!IsCreated()) return;
    if (!m_parent) {
        m_desktop->RaiseTopLevel(*this);
        return;
    }
    auto& siblings = m_parent->m_children;
    // Siblings are bottom first, so the back is already the top.
    if (siblings.back() == this) return;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
    // Only this window gains pixels by rising, so only it is invalidated.
    if (IsVisible()) Invalidate();
}

void Window::SendToBack()
{
    if (!IsCreated()) return;
    if (!m_parent) {
        m_desktop->LowerTopLevel(*this);
        return;
    }
    auto& siblings = m_parent->m_children;
    if (siblings.front() == this) return;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.insert(siblings.begin(), this);
    // What lay under it is now over it.
    if (IsVisible()) m_parent->Invalidate(m_rect);
}

void Window::SetTopMost(bool topMost)
{
    // A created child cannot be top-most. Before creation the flag is only stored, and Create
    // ignores it for children.
    if (IsCreated() && m_parent) return;
    m_topMost = topMost;
    if (IsCreated()) m_desktop->RaiseTopLevel(*this);
}

void Window::Minimise()
{
    if (!IsTopLevel() || m_minimised) return;
    m_minimised = true;
    m_desktop->GetPresenter().SetMinimised(m_surface, true);
    m_desktop->HoverChanged(*this);
    OnMinimise(true);
}

void Window::Restore()
{
    if (!IsTopLevel() || !m_minimised) return;
    m_minimised = false;
    m_desktop->GetPresenter().SetMinimised(m_surface, false);
    // Paint what changed meanwhile.
    if (m_treeDirty) m_desktop->RequestPaint();
    OnMinimise(false);
}

void Window::SetAlpha(std::uint8_t alpha)
{
    m_alpha = alpha;
    // The value is stored for any window, but only a top-level window passes it to its surface.
    if (IsTopLevel()) m_desktop->GetPresenter().SetAlpha(m_surface, alpha);
}

void Window::SetText(std::string text)
{
    m_text = std::move(text);
    if (IsTopLevel()) m_desktop->GetPresenter().SetTitle(m_surface, m_text);
}

void Window::SetBackground(std::optional<gfx::Colour> colour)
{
    m_background = colour;
    Invalidate();
}

bool Window::OnEraseBackground(gfx::Painter& painter)
{
    if (!m_background) return false;
    painter.FillRect(ClientRect(), *m_background);
    return true;
}

void Window::Invalidate() { Invalidate(ClientRect()); }

void Window::Invalidate(const gfx::Rect& area)
{
    if (!IsCreated()) return;
    const gfx::Point off = OffsetInTopLevel();
    // The area is in client coordinates. Example: (0,0,50,50) in a child at (20,30) becomes left
    // 20, top 30, right 70, bottom 80 in the top-level picture.
    InvalidateTopLevelArea(area.Intersect(ClientRect()).Offset(off.x, off.y));
}

void Window::InvalidateTopLevelArea(const gfx::Rect& area)
{
    // Damage hidden by a hidden or clipping ancestor is dropped.
    const gfx::Rect visible = area.Intersect(VisibleRectInTopLevel());
    if (visible.IsEmpty()) return;
    const gfx::Point off = OffsetInTopLevel();
    // The damage is stored back in this window's own coordinates, while the top-level window only
    // gets the dirty flag.
    m_update.Add(visible.Offset(-off.x, -off.y));
    TopLevel()->m_treeDirty = true;
    m_desktop->RequestPaint();
}

void Window::Update()
{
    if (!IsCreated()) return;
    Window* tl = TopLevel();
    // Paints now instead of waiting for the loop's PaintAll.
    if (tl->m_treeDirty) m_desktop->PaintTopLevel(*tl);
}

bool Window::OnSetCursor(Window& over)
{
    // The request bubbles up to the top-level window, which shows the cursor of the window under
    // the pointer.
    if (m_parent) return m_parent->OnSetCursor(over);
    if (m_desktop) m_desktop->SetCursor(over.ClassCursor());
    return true;
}

void Window::OnClose()
{
    // The default asks the desktop to end this window's modal loop with kIdCancel.
    if (m_desktop) m_desktop->EndModal(*this, kIdCancel);
}

void Window::SetCapture()
{
    if (IsCreated()) m_desktop->SetCaptureTo(this, false);
}

void Window::ReleaseCapture()
{
    if (HasCapture()) m_desktop->SetCaptureTo(nullptr, false);
}

bool Window::HasCapture() const { return IsCreated() && m_desktop->CaptureWindow() == this; }

void Window::SetFocus()
{
    if (IsCreated()) m_desktop->SetFocusTo(this);
}

bool Window::HasFocus() const { return IsCreated() && m_desktop->FocusWindow() == this; }

void Window::Activate()
{
    if (IsCreated()) m_desktop->ActivateTopLevel(TopLevel(), false);
}

void Window::BeginCaptionDrag()
{
    if (IsCreated()) m_desktop->BeginDrag(*this);
}

void Window::SetTimer(int id, int periodMs)
{
    if (IsCreated()) m_desktop->SetTimer(*this, id, periodMs);
}

void Window::KillTimer(int id)
{
    if (IsCreated()) m_desktop->KillTimer(*this, id);
}

bool Window::HasTimer(int id) const { return IsCreated() && m_desktop->HasTimer(*this, id); }

void Window::Post(std::function<void()> task)
{
    if (!IsCreated() || !task) return;
    // The wrapper holds a WindowRef, so the task is skipped if the window is destroyed before the
    // loop runs it.
    m_desktop->Post([ref = WindowRef(this), task = std::move(task)] {
        if (ref.Get()) task();
    });
}

int Window::RunModal()
{
    if (!IsCreated()) return kModalFailed;
    return m_desktop->RunModal(*this);
}

bool Window::EndModal(int result) { return IsCreated() && m_desktop->EndModal(*this, result); }

void Window::NotifyOwner()
{
    // The owner receives this window's id; without an owner nothing happens.
    if (Window* owner = Owner()) owner->OnCommand(m_id, *this);
}

void Window::NotifyOwnerScroll(bool vertical)
{
    Window* owner = Owner();
    if (!owner) return;
    if (vertical)
        owner->OnVScroll(*this);
    else
        owner->OnHScroll(*this);
}

WindowRef::WindowRef(const Window* window)
{
    // An uncreated window has no m_life, so the ref starts empty.
    if (window && window->IsCreated()) m_life = window->m_life;
}

Window* WindowRef::Get() const
{
    const auto life = m_life.lock();
    // Null once DestroyTree has reset m_life.
    return life ? *life : nullptr;
}

} // namespace ui
