/*
 * Paints the shared pieces of the skin art onto an ArtCanvas: brushed panels, sunken wells,
 * engraved dividers, slider grooves, glossy round and pill buttons, shadowed labels, lamps, a
 * speaker grille and the brand mark. Each routine layers filled shapes from back to front, so
 * later fills cover earlier ones and the order of calls inside a routine decides the look. Text
 * and symbols are drawn twice, first a faint black copy one pixel lower, then the coloured copy,
 * to give a drop shadow. The six fonts made in the constructor are shared by the button and label
 * routines, and PillButton picks between two of them by the button's height.
 */
#include "SkinStyle.h"

#include <algorithm>
#include <cmath>

namespace skingen {

namespace {

// One font family serves every font the style makes.
constexpr const char* kFamily = "DejaVu Sans";

float F(int v) { return static_cast<float>(v); }

// Shrinks the rect by `inset` on each side and reduces the radius by the same amount, clamped at
// zero, so nested boxes keep concentric corners; radius 4 with inset 1 gives radius 3.
Shape BoxOf(const gfx::Rect& r, float radius, float inset = 0)
{
    return RoundBox(F(r.left) + inset, F(r.top) + inset, F(r.right) - inset, F(r.bottom) - inset,
                    std::max(0.0f, radius - inset));
}

// The accent tone takes its cap ramp from the palette's accent colours; any other tone gets a
// light-to-dark grey ramp.
Rgbf CapTop(ButtonTone tone) { return tone == ButtonTone::Accent ? palette::kAccentLight : Grey(96); }
Rgbf CapBottom(ButtonTone tone) { return tone == ButtonTone::Accent ? palette::kAccentDeep : Grey(34); }

} // namespace

// Six bold fonts of one family, from the tiny one (8) to the brand one (20).
SkinStyle::SkinStyle()
    : m_label(kFamily, -9, true), m_button(kFamily, -10, true), m_title(kFamily, -12, true),
      m_brand(kFamily, -20, true), m_big(kFamily, -15, true), m_tiny(kFamily, -8, true)
{
}

void SkinStyle::Panel(ArtCanvas& c, const gfx::Rect& r, float radius, unsigned seed) const
{
    Shape outer = BoxOf(r, radius);
    // The square fill first sets every pixel of the rect, including those outside the rounded
    // corners, before the frame and body go on top.
    c.Fill(RoundBox(F(r.left), F(r.top), F(r.right), F(r.bottom), 0), Solid(palette::kOutside));
    c.Fill(outer, Solid(palette::kFrame));
    Shape body = BoxOf(r, radius, 1.0f);
    c.Fill(body, VerticalGradient(F(r.top), palette::kPanelTop, F(r.bottom), palette::kPanelBottom));
    // Brush only inside the frame: the rounded corners stay clean.
    ArtCanvas brushed = c.Crop(r);
    brushed.Brush({0, 0, r.Width(), r.Height()}, 5.0f, seed);
    const Shape local = Shift(body, -F(r.left), -F(r.top));
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            // Coverage comes from the signed distance to the body's edge: a pixel centre 0.5 px or
            // more inside takes the brushed texture fully, one on the edge takes half, one outside
            // none; a distance of -0.2 gives 0.7.
            const float cover =
                std::clamp(0.5f - local.distance(F(x) + 0.5f, F(y) + 0.5f), 0.0f, 1.0f);
            if (cover <= 0) continue;
            const int tx = r.left + x, ty = r.top + y;
            // Skips pixels where the rect runs past the canvas edge.
            if (tx < 0 || ty < 0 || tx >= c.Width() || ty >= c.Height()) continue;
            c.Set(tx, ty, Mix(c.Get(tx, ty), brushed.Get(x, y), cover));
        }
    // A lit top edge and a shaded bottom edge give the sheet its thickness.
    c.Fill(Subtract(body, Shift(body, 0, 1.2f)), Solid(palette::kWhite), 0.22f);
    // The body minus a copy moved 1.2 px up leaves a thin band along the bottom, darkened at 35%;
    // the fill above does the same for the lit top band.
    c.Fill(Subtract(body, Shift(body, 0, -1.2f)), Solid(palette::kBlack), 0.35f);
}

