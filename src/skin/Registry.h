#pragma once
#include <functional>
#include <utility>

#include "pack/InterfacePack.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WindowRef.h"
#include "skin/ChannelMenuKind.h"

// The windows the registry points at live in higher layers; only their names
// are known here, so this header never pulls a window of app, tv or audio
// into the skin layer.
namespace app {
class CCanvas;
class CControlCanvas;
class CControlPanel;
} // namespace app
namespace tv {
class CLogoControls;
class CLogoScreen;
class CMiniControlPanel;
class CPlaybackScreen;
class CWideScreen;
} // namespace tv
namespace cd {
class CCDPlayer;
} // namespace cd
namespace audio {
class CStereoControlPanel;
class CStereoNation;
} // namespace audio
namespace radio {
class CStation;
}

namespace skin {

// What the running program shares between its windows: the pointers to the
// windows of the stack, the mode flags, the skin's hue and colours, the
// program's cursors, the pack index, the one tooltip and picture popup up at
// a time, and the two stack operations (exit, minimise) that windows below
// the control panel ask of it. Controls have no place here: a slider or a
// button tells the owner that made it, through the handlers it was given,
// and the settings the sliders set belong to the application. A window that
// does not exist yet has no slot until it does. The application object owns
// exactly one registry; a test builds a fresh one per case, so no state leaks
// from one test into the next.
//
// Windows reach it through the reference they are given at creation. It is a
// plain bag of fields on purpose: the creators write their pointers, the
// others read them, all on the UI thread.
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // --- The pack --------------------------------------------------------
    PackIndex packIndex;

    // --- Windows, written by their creators, null until they exist --------
    app::CCanvas* canvas = nullptr;
    app::CControlCanvas* controlCanvas = nullptr;
    app::CControlPanel* controlPanel = nullptr;
    audio::CStereoControlPanel* stereoControlPanel = nullptr;
    audio::CStereoNation* stereoNation = nullptr;
    tv::CLogoControls* titleBar = nullptr;
    tv::CLogoScreen* bottomBar = nullptr;
    tv::CWideScreen* videoScroller = nullptr;
    tv::CWideScreen* controlScroller = nullptr;
    tv::CPlaybackScreen* playbackScreen = nullptr;
    tv::CMiniControlPanel* miniControlPanel = nullptr;
    cd::CCDPlayer* cdPlayer = nullptr;
    // The radio window while it is open; its hide command clears it.
    radio::CStation* station = nullptr;

    // --- Geometry of the stack --------------------------------------------
    gfx::Point screenOrigin{};        // top-left of the whole stack on the screen
    gfx::Size titleBarSize{};         // published by the bars when they load
    gfx::Size bottomBarSize{};
    // The control panel's top-left on the screen and its background's size:
    // the exit confirmation is placed above it.
    gfx::Point controlPanelOrigin{};
    gfx::Size controlPanelBackgroundSize{};

    // --- Mode flags --------------------------------------------------------
    bool audioSide = false;
    bool fullScreen = false;
    bool smallTv = false;
    bool controlPanelHidden = false;
    bool exitConfirmationOpen = false;
    // While false, Esc is swallowed. Set just before a channel menu pops up so
    // that Esc can close it; cleared when the menu closes and by a press on a
    // skin button or on one of the stack's windows.
    bool escapePass = false;
    // The two-page scrollers: -1 idle, else the step of the slide under way.
    int scrollStatus = -1;
    // Small TV: true once the mini control panel has been put away (by its
    // auto-hide or on entering small TV); the bottom bar brings it back.
    bool miniPanelHidden = false;

    // --- Skin --------------------------------------------------------------
    // The interface hue every picture is tinted with, 0..360 (360 leaves
    // pictures as drawn). The application's hue setting changes it when a
    // hue slider is let go.
    int hue = 360;
    // Sampled from the control panel background on every re-skin; the
    // message box and the status strips use it.
    gfx::Colour panelColour = gfx::Rgb(192, 192, 192);
    // Sampled by each window from its own background; tooltips, statics and
    // flat sliders use the one sampled last.
    gfx::Colour skinColour = gfx::Rgb(192, 192, 192);

    // --- Cursors ---------------------------------------------------------
    ui::CursorId handCursor = ui::CursorId::Hand;
    // The program's own cursors: the pressed hand of the bars (130) and the
    // class cursor of every skinned window (131). The application registers
    // them; until then they are the arrow.
    ui::CursorId grabCursor = ui::CursorId::Arrow;
    ui::CursorId appCursor = ui::CursorId::Arrow;

    // --- Popups, one of each up at a time ---------------------------------
    // The button whose tooltip was shown last. A reference that forgets a
    // destroyed button, so a stale tooltip owner can never be touched.
    ui::WindowRef currentTooltipButton;
    // The picture popup shown last; its display timer forgets it.
    ui::WindowRef currentPicturePopup;

    // --- Hooks: operations that belong to higher layers -------------------
    // Filled by their owners when those are created; an empty hook means the
    // owner does not exist yet, and the request does nothing.
    struct Hooks {
        std::function<void()> exitWithConfirmation;
        std::function<void()> minimiseOrRestore;
        // The channel popup menu of a kind at the cursor (the control panel's).
        std::function<void(ChannelMenuKind kind, int itemHeight)> showChannelMenu;
    } hooks;

    // Runs a hook if its owner has installed it.
    template <typename F, typename... Args>
    static void Call(const F& hook, Args&&... args)
    {
        if (hook) hook(std::forward<Args>(args)...);
    }
};

} // namespace skin
