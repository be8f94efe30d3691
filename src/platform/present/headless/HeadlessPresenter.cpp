/*
 * Keeps a desktop in memory behind the ui::Presenter interface. Surfaces live in m_surfaces with
 * their state and the pixels last presented to them, and m_stack holds their bottom-to-top order,
 * which CaptureScreen follows to composite the shown ones over the desktop colour. Input from any
 * thread is queued under m_mutex and wakes WaitEvents. WaitEvents runs each event through
 * Delivered only when it collects the batch, so routing follows the grab, focus and held buttons
 * as they stand then, in queue order. Most surface calls do nothing for an id that was never
 * created.
 */
#include "platform/present/headless/HeadlessPresenter.h"

#include <algorithm>
#include <chrono>

#include "platform/gfx/Painter.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/Window.h"

namespace present {

HeadlessPresenter::HeadlessPresenter(gfx::Size screen) { SetScreenSize(screen); }

void HeadlessPresenter::SetScreenSize(gfx::Size size)
{
    // A screen is at least one pixel and no larger than a window may be.
    m_screen = {std::clamp(size.cx, 1, ui::Window::kMaxExtent), std::clamp(size.cy, 1, ui::Window::kMaxExtent)};
}

// --- Input -------------------------------------------------------------------

void HeadlessPresenter::Inject(ui::InputEvent event)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(event));
    }
    // Notified after the lock is released, so a waiter woken here does not at once block on
    // m_mutex again.
    m_wake.notify_all();
}

void HeadlessPresenter::HoldModifiers(ui::KeyModifiers modifiers)
{
    std::lock_guard lock(m_mutex);
    m_held = modifiers;
}

namespace {

ui::InputEvent MouseEvent(ui::InputEvent::Type type, gfx::Point p, ui::MouseButton b, ui::KeyModifiers m)
{
    ui::InputEvent e;
    e.type = type;
    e.point = p;
    e.button = b;
    e.modifiers = m;
    return e;
}

} // namespace

void HeadlessPresenter::MouseMove(gfx::Point screen)
{
    // The held modifiers are copied under the lock, and the lock is dropped before Inject, which
    // takes m_mutex itself; std::mutex is not recursive, so holding it across that call would
    // deadlock.
    ui::KeyModifiers held;
    {
        std::lock_guard lock(m_mutex);
        held = m_held;
    }
    Inject(MouseEvent(ui::InputEvent::Type::MouseMove, screen, ui::MouseButton::Left, held));
}

void HeadlessPresenter::MouseDown(gfx::Point screen, ui::MouseButton button)
{
    ui::KeyModifiers held;
    {
        std::lock_guard lock(m_mutex);
        held = m_held;
    }
    Inject(MouseEvent(ui::InputEvent::Type::MouseDown, screen, button, held));
}

void HeadlessPresenter::MouseUp(gfx::Point screen, ui::MouseButton button)
{
    ui::KeyModifiers held;
    {
        std::lock_guard lock(m_mutex);
        held = m_held;
    }
    Inject(MouseEvent(ui::InputEvent::Type::MouseUp, screen, button, held));
}

void HeadlessPresenter::Click(gfx::Point screen, ui::MouseButton button)
{
    // These are three separate injections: another thread can queue events between them, and each
    // is judged alone when collected.
    MouseMove(screen);
    MouseDown(screen, button);
    MouseUp(screen, button);
}

void HeadlessPresenter::KeyDown(ui::Key key, ui::KeyModifiers modifiers)
{
    ui::InputEvent e;
    e.type = ui::InputEvent::Type::KeyDown;
    e.key = ui::KeyEvent{key, modifiers, false};
    e.modifiers = modifiers;
    Inject(std::move(e));
}

void HeadlessPresenter::TypeText(std::string utf8)
{
    ui::InputEvent e;
    e.type = ui::InputEvent::Type::Text;
    e.text = std::move(utf8);
    Inject(std::move(e));
}

