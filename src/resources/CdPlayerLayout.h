/*
 * Declares the CD player panel's layout as compile-time tables: command ids, the poll timer,
 * tooltip texts, the cover area, the control list and the picture list, which kLayout joins with
 * the 1024 by 222 background. The display control and the picture list draw on the clock display's
 * layout, so the pane, the digit strips and the alphabet load with this panel. The ids are plain
 * numbers that other layouts may share; nothing here checks them for clashes.
 */
#pragma once
#include "resources/ClockDisplayLayout.h"
#include "resources/Layout.h"

// The CD player panel: the middle strip of the stereo page.
namespace resources::cdplayer {

// The seven transport buttons share row y 78 at 44 by 44; left to right by x they run first,
// previous, stop, pause, next, last track, then play at 360.
inline constexpr int kPlay = 2035;
inline constexpr int kStop = 2055;
inline constexpr int kPause = 2034;
inline constexpr int kLastTrack = 2042;
inline constexpr int kFirstTrack = 2043;
inline constexpr int kPreviousTrack = 2033;
inline constexpr int kNextTrack = 2032;
inline constexpr int kEject = 2031;
inline constexpr int kExit = 1;
inline constexpr int kVersion = 2049;
inline constexpr int kAlbumTracks = 1170;
inline constexpr int kMinimise = 2053;
// Same number as the title bar's minimise command, 2053.
inline constexpr int kStoreSearch = 2054;
inline constexpr int kMute = 2050;
inline constexpr int kRepeat = 2052;
inline constexpr int kRandom = 2051;
inline constexpr int kVolumeSlider = 2047;
inline constexpr int kHueSlider = 2040;
inline constexpr int kTrackList = 2045;
inline constexpr int kDisplay = 2046;
inline constexpr int kMetrics = 2039;
inline constexpr int kRandomTracksButton = 2041;
inline constexpr int kRepeatButton = 2044;
inline constexpr int kMuteButton = 2048;

// At 100 milliseconds apart, timer 10003 ticks ten times a second.
inline constexpr int kTimerId = 10003;
inline constexpr int kPollMilliseconds = 100;

// The no-disc text also starts as the store-search button's tooltip, and the open-door text as the
// eject button's.
inline constexpr std::string_view kNoDiscTip = "Please Insert Music CD first";
inline constexpr std::string_view kOpenDoorTip = "Open CD door";
inline constexpr std::string_view kCloseDoorTip = "Close CD door";

// The album cover is drawn stretched into this area; the store-search button lies over it.
inline constexpr gfx::Rect kCoverArea = At(782, 4, 233, 214);
// Listed first in the picture list at 233 by 214, the cover area's own size, and loaded plain
// while every clock picture is tinted.
inline constexpr std::string_view kDefaultCoverPicture = "nocdcover.bmp";
// Where the skin colour is sampled from the tinted background.
inline constexpr gfx::Point kSkinColourPixel{100, 100};

// The display's rectangle, 480 by 86 at (30, 132), matches the clock pane's size, and the cover
// area ends at y 218, inside the panel's 222 rows.
inline constexpr ControlLayout kControls[] = {
    {kPlay, ControlKind::SkinButton, "play.bmp", At(360, 78, 44, 44), "Play CD from the currently selected track",
     "", Visibility::Shown},
    {kStop, ControlKind::SkinButton, "stop.bmp", At(144, 78, 44, 44), "Stop CD playback", "", Visibility::Shown},
    {kPause, ControlKind::SkinButton, "pause.bmp", At(196, 78, 44, 44), "Pause Current track", "",
     Visibility::Shown},
    {kLastTrack, ControlKind::SkinButton, "lasttrack.bmp", At(300, 78, 44, 44), "Play last CD track", "",
     Visibility::Shown},
    {kFirstTrack, ControlKind::SkinButton, "firsttrack.bmp", At(38, 78, 44, 44),
     "Play starting from first CD track", "", Visibility::Shown},
    {kPreviousTrack, ControlKind::SkinButton, "previoustrack.bmp", At(92, 78, 44, 44), "Play previous CD track",
     "", Visibility::Shown},
    {kNextTrack, ControlKind::SkinButton, "nexttrack.bmp", At(249, 78, 44, 44), "Play next CD track", "",
     Visibility::Shown},
    {kEject, ControlKind::SkinButton, "eject.bmp", At(638, 136, 44, 44), kOpenDoorTip, "", Visibility::Shown},
    {kExit, ControlKind::SkinButton, "exit.bmp", At(744, 18, 28, 28), "Exit CD-Player", "", Visibility::Hidden},
    {kVersion, ControlKind::SkinButton, "version.bmp", At(692, 18, 44, 20),
     "When button flashes, new version is available", "NEW", Visibility::Hidden},
    {kAlbumTracks, ControlKind::SkinButton, "albumtracks.bmp", At(592, 85, 150, 34), "Album & Tracks List",
     "TRACKS", Visibility::Shown},
    // No picture: the button has no size and cannot be reached with the pointer.
    {kMinimise, ControlKind::SkinButton, "", At(720, 20, 0, 0), "Minimise CD-Player", "", Visibility::Hidden},
    // Shown once a cover has been found; its tooltip is the store-search text.
    {kStoreSearch, ControlKind::SkinButton, "", kCoverArea, kNoDiscTip, "", Visibility::Hidden},
    {kMute, ControlKind::CheckButton, "", At(358, 48, 12, 12), "", "MUTE", Visibility::Shown},
    {kRepeat, ControlKind::CheckButton, "", At(459, 48, 12, 12), "", "REPEAT", Visibility::Shown},
    {kRandom, ControlKind::CheckButton, "", At(616, 48, 12, 12), "", "RANDOM", Visibility::Shown},
    {kVolumeSlider, ControlKind::Slider, "", At(35, 23, 177, 31), "", "VOLUME", Visibility::Shown},
    {kHueSlider, ControlKind::Slider, "", At(654, 190, 99, 20), "", "", Visibility::Hidden},
    {kTrackList, ControlKind::ComboBox, "", At(480, 8, 292, 80), "", "", Visibility::Hidden},
    {kDisplay, ControlKind::ClockDisplay, clockdisplay::kPanePicture, At(30, 132, 480, 86), "", "",
     Visibility::Shown},
    {kMetrics, ControlKind::Static, "", At(632, 87, 78, 66), "", "", Visibility::Hidden},
    // Plain template buttons without a command, below the panel's bottom edge.
    {kRandomTracksButton, ControlKind::PushButton, "", At(610, 260, 14, 14), "", "", Visibility::Idle},
    {kRepeatButton, ControlKind::PushButton, "", At(700, 260, 14, 14), "", "", Visibility::Idle},
    {kMuteButton, ControlKind::PushButton, "", {}, "", "", Visibility::Hidden},
};

// Default cover first, then the clock display's four pictures in its own order: pane, small
// digits, big digits, alphabet.
inline constexpr PictureLayout kPictures[] = {
    {kDefaultCoverPicture, {233, 214}, Loading::Plain},
    clockdisplay::kPictures[0],
    clockdisplay::kPictures[1],
    clockdisplay::kPictures[2],
    clockdisplay::kPictures[3],
};

// Same 1024 width as the video area and the control strip.
inline constexpr WindowLayout kLayout{"CCDPlayer", "cdplayerbackground.bmp", {1024, 222}, kControls, kPictures};

} // namespace resources::cdplayer
