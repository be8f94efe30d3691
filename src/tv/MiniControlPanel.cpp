/*
 * Drives the small bar of small TV. On creation it builds its buttons and publishes itself in the
 * registry; the heartbeat's CheckAutoHide hides it once the pointer stays away, and Hide and
 * ShowOverBottomBar swap its place with the bottom bar's. BackToFullScreen lays out the full stack
 * again from the registry's origin and bar sizes, then hides the panel and clears the small TV
 * flags.
 */
#include "tv/MiniControlPanel.h"

#include "platform/ui/Desktop.h"
#include "resources/CanvasLayout.h"
#include "resources/MiniControlPanelLayout.h"
#include "skin/Registry.h"
#include "tv/LogoControls.h"
#include "tv/LogoScreen.h"
#include "tv/PlaybackScreen.h"

namespace tv {

namespace layout = resources::minicontrolpanel;
namespace stack = resources::canvas;

CMiniControlPanel::CMiniControlPanel(skin::Registry& registry, Stack stack)
    : CSkinnedPanel(registry, layout::kLayout), m_stack(std::move(stack))
{
}

CMiniControlPanel::~CMiniControlPanel()
{
    Destroy();
    if (m_registry.miniControlPanel == this) m_registry.miniControlPanel = nullptr;
}

bool CMiniControlPanel::Create(ui::Desktop& desktop, ui::Window* owner)
{
    // Above other programs' windows, like the small TV window it belongs to.
    return ui::Window::Create(desktop, {.rect = gfx::Rect::FromSize(0, 0, layout::kLayout.size.cx, layout::kLayout.size.cy),
                                        .visible = false,
                                        .owner = owner,
                                        .topMost = true});
}

ui::Millis CMiniControlPanel::Now() const { return GetDesktop() ? GetDesktop()->GetClock().Now() : 0; }

void CMiniControlPanel::OnCreate()
{
    CSkinnedPanel::OnCreate();
    // The window takes its picture's size when there is one; otherwise it keeps the layout size it
    // was created with.
    if (!Background().IsNull()) Resize(Background().Dimensions());
    // The channels button works by resting on it, not by a click.
    CreateButtons({
        {layout::kControlsOnOff,
         [this] {
             if (m_stack.togglePlayerControls) m_stack.togglePlayerControls();
         }},
        {layout::kBackToFullScreen, [this] { BackToFullScreen(); }},
    });
    if (skin::CSkinButton* channels = Button(layout::kChannels))
        channels->SetHoverMenu([this] {
            if (m_stack.showPlayerControls) m_stack.showPlayerControls();
            if (m_stack.showChannelMenu) m_stack.showChannelMenu(skin::ChannelMenuKind::TvChannels, layout::kMenuItemHeight);
        });
    // From here on the heartbeat and the bottom bar can reach the panel; the destructor withdraws
    // it.
    m_registry.miniControlPanel = this;
    m_lastHover = Now();
}

void CMiniControlPanel::OnMouseMove(gfx::Point) { UnpushButtons(); }

// Whoever shows the panel (the bottom bar, a restore of the minimised stack)
// gives it its full time before it hides again, not what was left of it.
void CMiniControlPanel::OnShow(bool shown)
{
    if (!shown) return;
    m_lastHover = Now();
    m_idleSeconds = 0;
}

void CMiniControlPanel::CheckAutoHide(int seconds)
{
    ui::Desktop* desktop = GetDesktop();
    // Hiding a hidden panel would move the bottom bar up once more.
    if (!desktop || !IsShown()) return;
    const ui::Millis now = Now();
    const ui::Window* over = desktop->WindowFromPoint(desktop->CursorPos());
    // A pointer over one of the panel's buttons counts as being over the panel.
    if (over && (over == this || IsAncestorOf(*over))) {
        m_lastHover = now;
        m_idleSeconds = 0;
        return;
    }
    // Whole seconds, rounded down: with seconds = 5, 4999 ms away gives 4 and the panel stays,
    // while 5000 ms hides it.
    m_idleSeconds = static_cast<int>((now - m_lastHover) / 1000);
    if (m_idleSeconds >= seconds) Hide();
}

void CMiniControlPanel::Hide()
{
    // Read before hiding. The bar keeps its gap to the panel's bottom but measures it from the
    // panel's top: a panel at 400 to 430 with the bar at 430 puts the bar at 400.
    const gfx::Rect panel = WindowRect();
    ui::Window::Show(false);
    if (CLogoScreen* bar = m_registry.bottomBar) {
        const gfx::Rect r = bar->WindowRect();
        bar->Move(r.left, panel.top + (r.top - panel.bottom), stack::kSmallTvSize.cx, r.Height());
    }
    m_registry.miniPanelHidden = true;
}

void CMiniControlPanel::ShowOverBottomBar()
{
    if (CLogoScreen* bar = m_registry.bottomBar) {
        const gfx::Rect r = bar->WindowRect();
        // The panel takes the bar's old place and width and keeps its own height; the bar drops by
        // exactly that height. Both moves use the rectangle read before either one.
        Move(r.left, r.top, r.Width(), GetSize().cy);
        bar->Move(r.left, r.top + GetSize().cy, stack::kSmallTvSize.cx, r.Height());
    }
    SetTopMost(true);
    ui::Window::Show(true);
    m_registry.miniPanelHidden = false;
}

void CMiniControlPanel::BackToFullScreen()
{
    skin::Registry& r = m_registry;
    const gfx::Point origin = r.screenOrigin;
    const gfx::Size video = stack::kVideoAreaSize;
    const gfx::Size strip = stack::kControlStripSize;
    CLogoControls* titleBar = r.titleBar;
    // The bars go back to their pictures' size; in small TV they were 320 wide.
    const gfx::Size titleSize = !r.titleBarSize.cx && titleBar ? titleBar->GetSize() : r.titleBarSize;
    const int videoTop = origin.y + titleSize.cy;

    // For example, origin (100, 50), a title 30 high and video 480 high give videoTop 80, the
    // strip at 560, and the bottom bar at 560 plus the strip height.
    if (ui::Window* controls = m_stack.controlCanvas) {
        controls->Move(origin.x, videoTop + video.cy, strip.cx, strip.cy);
        controls->Show();
        r.controlPanelHidden = false;
    }
    if (titleBar) titleBar->Move(origin.x, origin.y, titleSize.cx, titleSize.cy);
    if (CLogoScreen* bottomBar = r.bottomBar) {
        const gfx::Size size = !r.bottomBarSize.cx ? bottomBar->GetSize() : r.bottomBarSize;
        bottomBar->Move(origin.x, videoTop + video.cy + strip.cy, size.cx, size.cy);
    }
    if (CPlaybackScreen* screen = r.playbackScreen) {
        screen->Move(0, video.cy, video.cx, video.cy);
        screen->RestoreVideo();
    }
    if (ui::Window* canvas = m_stack.canvas) {
        canvas->SetTopMost(false);
        // In full screen the canvas covers the screen and the video holder sits at the stack's
        // place inside it; otherwise the canvas is the video area and the holder fills it.
        if (r.fullScreen && GetDesktop()) {
            const gfx::Size screen = GetDesktop()->ScreenSize();
            canvas->Move(0, 0, screen.cx, screen.cy);
            canvas->Show();
            if (m_stack.videoHolder) m_stack.videoHolder->Move(origin.x, videoTop, video.cx, video.cy);
        } else {
            canvas->Move(origin.x, videoTop, video.cx, video.cy);
            if (m_stack.videoHolder) m_stack.videoHolder->Move(0, 0, video.cx, video.cy);
        }
    }
    // The panel hides last, and not through Hide, so the bottom bar just placed is not moved up
    // again.
    ui::Window::Show(false);
    r.smallTv = false;
    r.miniPanelHidden = false;
}

} // namespace tv
