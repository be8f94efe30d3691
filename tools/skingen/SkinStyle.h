#pragma once
#include <string_view>

#include "ArtCanvas.h"
#include "Pictograms.h"
#include "platform/gfx/Font.h"

namespace skingen {

// The default skin's palette. Greys are exact greys, so the hue slider leaves
// them alone; the accent and the LCD are the colours the hue turns.
namespace palette {
inline constexpr Rgbf kOutside = Grey(9);
inline constexpr Rgbf kFrame = Grey(14);
inline constexpr Rgbf kPanelTop = Grey(70);
inline constexpr Rgbf kPanelBottom = Grey(43);
inline constexpr Rgbf kWellTop = Grey(17);
inline constexpr Rgbf kWellBottom = Grey(29);
inline constexpr Rgbf kLabel = Grey(196);
inline constexpr Rgbf kLabelDim = Grey(138);
inline constexpr Rgbf kWhite = Grey(246);
inline constexpr Rgbf kBlack = Grey(0);
inline constexpr Rgbf kAccent = {255, 125, 0};
inline constexpr Rgbf kAccentLight = {255, 172, 80};
inline constexpr Rgbf kAccentDeep = {196, 82, 0};
inline constexpr Rgbf kLcd = {96, 198, 170};
inline constexpr Rgbf kLcdShade = {78, 176, 150};
inline constexpr Rgbf kLcdGhost = {87, 187, 160};
inline constexpr Rgbf kLcdInk = {10, 40, 38};
inline constexpr Rgbf kSlotUnlit = Grey(46);
} // namespace palette

enum class ButtonTone { Graphite, Accent };

// The skin's building blocks: panels, wells, buttons, labels. Every call draws
// into the canvas it is given, at the rectangle it is given.
class SkinStyle {
public:
    SkinStyle();

    const gfx::Font& LabelFont() const { return m_label; }   // small bold caps beside controls
    const gfx::Font& ButtonFont() const { return m_button; } // text on buttons
    const gfx::Font& TitleFont() const { return m_title; }   // panel titles
    const gfx::Font& BrandFont() const { return m_brand; }   // the product name
    const gfx::Font& BigFont() const { return m_big; }       // preset numbers and message text
    const gfx::Font& TinyFont() const { return m_tiny; }     // LCD legends

    // A brushed graphite panel with a rounded dark frame, filling r; outside
    // the rounded corners the canvas gets the rack's near-black.
    void Panel(ArtCanvas& c, const gfx::Rect& r, float radius, unsigned seed) const;
    // A recessed well: darker, shadowed along its top, lit along its bottom rim.
    void Well(ArtCanvas& c, const gfx::Rect& r, float radius) const;
    // A thin raised hairline that separates areas of a panel.
    void Divider(ArtCanvas& c, int x1, int x2, int y) const;
    void VerticalDivider(ArtCanvas& c, int x, int y1, int y2) const;
    // The channel a slider's thumb runs in, centred in the slider's rectangle.
    void SliderGroove(ArtCanvas& c, const gfx::Rect& slider, bool rainbow) const;
    // A glossy round button filling r, with a pictogram.
    void RoundButton(ArtCanvas& c, const gfx::Rect& r, ButtonTone tone, pictogram::Kind symbol,
                     float symbolScale = 0.42f) const;
    // A glossy round button with a text instead of a pictogram.
    void RoundTextButton(ArtCanvas& c, const gfx::Rect& r, ButtonTone tone, std::string_view text,
                         const gfx::Font& font) const;
    // A glossy capsule button filling r with a label; an optional lamp at its left.
    void PillButton(ArtCanvas& c, const gfx::Rect& r, std::string_view label, ButtonTone tone, bool lamp = false,
                    float radius = -1) const;
    // A capsule button with a pictogram left of its label.
    void PillButtonWithSymbol(ArtCanvas& c, const gfx::Rect& r, std::string_view label, pictogram::Kind symbol,
                              ButtonTone tone) const;
    // An engraved label: light letters with a dark shadow under them.
    int Label(ArtCanvas& c, std::string_view text, float x, float y, const gfx::Font& font, Rgbf colour,
              float tracking = 1.0f) const;
    void LabelCentred(ArtCanvas& c, std::string_view text, const gfx::Rect& r, const gfx::Font& font, Rgbf colour,
                      float tracking = 1.0f) const;
    // A round orange lamp, lit or dark.
    void Lamp(ArtCanvas& c, float cx, float cy, float radius, bool lit) const;
    // A perforated speaker grille in a well.
    void Grille(ArtCanvas& c, const gfx::Rect& r, unsigned seed) const;
    // The product name with its accent mark; returns its width.
    int Brand(ArtCanvas& c, float x, float y, const gfx::Font& font) const;
    // A pictogram in a colour with a soft shadow.
    void Symbol(ArtCanvas& c, pictogram::Kind kind, float cx, float cy, float size, Rgbf colour) const;

private:
    gfx::Font m_label;
    gfx::Font m_button;
    gfx::Font m_title;
    gfx::Font m_brand;
    gfx::Font m_big;
    gfx::Font m_tiny;
};

} // namespace skingen