void HeadlessPresenter::FocusElsewhere()
{
    ui::InputEvent e;
    // Focus is cleared only when Delivered reaches this event, so keys queued before it in the
    // same batch still go through.
    e.type = ui::InputEvent::Type::Deactivated;
    Inject(std::move(e));
}

// Any surface we have made counts, shown or not: input is judged when the
// desktop collects it, and tests queue clicks for windows the program puts on
// the screen only while it handles the input queued before them.
bool HeadlessPresenter::OverOurSurface(gfx::Point screen) const
{
    for (const auto& [id, n] : m_surfaces)
        if (n.state.rect.Contains(screen)) return true;
    return false;
}

bool HeadlessPresenter::Delivered(const ui::InputEvent& e)
{
    using T = ui::InputEvent::Type;
    const unsigned button = 1u << static_cast<unsigned>(e.button);
    // Without a grab of ours, the window a press first goes down on holds the
    // pointer until every button is up: ours, or another program's.
    auto ours = [&] {
        // A button of ours still down wins, then one of another program's, and only with neither
        // does the position decide. A press outside our surfaces, dragged over one of ours and
        // released there, delivers neither event.
        if (m_buttonsDown) return true;
        if (m_othersButtonsDown) return false;
        return OverOurSurface(e.point);
    };
    switch (e.type) {
    case T::MouseDown:
        // Under a grab the press is not recorded in m_buttonsDown, so if the grab ends before the
        // release, the release is judged by position alone.
        if (m_grab) return true;
        if (ours()) {
            m_buttonsDown |= button;
            return true;
        }
        m_othersButtonsDown |= button;
        return false;
    case T::MouseUp: {
        const bool delivered = m_grab || ours();
        // Both masks lose the bit whether or not the release was delivered, so no button stays
        // marked down after it comes up.
        m_buttonsDown &= ~button;
        m_othersButtonsDown &= ~button;
        return delivered;
    }
    case T::KeyDown:
    case T::Text:
        return m_grab || m_keyboardFocus;
    case T::Activated:
        m_keyboardFocus = true;
        return true;
    case T::Deactivated:
        m_keyboardFocus = false;
        return true;
    default:
        return true;
    }
}

std::vector<ui::InputEvent> HeadlessPresenter::WaitEvents(std::optional<int> timeoutMs)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return !m_queue.empty() || m_woken; };
    // With no timeout it waits until input or Wake, and with a positive one it waits at most that
    // long. Zero or less does not wait and just takes what is queued.
    if (!timeoutMs)
        m_wake.wait(lock, ready);
    else if (*timeoutMs > 0)
        m_wake.wait_for(lock, std::chrono::milliseconds(*timeoutMs), ready);
    m_woken = false;
    std::vector<ui::InputEvent> out;
    out.reserve(m_queue.size());
    // Events go through Delivered in queue order, so a press earlier in the batch decides whether
    // a later release is ours. Events not delivered are dropped, not kept for the next call.
    for (ui::InputEvent& e : m_queue)
        if (Delivered(e)) out.push_back(std::move(e));
    m_queue.clear();
    return out;
}

void HeadlessPresenter::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the lock, so a Wake that comes before WaitEvents starts is seen by
        // its predicate and not lost.
        m_woken = true;
    }
    m_wake.notify_all();
}

// --- Surfaces ----------------------------------------------------------------

void HeadlessPresenter::Create(ui::SurfaceId id, const ui::SurfaceInfo& info)
{
    // Creating an id again resets its state and its pixels, black at the new size, but keeps its
    // single place in m_stack.
    Native& n = m_surfaces[id];
    n.state = SurfaceState{};
    n.state.rect = info.rect;
    n.state.kind = info.kind;
    n.state.taskbar = info.taskbar;
    n.state.title = info.title;
    n.pixels = gfx::Bitmap(info.rect.Width(), info.rect.Height(), gfx::Rgb(0, 0, 0));
    if (std::find(m_stack.begin(), m_stack.end(), id) == m_stack.end()) m_stack.push_back(id);
}

