#pragma once
#include "resources/Layout.h"

// The small bar under the small TV window.
namespace resources::minicontrolpanel {

inline constexpr int kControlsOnOff = 1171;
inline constexpr int kChannels = 1028;
inline constexpr int kBackToFullScreen = 1027;

// Seconds the pointer may stay away before the panel hides itself.
inline constexpr int kAutoHideSeconds = 3;
// Item height of the channel menu opened from this panel.
inline constexpr int kMenuItemHeight = 14;

inline constexpr ControlLayout kControls[] = {
    {kControlsOnOff, ControlKind::SkinButton, "minipanelcontrolsonoff.bmp", At(112, 5, 84, 34), "Controls On/Off",
     "CONTROLS", Visibility::Shown},
    {kChannels, ControlKind::SkinButton, "minipanelchannels.bmp", At(205, 16, 100, 23), "Channels List",
     "CHANNELS", Visibility::Shown},
    {kBackToFullScreen, ControlKind::SkinButton, "backtofullscreen.bmp", At(16, 5, 84, 34), "Back to Full screen",
     "FULL SIZE", Visibility::Shown},
};

inline constexpr WindowLayout kLayout{"CMiniControlPanel", "minicontrolpanel.bmp", {320, 44}, kControls, {}};

} // namespace resources::minicontrolpanel
