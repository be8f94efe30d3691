/*
 * Routes the event loop's input to windows and keeps the roles one window holds at a time:
 * capture, hover, focus, activation, drag and the screen grab, which Forget clears when a window
 * goes. Top-level windows live in m_topLevels bottom first, with top-most ones last, and every
 * change to that order is sent to the presenter through SyncStacking. Handlers called from here
 * may destroy windows or move a role, so most calls hold a WindowRef and check both it and the
 * role again after each handler. Modal loops are frames of the event loop; AcceptsInput lets input
 * reach only windows that belong to each exclusive loop's window or to a loop opened after it.
 * Painting is left to the compositor, and a surface is first shown once its picture is whole.
 */
#include "platform/ui/Desktop.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/ui/Window.h"
#include "platform/ui/WindowRef.h"

namespace ui {

namespace {

// A second left press counts as double within 500 ms and 4 pixels each way: a press at 1000 ms at
// (10,10) then one at 1400 ms at (13,8) is double, and one at 1501 ms is not.
constexpr Millis kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

// The button's value picks the bit, so m_buttons holds every button down at once and is 0 when
// none are.
unsigned ButtonBit(MouseButton b) { return 1u << static_cast<unsigned>(b); }

// Does `tl` belong to `modal`'s top-level window, directly or as a window it
// owns (a tooltip or a menu it opened)?
bool BelongsTo(const Window& tl, const Window& modal)
{
    const Window* modalTop = modal.TopLevel();
    const Window* w = &tl;
    // Owner chains are short; the bound only guards against a cycle.
    for (int depth = 0; w && depth < 64; ++depth) {
        if (w == modalTop) return true;
        const Window* owner = w->Owner();
        // Each step climbs to the owner's top-level window, so a popup owned by a control inside a
        // dialog still leads back to that dialog.
        w = owner ? owner->TopLevel() : nullptr;
    }
    return false;
}

} // namespace

// RunModal returns kModalFailed itself and frame.result as is, so the two failure values must
// agree.
static_assert(ModalFrame::kFailed == kModalFailed);

Desktop::Desktop(Presenter& presenter, Clock& clock)
    : m_presenter(presenter), m_clock(clock), m_loop(presenter, clock, *this), m_compositor(presenter)
{
}

Desktop::~Desktop()
{
    // Detaches from the clock before any window is destroyed, so the clock no longer drives this
    // desktop's loop.
    m_loop.DetachClock();
    while (!m_topLevels.empty()) {
        Window* top = m_topLevels.back();
        top->Destroy();
        // Destroy normally removes the window through RemoveTopLevel; popping only when it is
        // still last makes sure the loop ends even if it did not.
        if (!m_topLevels.empty() && m_topLevels.back() == top) m_topLevels.pop_back();
    }
}

// --- Top-level bookkeeping -------------------------------------------------

SurfaceId Desktop::AddTopLevel(Window& w)
{
    // Ids count up from 1 and are never reused, so 0 can mean a window without a surface, as
    // RemoveTopLevel and GrabInput test.
    const SurfaceId id = m_nextSurface++;
    w.m_surface = id;
    // The surface starts hidden; ShowComposed shows it once its first whole picture is painted.
    w.m_surfaceShown = false;
    m_presenter.Create(id, SurfaceInfo{w.m_rect, w.m_kind, w.m_taskbar, w.m_text});
    if (w.m_alpha != 255) m_presenter.SetAlpha(id, w.m_alpha);
    m_topLevels.push_back(&w);
    RaiseTopLevel(w);
    return id;
}

void Desktop::RemoveTopLevel(Window& w)
{
    // A grab held by this window would otherwise outlive it.
    if (m_grab == &w) {
        m_grab = nullptr;
        m_presenter.ReleaseGrab();
    }
    m_topLevels.erase(std::remove(m_topLevels.begin(), m_topLevels.end(), &w), m_topLevels.end());
    if (w.m_surface) m_presenter.Destroy(w.m_surface);
    SyncStacking();
}

void Desktop::RaiseTopLevel(Window& w)
{
    // Moves x to the top of its band: the end for a top-most window, just under the first top-most
    // one otherwise; with [A, B, T1] raising A gives [B, A, T1].
    auto place = [this](Window* x) {
        m_topLevels.erase(std::remove(m_topLevels.begin(), m_topLevels.end(), x), m_topLevels.end());
        // Top-most windows form the upper band; a normal one goes under them.
        auto at = m_topLevels.end();
        if (!x->m_topMost)
            at = std::find_if(m_topLevels.begin(), m_topLevels.end(), [](Window* t) { return t->m_topMost; });
        m_topLevels.insert(at, x);
    };
    place(&w);
    // Windows owned by this one stay above it, in their own order.
    const std::vector<Window*> snapshot = m_topLevels;
    for (Window* x : snapshot)
        if (x != &w && BelongsTo(*x, w)) place(x);
    SyncStacking();
}

void Desktop::LowerTopLevel(Window& w)
{
    m_topLevels.erase(std::remove(m_topLevels.begin(), m_topLevels.end(), &w), m_topLevels.end());
    auto at = m_topLevels.begin();
    // The bottom of its band: the very bottom for a normal window, just under the first top-most
    // for a top-most one; with [A, B, T1, T2] lowering T2 gives [A, B, T2, T1].
    if (w.m_topMost)
        at = std::find_if(m_topLevels.begin(), m_topLevels.end(), [](Window* t) { return t->m_topMost; });
    m_topLevels.insert(at, &w);
    SyncStacking();
}

void Desktop::SyncStacking()
{
    std::vector<Presenter::StackEntry> order;
    order.reserve(m_topLevels.size());
    // The presenter gets the whole order each time, bottom first, with each surface's top-most
    // flag.
    for (Window* t : m_topLevels) order.push_back({t->m_surface, t->m_topMost});
    m_presenter.Restack(order);
}

Window* Desktop::FindSurface(SurfaceId id) const
{
    for (Window* t : m_topLevels)
        if (t->m_surface == id) return t;
    return nullptr;
}

void Desktop::Forget(Window& w)
{
    m_loop.Forget(w);
    if (m_capture == &w) {
        m_capture = nullptr;
        m_captureImplicit = false;
    }
    if (m_hover == &w) m_hover = nullptr;
    if (m_active == &w) m_active = nullptr;
    if (m_focus == &w) m_focus = nullptr;
    // A drag of w ends without EndDrag, so w hears no OnCaptionDragEnd.
    if (m_drag.window == &w) m_drag = {};
    if (m_lastDownWindow == &w) m_lastDownWindow = nullptr;
}

void Desktop::HoverChanged(Window& gone)
{
    // The pointer is no longer over a window that was just hidden, disabled
    // or minimised, nor over anything inside it.
    if (m_hover && (m_hover == &gone || gone.IsAncestorOf(*m_hover))) UpdateHover(nullptr);
}

// --- Pointer, focus, activation --------------------------------------------

bool Desktop::GrabInput(Window& window)
{
    if (!window.IsCreated() || window.m_desktop != this) return false;
    Window* tl = window.TopLevel();
    // The grab belongs to the top-level window, so a request from any window inside the holder
    // succeeds at once.
    if (m_grab == tl) return true;
    if (!tl->m_surface || !m_presenter.GrabInput(tl->m_surface)) {
        // A refused request also drops a grab another window held, so afterwards nobody holds one.
        if (m_grab) {
            m_grab = nullptr;
            m_presenter.ReleaseGrab();
        }
        return false;
    }
    m_grab = tl;
    return true;
}

void Desktop::ReleaseInputGrab(Window& window)
{
    // Only a window inside the holding top level can release the grab; other calls are ignored.
    if (!m_grab || !window.IsCreated() || window.TopLevel() != m_grab) return;
    m_grab = nullptr;
    m_presenter.ReleaseGrab();
}

bool Desktop::IsButtonDown(MouseButton button) const { return (m_buttons & ButtonBit(button)) != 0; }

Window* Desktop::WindowFromPoint(gfx::Point screen) const
{
    // Searches from the top of the stack; the first shown top level containing the point wins even
    // when disabled, so it still covers what lies under it.
    for (auto it = m_topLevels.rbegin(); it != m_topLevels.rend(); ++it) {
        Window* w = *it;
        if (!w->m_shown || w->m_minimised || !w->m_rect.Contains(screen)) continue;
        gfx::Point p{screen.x - w->m_rect.left, screen.y - w->m_rect.top};
        // Descend into the topmost shown, enabled child under the point; the
        // point already lies inside the parent, so clipping is respected.
        for (bool found = true; found;) {
            found = false;
            // Later children lie on top, so they are tried first; each step turns p into that
            // child's coordinates: screen (110,60) over a top level at (100,50) is (10,10) there,
            // and (5,5) in a child at (5,5).
            for (auto c = w->m_children.rbegin(); c != w->m_children.rend(); ++c) {
                Window* child = *c;
                if (child->m_shown && child->m_enabled && child->m_rect.Contains(p)) {
                    p = {p.x - child->m_rect.left, p.y - child->m_rect.top};
                    w = child;
                    found = true;
                    break;
                }
            }
        }
        return w;
    }
    return nullptr;
}

bool Desktop::AcceptsInput(const Window& topLevel) const
{
    if (!topLevel.m_enabled) return false;
    const std::vector<ModalFrame*>& frames = m_loop.Frames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Only exclusive loops restrict input; for each of them the window must belong to its
        // window or to that of a loop opened after it.
        if (frames[i]->mode != ModalMode::Exclusive) continue;
        // Windows of loops opened from inside an exclusive loop still count.
        bool ok = false;
        for (std::size_t j = i; j < frames.size() && !ok; ++j) ok = BelongsTo(topLevel, *frames[j]->window);
        if (!ok) return false;
    }
    return true;
}

