#include "platform/present/sdl/SdlPresenter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VANTORO_SDL_LEAK_CHECKED 1
#endif

namespace {
constexpr Atom kNoAtom = None;
constexpr XID kNoXid = None;
}
// Xlib's macro would swallow ui::Key::None.
#undef None

namespace present {

namespace {

// The X error handler SDL leaves in place would end the process on an error
// caused by a window the server already forgot; stacking is best effort.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool DetectWindowManager(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == kNoAtom) return false;
    Atom type = kNoAtom;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data);
    const bool found = rc == Success && type == XA_WINDOW && format == 32 && count == 1 && data &&
                       *reinterpret_cast<Window*>(data) != 0;
    if (data) XFree(data);
    return found;
}

ui::Key TranslateKey(const SDL_Keysym& k)
{
    // The keypad by position, so it means the same with Num Lock off.
    const SDL_Scancode sc = k.scancode;
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<ui::Key>(static_cast<int>(ui::Key::Numpad1) + (sc - SDL_SCANCODE_KP_1));
    if (sc == SDL_SCANCODE_KP_0) return ui::Key::Numpad0;
    if (sc == SDL_SCANCODE_KP_ENTER) return ui::Key::NumpadEnter;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<ui::Key>(static_cast<int>(ui::Key::F1) + (sc - SDL_SCANCODE_F1));
    // Letters and digits by what the layout prints on them.
    const SDL_Keycode sym = k.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<ui::Key>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<ui::Key>('0' + (sym - SDLK_0));
    switch (sym) {
    case SDLK_ESCAPE: return ui::Key::Escape;
    case SDLK_RETURN: return ui::Key::Enter;
    case SDLK_SPACE: return ui::Key::Space;
    case SDLK_TAB: return ui::Key::Tab;
    case SDLK_BACKSPACE: return ui::Key::Backspace;
    case SDLK_LEFT: return ui::Key::Left;
    case SDLK_RIGHT: return ui::Key::Right;
    case SDLK_UP: return ui::Key::Up;
    case SDLK_DOWN: return ui::Key::Down;
    case SDLK_HOME: return ui::Key::Home;
    case SDLK_END: return ui::Key::End;
    case SDLK_PAGEUP: return ui::Key::PageUp;
    case SDLK_PAGEDOWN: return ui::Key::PageDown;
    case SDLK_INSERT: return ui::Key::Insert;
    case SDLK_DELETE: return ui::Key::Delete;
    default: return ui::Key::None;
    }
}

ui::KeyModifiers Modifiers(Uint16 mod)
{
    return {(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0};
}

// --- Input read under a grab, straight from X ---------------------------------

// A grab the server refuses (another client holds the pointer, or a button
// pressed on one of our windows is still down) is tried again this often.
constexpr int kGrabRetryMs = 20;

ui::KeyModifiers ModifiersOfState(unsigned state)
{
    return {(state & ControlMask) != 0, (state & ShiftMask) != 0, (state & Mod1Mask) != 0};
}

// The same keys as TranslateKey gives, from the X key code: the keypad by
// position (its digits sit one level up), the rest by the unshifted symbol.
ui::Key KeyOfCode(Display* display, unsigned keycode)
{
    const auto code = static_cast<KeyCode>(keycode);
    const KeySym up = XkbKeycodeToKeysym(display, code, 0, 1);
    if (up >= XK_KP_0 && up <= XK_KP_9)
        return static_cast<ui::Key>(static_cast<int>(ui::Key::Numpad0) + (up - XK_KP_0));
    const KeySym sym = XkbKeycodeToKeysym(display, code, 0, 0);
    if (sym >= XK_F1 && sym <= XK_F12) return static_cast<ui::Key>(static_cast<int>(ui::Key::F1) + (sym - XK_F1));
    if (sym >= XK_a && sym <= XK_z) return static_cast<ui::Key>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<ui::Key>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return static_cast<ui::Key>('0' + (sym - XK_0));
    switch (sym) {
    case XK_Escape: return ui::Key::Escape;
    case XK_Return: return ui::Key::Enter;
    case XK_KP_Enter: return ui::Key::NumpadEnter;
    case XK_space: return ui::Key::Space;
    case XK_Tab: return ui::Key::Tab;
    case XK_BackSpace: return ui::Key::Backspace;
    case XK_Left: return ui::Key::Left;
    case XK_Right: return ui::Key::Right;
    case XK_Up: return ui::Key::Up;
    case XK_Down: return ui::Key::Down;
    case XK_Home: return ui::Key::Home;
    case XK_End: return ui::Key::End;
    case XK_Prior: return ui::Key::PageUp;
    case XK_Next: return ui::Key::PageDown;
    case XK_Insert: return ui::Key::Insert;
    case XK_Delete: return ui::Key::Delete;
    default: return ui::Key::None;
    }
}

} // namespace

