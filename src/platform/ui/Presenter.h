#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/InputEvent.h"

namespace ui {

// How a top-level window behaves towards the window system.
enum class WindowKind {
    Normal,  // an ordinary borderless window of the stack
    Tooltip, // shown without taking the focus, never activated by a click
    Menu,    // a popup menu: above everything while it is open
};

// What a presenter needs to make one native surface.
struct SurfaceInfo {
    gfx::Rect rect{};          // screen coordinates
    WindowKind kind = WindowKind::Normal;
    bool taskbar = false;      // only the main window appears in the task bar
    std::string title{};
};

// Puts the composed top-level windows on a screen and brings input back.
// One surface per top-level window; the desktop calls everything except Wake
// from the UI thread. Surfaces are created hidden.
class Presenter {
public:
    virtual ~Presenter() = default;

    virtual gfx::Size ScreenSize() const = 0;

    virtual void Create(SurfaceId id, const SurfaceInfo& info) = 0;
    virtual void Destroy(SurfaceId id) = 0;
    virtual void Place(SurfaceId id, const gfx::Rect& screenRect) = 0;
    virtual void Show(SurfaceId id, bool show) = 0;
    virtual void SetTitle(SurfaceId id, const std::string& title) = 0;
    // Full stacking order of all surfaces, bottom first, with the top-most
    // ones last and flagged; sent whenever it changes.
    struct StackEntry {
        SurfaceId id;
        bool topMost;
    };
    virtual void Restack(std::span<const StackEntry> bottomToTop) = 0;
    // Gives the surface the keyboard focus and raises it.
    virtual void Activate(SurfaceId id) = 0;
    virtual void SetAlpha(SurfaceId id, std::uint8_t alpha) = 0;
    virtual void SetMinimised(SurfaceId id, bool minimised) = 0;
    // Shows the changed areas (surface coordinates) of the surface's picture.
    // `picture` has the surface's size.
    virtual void Present(SurfaceId id, const gfx::Bitmap& picture, std::span<const gfx::Rect> dirty) = 0;

    // While a popup of ours is open it owns the pointer and the keyboard, as
    // every desktop menu does: each press and key comes to us wherever it
    // happens, so a click on the bare desktop or on another program still
    // reaches the popup (a press at that screen point, over none of our
    // windows), and so does Esc while another program has the keyboard
    // focus. `owner` is the surface that holds the grab; destroying it lets
    // go. A grab the window system refuses for the moment (another program
    // holds the pointer) is tried again until it holds or is released.
    // False when no grab can be had at all.
    virtual bool GrabInput(SurfaceId owner) = 0;
    virtual void ReleaseGrab() = 0;

    virtual void DefineCursor(CursorId id, const gfx::Bitmap& picture, gfx::Point hotSpot) = 0;
    virtual void SetCursor(CursorId id) = 0;

    // Waits until input arrives, Wake is called or the timeout (ms) passes,
    // then returns what has arrived (possibly nothing). No timeout waits
    // without limit; 0 only collects what is already there.
    virtual std::vector<InputEvent> WaitEvents(std::optional<int> timeoutMs) = 0;
    // Ends a WaitEvents early. Safe from any thread.
    virtual void Wake() = 0;
};

} // namespace ui