// A light copy one pixel lower and a dark copy one pixel higher peek out around the well before
// its gradient body is drawn; last, the body minus a copy moved 2 px down darkens a band along the
// inside top edge.
void SkinStyle::Well(ArtCanvas& c, const gfx::Rect& r, float radius) const
{
    Shape well = BoxOf(r, radius);
    c.Fill(Shift(well, 0, 1.0f), Solid(palette::kWhite), 0.10f);
    c.Fill(Shift(well, 0, -1.0f), Solid(palette::kBlack), 0.30f);
    c.Fill(well, VerticalGradient(F(r.top), palette::kWellTop, F(r.bottom), palette::kWellBottom));
    c.Fill(Subtract(well, Shift(well, 0, 2.0f)), Solid(palette::kBlack), 0.35f);
}

void SkinStyle::Divider(ArtCanvas& c, int x1, int x2, int y) const
{
    // A 1 px dark line above a 1 px faint light line reads as an engraved groove two pixels tall.
    c.Fill(RoundBox(F(x1), F(y), F(x2), F(y) + 1, 0), Solid(palette::kBlack), 0.45f);
    c.Fill(RoundBox(F(x1), F(y) + 1, F(x2), F(y) + 2, 0), Solid(palette::kWhite), 0.10f);
}

void SkinStyle::VerticalDivider(ArtCanvas& c, int x, int y1, int y2) const
{
    c.Fill(RoundBox(F(x), F(y1), F(x) + 1, F(y2), 0), Solid(palette::kBlack), 0.45f);
    c.Fill(RoundBox(F(x) + 1, F(y1), F(x) + 2, F(y2), 0), Solid(palette::kWhite), 0.10f);
}

void SkinStyle::SliderGroove(ArtCanvas& c, const gfx::Rect& s, bool rainbow) const
{
    const int h = rainbow ? 8 : 6;
    // The groove is 8 px tall for the hue ramp and 6 px otherwise, centred vertically and inset 5
    // px at each end; a slider 20 px tall with a 6 px groove gives top = s.top + 7.
    const int top = s.top + (s.Height() - h) / 2;
    const gfx::Rect groove{s.left + 5, top, s.right - 5, top + h};
    Well(c, groove, F(h) / 2);
    if (rainbow) {
        // The hue ramp the slider picks from, dimmed so the thumb stays the brightest thing.
        const float x0 = F(groove.left + 2), x1 = F(groove.right - 2);
        Paint ramp = [x0, x1](float x, float) {
            // t runs from 0 to 6 across the ramp, and the sector is capped at 5 so the right end
            // (t = 6) stays in the last sector. For t = 2.5: sector 2, f = 0.5, colour {0, 255,
            // 127.5}, halfway from green to cyan.
            const float t = std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f) * 6.0f;
            const int sector = std::min(5, static_cast<int>(t));
            const float f = t - F(sector);
            const float up = 255 * f, down = 255 * (1 - f);
            Rgbf c6[6] = {{255, up, 0}, {down, 255, 0}, {0, 255, up}, {0, down, 255}, {up, 0, 255}, {255, 0, down}};
            return Mix(c6[sector], Grey(40), 0.35f);
        };
        // The fill is inset 2 px so the well's rim stays visible around it.
        c.Fill(BoxOf(groove, F(h) / 2, 2.0f), ramp);
    } else {
        c.Fill(BoxOf(groove, F(h) / 2, 2.0f), Solid(Grey(10)));
    }
}

void SkinStyle::Symbol(ArtCanvas& c, pictogram::Kind kind, float cx, float cy, float size, Rgbf colour) const
{
    c.Shadow(pictogram::Make(kind, cx, cy + 1.0f, size), 1.2f, 0.55f);
    c.Fill(pictogram::Make(kind, cx, cy, size), Solid(colour));
}

