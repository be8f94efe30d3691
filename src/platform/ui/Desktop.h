#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Key.h"
#include "platform/ui/Presenter.h"

namespace ui {

class Window;

// The window manager of one application: it owns the list of top-level
// windows and their stacking, routes input, keeps focus, activation, capture
// and cursors. Its event loop (EventLoop) runs timers and posted tasks and
// hands it the input; its compositor (Compositor) paints when the loop is
// idle and hands the composed pictures to the presenter. One per
// application; tests build a fresh one per case. Outlives none of the
// threads that Post to it: stop them before destroying it.
//
// A program runs like this:
//     ui::SteadyClock clock;
//     present::SdlPresenter screen;           // or present::HeadlessPresenter
//     ui::Desktop desktop(screen, clock);
//     MainWindow main;
//     main.Create(desktop, {.rect = {...}, .taskbar = true});
//     int result = main.RunModal();           // until main.EndModal(kIdOk)
class Desktop : private EventLoop::LoopClient {
public:
    Desktop(Presenter& presenter, Clock& clock);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Presenter& GetPresenter() { return m_presenter; }
    Clock& GetClock() { return m_loop.GetClock(); }
    gfx::Size ScreenSize() const { return m_presenter.ScreenSize(); }

    // --- Windows ----------------------------------------------------------
    // Top-level windows, bottom first; top-most ones come last.
    const std::vector<Window*>& TopLevels() const { return m_topLevels; }
    // The deepest shown, enabled window under a screen point, searching the
    // shown, not minimised top-level windows from the top. Disabled top-level
    // windows are found (they cover what is under them) but get no input.
    Window* WindowFromPoint(gfx::Point screen) const;
    // The top-level window last clicked or activated; nullptr when none of
    // ours has the focus.
    Window* ActiveWindow() const { return m_active; }
    Window* FocusWindow() const { return m_focus; }
    Window* CaptureWindow() const { return m_capture; }
    Window* HoverWindow() const { return m_hover; }

    // --- Pointer and keyboard --------------------------------------------
    gfx::Point CursorPos() const { return m_cursorPos; }
    KeyModifiers Modifiers() const { return m_modifiers; }
    bool IsButtonDown(MouseButton button) const;
    // The filter sees every key press before any window; returning true
    // consumes it.
    using KeyFilter = std::function<bool(const KeyEvent&)>;
    void SetKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }

    // --- The whole screen's input ------------------------------------------
    // While a popup is open, every press and key on the screen comes to us
    // (Presenter::GrabInput): a press over none of our windows then arrives
    // like any other, and goes to the window with the capture. The top-level
    // window of `window` holds the grab until ReleaseInputGrab, or until it
    // stops being a top-level window. False when the grab cannot be had.
    bool GrabInput(Window& window);
    // Lets go, when `window`'s top-level window is the one holding the grab.
    void ReleaseInputGrab(Window& window);
    Window* InputGrabWindow() const { return m_grab; }

    // --- Cursors ----------------------------------------------------------
    // Adds a cursor drawn by the program. The colour key of the skin pictures
    // is not special here: fully transparent pixels are the ones whose alpha
    // byte is 0. A null picture gives the arrow.
    CursorId RegisterCursor(const gfx::Bitmap& picture, gfx::Point hotSpot);
    void SetCursor(CursorId cursor);
    CursorId CurrentCursor() const { return m_cursor; }

    // --- Timers of no window ----------------------------------------------
    // A repeating timer that belongs to the application rather than to a
    // window: `onTimer` runs every `periodMs` (at least 1) from now, in due
    // order with the windows' timers, until StopTimer. Returns its id, never 0.
    int StartTimer(int periodMs, std::function<void()> onTimer);
    // Stops it; an id that runs no timer (0, or stopped already) is ignored.
    void StopTimer(int id);

