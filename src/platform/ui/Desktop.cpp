#include "platform/ui/Desktop.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/ui/Window.h"
#include "platform/ui/WindowRef.h"

namespace ui {

namespace {

constexpr Millis kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;
constexpr int kPaintRounds = 4;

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
        w = owner ? owner->TopLevel() : nullptr;
    }
    return false;
}

} // namespace

Desktop::Desktop(Presenter& presenter, Clock& clock) : m_presenter(presenter), m_clock(clock)
{
    if (m_clock.IsManual()) m_clock.SetDriver([this](Millis target) { DriveManualClock(target); });
}

Desktop::~Desktop()
{
    if (m_clock.IsManual()) m_clock.SetDriver({});
    while (!m_topLevels.empty()) {
        Window* top = m_topLevels.back();
        top->Destroy();
        if (!m_topLevels.empty() && m_topLevels.back() == top) m_topLevels.pop_back();
    }
}

// --- Top-level bookkeeping -------------------------------------------------

SurfaceId Desktop::AddTopLevel(Window& w)
{
    const SurfaceId id = m_nextSurface++;
    w.m_surface = id;
    w.m_surfaceShown = false;
    m_presenter.Create(id, SurfaceInfo{w.m_rect, w.m_kind, w.m_taskbar, w.m_text});
    if (w.m_alpha != 255) m_presenter.SetAlpha(id, w.m_alpha);
    m_topLevels.push_back(&w);
    RaiseTopLevel(w);
    return id;
}

void Desktop::RemoveTopLevel(Window& w)
{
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
    if (w.m_topMost)
        at = std::find_if(m_topLevels.begin(), m_topLevels.end(), [](Window* t) { return t->m_topMost; });
    m_topLevels.insert(at, &w);
    SyncStacking();
}

void Desktop::SyncStacking()
{
    std::vector<Presenter::StackEntry> order;
    order.reserve(m_topLevels.size());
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
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&w](const Timer& t) { return t.window == &w; }),
                   m_timers.end());
    if (m_capture == &w) {
        m_capture = nullptr;
        m_captureImplicit = false;
    }
    if (m_hover == &w) m_hover = nullptr;
    if (m_active == &w) m_active = nullptr;
    if (m_focus == &w) m_focus = nullptr;
    if (m_drag.window == &w) m_drag = {};
    if (m_lastDownWindow == &w) m_lastDownWindow = nullptr;
    for (ModalFrame* f : m_frames) {
        if (f->window == &w && !f->done) {
            f->done = true;
            f->result = kModalFailed;
        }
        if (f->disabledOwner == &w) f->disabledOwner = nullptr;
    }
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
    if (m_grab == tl) return true;
    if (!tl->m_surface || !m_presenter.GrabInput(tl->m_surface)) {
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
    if (!m_grab || !window.IsCreated() || window.TopLevel() != m_grab) return;
    m_grab = nullptr;
    m_presenter.ReleaseGrab();
}

bool Desktop::IsButtonDown(MouseButton button) const { return (m_buttons & ButtonBit(button)) != 0; }