Window* Desktop::InputTarget(gfx::Point p) const
{
    Window* hit = WindowFromPoint(p);
    // Hit testing ignores modality; this drops hits on top levels that a disabled state or a modal
    // loop shuts out.
    if (!hit || !AcceptsInput(*hit->TopLevel())) return nullptr;
    return hit;
}

void Desktop::SetCaptureTo(Window* w, bool implicit)
{
    // Setting the same window again explicitly makes the capture explicit, so it outlives the
    // release; an implicit request never turns it back.
    if (m_capture == w) {
        if (!implicit) m_captureImplicit = false;
        return;
    }
    Window* old = m_capture;
    m_capture = w;
    m_captureImplicit = w && implicit;
    // The old holder hears of the loss after the new capture is in place.
    if (old) old->OnCaptureLost();
}

void Desktop::HandOver(Window*& holder, Window* w, void (Window::*lost)(), void (Window::*gained)())
{
    if (holder == w) return;
    Window* old = holder;
    // The holder is set before either handler runs, so a handler reading the role sees the new
    // holder.
    holder = w;
    WindowRef ref(w);
    if (old) (old->*lost)();
    // The old holder's handler may have moved the role on already, or ended `w`.
    if (ref.Get() && holder == w) (w->*gained)();
}

void Desktop::SetFocusTo(Window* w) { HandOver(m_focus, w, &Window::OnKillFocus, &Window::OnSetFocus); }