namespace {

// The round glossy cap shared by the round buttons; returns the cap's radius.
float DrawRoundCap(ArtCanvas& c, const gfx::Rect& r, ButtonTone tone)
{
    const float cx = F(r.left) + F(r.Width()) / 2;
    const float cy = F(r.top) + F(r.Height()) / 2;
    // The bezel fills the largest circle that fits, and the cap sits 2 px inside it; a 24 by 24
    // rect gives radius 11.5 and cap 9.5.
    const float radius = F(std::min(r.Width(), r.Height())) / 2 - 0.5f;
    c.Shadow(Circle(cx, cy + 1.5f, radius - 1.0f), 2.0f, 0.55f);
    // A sunken bezel: dark at the top, catching light at the bottom.
    c.Fill(Circle(cx, cy, radius), VerticalGradient(cy - radius, Grey(12), cy + radius, Grey(92)));
    const float cap = radius - 2.0f;
    c.Fill(Circle(cx, cy, cap), VerticalGradient(cy - cap, CapTop(tone), cy + cap, CapBottom(tone)));
    // Gloss across the upper half, fading out towards the middle.
    Shape gloss = Intersect(Circle(cx, cy, cap - 1.0f), Circle(cx, cy - cap * 0.95f, cap * 1.15f));
    c.FillFade(gloss, palette::kWhite, cy - cap, tone == ButtonTone::Accent ? 0.45f : 0.32f, cy + cap * 0.1f, 0.02f);
    // A faint lit rim low down, where light comes back from the panel.
    c.FillFade(Ring(cx, cy, cap - 0.5f, 1.0f), palette::kWhite, cy, 0.0f, cy + cap, 0.25f);
    return cap;
}

} // namespace

void SkinStyle::RoundButton(ArtCanvas& c, const gfx::Rect& r, ButtonTone tone, pictogram::Kind symbol,
                            float symbolScale) const
{
    const float cap = DrawRoundCap(c, r, tone);
    const float cx = F(r.left) + F(r.Width()) / 2;
    const float cy = F(r.top) + F(r.Height()) / 2;
    // The symbol is sized from the cap's diameter times the caller's scale.
    Symbol(c, symbol, cx, cy, cap * 2 * symbolScale, palette::kWhite);
}

void SkinStyle::RoundTextButton(ArtCanvas& c, const gfx::Rect& r, ButtonTone tone, std::string_view text,
                                const gfx::Font& font) const
{
    DrawRoundCap(c, r, tone);
    const gfx::Rect inner = r.Inflate(-2, -2);
    c.TextCentred(text, inner.Offset(0, 1), font, Solid(palette::kBlack), 0, 0.6f);
    c.TextCentred(text, inner, font, Solid(palette::kWhite));
}

void SkinStyle::PillButton(ArtCanvas& c, const gfx::Rect& r, std::string_view label, ButtonTone tone, bool lamp,
                           float radius) const
{
    // A negative radius asks for fully rounded ends, half the height.
    const float rad = radius < 0 ? F(r.Height()) / 2 : radius;
    Shape outer = BoxOf(r, rad, 0.5f);
    c.Shadow(Shift(BoxOf(r, rad, 1.0f), 0, 1.5f), 2.0f, 0.5f);
    c.Fill(outer, VerticalGradient(F(r.top), Grey(12), F(r.bottom), Grey(88)));
    Shape cap = BoxOf(r, rad, 2.0f);
    c.Fill(cap, VerticalGradient(F(r.top) + 2, CapTop(tone), F(r.bottom) - 2, CapBottom(tone)));
    const float mid = F(r.top) + F(r.Height()) / 2;
    c.FillFade(Intersect(cap, RoundBox(F(r.left), F(r.top), F(r.right), mid, 0)), palette::kWhite, F(r.top) + 2,
               tone == ButtonTone::Accent ? 0.40f : 0.24f, mid, 0.04f);
    gfx::Rect text = r.Inflate(-3, -2);
    if (lamp) {
        // The lamp radius is 11% of the height but at least 2.5 px, and it sits just inside the
        // rounded end; the text rect then starts 2 px past the lamp, so the label centres in the
        // space left over.
        const float lr = std::max(2.5f, F(r.Height()) * 0.11f);
        const float lx = F(r.left) + rad * 0.5f + lr + 4;
        Lamp(c, lx, mid, lr, true);
        text.left = static_cast<int>(lx + lr + 2);
    }
    // Buttons 36 px or taller use the title font with wider tracking.
    const gfx::Font& font = r.Height() >= 36 ? m_title : m_button;
    const float tracking = r.Height() >= 36 ? 2.0f : 1.0f;
    c.TextCentred(label, text.Offset(0, 1), font, Solid(palette::kBlack), tracking, 0.6f);
    c.TextCentred(label, text, font, Solid(palette::kWhite), tracking);
}

