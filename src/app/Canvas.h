#pragma once
#include <memory>
#include <vector>

#include "app/AppServices.h"
#include "cd/CDPlayer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowRef.h"

namespace shell {
class Config;
}
namespace skin {
class Registry;
}
namespace tv {
class CLogoControls;
class CLogoScreen;
class CMiniControlPanel;
class CPlaybackScreen;
class CWideScreen;
} // namespace tv
namespace audio {
class CStereoNation;
}
namespace cd {
class DiscLookup;
}
namespace radio {
class CStation;
}

namespace app {

class CControlCanvas;

// The main window: the borderless 1024 x 568 video area. Creating it builds
// the whole stack of separate top-level windows that look like one
// appliance: the title bar above it, the control strip and the bottom bar
// below it, centred on the screen. The program ends when its modal loop ends.
class CCanvas : public ui::Window {
public:
    static constexpr gfx::Colour kFullScreenBackdrop = gfx::Rgb(32, 32, 32);

    CCanvas(skin::Registry& registry, const shell::Config& config, AppServices services);
    ~CCanvas() override;

    // Where the stack starts on a screen of this size: centred, rounding
    // towards zero as integer division does.
    static gfx::Point StackOrigin(gfx::Size screen);

    // F1: the canvas covers the screen with the video kept where it was, or
    // goes back to the video area's size.
    void SetFullScreen(bool fullScreen);
    // Makes every window of the stack reload its pictures at the current
    // interface hue: the control strip's two panels, the bars, the stereo
    // page and the mini control panel.
    void ReskinAll();
    // Small TV's panel: made, hidden, the first time it is asked for.
    tv::CMiniControlPanel* ShowMiniControlPanel();
    tv::CMiniControlPanel* MiniControlPanel() { return m_miniPanel.get(); }

    // True when the TV player could not be made: the user has been told,
    // and the program ends instead of running its main window.
    bool PlayerMissing() const { return m_playerMissing; }

    ui::Window& VideoHolder() { return m_videoHolder; }
    tv::CLogoControls* TitleBar() { return m_titleBar.get(); }
    tv::CLogoScreen* BottomBar() { return m_bottomBar.get(); }
    tv::CWideScreen* VideoScroller() { return m_videoScroller.get(); }
    tv::CPlaybackScreen* PlaybackScreen() { return m_playbackScreen.get(); }
    audio::CStereoNation* StereoPage() { return m_stereoPage.get(); }
    radio::CStation* Station() { return m_station.get(); }
    CControlCanvas* ControlCanvas() { return m_controlCanvas.get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(gfx::Painter& painter) override;
    void OnMinimise(bool minimised) override;

private:
    cd::CCDPlayer::Setup CdPlayerSetup();

    void DestroyStack();
    void CreateStation();

    skin::Registry& m_registry;
    const shell::Config& m_config;
    AppServices m_services;
    // Declaration order is the order the stack is built in.
    std::unique_ptr<tv::CWideScreen> m_videoScroller;
    std::unique_ptr<CControlCanvas> m_controlCanvas;
    std::unique_ptr<tv::CPlaybackScreen> m_playbackScreen;
    // The CD player's titles and cover; its threads end before the desktop does.
    std::unique_ptr<cd::DiscLookup> m_discLookup;
    std::unique_ptr<audio::CStereoNation> m_stereoPage;
    std::unique_ptr<radio::CStation> m_station;
    int m_radioBeat = 0;
    std::unique_ptr<tv::CLogoScreen> m_bottomBar;
    std::unique_ptr<tv::CLogoControls> m_titleBar;
    std::unique_ptr<tv::CMiniControlPanel> m_miniPanel;
    ui::Window m_videoHolder;
    // The stack's other windows that were up when the canvas was minimised:
    // they hide with it and come back with it.
    std::vector<ui::WindowRef> m_hiddenWithCanvas;
    bool m_playerMissing = false;
};

} // namespace app
