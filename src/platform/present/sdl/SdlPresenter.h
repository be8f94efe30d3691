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

namespace present {

// The real screen: one borderless native window per top-level window, at
// its exact position, fed from the composed picture through the window's
// own surface (X shared memory, no GPU). Runs on X11 only, because the
// program places its windows itself and Wayland will not let it.
//
// Where no window manager runs, nothing keeps top-most windows on top or
// stacks windows for us, so this class restacks and re-raises them itself.
// Translucency needs a compositor; without one the windows show opaque.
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

    std::map<ui::SurfaceId, Native> m_windows;
    std::vector<StackEntry> m_stack;
    std::map<int, SDL_Cursor*> m_cursors;
    ui::CursorId m_cursor = ui::CursorId::Arrow;
    std::uint32_t m_wakeEvent = 0;
    std::atomic<bool> m_wakePending{false};
    _XDisplay* m_display = nullptr; // our own connection, for stacking only
    bool m_windowManager = false;
};

} // namespace present