void Desktop::ActivateTopLevel(Window* tl, bool fromPresenter)
{
    // Activating the active window again from our side still raises it; the presenter's own report
    // of it changes nothing.
    if (tl == m_active) {
        if (tl && !fromPresenter) RaiseTopLevel(*tl);
        return;
    }
    Window* old = m_active;
    m_active = tl;
    WindowRef ref(tl);
    if (tl) {
        RaiseTopLevel(*tl);
        // Activations reported by the presenter are not sent back to it; a surface not yet shown
        // is activated later by ShowComposed.
        if (!fromPresenter && tl->m_surfaceShown) m_presenter.Activate(tl->m_surface);
    }
    if (old) old->OnActivate(false);
    // The old window's OnActivate(false) may have destroyed tl or activated another window; then
    // tl hears nothing.
    if (!ref.Get() || m_active != tl) return;
    tl->OnActivate(true);
    // Focus moves to the top level itself only when nothing has focus or focus lies in another top
    // level, so a focused control inside tl keeps it.
    if (ref.Get() && m_active == tl && (!m_focus || m_focus->TopLevel() != tl)) SetFocusTo(tl);
}

void Desktop::BeginDrag(Window& w)
{
    // Only during a left press; the drag remembers where the cursor and the whole top-level window
    // were at this moment.
    if (!IsButtonDown(MouseButton::Left)) return;
    Window* tl = w.TopLevel();
    m_drag = Drag{tl, m_cursorPos, tl->m_rect};
}

