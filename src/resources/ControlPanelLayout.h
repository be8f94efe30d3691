#pragma once
#include "resources/Layout.h"

// The TV control panel: the upper page of the control strip.
namespace resources::controlpanel {

inline constexpr int kClose = 1004;
inline constexpr int kDownload = 1005;
inline constexpr int kHelp = 1006;
inline constexpr int kLogo = 1007;
inline constexpr int kMyChannels = 1016;
inline constexpr int kStereo = 4168;
inline constexpr int kSmallTv = 4170;
inline constexpr int kKeepTop = 4231;
inline constexpr int kInformation = 4058;
inline constexpr int kControls = 1010;
inline constexpr int kPreset1 = 1011;
inline constexpr int kPreset2 = 1023;
inline constexpr int kPreset3 = 1024;
inline constexpr int kMinimise = 2053;
inline constexpr int kVolumeSlider = 1002;
inline constexpr int kHueSlider = 1003;
inline constexpr int kGroupCombo = 4028;
inline constexpr int kChannelList = 4042;
inline constexpr int kMediaStatus = 1020;
inline constexpr int kChannelTree = 10322;

inline constexpr int kPresetIds[] = {kPreset1, kPreset2, kPreset3};

inline constexpr std::string_view kHidePlayerControlsTip = "Hide Player Controls";
inline constexpr std::string_view kShowPlayerControlsTip = "Show Player Controls";
// Preset tooltips while no channel has the preset's number.
inline constexpr std::string_view kDefaultPresetTips[] = {"Preset Channel 1", "Preset Channel 2",
                                                          "Preset Channel 3"};
inline constexpr std::string_view kChannelListColumn = "Select Channel";
inline constexpr int kChannelListColumnWidth = 192;

// Item height of the channel menu that resting on the logo opens.
inline constexpr int kMenuItemHeight = 24;

// Where the panel colour is sampled from the tinted background.
inline constexpr gfx::Point kPanelColourPixel{50, 5};

// The media status strip: a bar of kBarSize every kBarStep pixels from
// kBarOrigin, one more per step, kFrames steps before it empties again.
namespace mediastatus {
inline constexpr gfx::Point kBarOrigin{40, 9};
inline constexpr gfx::Size kBarSize{3, 17};
inline constexpr int kBarStep = 5;
inline constexpr int kFrames = 120;
} // namespace mediastatus

inline constexpr ControlLayout kControlTable[] = {
    {kClose, ControlKind::SkinButton, "close.bmp", At(986, 4, 30, 30), "Close", "", Visibility::Shown},
    // Lies below the panel's bottom edge, so it is never seen.
    {kDownload, ControlKind::SkinButton, "newversion.bmp", At(23, 158, 96, 24), "Download other products",
     "DOWNLOAD", Visibility::Idle},
    {kHelp, ControlKind::SkinButton, "help.bmp", At(733, 54, 28, 28), "Visit the Vantoro web site for help", "?",
     Visibility::Hidden},
    {kLogo, ControlKind::SkinButton, "logo.bmp", At(34, 73, 228, 56), "Vantoro Web Site", "VANTORO",
     Visibility::Shown},
    // Starts where the volume slider's bottom rows lie; its face is drawn clear of the slider.
    {kMyChannels, ControlKind::SkinButton, "mychannels.bmp", At(399, 45, 142, 30), "Hide Control Panel",
     "HIDE PANEL", Visibility::Shown},
    {kStereo, ControlKind::SkinButton, "stereo.bmp", At(848, 11, 124, 44), "Listen to radio or play a CD",
     "STEREO", Visibility::Shown},
    {kSmallTv, ControlKind::SkinButton, "smalltv.bmp", At(297, 50, 92, 26), "Small TV", "SMALL TV",
     Visibility::Shown},
    {kKeepTop, ControlKind::SkinButton, "keeptop.bmp", At(121, 159, 96, 24), "Keep TV on top of all windows",
     "ON TOP", Visibility::Hidden},
    {kInformation, ControlKind::SkinButton, "information.bmp", At(702, 56, 28, 28),
     "Show information about channel", "i", Visibility::Hidden},
    {kControls, ControlKind::SkinButton, "controlsonoff.bmp", At(354, 6, 40, 40), kHidePlayerControlsTip, "",
     Visibility::Shown},
    {kPreset1, ControlKind::SkinButton, "tvpreset1.bmp", At(108, 16, 32, 32), kDefaultPresetTips[0], "1",
     Visibility::Shown},
    {kPreset2, ControlKind::SkinButton, "tvpreset2.bmp", At(143, 16, 32, 32), kDefaultPresetTips[1], "2",
     Visibility::Shown},
    {kPreset3, ControlKind::SkinButton, "tvpreset3.bmp", At(178, 16, 32, 32), kDefaultPresetTips[2], "3",
     Visibility::Shown},
    {kMinimise, ControlKind::SkinButton, "minimise.bmp", At(997, 120, 24, 20), "Minimise", "",
     Visibility::Hidden},
    {kVolumeSlider, ControlKind::Slider, "", At(399, 22, 142, 29), "", "VOLUME", Visibility::Shown},
    {kHueSlider, ControlKind::Slider, "", At(555, 22, 120, 29), "", "COLOUR", Visibility::Shown},
    {kGroupCombo, ControlKind::ComboBox, "", gfx::Rect{36, 22, 262, 126}, "", "", Visibility::Hidden},
    {kChannelList, ControlKind::ListControl, "", gfx::Rect{36, 48, 262, 133}, "", "", Visibility::Hidden},
    {kChannelTree, ControlKind::TreeView, "", gfx::Rect{36, 48, 262, 133}, "", "", Visibility::Hidden},
    {kMediaStatus, ControlKind::PictureStatic, "mediastatus.bmp", At(618, 79, 172, 34), "", "",
     Visibility::Shown},
};

inline constexpr WindowLayout kLayout{"CControlPanel", "controlpanel.bmp", {1024, 144}, kControlTable, {}};

} // namespace resources::controlpanel