void SkinStyle::PillButtonWithSymbol(ArtCanvas& c, const gfx::Rect& r, std::string_view label,
                                     pictogram::Kind symbol, ButtonTone tone) const
{
    const float rad = F(r.Height()) / 2;
    // An empty label draws only the cap; the symbol and the label are then placed here.
    PillButton(c, r, "", tone, false, rad);
    const int textWidth = ArtCanvas::TextWidth(label, m_button, 1.0f);
    const float symbolSize = std::min(F(r.Height()) * 0.42f, 11.0f);
    const float gap = 5;
    const float total = symbolSize + gap + F(textWidth);
    // The symbol, a 5 px gap and the text are centred as one group: width 100, symbol 11 and text
    // 40 give a total of 56 and x0 = left + 22.
    const float x0 = F(r.left) + (F(r.Width()) - total) / 2;
    const float cy = F(r.top) + F(r.Height()) / 2;
    Symbol(c, symbol, x0 + symbolSize / 2, cy, symbolSize, palette::kWhite);
    const gfx::Rect text{static_cast<int>(std::lround(x0 + symbolSize + gap)), r.top,
                         static_cast<int>(std::lround(x0 + total)) + 1, r.bottom};
    c.TextCentred(label, text.Offset(0, 1), m_button, Solid(palette::kBlack), 1.0f, 0.6f);
    c.TextCentred(label, text, m_button, Solid(palette::kWhite), 1.0f);
}

int SkinStyle::Label(ArtCanvas& c, std::string_view text, float x, float y, const gfx::Font& font, Rgbf colour,
                     float tracking) const
{
    c.Text(text, x, y + 1, font, Solid(palette::kBlack), tracking, 0.7f);
    // Returns the value of the coloured Text call; Brand adds it as the label's width.
    return c.Text(text, x, y, font, Solid(colour), tracking);
}

void SkinStyle::LabelCentred(ArtCanvas& c, std::string_view text, const gfx::Rect& r, const gfx::Font& font,
                             Rgbf colour, float tracking) const
{
    c.TextCentred(text, r.Offset(0, 1), font, Solid(palette::kBlack), tracking, 0.7f);
    c.TextCentred(text, r, font, Solid(colour), tracking);
}

void SkinStyle::Lamp(ArtCanvas& c, float cx, float cy, float radius, bool lit) const
{
    // A lit lamp gets an accent glow, a dark bezel 0.8 px wider and a radial gradient whose bright
    // spot is moved up and left; an unlit lamp gets the same bezel and a grey gradient, with no
    // glow.
    if (lit) {
        c.Shadow(Circle(cx, cy, radius), radius * 1.6f, 0.35f, palette::kAccent);
        c.Fill(Circle(cx, cy, radius + 0.8f), Solid(Grey(14)));
        c.Fill(Circle(cx, cy, radius), RadialGradient(cx - radius * 0.3f, cy - radius * 0.3f, radius * 1.3f,
                                                      Rgbf{255, 226, 170}, palette::kAccent));
    } else {
        c.Fill(Circle(cx, cy, radius + 0.8f), Solid(Grey(14)));
        c.Fill(Circle(cx, cy, radius), RadialGradient(cx - radius * 0.3f, cy - radius * 0.3f, radius * 1.3f,
                                                      Grey(70), Grey(30)));
    }
}

