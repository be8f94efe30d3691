#pragma once
#include <array>
#include <string>
#include <string_view>

#include "app/AppServices.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"
#include "skin/ChannelMenuKind.h"
#include "skin/Registry.h"
#include "skin/SkinnedPanel.h"
#include "tv/Catalogue.h"
#include "tv/CatalogueLookup.h"
#include "tv/MediaView.h"

namespace shell {
class Config;
}
namespace tv {
class CPlaybackScreen;
}

namespace app {

// The TV side's page of the control strip: the TV buttons, the volume and
// interface-hue sliders, the three presets and the media status strip. It
// owns the channel list and starts channels. Most of its commands act on
// the whole stack, so the program's mode changes live here: to the audio
// side, small TV, hiding the strip, minimising and exiting. The keyboard
// filter reaches the same operations.
class CControlPanel : public skin::CSkinnedPanel {
public:
    // The grey of the odd bars of the status strip.
    static constexpr gfx::Colour kStatusGrey = gfx::Rgb(120, 120, 120);
    static constexpr int kPresetCount = 3;

    CControlPanel(skin::Registry& registry, const shell::Config& config, AppServices services);
    ~CControlPanel() override;

    // Asks with the skinned box; OK ends the main window's loop. Ignored while
    // the box is already open.
    void ExitWithConfirmation();
    // Minimises the stack, or brings it back when it is minimised.
    void MinimiseOrRestore();
    // Slides both areas to the audio side; false (nothing happens) while a
    // slide is still running.
    bool SwitchToAudioSide();
    // Puts the control strip away and moves the bottom bar up into its place.
    void HideControlPanel();
    // The 320 x 200 top-most video window at the place kept in "tv.cr".
    void EnterSmallTv();
    // The help page below the site base, in the user's browser.
    void OpenHelpPage() const;

    // --- Channels ----------------------------------------------------------
    // Starts the channel at this place of the table: the player is closed at
    // once, the channel's stream address is looked up in the catalogue and
    // handed to the player when it comes. A channel whose address cannot be
    // had (or is an error page) is not played, and neither is one whose
    // answer comes after another channel was asked for.
    void PlayChannel(int index);
    // Hands a stream address to the player and starts the status strip.
    void PlayAddress(const std::string& address);
    // Preset 1..3 (Ctrl+1..3): the channel whose command number the preset
    // holds, with the player's controls shown. A preset naming no channel
    // does nothing.
    void PlayPreset(int preset);
    const std::array<int, kPresetCount>& Presets() const { return m_presets; }
    // The popup menu of channels (stations, tracks) at the cursor; an entry
    // chosen plays.
    void ShowChannelMenu(skin::ChannelMenuKind kind, int itemHeight);
    void ShowCdTrackMenu(int itemHeight);
    // Rebuilds the hidden channel tree for one group; the number of channels.
    int FillChannelTree(int groupIndex) { return m_tree.FillChannelTree(groupIndex); }
    tv::Catalogue& Catalogue() { return m_catalogue; }
    // The TV side's catalogue requests: the presets, the menu and the tree.
    tv::CatalogueLookup& Lookup() { return m_lookup; }
    tv::CMediaView& ChannelTree() { return m_tree; }
    const std::string& CurrentChannel() const { return m_currentChannel; }

    // --- Player controls ---------------------------------------------------
    // F2 and the controls button: the player's transport bar on or off, the
    // button offering the opposite.
    void TogglePlayerControls();
    // The player's controls on, the button offering to hide them (before a
    // preset or a channel menu).
    void ShowPlayerControlsStep();

    // --- Skin ------------------------------------------------------------
    // Reskin (the base's) also reloads the buttons' pictures and the status
    // strip and samples the panel colour again; the hue slider shows the hue.
    skin::CCoolSlider& VolumeSlider();
    skin::CCoolSlider& HueSlider();

    // --- Media status strip ----------------------------------------------
    // One step: the picture, one more bar every five steps, alternating the
    // panel colour and grey, empty again after step 119.
    void AnimateMediaStatus();
    int StatusCounter() const { return m_statusCounter; }
    // The strip as shown, and where it is in the panel.
    const gfx::Bitmap& StatusFrame() const { return m_statusFrame; }
    gfx::Rect StatusRect() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(gfx::Painter& painter) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;
    // The exit box is placed by the background's size; the status strip's
    // bars take the panel colour sampled from it.
    void OnBackgroundLoaded() override;
    void OnReskin() override;

private:
    void CreateSliders();
    void SetPlayerVolume(int volume);
    void LoadStatusPicture();
    void DrawStatusFrame(int counter);
    void SetPresetTooltips();
    void SetControlsTooltip(bool controlsShown);
    int FindByCommandNumber(int commandNumber) const;
    tv::CPlaybackScreen* Screen() const;

    const shell::Config& m_config;
    AppServices m_services;
    // Controls of the channel selector the panel keeps hidden: the group
    // choice and the plain channel list. The channel tree sits beside them.
    ui::Window m_groupCombo;
    ui::Window m_channelList;

    tv::Catalogue m_catalogue;
    tv::CatalogueLookup m_lookup;
    tv::CMediaView m_tree;
    std::array<int, kPresetCount> m_presets{};
    std::string m_currentChannel;

    gfx::Bitmap m_statusPicture;
    gfx::Bitmap m_statusFrame;
    int m_statusCounter = 0;
    int m_drawnCounter = 0; // the counter the frame on show was drawn with
};

} // namespace app