void Desktop::EndDrag()
{
    Window* dragged = m_drag.window;
    m_drag = {};
    // Cleared before the handler, so the handler sees no drag running and may start a new one.
    if (dragged) dragged->OnCaptionDragEnd();
}

void Desktop::UpdateHover(Window* over) { HandOver(m_hover, over, &Window::OnMouseLeave, &Window::OnMouseEnter); }

void Desktop::UpdateCursor(Window* over)
{
    if (!over) {
        SetCursor(CursorId::Arrow);
        return;
    }
    WindowRef ref(over);
    // True from OnSetCursor means the window set the cursor itself; otherwise its class cursor
    // applies, unless the handler destroyed it.
    if (!over->OnSetCursor(*over) && ref.Get()) SetCursor(over->ClassCursor());
}

CursorId Desktop::RegisterCursor(const gfx::Bitmap& picture, gfx::Point hotSpot)
{
    if (picture.IsNull()) return CursorId::Arrow;
    // Numbers count up from FirstCustom and are never reused: the first registered cursor gets 16,
    // the next 17.
    const auto id = static_cast<CursorId>(m_nextCursor++);
    m_presenter.DefineCursor(id, picture, hotSpot);
    return id;
}

void Desktop::SetCursor(CursorId cursor)
{
    // Skips the presenter when nothing changes, since moves call this each time.
    if (cursor == m_cursor) return;
    m_cursor = cursor;
    m_presenter.SetCursor(cursor);
}

// --- Timers, tasks and modal loops ------------------------------------------

int Desktop::StartTimer(int periodMs, std::function<void()> onTimer)
{
    return m_loop.Timers().Start(periodMs, m_clock.Now(), std::move(onTimer));
}

void Desktop::StopTimer(int id) { m_loop.Timers().Stop(id); }

void Desktop::FireTimer(Window& w, int id) { w.OnTimer(id); }

void Desktop::Post(std::function<void()> task) { m_loop.Post(std::move(task)); }

void Desktop::Pump() { m_loop.Pump(); }

int Desktop::RunModal(Window& window, ModalMode mode)
{
    if (!window.IsCreated() || window.m_desktop != this) return kModalFailed;
    // Also refused while an ended loop of the window has not returned yet.
    for (const ModalFrame* f : m_loop.Frames())
        if (f->window == &window) return kModalFailed;

    ModalFrame frame{&window, mode};
    if (Window* owner = window.Owner()) {
        Window* ownerTop = owner->TopLevel();
        // Only an enabled owner in another top-level window is disabled; disabledOwner records it,
        // so only what this loop disabled is enabled again.
        if (ownerTop != window.TopLevel() && ownerTop->m_enabled) {
            ownerTop->Enable(false);
            frame.disabledOwner = ownerTop;
        }
    }
    // Entered before the window is shown, so the frame is on the stack while show and activation
    // handlers run.
    m_loop.Enter(frame);
    // A loop opened from a press (a menu popping up under the pointer) owns
    // the input that follows, not the window that was pressed.
    if (m_capture && m_captureImplicit) SetCaptureTo(nullptr, false);
    EndDrag();
    WindowRef ref(&window);
    window.Show(true);
    // A tooltip runs modally without taking activation.
    if (ref.Get() && window.TopLevel()->m_kind != WindowKind::Tooltip) ActivateTopLevel(window.TopLevel(), false);

    // Handles events here until this frame is ended.
    m_loop.Run(frame);

    m_loop.Leave(frame);
    // The window may have been destroyed inside the loop; then only the owner is restored.
    if (Window* w = ref.Get()) w->Hide();
    if (Window* owner = frame.disabledOwner) {
        owner->Enable(true);
        ActivateTopLevel(owner, false);
    }
    return frame.result;
}