void HeadlessPresenter::Destroy(ui::SurfaceId id)
{
    if (m_grab == id) m_grab = 0;
    m_surfaces.erase(id);
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), id), m_stack.end());
    if (m_active == id) m_active = 0;
}

void HeadlessPresenter::Activate(ui::SurfaceId id)
{
    // m_active is recorded for any id, but only a known Normal window takes the keyboard focus;
    // other kinds leave it as it was. The lock is taken because Delivered reads m_keyboardFocus
    // under m_mutex.
    m_active = id;
    auto it = m_surfaces.find(id);
    if (it == m_surfaces.end() || it->second.state.kind != ui::WindowKind::Normal) return;
    std::lock_guard lock(m_mutex);
    m_keyboardFocus = true;
}

bool HeadlessPresenter::GrabInput(ui::SurfaceId owner)
{
    if (m_surfaces.find(owner) == m_surfaces.end()) return false;
    m_grab = owner;
    return true;
}

void HeadlessPresenter::Place(ui::SurfaceId id, const gfx::Rect& screenRect)
{
    auto it = m_surfaces.find(id);
    if (it == m_surfaces.end()) return;
    Native& n = it->second;
    // Only a change of size touches the pixels; a move keeps them. On a resize from 100x50 to
    // 80x60 the old picture is drawn at the top-left, so rows 50 to 59 start black.
    if (n.state.rect.Width() != screenRect.Width() || n.state.rect.Height() != screenRect.Height()) {
        // Like a native window resized: old pixels stay where they fit.
        gfx::Bitmap resized(screenRect.Width(), screenRect.Height(), gfx::Rgb(0, 0, 0));
        if (!resized.IsNull() && !n.pixels.IsNull()) {
            gfx::Painter p(resized);
            p.BitBlt(0, 0, n.pixels.Width(), n.pixels.Height(), n.pixels, 0, 0);
        }
        n.pixels = std::move(resized);
    }
    n.state.rect = screenRect;
}

void HeadlessPresenter::Show(ui::SurfaceId id, bool show)
{
    if (auto it = m_surfaces.find(id); it != m_surfaces.end()) it->second.state.shown = show;
}

void HeadlessPresenter::SetTitle(ui::SurfaceId id, const std::string& title)
{
    if (auto it = m_surfaces.find(id); it != m_surfaces.end()) it->second.state.title = title;
}

void HeadlessPresenter::Restack(std::span<const StackEntry> bottomToTop)
{
    // m_stack is rebuilt from scratch and unknown ids are skipped. A surface left out of the list
    // stays in m_surfaces but is no longer drawn by CaptureScreen.
    m_stack.clear();
    for (const StackEntry& e : bottomToTop) {
        auto it = m_surfaces.find(e.id);
        if (it == m_surfaces.end()) continue;
        it->second.state.topMost = e.topMost;
        m_stack.push_back(e.id);
    }
}

void HeadlessPresenter::SetAlpha(ui::SurfaceId id, std::uint8_t alpha)
{
    if (auto it = m_surfaces.find(id); it != m_surfaces.end()) it->second.state.alpha = alpha;
}

void HeadlessPresenter::SetMinimised(ui::SurfaceId id, bool minimised)
{
    if (auto it = m_surfaces.find(id); it != m_surfaces.end()) it->second.state.minimised = minimised;
}

