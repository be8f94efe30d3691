#pragma once
#include "resources/Layout.h"

// The equalizer display: the top strip of the stereo page.
namespace resources::equalizer {

inline constexpr int kFrame = 1019;
inline constexpr int kSchemeSlider = 1022;

inline constexpr int kFirstScheme = 1;
inline constexpr int kLastScheme = 11;

inline constexpr ControlLayout kControls[] = {
    {kFrame, ControlKind::PictureStatic, "", At(0, 0, 1024, 74), "", "", Visibility::Shown},
    {kSchemeSlider, ControlKind::Slider, "", gfx::Rect{21, 44, 92, 69}, "", "COLOURS", Visibility::Shown},
};

// Shorter than the spectrum: its bars stand below the bottom edge and only
// their upper rows show (the stereo page explains the heights).
inline constexpr WindowLayout kLayout{"CEqualizer", "equalizer.bmp", {1024, 74}, kControls, {}};

} // namespace resources::equalizer

// Geometry of the spectrum bars the radio paints into the equalizer's frame.
namespace resources::spectrum {

inline constexpr int kBars = 9;
inline constexpr int kRows = 20;
inline constexpr int kRowStep = 8;
inline constexpr gfx::Size kCellSize{24, 6};
inline constexpr int kMinHeight = 2;
inline constexpr int kMaxHeight = 154;

// Bar i runs from 1 to kBars; row offset o is 0, kRowStep, ... below kRows * kRowStep.
constexpr gfx::Point Cell(int i, int o) { return {210 + 30 * i, 128 + 6 * i - o}; }
constexpr gfx::Point MirrorCell(int i, int o) { return {480 + 30 * i, 188 - 6 * i - o}; }

} // namespace resources::spectrum