bool Desktop::EndModal(Window& window, int result) { return m_loop.End(window, result); }

void Desktop::EndAllModal(int result) { m_loop.EndAll(result); }

// --- Input -----------------------------------------------------------------

void Desktop::Dispatch(const InputEvent& e)
{
    using T = InputEvent::Type;
    switch (e.type) {
    case T::MouseMove:
        m_modifiers = e.modifiers;
        OnMouseMove(e.point);
        break;
    case T::MouseDown:
        m_modifiers = e.modifiers;
        OnMouseDown(e.point, e.button);
        break;
    case T::MouseUp:
        m_modifiers = e.modifiers;
        OnMouseUp(e.point, e.button);
        break;
    case T::MouseLeftScreen:
        // While capture or a drag holds the pointer, leaving the screen keeps the hover.
        if (!m_capture && !m_drag.window) UpdateHover(nullptr);
        break;
    case T::KeyDown:
        OnKey(e.key);
        break;
    case T::Text: {
        // Text, like keys, goes to the focus or else the active top level, and is dropped when its
        // top level takes no input.
        Window* target = m_focus ? m_focus : m_active;
        if (target && AcceptsInput(*target->TopLevel())) target->OnChar(e.text);
        break;
    }
    case T::Activated:
        // A surface no longer in the list is ignored.
        if (Window* tl = FindSurface(e.surface)) ActivateTopLevel(tl, true);
        break;
    case T::Deactivated:
        ActivateTopLevel(nullptr, true);
        break;
    case T::CloseRequest:
        if (Window* tl = FindSurface(e.surface)) tl->OnClose();
        break;
    case T::Minimised:
        if (Window* tl = FindSurface(e.surface); tl && !tl->m_minimised) {
            // Set before the handlers, so hit testing and painting already skip the window.
            tl->m_minimised = true;
            HoverChanged(*tl);
            tl->OnMinimise(true);
        }
        break;
    case T::Restored:
        if (Window* tl = FindSurface(e.surface); tl && tl->m_minimised) {
            tl->m_minimised = false;
            // PaintAll skipped the window while minimised, so pending changes get a paint now.
            if (tl->m_treeDirty) RequestPaint();
            tl->OnMinimise(false);
        }
        break;
    case T::Quit:
        // Ends every modal loop as cancelled, so each RunModal returns in turn.
        EndAllModal(kIdCancel);
        break;
    }
}

void Desktop::OnMouseMove(gfx::Point p)
{
    m_cursorPos = p;
    if (Window* dragged = m_drag.window) {
        // The window keeps the cursor's offset: with the cursor moving from (110,105) to (130,95)
        // the start rectangle moves by (20,-10).
        gfx::Rect r = m_drag.startRect.Offset(p.x - m_drag.startCursor.x, p.y - m_drag.startCursor.y);
        WindowRef ref(dragged);
        dragged->OnMoving(r);
        // Moved only if OnMoving left it alive; during a drag no window gets mouse events.
        if (ref.Get()) dragged->Move(r);
        return;
    }
    Window* hit = InputTarget(p);
    WindowRef hitRef(hit);
    UpdateHover(hit);
    // Read again, as OnMouseLeave or OnMouseEnter may have destroyed the hit window.
    hit = hitRef.Get();
    // While captured, the cursor stays as it was when the press began.
    if (!m_capture) UpdateCursor(hit);
    Window* target = m_capture ? m_capture : hitRef.Get();
    if (target) target->OnMouseMove(target->ScreenToClient(p));
}

