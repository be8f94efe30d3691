#pragma once
#include "platform/gfx/Geometry.h"

// Colours that the skin pictures and the windows drawing them must agree on.
namespace resources {

// Backgrounds are blitted keyed on this colour. Tinting moves it like any other
// colour, so the default skin never uses it in a picture that is loaded tinted.
inline constexpr gfx::Colour kSkinKeyColour = gfx::Rgb(107, 255, 107);

// Surrounds every glyph of the digital display's strips (0x66EBDB as a colour value).
inline constexpr gfx::Colour kClockKeyColour = gfx::Rgb(219, 235, 102);

// The accent of check boxes, radio buttons and pressed slider thumbs.
inline constexpr gfx::Colour kAccentColour = gfx::Rgb(255, 125, 0);
// Inner square of a clear check box or radio button.
inline constexpr gfx::Colour kCheckDarkColour = gfx::Rgb(5, 5, 5);

// Unlit cells of the spectrum bars and the grey of the status-strip bars.
inline constexpr gfx::Colour kSpectrumUnlitColour = gfx::Rgb(0x3B, 0x3B, 0x3B);
inline constexpr gfx::Colour kStatusBarGrey = gfx::Rgb(120, 120, 120);

} // namespace resources
