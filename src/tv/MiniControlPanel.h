#pragma once
#include <functional>

#include "platform/ui/Clock.h"
#include "skin/ChannelMenuKind.h"
#include "skin/SkinnedPanel.h"

namespace skin {
class Registry;
}

namespace tv {

// The small bar under the small TV window: player controls on or off, the
// channel menu (resting the pointer on its channels button) and the way back
// to the full window. It hides itself when the pointer has stayed away from
// it for a few seconds; the bottom bar brings it back.
//
// The canvas makes it the first time small TV is entered, hidden:
//     m_miniPanel = std::make_unique<tv::CMiniControlPanel>(registry, tv::CMiniControlPanel::Stack{
//         .canvas = this, .videoHolder = &m_videoHolder, .controlCanvas = m_controlCanvas.get(),
//         .togglePlayerControls = [&registry] { ... the control panel's toggle ... }, ...});
//     m_miniPanel->Create(desktop, this);
// It publishes itself in the registry, where the heartbeat finds it for the
// auto-hide check. The title bar, bottom bar and playback screen it finds there.
class CMiniControlPanel : public skin::CSkinnedPanel {
public:
    // The windows of the application layer the panel puts back in place.
    struct Stack {
        ui::Window* canvas = nullptr;
        ui::Window* videoHolder = nullptr;
        ui::Window* controlCanvas = nullptr;
        std::function<void()> togglePlayerControls;
        // Resting on the channels button: the player's controls, then the
        // channel menu of this kind at the cursor, entries this high.
        std::function<void()> showPlayerControls;
        std::function<void(skin::ChannelMenuKind kind, int itemHeight)> showChannelMenu;
    };

    CMiniControlPanel(skin::Registry& registry, Stack stack);
    ~CMiniControlPanel() override;

    // Makes the panel as a hidden top-level window owned by `owner` (the canvas).
    bool Create(ui::Desktop& desktop, ui::Window* owner);

    // The heartbeat's question, while small TV shows the panel: with the
    // pointer on the panel or one of its buttons the panel stays and the
    // time starts again; once the pointer has been away `seconds` whole
    // seconds, the panel hides. Does nothing while the panel is hidden.
    void CheckAutoHide(int seconds);
    // Hides the panel and moves the bottom bar up into its place (when the
    // bar sat right under it), 320 wide; the registry then knows the panel
    // is away.
    void Hide();
    // The bottom bar's step when the pointer reaches it in small TV with the
    // panel away: the panel takes the bar's place and width, the bar goes
    // under it, 320 wide, and the time away starts from now.
    void ShowOverBottomBar();
    // Puts the full window stack back where it belongs and leaves small TV.
    void BackToFullScreen();

    int IdleSeconds() const { return m_idleSeconds; }

protected:
    void OnCreate() override;
    void OnMouseMove(gfx::Point p) override;
    void OnShow(bool shown) override;

private:
    ui::Millis Now() const;

    Stack m_stack;
    ui::Millis m_lastHover = 0;
    int m_idleSeconds = 0;
};

} // namespace tv