void Desktop::OnMouseDown(gfx::Point p, MouseButton button)
{
    m_cursorPos = p;
    // Recorded first, so IsButtonDown already holds in the handlers below, as BeginDrag needs.
    m_buttons |= ButtonBit(button);
    if (!m_capture && !m_drag.window) {
        // A press can come without a move before it (a touch, a warp).
        Window* hit = InputTarget(p);
        if (hit != m_hover) {
            WindowRef hitRef(hit);
            UpdateHover(hit);
            if (hitRef.Get()) UpdateCursor(hit);
        }
    }
    Window* target = m_capture ? m_capture : InputTarget(p);
    if (!target) return;
    WindowRef ref(target);
    Window* tl = target->TopLevel();
    // A press activates the top level it lands in, except for tooltips and while captured.
    if (!m_capture && tl->m_kind != WindowKind::Tooltip && tl != m_active) {
        ActivateTopLevel(tl, false);
        if (!ref.Get()) return;
    }
    // The pressed window takes an implicit capture, so the moves and the release of this press
    // reach it even off its area.
    if (!m_capture) SetCaptureTo(target, true);
    if (!ref.Get()) return;
    const gfx::Point pt = target->ScreenToClient(p);
    if (button == MouseButton::Left) {
        const Millis now = m_clock.Now();
        // A press after a double click is never double: presses at 0, 300, 600 and 900 ms on one
        // spot give single, double, single, double.
        const bool dbl = !m_lastDownWasDouble && m_lastDownWindow == target && now - m_lastDownTime <= kDoubleClickMs &&
                         std::abs(p.x - m_lastDownPos.x) <= kDoubleClickSlop &&
                         std::abs(p.y - m_lastDownPos.y) <= kDoubleClickSlop;
        m_lastDownWindow = target;
        m_lastDownTime = now;
        m_lastDownPos = p;
        m_lastDownWasDouble = dbl;
        if (dbl)
            target->OnLButtonDblClk(pt);
        else
            target->OnLButtonDown(pt);
    } else if (button == MouseButton::Right) {
        target->OnRButtonDown(pt);
    }
}

void Desktop::OnMouseUp(gfx::Point p, MouseButton button)
{
    m_cursorPos = p;
    m_buttons &= ~ButtonBit(button);
    if (button == MouseButton::Left && m_drag.window) {
        // The drag swallows the release, as a caption would.
        OnMouseMove(p);
        EndDrag();
    } else {
        Window* target = m_capture ? m_capture : InputTarget(p);
        // The press's own capture ends before the release is handled: a
        // button's command may run a modal loop (a confirmation box), which
        // must get the clicks that follow.
        if (m_buttons == 0 && m_capture && m_captureImplicit) {
            m_capture = nullptr;
            m_captureImplicit = false;
        }
        if (target) {
            const gfx::Point pt = target->ScreenToClient(p);
            if (button == MouseButton::Left)
                target->OnLButtonUp(pt);
            else if (button == MouseButton::Right)
                target->OnRButtonUp(pt);
        }
    }
    // Also ends an implicit capture on the drag path, which skips the branch above, and one a
    // handler set meanwhile.
    if (m_buttons == 0 && m_capture && m_captureImplicit) {
        m_capture = nullptr;
        m_captureImplicit = false;
    }
    if (!m_capture) {
        // The pointer may have been released over another window than the
        // one that held it.
        Window* hit = InputTarget(p);
        WindowRef hitRef(hit);
        UpdateHover(hit);
        UpdateCursor(hitRef.Get());
    }
}

void Desktop::OnKey(const KeyEvent& key)
{
    m_modifiers = key.modifiers;
    // Modifiers are recorded even for keys the filter consumes.
    if (m_keyFilter && m_keyFilter(key)) return;
    Window* target = m_focus ? m_focus : m_active;
    if (target && AcceptsInput(*target->TopLevel())) target->OnKeyDown(key);
}

// --- Painting ----------------------------------------------------------------

void Desktop::PaintAll()
{
    m_compositor.PaintAll(m_topLevels, [this](Window& tl) { ShowComposed(tl); });
}

void Desktop::PaintTopLevel(Window& tl)
{
    // ShowComposed runs only for a whole picture, so a surface never appears half painted.
    if (m_compositor.PaintTopLevel(tl)) ShowComposed(tl);
}

void Desktop::ShowComposed(Window& tl)
{
    // Shown only once; a hidden or minimised window waits, and an activation asked for before the
    // surface showed is passed on now.
    if (!tl.m_surfaceShown && tl.m_shown && !tl.m_minimised) {
        m_presenter.Show(tl.m_surface, true);
        tl.m_surfaceShown = true;
        if (m_active == &tl) m_presenter.Activate(tl.m_surface);
    }
}

} // namespace ui