Window* Desktop::WindowFromPoint(gfx::Point screen) const
{
    for (auto it = m_topLevels.rbegin(); it != m_topLevels.rend(); ++it) {
        Window* w = *it;
        if (!w->m_shown || w->m_minimised || !w->m_rect.Contains(screen)) continue;
        gfx::Point p{screen.x - w->m_rect.left, screen.y - w->m_rect.top};
        // Descend into the topmost shown, enabled child under the point; the
        // point already lies inside the parent, so clipping is respected.
        for (bool found = true; found;) {
            found = false;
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
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        if (m_frames[i]->mode != ModalMode::Exclusive) continue;
        // Windows of loops opened from inside an exclusive loop still count.
        bool ok = false;
        for (std::size_t j = i; j < m_frames.size() && !ok; ++j) ok = BelongsTo(topLevel, *m_frames[j]->window);
        if (!ok) return false;
    }
    return true;
}

Window* Desktop::InputTarget(gfx::Point p) const
{
    Window* hit = WindowFromPoint(p);
    if (!hit || !AcceptsInput(*hit->TopLevel())) return nullptr;
    return hit;
}

void Desktop::SetCaptureTo(Window* w, bool implicit)
{
    if (m_capture == w) {
        if (!implicit) m_captureImplicit = false;
        return;
    }
    Window* old = m_capture;
    m_capture = w;
    m_captureImplicit = w && implicit;
    if (old) old->OnCaptureLost();
}

void Desktop::SetFocusTo(Window* w)
{
    if (m_focus == w) return;
    Window* old = m_focus;
    m_focus = w;
    WindowRef ref(w);
    if (old) old->OnKillFocus();
    if (ref.Get() && m_focus == w) w->OnSetFocus();
}

void Desktop::ActivateTopLevel(Window* tl, bool fromPresenter)
{
    if (tl == m_active) {
        if (tl && !fromPresenter) RaiseTopLevel(*tl);
        return;
    }
    Window* old = m_active;
    m_active = tl;
    WindowRef ref(tl);
    if (tl) {
        RaiseTopLevel(*tl);
        if (!fromPresenter && tl->m_surfaceShown) m_presenter.Activate(tl->m_surface);
    }
    if (old) old->OnActivate(false);
    if (!ref.Get() || m_active != tl) return;
    tl->OnActivate(true);
    if (ref.Get() && m_active == tl && (!m_focus || m_focus->TopLevel() != tl)) SetFocusTo(tl);
}

void Desktop::BeginDrag(Window& w)
{
    if (!IsButtonDown(MouseButton::Left)) return;
    Window* tl = w.TopLevel();
    m_drag = Drag{tl, m_cursorPos, tl->m_rect};
}

void Desktop::EndDrag()
{
    Window* dragged = m_drag.window;
    m_drag = {};
    if (dragged) dragged->OnCaptionDragEnd();
}

void Desktop::UpdateHover(Window* over)
{
    if (over == m_hover) return;
    Window* old = m_hover;
    m_hover = over;
    WindowRef ref(over);
    if (old) old->OnMouseLeave();
    if (ref.Get() && m_hover == over) over->OnMouseEnter();
}

void Desktop::UpdateCursor(Window* over)
{
    if (!over) {
        SetCursor(CursorId::Arrow);
        return;
    }
    WindowRef ref(over);
    if (!over->OnSetCursor(*over) && ref.Get()) SetCursor(over->ClassCursor());
}

CursorId Desktop::RegisterCursor(const gfx::Bitmap& picture, gfx::Point hotSpot)
{
    if (picture.IsNull()) return CursorId::Arrow;
    const auto id = static_cast<CursorId>(m_nextCursor++);
    m_presenter.DefineCursor(id, picture, hotSpot);
    return id;
}

void Desktop::SetCursor(CursorId cursor)
{
    if (cursor == m_cursor) return;
    m_cursor = cursor;
    m_presenter.SetCursor(cursor);
}

// --- Timers and tasks --------------------------------------------------------

void Desktop::SetTimer(Window& w, int id, int periodMs)
{
    // A zero period would fire forever without time moving on.
    const Millis period = std::max(periodMs, 1);
    const Millis due = m_clock.Now() + period;
    for (Timer& t : m_timers) {
        if (t.window == &w && t.id == id) {
            t.period = period;
            t.due = due;
            t.order = ++m_timerOrder;
            return;
        }
    }
    m_timers.push_back({&w, id, period, due, ++m_timerOrder, {}});
}

void Desktop::KillTimer(Window& w, int id)
{
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const Timer& t) { return t.window == &w && t.id == id; }),
                   m_timers.end());
}