void HeadlessPresenter::Present(ui::SurfaceId id, const gfx::Bitmap& picture, std::span<const gfx::Rect> dirty)
{
    auto it = m_surfaces.find(id);
    if (it == m_surfaces.end()) return;
    Native& n = it->second;
    // lastPresented keeps the rectangles as given, while presentedPixels counts only their clipped
    // area: a 10x10 rectangle at the origin of a 5x5 picture adds 25.
    n.state.lastPresented.assign(dirty.begin(), dirty.end());
    // A picture of another size replaces the stored pixels with black ones, so anything outside
    // the dirty rectangles is lost.
    if (n.pixels.Width() != picture.Width() || n.pixels.Height() != picture.Height())
        n.pixels = gfx::Bitmap(picture.Width(), picture.Height(), gfx::Rgb(0, 0, 0));
    if (n.pixels.IsNull()) return;
    gfx::Painter p(n.pixels);
    for (const gfx::Rect& r : dirty) {
        const gfx::Rect c = r.Intersect(n.pixels.Bounds());
        if (c.IsEmpty()) continue;
        p.BitBlt(c.left, c.top, c.Width(), c.Height(), picture, c.left, c.top);
        n.state.presentedPixels += static_cast<long long>(c.Width()) * c.Height();
    }
}

void HeadlessPresenter::DefineCursor(ui::CursorId id, const gfx::Bitmap& picture, gfx::Point hotSpot)
{
    m_cursors[static_cast<int>(id)] = CursorPicture{picture, hotSpot};
}

const HeadlessPresenter::SurfaceState* HeadlessPresenter::Surface(ui::SurfaceId id) const
{
    auto it = m_surfaces.find(id);
    return it == m_surfaces.end() ? nullptr : &it->second.state;
}

const HeadlessPresenter::SurfaceState* HeadlessPresenter::Surface(const ui::Window& window) const
{
    return window.Surface() ? Surface(window.Surface()) : nullptr;
}

// --- Capture -------------------------------------------------------------------

gfx::Bitmap HeadlessPresenter::CaptureScreen() const
{
    // Starts from the desktop colour and paints m_stack bottom to top, so later surfaces cover
    // earlier ones; each is clipped to the screen first.
    gfx::Bitmap screen(m_screen.cx, m_screen.cy, m_desktopColour);
    for (ui::SurfaceId id : m_stack) {
        auto it = m_surfaces.find(id);
        if (it == m_surfaces.end()) continue;
        const Native& n = it->second;
        if (!n.state.shown || n.state.minimised || n.pixels.IsNull()) continue;
        const gfx::Rect area = n.state.rect.Intersect(screen.Bounds());
        if (area.IsEmpty()) continue;
        const std::uint32_t a = n.state.alpha;
        for (int y = area.top; y < area.bottom; ++y) {
            std::uint32_t* dst = screen.Row(y) + area.left;
            const std::uint32_t* src = n.pixels.Row(y - n.state.rect.top) + (area.left - n.state.rect.left);
            const int count = area.Width();
            // Opaque rows are copied whole, the source's top byte included.
            if (a == 255) {
                std::copy(src, src + count, dst);
                continue;
            }
            for (int x = 0; x < count; ++x) {
                // The three low bytes are blended with rounding and the top byte is set to 0xFF.
                // With source 200, destination 100 and alpha 128, (200*128 + 100*127 + 127) / 255
                // = 38427 / 255 = 150.
                std::uint32_t out = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::uint32_t s = (src[x] >> shift) & 0xFF;
                    const std::uint32_t d = (dst[x] >> shift) & 0xFF;
                    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
                }
                dst[x] = out;
            }
        }
    }
    return screen;
}

gfx::Bitmap HeadlessPresenter::CaptureWindow(const ui::Window& window) const
{
    auto it = m_surfaces.find(window.Surface());
    // Any created surface is returned, shown or not. A window without a surface, or with an
    // unknown one, gives an empty Bitmap.
    if (window.Surface() == 0 || it == m_surfaces.end()) return {};
    return it->second.pixels;
}

bool HeadlessPresenter::WriteScreenPng(const std::string& path) const { return gfx::WritePng(CaptureScreen(), path); }

bool HeadlessPresenter::WriteWindowPng(const ui::Window& window, const std::string& path) const
{
    return gfx::WritePng(CaptureWindow(window), path);
}

} // namespace present
