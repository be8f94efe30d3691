#pragma once
#include "resources/Layout.h"

// The window stack: title bar, video area, control strip, bottom bar.
namespace resources::canvas {

inline constexpr int kVideoHolder = 1031;

inline constexpr gfx::Size kVideoAreaSize{1024, 568};
inline constexpr gfx::Size kControlStripSize{1024, 144};
inline constexpr gfx::Size kSmallTvSize{320, 200};
// Height of the whole stack; the screen origin is ((screen width - 1024) / 2, (screen height - 769) / 2).
inline constexpr int kStackHeight = 769;

inline constexpr ControlLayout kCanvasControls[] = {
    {kVideoHolder, ControlKind::Static, "", At(0, 0, 1024, 568), "", "", Visibility::Shown},
};
inline constexpr WindowLayout kCanvas{"CCanvas", "", kVideoAreaSize, kCanvasControls, {}};
inline constexpr WindowLayout kControlCanvas{"CControlCanvas", "", kControlStripSize, {}, {}};

} // namespace resources::canvas

// The translucent bar above the video area, with its own close and minimise buttons.
namespace resources::titlebar {

inline constexpr int kClose = 1035;
inline constexpr int kMinimise = 2053;
inline constexpr int kAlpha = 220;

inline constexpr ControlLayout kControls[] = {
    {kClose, ControlKind::SkinButton, "topclose.bmp", At(929, 6, 88, 20), "Close", "CLOSE", Visibility::Shown},
    {kMinimise, ControlKind::SkinButton, "topminimise.bmp", At(832, 6, 88, 20), "Minimise", "MINIMISE",
     Visibility::Shown},
};
inline constexpr WindowLayout kLayout{"CLogoControls", "logoscreen.bmp", {1024, 32}, kControls, {}};

} // namespace resources::titlebar

// The translucent bar under the control strip; no controls.
namespace resources::bottombar {

inline constexpr int kAlpha = 220;
inline constexpr WindowLayout kLayout{"CLogoScreen", "BARBOTTOM.bmp", {1024, 25}, {}, {}};

} // namespace resources::bottombar

namespace resources::canvas {
// The two bars share what the stack leaves beside the video area and the control strip.
static_assert(titlebar::kLayout.size.cy + kVideoAreaSize.cy + kControlStripSize.cy + bottombar::kLayout.size.cy ==
              kStackHeight);
} // namespace resources::canvas