int Desktop::StartTimer(int periodMs, std::function<void()> onTimer)
{
    const Millis period = std::max(periodMs, 1);
    const int id = m_nextWindowlessTimer++;
    m_timers.push_back({nullptr, id, period, m_clock.Now() + period, ++m_timerOrder, std::move(onTimer)});
    return id;
}

void Desktop::StopTimer(int id)
{
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [id](const Timer& t) { return t.window == nullptr && t.id == id; }),
                   m_timers.end());
}

bool Desktop::HasTimer(const Window& w, int id) const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.window == &w && t.id == id; });
}

std::optional<Millis> Desktop::NextTimerDue() const
{
    std::optional<Millis> due;
    for (const Timer& t : m_timers)
        if (!due || t.due < *due) due = t.due;
    return due;
}

bool Desktop::FireOneDueTimer()
{
    const Millis now = m_clock.Now();
    std::size_t best = m_timers.size();
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        const Timer& t = m_timers[i];
        if (t.due > now) continue;
        if (best == m_timers.size() || t.due < m_timers[best].due ||
            (t.due == m_timers[best].due && t.order < m_timers[best].order))
            best = i;
    }
    if (best == m_timers.size()) return false;
    Timer& t = m_timers[best];
    // A loop that fell behind real time does not fire a burst to catch up.
    Millis next = t.due + t.period;
    if (next <= now) next = now + t.period;
    t.due = next;
    Window* w = t.window;
    const int id = t.id;
    if (w) {
        w->OnTimer(id);
    } else if (t.callback) {
        // The callback may stop its own timer, which takes it out of the list.
        const std::function<void()> callback = t.callback;
        callback();
    }
    return true;
}

void Desktop::Post(std::function<void()> task)
{
    if (!task) return;
    {
        std::lock_guard lock(m_postMutex);
        m_posted.push_back(std::move(task));
    }
    m_presenter.Wake();
}

bool Desktop::RunPostedTasks()
{
    std::function<void()> task;
    {
        std::lock_guard lock(m_postMutex);
        if (m_posted.empty()) return false;
        task = std::move(m_posted.front());
        m_posted.pop_front();
    }
    task();
    return true;
}

// --- The loop --------------------------------------------------------------

void Desktop::ProcessPending(const ModalFrame* frame)
{
    for (InputEvent& e : m_presenter.WaitEvents(0)) m_events.push_back(std::move(e));
    // Tasks posted while this runs wait for the next round, so a task that
    // posts itself again cannot keep the loop from painting or sleeping.
    std::size_t taskBudget;
    {
        std::lock_guard lock(m_postMutex);
        taskBudget = m_posted.size();
    }
    for (;;) {
        if (frame && frame->done) return;
        if (taskBudget > 0) {
            --taskBudget;
            if (RunPostedTasks()) continue;
            taskBudget = 0;
        }
        if (!m_events.empty()) {
            const InputEvent e = std::move(m_events.front());
            m_events.pop_front();
            Dispatch(e);
            continue;
        }
        if (FireOneDueTimer()) continue;
        return;
    }
}

void Desktop::WaitForInput()
{
    std::optional<int> timeout;
    bool postsPending;
    {
        std::lock_guard lock(m_postMutex);
        postsPending = !m_posted.empty();
    }
    const std::optional<Millis> due = NextTimerDue();
    if (postsPending || !m_events.empty()) {
        timeout = 0;
    } else if (due) {
        timeout = static_cast<int>(std::clamp<Millis>(*due - m_clock.Now(), 0, INT_MAX));
    }
    if (m_clock.IsManual() && timeout && *timeout > 0) {
        // Hand-driven time never passes by itself: take what input there is,
        // otherwise jump straight to the next timer.
        std::vector<InputEvent> events = m_presenter.WaitEvents(0);
        if (events.empty()) {
            m_clock.MoveTo(*due);
            return;
        }
        for (InputEvent& e : events) m_events.push_back(std::move(e));
        return;
    }
    for (InputEvent& e : m_presenter.WaitEvents(timeout)) m_events.push_back(std::move(e));
}

