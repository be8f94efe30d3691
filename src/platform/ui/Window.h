#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Painter.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DirtyRegion.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Key.h"
#include "platform/ui/Presenter.h"

namespace ui {

class Desktop;
class Window;

// Results of modal loops, with the values dialogs have always returned.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
// What RunModal returns when its window could not run or was destroyed.
inline constexpr int kModalFailed = -1;

// How a window is made. Designated initialisers keep call sites readable:
//     button.Create(desktop, {.parent = &panel, .rect = {10, 10, 40, 30}, .id = 1035});
struct CreateParams {
    Window* parent = nullptr;      // nullptr: a top-level window, rect in screen coordinates
    gfx::Rect rect{};              // in the parent's client coordinates
    int id = 0;                    // control id, sent with commands
    bool visible = true;           // windows are created shown unless told otherwise
    std::string text{};            // caption or label
    Window* owner = nullptr;       // receives commands; nullptr: the parent
    WindowKind kind = WindowKind::Normal; // top-level windows only
    bool topMost = false;          // top-level windows only
    bool taskbar = false;          // top-level windows only: listed in the task bar
};

// One node of the window tree. Top-level windows are placed in screen
// coordinates, children in their parent's client coordinates and clipped to
// it. There is no frame: the client area is the whole window.
//
// The C++ object and the window are separate lives, as in every classic
// toolkit: the object is owned by whoever made it (a member, a unique_ptr, a
// `new` kept until exit); Create makes the window, Destroy ends it, and the
// children's windows end with their parent's. Deleting a window object
// destroys its window first, so nothing dangles either way.
//
// A derived window overrides the handlers it needs; every handler has a
// harmless default. All calls belong on the UI thread, except Post.
class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes the window; false when it exists already, the parent is not a
    // live window of the same desktop. OnCreate runs before Create returns.
    bool Create(Desktop& desktop, const CreateParams& params);
    // Ends the window and its children (OnDestroy runs for the window, then
    // for its children). Timers, capture, hover, focus, posted tasks and modal
    // loops that refer to them end too. A derived class whose OnDestroy
    // matters calls Destroy in its own destructor: the base destructor can
    // only reach the base handler.
    void Destroy();
    bool IsCreated() const { return m_desktop != nullptr; }
    Desktop* GetDesktop() const { return m_desktop; }

    // --- Tree -------------------------------------------------------------
    Window* Parent() const { return m_parent; }
    bool IsTopLevel() const { return IsCreated() && m_parent == nullptr; }
    // The top-level window this one lives in (itself for a top-level one).
    Window* TopLevel();
    const Window* TopLevel() const;
    // Children bottom first: later ones are painted over earlier ones.
    const std::vector<Window*>& Children() const { return m_children; }
    bool IsAncestorOf(const Window& other) const;
    // The first child (searching depth first) with this control id.
    Window* FindChild(int id) const;
    // Moves the window under a new parent, or makes it top-level with
    // nullptr. Its rectangle keeps its numbers, which now count in the new
    // parent's coordinates (screen coordinates for a top-level window), so
    // callers move it afterwards, as the stack's windows do.
    void SetParent(Window* parent);
    // Where commands go: the owner given at creation, else the parent.
    Window* Owner() const { return m_owner ? m_owner : m_parent; }
    void SetOwner(Window* owner) { m_owner = owner; }

    // --- Geometry ---------------------------------------------------------
    // Places the window (parent client coordinates; screen for a top-level
    // window). Sizes are clamped to 0..kMaxExtent.
    void Move(const gfx::Rect& rect, bool repaint = true);
    void Move(int x, int y, int width, int height, bool repaint = true)
    {
        Move(gfx::Rect::FromSize(x, y, width, height), repaint);
    }
    void SetPosition(gfx::Point topLeft);
    void Resize(gfx::Size size);
    gfx::Rect RectInParent() const { return m_rect; }
    gfx::Rect WindowRect() const;   // screen coordinates
    gfx::Rect ClientRect() const { return {0, 0, m_rect.Width(), m_rect.Height()}; }
    gfx::Size GetSize() const { return {m_rect.Width(), m_rect.Height()}; }
    gfx::Point ClientToScreen(gfx::Point p) const;
    gfx::Point ScreenToClient(gfx::Point p) const;
    gfx::Rect ClientToScreen(const gfx::Rect& r) const;
    gfx::Rect ScreenToClient(const gfx::Rect& r) const;
    static constexpr int kMaxExtent = 8192;

    // --- State ------------------------------------------------------------
    void Show(bool show = true);
    void Hide() { Show(false); }
    bool IsShown() const { return m_shown; }  // the window's own flag
    bool IsVisible() const;                  // shown, with every ancestor shown
    void Enable(bool enable = true);
    bool IsEnabled() const { return m_enabled; }
    // Stacking among siblings (or among top-level windows of the same band).
    void BringToTop();
    void SendToBack();
    // Top-level windows only: top-most ones stay above all others.
    void SetTopMost(bool topMost);
    bool IsTopMost() const { return m_topMost; }
    void Minimise();
    void Restore();
    bool IsMinimised() const { return m_minimised; }
    // Translucency of a top-level window, 255 opaque. Where the screen cannot
    // blend, the window simply shows opaque.
    void SetAlpha(std::uint8_t alpha);
    std::uint8_t Alpha() const { return m_alpha; }
    void SetText(std::string text);
    const std::string& Text() const { return m_text; }
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    WindowKind Kind() const { return m_kind; }
    // The presenter's surface of a top-level window (0 for a child).
    SurfaceId Surface() const { return m_surface; }
    // The cursor shown over this window when nobody decides otherwise.
    void SetClassCursor(CursorId cursor) { m_cursor = cursor; }
    CursorId ClassCursor() const { return m_cursor; }
    // Background the default OnEraseBackground fills with; none by default
    // (a top-level window then starts from black).
    void SetBackground(std::optional<gfx::Colour> colour);

