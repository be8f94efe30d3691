/*
 * Holds the radio strip's table: control ids, tooltip and caption texts, the sampled skin-colour
 * pixel, the status-strip geometry, and kLayout. The stereo page stacks kLayout below the
 * equalizer and the CD player. kControls pairs each id with its kind, picture, rectangle, starting
 * tooltip and visibility. kPresetIds and kDefaultPresetTips line up index by index. Skin buttons
 * without a picture keep the rectangle written here.
 */
#pragma once
#include "resources/Layout.h"

// The radio station window: the bottom strip of the stereo page.
namespace resources::radio {

// The preset ids do not form a run: 1169 comes first, then 1023 to 1026 and 1029. Code must index
// kPresetIds rather than count up from kPreset1.
inline constexpr int kPreset1 = 1169;
// These values match the TV panel's second and third presets. FindControl searches one window's
// table, so the two never meet.
inline constexpr int kPreset2 = 1023;
inline constexpr int kPreset3 = 1024;
inline constexpr int kPreset4 = 1025;
inline constexpr int kPreset5 = 1026;
inline constexpr int kPreset6 = 1029;
inline constexpr int kChannels = 4091;
inline constexpr int kStop = 2049;
inline constexpr int kWebSite = 4003;
// kHelp, kHide, kVolumeSlider and kColourSlider reuse the TV panel's ids for help, close and its
// two sliders. Each is looked up only in its own window's table.
inline constexpr int kHelp = 1006;
inline constexpr int kExit = 4127;
inline constexpr int kHide = 1004;
inline constexpr int kLinks = 4056;
inline constexpr int kTv = 4134;
inline constexpr int kContact = 4088;
inline constexpr int kPageCapture = 4005;
inline constexpr int kGo = 4247;
// The browser button starts with kLaunchBrowserTip and the default skin writes "BROWSER" on it.
inline constexpr int kBrowser = 4246;
inline constexpr int kSearchBox = 4167;
inline constexpr int kVolumeSlider = 1002;
inline constexpr int kColourSlider = 1003;
// The mute box is a CheckButton, drawn by the program's own check box.
inline constexpr int kMute = 2048;
// Two radio buttons and a check box that start hidden. kNonStop has an empty rectangle.
inline constexpr int kKeepSelected = 4087;
inline constexpr int kRandomSelection = 4086;
inline constexpr int kNonStop = 4085;
inline constexpr int kCountryList = 4043;
inline constexpr int kSecondCombo = 4081;
inline constexpr int kStartTime = 4082;
inline constexpr int kHours = 4083;
inline constexpr int kStatusPicture = 1021;
// Id 1 only has to be unique inside this table. The message box's OK button uses the same value in
// another window.
inline constexpr int kStationTree = 1;
// kBrowserPanel is the hidden static 4096 near the end of kControls. kBrowserControl has no entry,
// so FindControl on kLayout returns null for it.
inline constexpr int kBrowserPanel = 4096;
inline constexpr int kBrowserControl = 4095;

// Index n here goes with kDefaultPresetTips[n]. For example, index 3 is kPreset4, whose starting
// tip is "Preset Channel 4".
inline constexpr int kPresetIds[] = {kPreset1, kPreset2, kPreset3, kPreset4, kPreset5, kPreset6};

inline constexpr std::string_view kCaption = "Sonavel Plus";
inline constexpr std::string_view kDefaultPresetTips[] = {"Preset Channel 1", "Preset Channel 2",
                                                          "Preset Channel 3", "Preset Channel 4",
                                                          "Preset Channel 5", "Preset Channel 6"};
// The search box is an Edit of at most kSearchMaxLength characters. kSearchCue is the text it
// offers while empty.
inline constexpr std::string_view kSearchCue = "Type your text here";
inline constexpr int kSearchMaxLength = 50;
// The go button's starting tooltip, used while no query has been typed.
inline constexpr std::string_view kGoTip = "Search The Internet using Google";
// With a query q the go tooltip reads: kGoQueryTipStart " \"q\" " kGoQueryTipEnd.
inline constexpr std::string_view kGoQueryTipStart = "Search The Internet for";
// For the query jazz the tooltip reads: Search The Internet for "jazz" using Google. The blanks
// come from the pattern, not from these strings.
inline constexpr std::string_view kGoQueryTipEnd = "using Google";
inline constexpr std::string_view kLaunchBrowserTip = "Launch Browser";
inline constexpr std::string_view kHideBrowserTip = "Hide Browser";
// Window texts, kept apart from the tooltips above.
inline constexpr std::string_view kHideText = "Hide";
inline constexpr std::string_view kCloseBrowserText = "Close Browser";
inline constexpr std::string_view kBrowserPanelText = "Sonavel Browser";
// The links button's tooltip, picked by the seconds of the local time modulo 4.
inline constexpr std::string_view kLinksTips[] = {"Shop for the best bargains", "Save money now",
                                                  "Save money on the best products", "Shop and save money now"};

// Where the skin colour shared with the skin controls is sampled from the background.
inline constexpr gfx::Point kSkinColourPixel{62, 50};

// The status strip: like the TV panel's, with its own origin and cycle.
namespace status {
// Bar k, counting from 0, starts at x = 12 + 5k and spans 3 by 17 pixels from y = 7. The third bar
// therefore covers x 22 to 24.
inline constexpr gfx::Point kBarOrigin{12, 7};
inline constexpr gfx::Size kBarSize{3, 17};
inline constexpr int kBarStep = 5;
// The cycle length differs from the TV panel's 120 frames.
inline constexpr int kSteps = 83;
} // namespace status

// Rectangles made with At give a size; a bare gfx::Rect gives edges. The station tree's {722, 42,
// 1010, 132} is therefore 288 wide like the country list above it, and 90 tall. Entries with an
// empty rectangle and no picture add nothing to the picture inventory.
inline constexpr ControlLayout kControls[] = {
    {kPreset1, ControlKind::SkinButton, "preset1.bmp", At(400, 90, 44, 30), kDefaultPresetTips[0], "1",
     Visibility::Shown},
    {kPreset2, ControlKind::SkinButton, "preset2.bmp", At(453, 90, 44, 30), kDefaultPresetTips[1], "2",
     Visibility::Shown},
    {kPreset3, ControlKind::SkinButton, "preset3.bmp", At(506, 90, 44, 30), kDefaultPresetTips[2], "3",
     Visibility::Shown},
    {kPreset4, ControlKind::SkinButton, "preset4.bmp", At(559, 90, 44, 30), kDefaultPresetTips[3], "4",
     Visibility::Shown},
    {kPreset5, ControlKind::SkinButton, "preset5.bmp", At(611, 90, 44, 30), kDefaultPresetTips[4], "5",
     Visibility::Shown},
    {kPreset6, ControlKind::SkinButton, "preset6.bmp", At(661, 90, 44, 30), kDefaultPresetTips[5], "6",
     Visibility::Shown},
    {kChannels, ControlKind::SkinButton, "random.bmp", At(813, 93, 150, 30), "Show channels...", "CHANNELS",
     Visibility::Shown},
    {kStop, ControlKind::SkinButton, "stopradio.bmp", At(131, 70, 44, 44), "Stop Radio", "", Visibility::Shown},
    {kWebSite, ControlKind::SkinButton, "website.bmp", At(637, 132, 110, 22), "Take a look at our website",
     "WEB SITE", Visibility::Hidden},
    {kHelp, ControlKind::SkinButton, "help.bmp", At(637, 108, 28, 28), "Check the Vantoro web site for help", "?",
     Visibility::Hidden},
    {kExit, ControlKind::SkinButton, "exit.bmp", At(695, 21, 28, 28), "Exit Sonavel Plus", "", Visibility::Hidden},
    // The buttons below keep the template's size: no pack picture is loaded for them.
    {kHide, ControlKind::SkinButton, "", At(656, 21, 36, 20), "Hide Sonavel Plus", "", Visibility::Hidden},
    {kLinks, ControlKind::SkinButton, "", At(637, 83, 110, 22), kLinksTips[0], "", Visibility::Hidden},
    {kTv, ControlKind::SkinButton, "", At(637, 157, 110, 22), "Download the FREE Vantoro", "", Visibility::Hidden},
    {kContact, ControlKind::SkinButton, "", At(80, 280, 110, 22), "Send us an email", "", Visibility::Hidden},
    {kPageCapture, ControlKind::SkinButton, "", At(0, 0, 110, 22), "Download latest version when button flashes",
     "", Visibility::Hidden},
    {kGo, ControlKind::SkinButton, "", At(377, 244, 64, 24), kGoTip, "SEARCH", Visibility::Shown},
    {kBrowser, ControlKind::SkinButton, "", At(32, 247, 110, 22), kLaunchBrowserTip, "BROWSER",
     Visibility::Shown},
    {kSearchBox, ControlKind::Edit, "", At(183, 251, 185, 22), "", "", Visibility::Hidden},
    {kVolumeSlider, ControlKind::Slider, "", At(34, 12, 177, 35), "", "VOLUME", Visibility::Shown},
    {kColourSlider, ControlKind::Slider, "", At(457, 209, 106, 21), "", "COLOUR", Visibility::Shown},
    {kMute, ControlKind::CheckButton, "", At(230, 27, 14, 15), "", "MUTE", Visibility::Shown},
    {kKeepSelected, ControlKind::RadioButton, "", At(330, 27, 15, 15), "", "", Visibility::Hidden},
    {kRandomSelection, ControlKind::RadioButton, "", At(487, 27, 14, 15), "", "", Visibility::Hidden},
    {kNonStop, ControlKind::CheckButton, "", {}, "", "", Visibility::Hidden},
    {kCountryList, ControlKind::ComboBox, "", At(722, 11, 288, 87), "", "", Visibility::Hidden},
    {kSecondCombo, ControlKind::ComboBox, "", At(501, 251, 231, 20), "", "", Visibility::Hidden},
    {kStartTime, ControlKind::ComboBox, "", {}, "", "", Visibility::Hidden},
    {kHours, ControlKind::ComboBox, "", {}, "", "", Visibility::Hidden},
    // Loaded plain: the strip keeps its colours whatever the hue.
    {kStatusPicture, ControlKind::PictureStatic, "radiomediastatus.bmp", At(272, 92, 108, 30), "", "",
     Visibility::Shown, Loading::Plain},
    {kStationTree, ControlKind::TreeView, "", gfx::Rect{722, 42, 1010, 132}, "", "", Visibility::Hidden},
    // Template statics that stay hidden; the browser panel takes 4096 out of the window when it opens.
    {9003, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4078, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4099, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4100, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {kBrowserPanel, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4102, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4103, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4104, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4105, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4106, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4107, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
    {4108, ControlKind::Static, "", {}, "", "", Visibility::Hidden},
};

// The 272 rows are counted by the stereo page's static_assert against the video area's height.
// kSkinColourPixel (62, 50) lies inside this background.
inline constexpr WindowLayout kLayout{"CStation", "stationbackground.bmp", {1024, 272}, kControls, {}};

} // namespace resources::radio