std::unique_ptr<SdlPresenter> SdlPresenter::Open(std::string* error)
{
    auto fail = [error](std::string why) -> std::unique_ptr<SdlPresenter> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Plain X11 with its own framebuffer: everything is composed on the CPU
    // already, and a GL renderer without a GPU costs two to three times more.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The program asks itself to end on SIGINT and SIGTERM (and SIGHUP,
    // which SDL does not know), through one road of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int rc;
    {
#ifdef VANTORO_SDL_LEAK_CHECKED
        // SDL opens a bus connection for input methods and the screen saver,
        // and libdbus keeps its buffers for the life of the process: not a
        // leak of ours, so the sanitizer build's leak check looks away.
        __lsan::ScopedDisabler notOurs;
#endif
        // Ours goes in first: SDL keeps the handler it finds and puts it
        // back when it shuts down, when requests about windows the server
        // has dropped are still being flushed; with Xlib's default there,
        // a clean exit would end with status 1.
        XSetErrorHandler(IgnoreXError);
        rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (rc != 0) return fail(std::string("cannot open the display: ") + SDL_GetError());

    std::unique_ptr<SdlPresenter> p(new SdlPresenter());
    p->m_wakeEvent = SDL_RegisterEvents(1);
    if (p->m_wakeEvent == static_cast<Uint32>(-1)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no event number left for waking the loop");
    }
    p->m_display = XOpenDisplay(nullptr);
    if (p->m_display) {
        XSetErrorHandler(IgnoreXError);
        p->m_windowManager = DetectWindowManager(p->m_display);
        // A key held down under a grab then repeats as presses alone, which
        // tells a repeat from a new press.
        XkbSetDetectableAutoRepeat(p->m_display, True, nullptr);
    }
    p->m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    p->m_cursors[static_cast<int>(ui::CursorId::Arrow)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    p->m_cursors[static_cast<int>(ui::CursorId::Hand)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    return p;
}

SdlPresenter::~SdlPresenter()
{
    for (auto& [id, n] : m_windows)
        if (n.window) SDL_DestroyWindow(n.window);
    for (auto& [id, c] : m_cursors)
        if (c) SDL_FreeCursor(c);
    // Closing our connection also ends a grab still held on it.
    if (m_display) XCloseDisplay(m_display);
    if (m_wakeFd >= 0) close(m_wakeFd);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // When nothing else of SDL is in use, let it release what it set up
    // behind the video subsystem too (its bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

gfx::Size SdlPresenter::ScreenSize() const
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return {1024, 768};
    return {bounds.w, bounds.h};
}

SdlPresenter::Native* SdlPresenter::Find(ui::SurfaceId id)
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : &it->second;
}

ui::SurfaceId SdlPresenter::SurfaceOf(std::uint32_t sdlWindowId) const
{
    SDL_Window* w = SDL_GetWindowFromID(sdlWindowId);
    if (!w) return 0;
    for (const auto& [id, n] : m_windows)
        if (n.window == w) return id;
    return 0;
}

void SdlPresenter::Create(ui::SurfaceId id, const ui::SurfaceInfo& info)
{
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (!info.taskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (info.kind == ui::WindowKind::Tooltip) flags |= SDL_WINDOW_TOOLTIP;
    if (info.kind == ui::WindowKind::Menu) flags |= SDL_WINDOW_POPUP_MENU;
    Native n;
    n.rect = info.rect;
    n.empty = info.rect.IsEmpty();
    n.window = SDL_CreateWindow(info.title.c_str(), info.rect.left, info.rect.top, std::max(1, info.rect.Width()),
                                std::max(1, info.rect.Height()), flags);
    if (!n.window) return; // the surface simply never shows
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(n.window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        n.xid = wm.info.x11.window;
        m_sdlDisplay = wm.info.x11.display;
    }
    m_windows[id] = n;
}

void SdlPresenter::Destroy(ui::SurfaceId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end()) return;
    if (m_grab.owner == id) ReleaseGrab();
    if (it->second.window) SDL_DestroyWindow(it->second.window);
    m_windows.erase(it);
    m_stack.erase(std::remove_if(m_stack.begin(), m_stack.end(), [id](const StackEntry& e) { return e.id == id; }),
                  m_stack.end());
}

void SdlPresenter::Place(ui::SurfaceId id, const gfx::Rect& screenRect)
{
    Native* n = Find(id);
    if (!n) return;
    const bool resized = n->rect.Width() != screenRect.Width() || n->rect.Height() != screenRect.Height();
    n->rect = screenRect;
    n->empty = screenRect.IsEmpty();
    if (resized) SDL_SetWindowSize(n->window, std::max(1, screenRect.Width()), std::max(1, screenRect.Height()));
    SDL_SetWindowPosition(n->window, screenRect.left, screenRect.top);
    if (n->shown && n->empty) SDL_HideWindow(n->window);
    if (n->shown && !n->empty && !(SDL_GetWindowFlags(n->window) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(n->window);
}

void SdlPresenter::Show(ui::SurfaceId id, bool show)
{
    Native* n = Find(id);
    if (!n) return;
    n->shown = show;
    if (show && !n->empty) {
        SDL_ShowWindow(n->window);
        // A window manager may have placed it by its own rules on mapping.
        SDL_SetWindowPosition(n->window, n->rect.left, n->rect.top);
        SDL_UpdateWindowSurface(n->window);
        ApplyStacking();
    } else {
        SDL_HideWindow(n->window);
    }
}

void SdlPresenter::SetTitle(ui::SurfaceId id, const std::string& title)
{
    if (Native* n = Find(id)) SDL_SetWindowTitle(n->window, title.c_str());
}

void SdlPresenter::Restack(std::span<const StackEntry> bottomToTop)
{
    m_stack.assign(bottomToTop.begin(), bottomToTop.end());
    for (const StackEntry& e : m_stack) {
        Native* n = Find(e.id);
        if (!n || n->topMost == e.topMost) continue;
        n->topMost = e.topMost;
        SDL_SetWindowAlwaysOnTop(n->window, e.topMost ? SDL_TRUE : SDL_FALSE);
    }
    ApplyStacking();
}

void SdlPresenter::ApplyStacking()
{
    if (!m_display) return;
    std::vector<Window> topFirst;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        const Native* n = Find(it->id);
        if (n && n->shown && !n->empty && n->xid) topFirst.push_back(static_cast<Window>(n->xid));
    }
    if (topFirst.empty()) return;
    if (!m_windowManager) {
        // Nobody else orders or lifts our windows: put the whole stack in
        // order, then lift the top-most ones above anything that came since.
        XRestackWindows(m_display, topFirst.data(), static_cast<int>(topFirst.size()));
        for (auto it = m_stack.begin(); it != m_stack.end(); ++it) {
            const Native* n = Find(it->id);
            if (n && it->topMost && n->shown && !n->empty && n->xid) XRaiseWindow(m_display, n->xid);
        }
    }
    XFlush(m_display);
}

void SdlPresenter::Activate(ui::SurfaceId id)
{
    Native* n = Find(id);
    if (!n || !n->shown || n->empty) return;
    SDL_RaiseWindow(n->window);
    ApplyStacking();
}

void SdlPresenter::SetAlpha(ui::SurfaceId id, std::uint8_t alpha)
{
    // Fails without a compositor; the window then stays opaque, as intended.
    if (Native* n = Find(id)) SDL_SetWindowOpacity(n->window, static_cast<float>(alpha) / 255.0f);
}

void SdlPresenter::SetMinimised(ui::SurfaceId id, bool minimised)
{
    Native* n = Find(id);
    if (!n) return;
    if (minimised)
        SDL_MinimizeWindow(n->window);
    else
        SDL_RestoreWindow(n->window);
}

void SdlPresenter::Present(ui::SurfaceId id, const gfx::Bitmap& picture, std::span<const gfx::Rect> dirty)
{
    Native* n = Find(id);
    if (!n || picture.IsNull() || dirty.empty()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(n->window);
    if (!surface) return;
    // The surface may lag behind a resize; copy only what both have.
    const gfx::Rect limit = gfx::Rect{0, 0, surface->w, surface->h}.Intersect(picture.Bounds());
    std::vector<SDL_Rect> rects;
    rects.reserve(dirty.size());
    // The usual 24-bit X window has our pixel layout with an unused top
    // byte, which the server ignores: rows are copied as they are. SDL's
    // conversion would clear that byte pixel by pixel, and with video playing
    // that is a whole frame's worth of work on every frame.
    const bool sameLayout = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                            surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The X server puts a part that spans its image's full width straight
    // into the window, but copies a narrower one through a temporary pixmap,
    // which costs it more. A change across most of the width (a video frame)
    // is sent as whole rows: the few columns more are the window's current
    // picture anyway.
    const bool fullRows = limit.Width() == surface->w;
    for (const gfx::Rect& r : dirty) {
        gfx::Rect c = r.Intersect(limit);
        if (c.IsEmpty()) continue;
        if (fullRows && c.Width() * 4 >= surface->w * 3) {
            c.left = 0;
            c.right = surface->w;
        }
        auto* dst = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(c.top) * surface->pitch +
                    static_cast<std::ptrdiff_t>(c.left) * surface->format->BytesPerPixel;
        if (sameLayout) {
            const std::size_t bytes = static_cast<std::size_t>(c.Width()) * 4;
            for (int y = c.top; y < c.bottom; ++y, dst += surface->pitch)
                std::memcpy(dst, picture.Row(y) + c.left, bytes);
        } else {
            SDL_ConvertPixels(c.Width(), c.Height(), SDL_PIXELFORMAT_ARGB8888, picture.Row(c.top) + c.left,
                              picture.Pitch(), surface->format->format, dst, surface->pitch);
        }
        rects.push_back(SDL_Rect{c.left, c.top, c.Width(), c.Height()});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(n->window, rects.data(), static_cast<int>(rects.size()));
}

void SdlPresenter::DefineCursor(ui::CursorId id, const gfx::Bitmap& picture, gfx::Point hotSpot)
{
    if (picture.IsNull()) return;
    // SDL copies the pixels into the cursor; the surface only borrows them.
    gfx::Bitmap copy = picture;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(copy.Data(), copy.Width(), copy.Height(), 32, copy.Pitch(),
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    const int hx = std::clamp(hotSpot.x, 0, copy.Width() - 1);
    const int hy = std::clamp(hotSpot.y, 0, copy.Height() - 1);
    SDL_Cursor* cursor = SDL_CreateColorCursor(s, hx, hy);
    SDL_FreeSurface(s);
    if (!cursor) return;
    SDL_Cursor*& slot = m_cursors[static_cast<int>(id)];
    if (slot) SDL_FreeCursor(slot);
    slot = cursor;
    if (m_cursor == id) SDL_SetCursor(cursor);
}

void SdlPresenter::SetCursor(ui::CursorId id)
{
    m_cursor = id;
    auto it = m_cursors.find(static_cast<int>(id));
    SDL_Cursor* c = it != m_cursors.end() && it->second ? it->second : m_cursors[static_cast<int>(ui::CursorId::Arrow)];
    if (c) SDL_SetCursor(c);
}

// Asked of the X server itself: SDL keeps the global position from raw input
// events, and a pointer moved without them (a warp, a test driver) would
// leave it stale, so every move would seem to happen where the last press was.
gfx::Point SdlPresenter::PointerOnScreen() const
{
    if (m_display) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned mask = 0;
        if (XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
            return {rootX, rootY};
    }
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

std::vector<ui::InputEvent> SdlPresenter::WaitEvents(std::optional<int> timeoutMs)
{
    if (m_grab.owner || !m_afterGrab.empty()) return WaitWhileGrabbed(timeoutMs);
    std::vector<ui::InputEvent> out;
    SDL_Event e;
    int got;
    if (!timeoutMs)
        got = SDL_WaitEvent(&e);
    else if (*timeoutMs <= 0)
        got = SDL_PollEvent(&e);
    else
        got = SDL_WaitEventTimeout(&e, *timeoutMs);
    while (got) {
        Translate(e, out);
        got = SDL_PollEvent(&e);
    }
    return out;
}

void SdlPresenter::Wake()
{
    // One wake event in the queue is enough however many threads post.
    if (m_wakePending.exchange(true)) return;
    SDL_Event e{};
    e.type = m_wakeEvent;
    if (SDL_PushEvent(&e) != 1) m_wakePending = false;
    // A wait under a grab is ours, not SDL's, and sees the event only once woken.
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
    }
}

// --- The grab ------------------------------------------------------------------

bool SdlPresenter::GrabInput(ui::SurfaceId owner)
{
    if (!m_display || !Find(owner)) {
        ReleaseGrab();
        return false;
    }
    m_grab.owner = owner;
    TryGrab();
    return true;
}

// The root window is the grab window, and events are not reported to their
// owners: every press, release, move and key anywhere comes to our connection
// with its screen position, and SDL sees none of them while the grab holds.
// No pointer shape is forced, so each window keeps showing its own.
void SdlPresenter::TryGrab()
{
    const Window root = DefaultRootWindow(m_display);
    if (!m_grab.pointer) {
        const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        m_grab.pointer = XGrabPointer(m_display, root, False, mask, GrabModeAsync, GrabModeAsync, kNoXid, kNoXid,
                                      CurrentTime) == GrabSuccess;
    }
    if (!m_grab.keyboard) {
        m_grab.keyboard =
            XGrabKeyboard(m_display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    }
}

void SdlPresenter::ReleaseGrab()
{
    if (!m_grab.owner) return;
    const bool keyboard = m_grab.keyboard;
    if (m_grab.pointer) XUngrabPointer(m_display, CurrentTime);
    if (keyboard) XUngrabKeyboard(m_display, CurrentTime);
    // Whatever happened before the server let go is still ours; it comes
    // with the next events.
    XSync(m_display, False);
    ReadGrabbedInput(m_afterGrab);
    m_grab = {};
    if (keyboard) ReconcileKeyboard();
}

// SDL saw none of the keys while the grab held. A modifier it saw go down
// and that came up meanwhile would stay down for it, and the next key would
// carry it (a plain 2 read as Ctrl+2): then SDL forgets every key it thinks
// is down, which at worst misses a modifier still held until it is pressed
// again.
void SdlPresenter::ReconcileKeyboard()
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned state = 0;
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &winX, &winY, &state))
        return;
    const ui::KeyModifiers held = ModifiersOfState(state);
    const ui::KeyModifiers known = Modifiers(static_cast<Uint16>(SDL_GetModState()));
    if ((known.ctrl && !held.ctrl) || (known.shift && !held.shift) || (known.alt && !held.alt)) SDL_ResetKeyboard();
}

void SdlPresenter::ReadGrabbedInput(std::vector<ui::InputEvent>& out)
{
    if (!m_display) return;
    while (XPending(m_display) > 0) {
        XEvent x;
        XNextEvent(m_display, &x);
        TranslateGrabbed(x, out);
    }
}

void SdlPresenter::TranslateGrabbed(const XEvent& x, std::vector<ui::InputEvent>& out)
{
    using T = ui::InputEvent::Type;
    ui::InputEvent ev;
    switch (x.type) {
    case MotionNotify:
        ev.type = T::MouseMove;
        ev.point = {x.xmotion.x_root, x.xmotion.y_root};
        ev.modifiers = ModifiersOfState(x.xmotion.state);
        // Of a run of moves only the last one matters.
        if (!out.empty() && out.back().type == T::MouseMove)
            out.back() = ev;
        else
            out.push_back(ev);
        break;
    case ButtonPress:
    case ButtonRelease:
        if (x.xbutton.button == Button1)
            ev.button = ui::MouseButton::Left;
        else if (x.xbutton.button == Button2)
            ev.button = ui::MouseButton::Middle;
        else if (x.xbutton.button == Button3)
            ev.button = ui::MouseButton::Right;
        else
            break;
        ev.type = x.type == ButtonPress ? T::MouseDown : T::MouseUp;
        ev.point = {x.xbutton.x_root, x.xbutton.y_root};
        ev.modifiers = ModifiersOfState(x.xbutton.state);
        out.push_back(ev);
        break;
    case KeyPress: {
        ev.type = T::KeyDown;
        ev.modifiers = ModifiersOfState(x.xkey.state);
        const bool repeat = x.xkey.keycode == m_grab.heldKey;
        m_grab.heldKey = x.xkey.keycode;
        ev.key = ui::KeyEvent{KeyOfCode(m_display, x.xkey.keycode), ev.modifiers, repeat};
        if (ev.key.key != ui::Key::None) out.push_back(ev);
        break;
    }
    case KeyRelease:
        if (x.xkey.keycode == m_grab.heldKey) m_grab.heldKey = 0;
        break;
    default:
        break;
    }
}

// SDL cannot wait on our connection, so while a grab is wanted the loop
// waits itself: on our connection, on SDL's (its windows' own events) and on
// Wake's signal, then lets SDL read what came.
std::vector<ui::InputEvent> SdlPresenter::WaitWhileGrabbed(std::optional<int> timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    std::vector<ui::InputEvent> out = std::move(m_afterGrab);
    m_afterGrab.clear();
    const auto deadline =
        timeoutMs ? std::optional(Clock::now() + std::chrono::milliseconds(std::max(*timeoutMs, 0))) : std::nullopt;
    for (;;) {
        if (GrabPending()) TryGrab();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e, out);
        ReadGrabbedInput(out);
        if (!out.empty()) return out;

        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) return out;
            wait = static_cast<int>(std::min<long long>(left, 1 << 30));
        }
        if (GrabPending()) wait = wait < 0 ? kGrabRetryMs : std::min(wait, kGrabRetryMs);
        // Events Xlib has read already would never wake the wait below.
        if (m_sdlDisplay) XFlush(m_sdlDisplay);
        if ((m_sdlDisplay && XEventsQueued(m_sdlDisplay, QueuedAlready) > 0) ||
            XEventsQueued(m_display, QueuedAlready) > 0)
            continue;
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {ConnectionNumber(m_display), POLLIN, 0};
        if (m_sdlDisplay) fds[count++] = {ConnectionNumber(m_sdlDisplay), POLLIN, 0};
        if (m_wakeFd >= 0) fds[count++] = {m_wakeFd, POLLIN, 0};
        poll(fds, count, wait);
        if (m_wakeFd >= 0) {
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = read(m_wakeFd, &value, sizeof value);
        }
    }
}

void SdlPresenter::Translate(const SDL_Event& e, std::vector<ui::InputEvent>& out)
{
    using T = ui::InputEvent::Type;
    ui::InputEvent ev;
    ev.modifiers = Modifiers(static_cast<Uint16>(SDL_GetModState()));
    if (e.type == m_wakeEvent) {
        m_wakePending = false;
        return;
    }
    switch (e.type) {
    case SDL_MOUSEMOTION:
        // The pointer's screen position now, not the event's window-relative
        // one: while a drag moves the window, the two disagree.
        ev.type = T::MouseMove;
        ev.point = PointerOnScreen();
        out.push_back(ev);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button == SDL_BUTTON_LEFT)
            ev.button = ui::MouseButton::Left;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            ev.button = ui::MouseButton::Right;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            ev.button = ui::MouseButton::Middle;
        else
            break;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
        ev.point = PointerOnScreen();
        out.push_back(ev);
        break;
    }
    case SDL_KEYDOWN:
        ev.type = T::KeyDown;
        ev.modifiers = Modifiers(e.key.keysym.mod);
        ev.key = ui::KeyEvent{TranslateKey(e.key.keysym), ev.modifiers, e.key.repeat != 0};
        if (ev.key.key != ui::Key::None) out.push_back(ev);
        break;
    case SDL_TEXTINPUT:
        ev.type = T::Text;
        ev.text.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
        out.push_back(ev);
        break;
    case SDL_QUIT:
        ev.type = T::Quit;
        out.push_back(ev);
        break;
    case SDL_WINDOWEVENT: {
        ev.surface = SurfaceOf(e.window.windowID);
        if (!ev.surface) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE: ev.type = T::MouseLeftScreen; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = T::Activated; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = T::Deactivated; break;
        case SDL_WINDOWEVENT_CLOSE: ev.type = T::CloseRequest; break;
        case SDL_WINDOWEVENT_MINIMIZED: ev.type = T::Minimised; break;
        case SDL_WINDOWEVENT_RESTORED: ev.type = T::Restored; break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The surface still holds the picture; just show it again.
            if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) SDL_UpdateWindowSurface(w);
            if (!m_windowManager) ApplyStacking();
            return;
        default: return;
        }
        out.push_back(ev);
        break;
    }
    default: break;
    }
}

} // namespace present