    // --- Painting ---------------------------------------------------------
    // Marks an area (client coordinates) for repainting when the loop is idle.
    void Invalidate();
    void Invalidate(const gfx::Rect& area);
    // Paints this window's top-level window now if anything is pending.
    void Update();

    // --- Input ------------------------------------------------------------
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    void SetFocus();
    bool HasFocus() const;
    // Makes this window's top-level window the active one.
    void Activate();
    // Called while the left button is down: until it is released, the mouse
    // drags this window's top-level window as if it were grabbed by a caption.
    void BeginCaptionDrag();

    // --- Timers and tasks ------------------------------------------------
    // A repeating timer; setting an id again restarts it with the new period.
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool HasTimer(int id) const;
    // Runs the task later on the UI thread, unless this window is gone by
    // then. Call it on the UI thread; other threads use Desktop::Post.
    void Post(std::function<void()> task);

    // --- Modal loops and commands ----------------------------------------
    // Runs this window as a modal dialog (see Desktop::RunModal).
    int RunModal();
    // Ends this window's modal loop; false if it runs none.
    bool EndModal(int result);
    // Delivers a command to this window as if `from` had sent it.
    void SendCommand(int id, Window& from) { OnCommand(id, from); }

protected:
    // --- Handlers: the messages a window receives ------------------------
    // After the window exists, before Create returns (the dialog set-up hook).
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    // Painting runs erase then paint, parent before children. The painter's
    // origin is the window's top-left, its clip the area being repainted.
    // Return true when the background was erased.
    virtual bool OnEraseBackground(gfx::Painter& painter);
    virtual void OnPaint(gfx::Painter&) {}
    // Mouse handlers receive client coordinates. While the window has the
    // capture, points may lie outside it.
    virtual void OnMouseMove(gfx::Point) {}
    virtual void OnLButtonDown(gfx::Point) {}
    virtual void OnLButtonUp(gfx::Point) {}
    // The second press of a double click; by default a plain press.
    virtual void OnLButtonDblClk(gfx::Point p) { OnLButtonDown(p); }
    virtual void OnRButtonDown(gfx::Point) {}
    virtual void OnRButtonUp(gfx::Point) {}
    // The pointer came over / left this window (not counting its children:
    // moving onto a child is leaving the parent).
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    // Asked of the window under the pointer first. The default passes the
    // question to the parent, which decides; at the top the window under
    // the pointer gets its class cursor. Return true when decided.
    virtual bool OnSetCursor(Window& over);
    virtual void OnCommand(int /*id*/, Window& /*from*/) {}
    virtual void OnHScroll(Window& /*from*/) {}
    virtual void OnVScroll(Window& /*from*/) {}
    virtual void OnTimer(int /*id*/) {}
    virtual void OnKeyDown(const KeyEvent&) {}
    virtual void OnChar(const std::string& /*utf8*/) {}
    // During a caption drag, before the top-level window moves (screen
    // coordinates); the handler may change the rectangle.
    virtual void OnMoving(gfx::Rect& /*proposed*/) {}
    // The caption drag is over: the button was released, or a modal loop
    // took the input. Sent to the window that was dragged, after its last move.
    virtual void OnCaptionDragEnd() {}
    // After the window moved; position in parent coordinates.
    virtual void OnMove(gfx::Point /*position*/) {}
    virtual void OnSize(gfx::Size /*size*/) {}
    virtual void OnShow(bool /*shown*/) {}
    virtual void OnActivate(bool /*active*/) {}
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    virtual void OnCaptureLost() {}
    virtual void OnMinimise(bool /*minimised*/) {}
    // The window system asked to close this top-level window. By default a
    // modal dialog ends with kIdCancel; any other window is left alone.
    virtual void OnClose();

    // A control tells its owner it was clicked (the owner's OnCommand gets
    // this window's id), or that its position changed.
    void NotifyOwner();
    void NotifyOwnerScroll(bool vertical);

private:
    friend class Compositor;
    friend class Desktop;
    friend class WindowRef;

    void DestroyTree();
    void SetRectInternal(const gfx::Rect& rect);
    void InvalidateTopLevelArea(const gfx::Rect& area); // top-level coordinates
    gfx::Point OffsetInTopLevel() const;
    // Visible part of this window in its top-level's coordinates (empty when hidden).
    gfx::Rect VisibleRectInTopLevel() const;

    Desktop* m_desktop = nullptr;
    Window* m_parent = nullptr;
    Window* m_owner = nullptr;
    std::vector<Window*> m_children;
    gfx::Rect m_rect{};
    bool m_shown = false;
    bool m_enabled = true;
    bool m_topMost = false;
    bool m_minimised = false;
    std::uint8_t m_alpha = 255;
    std::string m_text;
    int m_id = 0;
    CursorId m_cursor = CursorId::Arrow;
    std::optional<gfx::Colour> m_background;
    WindowKind m_kind = WindowKind::Normal;
    bool m_taskbar = false;

    // Painting: the areas of this window still to repaint (client coordinates).
    DirtyRegion m_update;
    bool m_treeDirty = false;  // top-level: some window inside has an update area

    // Top-level windows only: the native surface and the composed picture.
    SurfaceId m_surface = 0;
    gfx::Bitmap m_composed;
    DirtyRegion m_toPresent;   // composed but not yet presented
    bool m_surfaceShown = false;

    std::shared_ptr<Window*> m_life;
};

} // namespace ui