    // --- Loop -------------------------------------------------------------
    // Queues a task for the UI thread and wakes the loop. Safe from any thread.
    void Post(std::function<void()> task);
    // Runs `window` modally until EndModal(window, result) and returns the
    // result (kModalFailed when the window is not a live window, already
    // runs a loop, or is destroyed meanwhile). Loops nest; each returns its
    // own result. The window is shown and activated on entry, hidden on exit.
    // Under a manual clock the loop jumps to the next timer instead of waiting.
    int RunModal(Window& window, ModalMode mode = ModalMode::DisableOwner);
    bool EndModal(Window& window, int result);
    // Ends every modal loop that runs, each with `result`: the program
    // quitting with boxes or menus open over its main window.
    void EndAllModal(int result);
    int ModalDepth() const { return static_cast<int>(m_loop.Frames().size()); }
    // Handles everything already queued (tasks, input, due timers) without
    // waiting, then paints. What tests call after injecting input.
    void Pump();
    // Paints every window with pending changes and presents them.
    void PaintAll() override;

private:
    friend class Window;

    struct Drag {
        Window* window = nullptr;
        gfx::Point startCursor{};
        gfx::Rect startRect{};
    };

    // Called by Window.
    SurfaceId AddTopLevel(Window& w);
    void RemoveTopLevel(Window& w);
    void RaiseTopLevel(Window& w);
    void LowerTopLevel(Window& w);
    void SyncStacking();
    void Forget(Window& w);
    void OnTreeChanged() { m_compositor.TreeChanged(); }
    void RequestPaint() { m_compositor.RequestPaint(); }
    void SetTimer(Window& w, int id, int periodMs) { m_loop.Timers().Set(w, id, periodMs, m_clock.Now()); }
    void KillTimer(Window& w, int id) { m_loop.Timers().Kill(w, id); }
    bool HasTimer(const Window& w, int id) const { return m_loop.Timers().Has(w, id); }
    void SetCaptureTo(Window* w, bool implicit);
    // Moves a role only one window holds at a time (focus, hover) to `w`:
    // the old holder hears `lost` first, then `w` hears `gained`.
    void HandOver(Window*& holder, Window* w, void (Window::*lost)(), void (Window::*gained)());
    void SetFocusTo(Window* w);
    void ActivateTopLevel(Window* w, bool fromPresenter);
    void BeginDrag(Window& w);
    void EndDrag();
    void PaintTopLevel(Window& tl);
    // A top-level window's first whole picture is on its surface: show it.
    void ShowComposed(Window& tl);
    void HoverChanged(Window& hidden);

    // What the event loop hands on.
    void Dispatch(const InputEvent& e) override;
    void FireTimer(Window& w, int id) override;
    void OnMouseMove(gfx::Point p);
    void OnMouseDown(gfx::Point p, MouseButton button);
    void OnMouseUp(gfx::Point p, MouseButton button);
    void OnKey(const KeyEvent& key);
    void UpdateHover(Window* over);
    void UpdateCursor(Window* over);
    Window* InputTarget(gfx::Point p) const;
    bool AcceptsInput(const Window& topLevel) const;
    Window* FindSurface(SurfaceId id) const;

    Presenter& m_presenter;
    Clock& m_clock;
    EventLoop m_loop;
    Compositor m_compositor;

    std::vector<Window*> m_topLevels;
    SurfaceId m_nextSurface = 1;

    Window* m_capture = nullptr;
    Window* m_grab = nullptr;
    bool m_captureImplicit = false;
    Window* m_hover = nullptr;
    Window* m_active = nullptr;
    Window* m_focus = nullptr;
    Drag m_drag;
    gfx::Point m_cursorPos{-1, -1};
    KeyModifiers m_modifiers{};
    unsigned m_buttons = 0;
    // For telling a double click from two clicks.
    Window* m_lastDownWindow = nullptr;
    Millis m_lastDownTime = 0;
    gfx::Point m_lastDownPos{};
    bool m_lastDownWasDouble = false;

    KeyFilter m_keyFilter;
    CursorId m_cursor = CursorId::Arrow;
    int m_nextCursor = static_cast<int>(CursorId::FirstCustom);
};

} // namespace ui
