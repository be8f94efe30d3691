#pragma once
#include "resources/Layout.h"

// The digital display of the CD player: a pane picture with digit glyphs cut
// from a strip and drawn at fixed places.
namespace resources::clockdisplay {

inline constexpr std::string_view kPanePicture = "ClockST_pane.bmp";
inline constexpr std::string_view kSmallDigitsPicture = "ClockST_small.bmp";
inline constexpr std::string_view kBigDigitsPicture = "ClockST_big.bmp";
inline constexpr std::string_view kAlphabetPicture = "smallAlphabet.bmp";

inline constexpr gfx::Size kPaneSize{480, 86};

// Glyph g of the small strip is the cell at (g * kGlyphSize.cx, 0); digits 0 to 9.
inline constexpr gfx::Size kGlyphSize{13, 22};
inline constexpr int kDigitGlyphs = 10;
// The big strip and the alphabet are loaded but never drawn; these are the
// cells the default skin gives them. The alphabet holds A to Z, then "." (26)
// and the blank (27).
inline constexpr gfx::Size kBigGlyphSize{18, 30};
inline constexpr gfx::Size kLetterSize{11, 14};
inline constexpr int kLetterGlyphs = 28;

inline constexpr PictureLayout kPictures[] = {
    {kPanePicture, kPaneSize, Loading::Tinted},
    {kSmallDigitsPicture, {kGlyphSize.cx * kDigitGlyphs, kGlyphSize.cy}, Loading::Tinted},
    {kBigDigitsPicture, {kBigGlyphSize.cx * kDigitGlyphs, kBigGlyphSize.cy}, Loading::Tinted},
    {kAlphabetPicture, {kLetterSize.cx * kLetterGlyphs, kLetterSize.cy}, Loading::Tinted},
};

struct DigitPair {
    gfx::Point tens;
    gfx::Point units;
};

inline constexpr DigitPair kHours{{41, 23}, {56, 23}};
inline constexpr DigitPair kMinutes{{75, 23}, {90, 23}};
inline constexpr DigitPair kSeconds{{109, 23}, {124, 23}};
inline constexpr DigitPair kTrack{{273, 23}, {288, 23}};
inline constexpr DigitPair kTrackCount{{432, 23}, {447, 23}};
inline constexpr DigitPair kDateFirst{{41, 61}, {56, 61}};
inline constexpr DigitPair kDateSecond{{81, 61}, {96, 61}};
inline constexpr DigitPair kYear{{121, 61}, {136, 61}};
inline constexpr DigitPair kLengthMinutes{{203, 61}, {218, 61}};
inline constexpr DigitPair kLengthSeconds{{237, 61}, {252, 61}};
inline constexpr DigitPair kLengthFrames{{271, 61}, {286, 61}};
inline constexpr DigitPair kPositionMinutes{{362, 61}, {377, 61}};
inline constexpr DigitPair kPositionSeconds{{396, 61}, {411, 61}};
inline constexpr DigitPair kPositionFrames{{430, 61}, {445, 61}};

// In the order the display draws them.
inline constexpr DigitPair kAllDigits[] = {kHours,          kMinutes,         kSeconds,         kTrack,
                                           kTrackCount,     kDateFirst,       kDateSecond,      kYear,
                                           kLengthMinutes,  kLengthSeconds,   kLengthFrames,    kPositionMinutes,
                                           kPositionSeconds, kPositionFrames};

} // namespace resources::clockdisplay