void Desktop::DriveManualClock(Millis target)
{
    for (;;) {
        ProcessPending(nullptr);
        const std::optional<Millis> due = NextTimerDue();
        if (!due || *due > target) break;
        m_clock.MoveTo(*due);
    }
    m_clock.MoveTo(target);
    ProcessPending(nullptr);
    PaintAll();
}

void Desktop::Pump()
{
    ProcessPending(nullptr);
    PaintAll();
}

int Desktop::RunModal(Window& window, ModalMode mode)
{
    if (!window.IsCreated() || window.m_desktop != this) return kModalFailed;
    // Also refused while an ended loop of the window has not returned yet.
    for (const ModalFrame* f : m_frames)
        if (f->window == &window) return kModalFailed;

    ModalFrame frame{&window, mode};
    if (Window* owner = window.Owner()) {
        Window* ownerTop = owner->TopLevel();
        if (ownerTop != window.TopLevel() && ownerTop->m_enabled) {
            ownerTop->Enable(false);
            frame.disabledOwner = ownerTop;
        }
    }
    m_frames.push_back(&frame);
    // A loop opened from a press (a menu popping up under the pointer) owns
    // the input that follows, not the window that was pressed.
    if (m_capture && m_captureImplicit) SetCaptureTo(nullptr, false);
    EndDrag();
    WindowRef ref(&window);
    window.Show(true);
    if (ref.Get() && window.TopLevel()->m_kind != WindowKind::Tooltip) ActivateTopLevel(window.TopLevel(), false);

    while (!frame.done) {
        ProcessPending(&frame);
        if (frame.done) break;
        PaintAll();
        WaitForInput();
    }

    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), &frame), m_frames.end());
    if (Window* w = ref.Get()) w->Hide();
    if (Window* owner = frame.disabledOwner) {
        owner->Enable(true);
        ActivateTopLevel(owner, false);
    }
    return frame.result;
}

bool Desktop::EndModal(Window& window, int result)
{
    for (ModalFrame* f : m_frames) {
        if (f->window == &window && !f->done) {
            f->done = true;
            f->result = result;
            return true;
        }
    }
    return false;
}

void Desktop::EndAllModal(int result)
{
    for (ModalFrame* f : m_frames) {
        if (!f->done) {
            f->done = true;
            f->result = result;
        }
    }
}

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
        if (!m_capture && !m_drag.window) UpdateHover(nullptr);
        break;
    case T::KeyDown:
        OnKey(e.key);
        break;
    case T::Text: {
        Window* target = m_focus ? m_focus : m_active;
        if (target && AcceptsInput(*target->TopLevel())) target->OnChar(e.text);
        break;
    }
    case T::Activated:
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
            tl->m_minimised = true;
            HoverChanged(*tl);
            tl->OnMinimise(true);
        }
        break;
    case T::Restored:
        if (Window* tl = FindSurface(e.surface); tl && tl->m_minimised) {
            tl->m_minimised = false;
            if (tl->m_treeDirty) RequestPaint();
            tl->OnMinimise(false);
        }
        break;
    case T::Quit:
        EndAllModal(kIdCancel);
        break;
    }
}

void Desktop::OnMouseMove(gfx::Point p)
{
    m_cursorPos = p;
    if (Window* dragged = m_drag.window) {
        gfx::Rect r = m_drag.startRect.Offset(p.x - m_drag.startCursor.x, p.y - m_drag.startCursor.y);
        WindowRef ref(dragged);
        dragged->OnMoving(r);
        if (ref.Get()) dragged->Move(r);
        return;
    }
    Window* hit = InputTarget(p);
    WindowRef hitRef(hit);
    UpdateHover(hit);
    hit = hitRef.Get();
    if (!m_capture) UpdateCursor(hit);
    Window* target = m_capture ? m_capture : hitRef.Get();
    if (target) target->OnMouseMove(target->ScreenToClient(p));
}