void SkinStyle::Grille(ArtCanvas& c, const gfx::Rect& r, unsigned) const
{
    // A perforated sheet set into a shallow recess.
    Well(c, r, 5);
    const gfx::Rect sheet = r.Inflate(-2, -2);
    c.Fill(BoxOf(sheet, 4), VerticalGradient(F(sheet.top), Grey(50), F(sheet.bottom), Grey(36)));
    const float pitch = 5.0f;
    const float hole = 1.55f;
    const gfx::Rect inner = r.Inflate(-6, -5);
    // Rows are 5 × 0.866 px apart and odd rows are moved half a pitch, which gives a hexagonal
    // hole pattern; the grid is centred in the inner rect, so an inner width of 100 gives 20
    // columns starting at left + 2.5.
    const int cols = static_cast<int>(F(inner.Width()) / pitch);
    const int rows = static_cast<int>(F(inner.Height()) / (pitch * 0.866f));
    const float x0 = F(inner.left) + (F(inner.Width()) - F(cols - 1) * pitch) / 2;
    const float y0 = F(inner.top) + (F(inner.Height()) - F(rows - 1) * pitch * 0.866f) / 2;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const float x = x0 + F(col) * pitch + ((row & 1) ? pitch / 2 : 0);
            const float y = y0 + F(row) * pitch * 0.866f;
            // The half-pitch shift on odd rows can push the last hole past the right edge; such
            // holes are skipped.
            if (x > F(inner.right) - 1) continue;
            // A light dot placed down and to the right of each dark hole makes the hole's lit rim.
            c.Fill(Circle(x + 0.3f, y + 0.7f, hole), Solid(Grey(84)));
            c.Fill(Circle(x, y, hole), Solid(Grey(3)));
        }
    // Shade the sheet's top under the recess edge.
    c.FillFade(BoxOf(sheet, 4), palette::kBlack, F(sheet.top), 0.35f, F(sheet.top) + 6, 0.0f);
}

int SkinStyle::Brand(ArtCanvas& c, float x, float y, const gfx::Font& font) const
{
    // The mark: an orange play-arrow in a ring, as tall as the capitals.
    const gfx::Bitmap probe = font.RenderLine("V");
    int capTop = 0, capBottom = font.LineHeight();
    for (int yy = 0, found = 0; yy < probe.Height(); ++yy)
        for (int xx = 0; xx < probe.Width(); ++xx)
            if ((probe.Row(yy)[xx] >> 24) > 100) {
                if (!found) capTop = yy, found = 1;
                capBottom = yy + 1;
            }
    const float capH = F(capBottom - capTop);
    const float cy = y + F(capTop) + capH / 2;
    // The ring's radius is half the cap height plus 0.5, and the text starts a gap of 0.35 cap
    // heights after it; a cap height of 14 gives r = 7.5 and tx = x + 19.9.
    const float r = capH / 2 + 0.5f;
    const float cx = x + r;
    c.Shadow(Circle(cx, cy + 1, r), 1.0f, 0.5f);
    c.Fill(Ring(cx, cy, r - capH * 0.08f, capH * 0.16f), Solid(palette::kAccent));
    c.Fill(pictogram::Make(pictogram::Kind::Play, cx + capH * 0.04f, cy, capH * 0.5f), Solid(palette::kAccent));
    const float tx = x + 2 * r + capH * 0.35f;
    const int w = Label(c, "VANTORO", tx, y, font, Grey(226), capH * 0.12f);
    // Returns the total width from x: the mark, the gap and the label.
    return static_cast<int>(tx - x) + w;
}

} // namespace skingen
