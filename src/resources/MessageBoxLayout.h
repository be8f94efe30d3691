#pragma once
#include "resources/Layout.h"

// The skinned message box. Its picture form shows a whole pack picture that
// carries the message; the two-button form places OK and Cancel on it.
namespace resources::messagebox {

inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kText = 1000;

inline constexpr std::string_view kExitConfirmPicture = "exitconfirm.bmp";
inline constexpr std::string_view kAlreadyRunningPicture = "alreadyrunning.bmp";

// The box sits this far above the control panel's top edge.
inline constexpr int kGapAboveControlPanel = 150;
// Longer texts get a line break at the first blank from this index on.
inline constexpr int kWrapColumn = 50;

inline constexpr ControlLayout kTwoButtonControls[] = {
    {kOk, ControlKind::SkinButton, "okmessage.bmp", At(123, 68, 96, 28), "Exit Vantoro", "OK", Visibility::Shown},
    {kCancel, ControlKind::SkinButton, "cancelmessage.bmp", At(310, 68, 96, 28), "Cancel", "CANCEL",
     Visibility::Shown},
    {kText, ControlKind::Static, "", At(10, 10, 510, 90), "", "", Visibility::Hidden},
};

// The OK-only form has no buttons; a click anywhere closes it.
inline constexpr ControlLayout kOkOnlyControls[] = {
    {kOk, ControlKind::SkinButton, "okmessage.bmp", At(123, 68, 96, 28), "Exit Vantoro", "", Visibility::Hidden},
    {kCancel, ControlKind::SkinButton, "cancelmessage.bmp", At(310, 68, 96, 28), "Cancel", "",
     Visibility::Hidden},
    {kText, ControlKind::Static, "", At(10, 10, 510, 90), "", "", Visibility::Hidden},
};

inline constexpr WindowLayout kExitConfirm{"CMessage", kExitConfirmPicture, {530, 110}, kTwoButtonControls, {}};
inline constexpr WindowLayout kAlreadyRunning{"CMessage", kAlreadyRunningPicture, {530, 110}, kOkOnlyControls, {}};

} // namespace resources::messagebox
