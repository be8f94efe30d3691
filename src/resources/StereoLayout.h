#pragma once
#include "resources/CanvasLayout.h"
#include "resources/CdPlayerLayout.h"
#include "resources/EqualizerLayout.h"
#include "resources/Layout.h"
#include "resources/RadioLayout.h"

// The stereo control panel: the lower page of the control strip.
namespace resources::stereocontrolpanel {

inline constexpr int kClose = 1018;
inline constexpr int kNewVersion = 1005;
inline constexpr int kHelp = 1006;
inline constexpr int kLogo = 1007;
inline constexpr int kWebSite = 4231;
inline constexpr int kTv = 4134;
inline constexpr int kMinimise = 2053;
inline constexpr int kColourSlider = 1003;

// The slider colour value starts here until a hue is applied.
inline constexpr int kInitialSliderColour = 180;

inline constexpr ControlLayout kControls[] = {
    {kClose, ControlKind::SkinButton, "stereoclose.bmp", At(987, 3, 30, 30), "Close Vantoro", "",
     Visibility::Shown},
    {kNewVersion, ControlKind::SkinButton, "stereonewversion.bmp", At(69, 42, 96, 24),
     "Download new version when button flashes", "NEW VERSION", Visibility::Hidden},
    {kHelp, ControlKind::SkinButton, "stereohelp.bmp", At(257, 44, 88, 28), "Help", "HELP", Visibility::Shown},
    {kLogo, ControlKind::SkinButton, "stereologo.bmp", At(0, 0, 200, 40), "Our Website", "VANTORO",
     Visibility::Hidden},
    {kWebSite, ControlKind::SkinButton, "stereowebsite.bmp", At(97, 44, 140, 28), "Our Website", "WEB SITE",
     Visibility::Shown},
    {kTv, ControlKind::SkinButton, "stereotv.bmp", At(849, 12, 124, 44), "Go to TV Screen", "TV",
     Visibility::Shown},
    {kMinimise, ControlKind::SkinButton, "minimise.bmp", At(997, 120, 24, 20), "Minimise", "", Visibility::Hidden},
    {kColourSlider, ControlKind::Slider, "", gfx::Rect{577, 43, 753, 71}, "", "COLOUR", Visibility::Shown},
};

inline constexpr WindowLayout kLayout{"CStereoControlPanel", "stereocontrolpanel.bmp", {1024, 144}, kControls, {}};

} // namespace resources::stereocontrolpanel

// The stereo page: equalizer, CD player and radio stacked in the video area.
namespace resources::stereoview {

inline constexpr WindowLayout kLayout{"CStereoNation", "", canvas::kVideoAreaSize, {}, {}};

inline constexpr gfx::Point kEqualizerOrigin{0, 0};
inline constexpr gfx::Point kCdPlayerOrigin{0, equalizer::kLayout.size.cy};
inline constexpr gfx::Point kRadioOrigin{0, equalizer::kLayout.size.cy + cdplayer::kLayout.size.cy};

// The three strips fill the page exactly, so every control of theirs is on the page.
// The radio needs 272 rows for its bottom row of buttons (browser to 269, web
// search to 268); the CD player needs 222 for its display (pane to 218, with
// its bezel) and its cover (to 218). The equalizer keeps the remaining 74,
// which holds its scheme slider (to 69); the spectrum bars rise from rows 134
// to 188 of the display, so only the upper part of tall bars shows.
static_assert(equalizer::kLayout.size.cy + cdplayer::kLayout.size.cy + radio::kLayout.size.cy ==
              canvas::kVideoAreaSize.cy);

} // namespace resources::stereoview