void Desktop::OnMouseDown(gfx::Point p, MouseButton button)
{
    m_cursorPos = p;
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
    if (!m_capture && tl->m_kind != WindowKind::Tooltip && tl != m_active) {
        ActivateTopLevel(tl, false);
        if (!ref.Get()) return;
    }
    if (!m_capture) SetCaptureTo(target, true);
    if (!ref.Get()) return;
    const gfx::Point pt = target->ScreenToClient(p);
    if (button == MouseButton::Left) {
        const Millis now = m_clock.Now();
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
    if (m_keyFilter && m_keyFilter(key)) return;
    Window* target = m_focus ? m_focus : m_active;
    if (target && AcceptsInput(*target->TopLevel())) target->OnKeyDown(key);
}

// --- Painting ----------------------------------------------------------------

void Desktop::PaintAll()
{
    for (int round = 0; round < kPaintRounds && m_paintPending; ++round) {
        m_paintPending = false;
        const std::uint64_t generation = m_treeGeneration;
        for (std::size_t i = 0; i < m_topLevels.size(); ++i) {
            Window* tl = m_topLevels[i];
            if (tl->m_treeDirty && tl->m_shown && !tl->m_minimised) PaintTopLevel(*tl);
            if (generation != m_treeGeneration) {
                // A handler changed the tree under us; start over.
                m_paintPending = true;
                break;
            }
        }
    }
}

void Desktop::PaintTopLevel(Window& tl)
{
    tl.m_treeDirty = false;
    const gfx::Size size = tl.GetSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    if (tl.m_composed.Width() != size.cx || tl.m_composed.Height() != size.cy) {
        tl.m_composed = gfx::Bitmap(size.cx, size.cy, gfx::Rgb(0, 0, 0));
        tl.m_update = tl.ClientRect();
    }

    const std::uint64_t start = m_treeGeneration;
    // Depth first, parent before children; a parent's repainted area is
    // handed down to the children it overlaps, since it was drawn over them.
    struct Walker {
        Desktop& d;
        Window& tl;
        std::uint64_t start;
        bool Aborted() const { return d.m_treeGeneration != start; }
        void Paint(Window& w, gfx::Point off, const gfx::Rect& clip)
        {
            const gfx::Rect area = w.m_update.Offset(off.x, off.y).Intersect(clip);
            w.m_update = {};
            if (!area.IsEmpty()) {
                const gfx::Rect local = area.Offset(-off.x, -off.y);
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
                tl.m_toPresent.Add(area);
            }
            for (std::size_t i = 0; i < w.m_children.size(); ++i) {
                Window& c = *w.m_children[i];
                if (!c.m_shown) continue;
                const gfx::Rect cr = c.m_rect.Offset(off.x, off.y);
                const gfx::Rect cclip = cr.Intersect(clip);
                if (cclip.IsEmpty()) continue;
                const gfx::Rect over = area.Intersect(cclip);
                if (!over.IsEmpty()) c.m_update = c.m_update.Union(over.Offset(-cr.left, -cr.top));
                Paint(c, {cr.left, cr.top}, cclip);
                if (Aborted()) return;
            }
        }
    } walker{*this, tl, start};
    WindowRef ref(&tl);
    walker.Paint(tl, {0, 0}, tl.ClientRect());
    if (walker.Aborted()) {
        if (ref.Get()) tl.m_treeDirty = true;
        m_paintPending = true;
        return;
    }

    if (!tl.m_toPresent.IsEmpty()) {
        m_presenter.Present(tl.m_surface, tl.m_composed, tl.m_toPresent.Rects());
        tl.m_toPresent.Clear();
    }
    if (!tl.m_surfaceShown && tl.m_shown && !tl.m_minimised) {
        m_presenter.Show(tl.m_surface, true);
        tl.m_surfaceShown = true;
        if (m_active == &tl) m_presenter.Activate(tl.m_surface);
    }
}

} // namespace ui
