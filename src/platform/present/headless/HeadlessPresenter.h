#pragma once
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Presenter.h"

namespace ui {
class Window;
}

namespace present {

// A screen that exists only in memory: for tests and for looking at the
// program without a display. Input is injected by the caller and queued
// until the desktop collects it (Desktop::Pump, a modal loop, or a manual
// clock's Advance). Each surface keeps the pixels presented to it, so a
// capture shows exactly what reached the screen, stale areas included.
//
// The screen is shared with other programs, as a real one is, and input
// reaches us as the window system would deliver it, judged when the desktop
// collects it: a press or release over none of our surfaces (the bare
// desktop, another program) never arrives, unless a button pressed on one of
// ours is still down (the window system's hold for a drag) or we hold a grab
// (GrabInput); likewise a release after a press that went elsewhere. Keys
// arrive while one of our windows has the keyboard focus, or while we hold a
// grab. Moves always arrive.
class HeadlessPresenter final : public ui::Presenter {
public:
    explicit HeadlessPresenter(gfx::Size screen = {1024, 768});

    // --- The virtual screen ----------------------------------------------
    void SetScreenSize(gfx::Size size);
    void SetDesktopColour(gfx::Colour colour) { m_desktopColour = colour; }

    // --- Input, safe from any thread ------------------------------------
    void MouseMove(gfx::Point screen);
    void MouseDown(gfx::Point screen, ui::MouseButton button = ui::MouseButton::Left);
    void MouseUp(gfx::Point screen, ui::MouseButton button = ui::MouseButton::Left);
    // Move, press and release at one point.
    void Click(gfx::Point screen, ui::MouseButton button = ui::MouseButton::Left);
    void KeyDown(ui::Key key, ui::KeyModifiers modifiers = {});
    void TypeText(std::string utf8);
    void Inject(ui::InputEvent event);
    // Modifiers that mouse events carry from now on.
    void HoldModifiers(ui::KeyModifiers modifiers);
    // The user gives the keyboard focus to another program: the desktop is
    // told (Deactivated), and keys pass us by until one of our windows is
    // activated again. Popup menus never take the focus: activating one
    // leaves it where it was, as on X, where a menu is not the window
    // manager's to focus.
    void FocusElsewhere();

    // --- What a user would see -------------------------------------------
    // The shown, not minimised surfaces in stacking order, each blended with
    // its alpha over the desktop colour.
    gfx::Bitmap CaptureScreen() const;
    // The presented picture of a top-level window (null for anything else).
    gfx::Bitmap CaptureWindow(const ui::Window& window) const;
    bool WriteScreenPng(const std::string& path) const;
    bool WriteWindowPng(const ui::Window& window, const std::string& path) const;

    // --- State, for tests -------------------------------------------------
    struct SurfaceState {
        gfx::Rect rect{};
        bool shown = false;
        bool minimised = false;
        bool topMost = false;
        std::uint8_t alpha = 255;
        ui::WindowKind kind = ui::WindowKind::Normal;
        bool taskbar = false;
        std::string title;
        // Rectangles of the most recent Present, and all presented pixels so far.
        std::vector<gfx::Rect> lastPresented;
        long long presentedPixels = 0;
    };
    const SurfaceState* Surface(ui::SurfaceId id) const;
    const SurfaceState* Surface(const ui::Window& window) const;
    std::size_t SurfaceCount() const { return m_surfaces.size(); }
    // Bottom first.
    std::vector<ui::SurfaceId> StackOrder() const { return m_stack; }
    ui::SurfaceId ActiveSurface() const { return m_active; }
    // The surface holding the grab, or 0.
    ui::SurfaceId GrabOwner() const { return m_grab; }
    ui::CursorId Cursor() const { return m_cursor; }
    bool HasCursor(ui::CursorId id) const { return m_cursors.count(static_cast<int>(id)) != 0; }

    // --- ui::Presenter ----------------------------------------------------
    gfx::Size ScreenSize() const override { return m_screen; }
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
    bool GrabInput(ui::SurfaceId owner) override;
    void ReleaseGrab() override { m_grab = 0; }
    void SetCursor(ui::CursorId id) override { m_cursor = id; }
    std::vector<ui::InputEvent> WaitEvents(std::optional<int> timeoutMs) override;
    void Wake() override;

private:
    struct Native {
        SurfaceState state;
        gfx::Bitmap pixels;
    };
    struct CursorPicture {
        gfx::Bitmap picture;
        gfx::Point hotSpot;
    };

    bool OverOurSurface(gfx::Point screen) const;
    bool Delivered(const ui::InputEvent& e);

    gfx::Size m_screen;
    gfx::Colour m_desktopColour = gfx::Rgb(58, 110, 165);
    std::map<ui::SurfaceId, Native> m_surfaces;
    std::vector<ui::SurfaceId> m_stack;
    ui::SurfaceId m_active = 0;
    ui::CursorId m_cursor = ui::CursorId::Arrow;
    std::map<int, CursorPicture> m_cursors;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<ui::InputEvent> m_queue;
    bool m_woken = false;
    ui::KeyModifiers m_held{};
    // Where input goes: who has the keyboard, and which buttons went down on
    // our windows, or on others', and are still down (under m_mutex).
    bool m_keyboardFocus = true;
    unsigned m_buttonsDown = 0;
    unsigned m_othersButtonsDown = 0;
    ui::SurfaceId m_grab = 0;
};

} // namespace present
