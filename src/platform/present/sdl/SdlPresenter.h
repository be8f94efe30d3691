#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Presenter.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;
struct _XDisplay;
union _XEvent;

namespace present {

// The real screen: one borderless native window per top-level window, at
// its exact position, fed from the composed picture through the window's
// own surface (X shared memory, no GPU). Runs on X11 only, because the
// program places its windows itself and Wayland will not let it.
//
// Where no window manager runs, nothing keeps top-most windows on top or
// stacks windows for us, so this class restacks and re-raises them itself.
// Translucency needs a compositor; without one the windows show opaque.
//
// An input grab (a menu that is open) is held on a connection of our own,
// not on SDL's: SDL lets go of every pointer and keyboard grab on its own
// connection whenever the focus moves or a button comes up. While it holds,
// the screen's input arrives on our connection and is read from there.
class SdlPresenter final : public ui::Presenter {
public:
    // Opens the display. Returns nullptr (and says why in *error) when there
    // is no X display to open.
    static std::unique_ptr<SdlPresenter> Open(std::string* error = nullptr);
    ~SdlPresenter() override;
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    bool HasWindowManager() const { return m_windowManager; }

    // --- ui::Presenter ----------------------------------------------------
    gfx::Size ScreenSize() const override;
    void Create(ui::SurfaceId id, const ui::SurfaceInfo& info) override;
    void Destroy(ui::SurfaceId id) override;
    void Place(ui::SurfaceId id, const gfx::Rect& screenRect) override;
    void Show(ui::SurfaceId id, bool show) override;
    void SetTitle(ui::SurfaceId id, const std::string& title) override;
    void Restack(std::span<const StackEntry> bottomToTop) override;
    void Activate(ui::SurfaceId id) override;
    void SetAlpha(ui::SurfaceId id, std::uint8_t alpha) override;
    void SetMinimised(ui::SurfaceId id, bool minimised) override;
    bool GrabInput(ui::SurfaceId owner) override;
    void ReleaseGrab() override;
    void Present(ui::SurfaceId id, const gfx::Bitmap& picture, std::span<const gfx::Rect> dirty) override;
    void DefineCursor(ui::CursorId id, const gfx::Bitmap& picture, gfx::Point hotSpot) override;
    void SetCursor(ui::CursorId id) override;
    std::vector<ui::InputEvent> WaitEvents(std::optional<int> timeoutMs) override;
    void Wake() override;

private:
    SdlPresenter() = default;

    struct Native {
        SDL_Window* window = nullptr;
        unsigned long xid = 0; // the X window, for stacking
        gfx::Rect rect{};
        bool shown = false;
        bool topMost = false;
        bool empty = false;    // zero-sized: kept hidden, X has no such windows
    };

    Native* Find(ui::SurfaceId id);
    ui::SurfaceId SurfaceOf(std::uint32_t sdlWindowId) const;
    void Translate(const SDL_Event& e, std::vector<ui::InputEvent>& out);
    void ApplyStacking();
    gfx::Point PointerOnScreen() const;
    // The grab.
    void TryGrab();
    bool GrabPending() const { return m_grab.owner && !(m_grab.pointer && m_grab.keyboard); }
    void ReadGrabbedInput(std::vector<ui::InputEvent>& out);
    void TranslateGrabbed(const _XEvent& x, std::vector<ui::InputEvent>& out);
    std::vector<ui::InputEvent> WaitWhileGrabbed(std::optional<int> timeoutMs);
    void ReconcileKeyboard();

    std::map<ui::SurfaceId, Native> m_windows;
    std::vector<StackEntry> m_stack;
    std::map<int, SDL_Cursor*> m_cursors;
    ui::CursorId m_cursor = ui::CursorId::Arrow;
    std::uint32_t m_wakeEvent = 0;
    std::atomic<bool> m_wakePending{false};
    _XDisplay* m_display = nullptr; // our own connection: stacking, the pointer, the grab
    _XDisplay* m_sdlDisplay = nullptr; // SDL's, waited on beside ours while grabbed
    int m_wakeFd = -1;                 // Wake's signal for a wait that is not SDL's
    bool m_windowManager = false;

    struct Grab {
        ui::SurfaceId owner = 0;
        bool pointer = false;
        bool keyboard = false;
        unsigned heldKey = 0; // the key last pressed and not yet released, for auto-repeat
    };
    Grab m_grab;
    // What came in under a grab that has just been let go of.
    std::vector<ui::InputEvent> m_afterGrab;
};

} // namespace present
