/*
 * Paints every picture of the skin. Build runs the window painters in a fixed order; each paints a
 * panel background on an ArtCanvas. BuildWindow then draws each shown control's face onto that
 * background and cuts the control pictures out of it. Hidden controls, and controls outside the
 * window, get a face drawn alone, either on a crop of the bare background or on a fresh panel.
 * DrawFace picks a face by picture name and then by control kind, all through one SkinStyle. After
 * the windows come the clock strips, the no-disc cover and the group tiles, and Build returns the
 * list with only the first picture of each name kept.
 */
#include "SkinBuilder.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "ChannelLists.h"
#include "resources/CanvasLayout.h"
#include "resources/ClockDisplayLayout.h"
#include "resources/ControlPanelLayout.h"
#include "resources/GroupPicture.h"
#include "resources/MessageBoxLayout.h"
#include "resources/MiniControlPanelLayout.h"
#include "resources/SkinColours.h"
#include "resources/StereoLayout.h"

namespace skingen {

using resources::At;
using resources::ControlLayout;
using resources::Loading;
using resources::WindowLayout;
namespace pg = pictogram;

namespace {

float F(int v) { return static_cast<float>(v); }

// The whole window as a rectangle from the origin.
gfx::Rect Full(gfx::Size s) { return {0, 0, s.cx, s.cy}; }

const ControlLayout& Control(const WindowLayout& w, int id)
{
    // The pointer is dereferenced without a check, so the id must name a control of this window.
    const ControlLayout* c = resources::FindControl(w, id);
    return *c; // the ids come from the same tables
}

// The rectangle of a slider's label: just above its rectangle, left-aligned with its groove.
gfx::Point AboveSlider(const gfx::Rect& slider, int gap = 11) { return {slider.left + 6, slider.top - gap}; }

} // namespace

// Every panel, face and label is drawn with this style.
SkinBuilder::SkinBuilder(const SkinStyle& style) : m_style(style) {}

void SkinBuilder::Add(std::string name, gfx::Bitmap bitmap, Loading loading)
{
    // Pictures are kept in the order added; Build's name filter keeps the earliest one for each
    // name.
    m_pictures.push_back({std::move(name), std::move(bitmap), loading});
}

void SkinBuilder::Add(std::string name, const ArtCanvas& art, Loading loading)
{
    // Canvas art is converted to a bitmap with the skin key colour passed to ToBitmap.
    Add(std::move(name), art.ToBitmap(resources::kSkinKeyColour), loading);
}

std::vector<SkinPicture> SkinBuilder::Build()
{
    // Clearing first means a second Build returns the same set instead of doubling it.
    m_pictures.clear();
    // The window order decides which drawing of a shared picture name survives the filter at the
    // end, so reordering these calls can change the stored help, minimise or exit picture.
    BuildWindow(resources::titlebar::kLayout, TitleBar());
    BuildWindow(resources::bottombar::kLayout, BottomBar());
    BuildWindow(resources::controlpanel::kLayout, ControlPanel());
    BuildWindow(resources::stereocontrolpanel::kLayout, StereoControlPanel());
    BuildWindow(resources::minicontrolpanel::kLayout, MiniControlPanel());
    BuildWindow(resources::messagebox::kExitConfirm, MessageBox(true));
    BuildWindow(resources::messagebox::kAlreadyRunning, MessageBox(false));
    BuildWindow(resources::equalizer::kLayout, Equalizer());
    // The CD player's skin colour, which tooltips end their gradient in, is
    // sampled on the previous-track button: an accent point there keeps
    // the tooltips light behind their black text.
    BuildWindow(resources::cdplayer::kLayout, CdPlayer(), [](ArtCanvas& c) {
        // The lambda runs after the faces are drawn and before the background is stored and
        // cropped. The accent dot therefore appears both in the background and in the
        // previous-track button's picture.
        const gfx::Point at = resources::cdplayer::kSkinColourPixel;
        // A radius of 1.9 around the pixel's centre covers that pixel with margin to spare, so the
        // sample reads as accent.
        c.Fill(Circle(F(at.x) + 0.5f, F(at.y) + 0.5f, 1.9f), Solid(palette::kAccent));
    });
    BuildWindow(resources::radio::kLayout, Radio());

    namespace cd = resources::clockdisplay;
    // The two digit strips share one glyph count and differ only in cell size.
    Add(std::string(cd::kSmallDigitsPicture), DigitStrip(cd::kGlyphSize, cd::kDigitGlyphs), Loading::Tinted);
    Add(std::string(cd::kBigDigitsPicture), DigitStrip(cd::kBigGlyphSize, cd::kDigitGlyphs), Loading::Tinted);
    Add(std::string(cd::kAlphabetPicture), AlphabetStrip(), Loading::Tinted);
    // The same cover art is also painted into the CD player background; here it is stored on its
    // own.
    Add(std::string(resources::cdplayer::kDefaultCoverPicture), NoCdCover(), Loading::Plain);
    GroupPictures();

    // A picture several windows share (help, minimise, exit) is stored once, as first drawn.
    std::vector<SkinPicture> unique;
    // Each picture is compared by name with every picture kept so far. m_pictures is left holding
    // moved-from entries until the next Build clears it.
    for (SkinPicture& p : m_pictures) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const SkinPicture& u) { return u.name == p.name; });
        if (!seen) unique.push_back(std::move(p));
    }
    return unique;
}

// overFaces is optional; an empty function is skipped.
void SkinBuilder::BuildWindow(const WindowLayout& window, ArtCanvas background,
                              const std::function<void(ArtCanvas&)>& overFaces)
{
    // Bare background first: hidden buttons are drawn alone on a piece of it.
    const ArtCanvas bare = background;
    const gfx::Rect bounds = Full(window.size);
    for (const ControlLayout& c : window.controls)
        if (c.IsShown() && !c.rect.IsEmpty() && bounds.Intersect(c.rect) == c.rect) DrawFace(background, c, c.rect);
    if (overFaces) overFaces(background);

    // The stored background includes the faces of every shown control inside the window.
    Add(std::string(window.background), background, Loading::Tinted);

    for (const ControlLayout& c : window.controls) {
        // A control with no picture name appears only through its face in the background, if that
        // was drawn.
        if (c.picture.empty()) continue;
        const bool inside = bounds.Intersect(c.rect) == c.rect;
        if (c.IsShown() && inside) {
            // The picture is the face as the background shows it.
            Add(std::string(c.picture), background.Crop(c.rect), c.loading);
        } else {
            // Inside but hidden: crop the bare background so no other face bleeds in. Outside:
            // start a fresh canvas the size of the control.
            ArtCanvas alone = inside ? bare.Crop(c.rect) : ArtCanvas(c.rect.Width(), c.rect.Height());
            // The panel rectangle overhangs the canvas by 8 on every side, so the panel's edges
            // fall outside the picture.
            if (!inside) m_style.Panel(alone, {-8, -8, c.rect.Width() + 8, c.rect.Height() + 8}, 0, 7);
            // The canvas is the control's own size, so the face is drawn from the origin.
            DrawFace(alone, c, {0, 0, c.rect.Width(), c.rect.Height()});
            Add(std::string(c.picture), alone, c.loading);
        }
    }
}

void SkinBuilder::DrawFace(ArtCanvas& c, const ControlLayout& control, const gfx::Rect& r) const
{
    // Named pictures are matched first. Only a picture whose name matches none of them falls
    // through to the kind-based faces at the end.
    const std::string_view pic = control.picture;
    const SkinStyle& s = m_style;
    auto is = [&](std::string_view name) { return pic == name; };

    if (is("close.bmp") || is("stereoclose.bmp") || is("exit.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Close, 0.34f);
    } else if (is("minimise.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Minimise, 0.4f);
    } else if (is("topclose.bmp")) {
        s.PillButtonWithSymbol(c, r, control.label, pg::Kind::Close, ButtonTone::Graphite);
    } else if (is("topminimise.bmp")) {
        s.PillButtonWithSymbol(c, r, control.label, pg::Kind::Minimise, ButtonTone::Graphite);
    } else if (is("help.bmp") || is("information.bmp")) {
        s.RoundTextButton(c, r, ButtonTone::Graphite, control.label, s.BigFont());
    } else if (is("logo.bmp") || is("stereologo.bmp")) {
        // A dark glass plate with the product name; on the TV panel it also says what resting on it does.
        s.Well(c, r, 7);
        if (is("logo.bmp")) {
            // Resting the pointer here opens the channel menu, so the plate reads as a selector.
            const gfx::Rect top{r.left, r.top + 8, r.right, r.top + 30};
            // The plate's top row is a list symbol, the title and a chevron, centred together. The
            // 44 pixels stand for the symbol before the text and the chevron after it.
            const int tw = ArtCanvas::TextWidth("TV CHANNELS", s.TitleFont(), 2.0f);
            // For a plate 200 wide and a title 100 wide, x = left + (200 − 100 − 44) / 2 = left +
            // 28.
            const float x = F(r.left) + (F(r.Width()) - F(tw) - 44) / 2;
            s.Symbol(c, pg::Kind::List, x + 8, F(top.top) + 11, 13, palette::kAccent);
            s.Label(c, "TV CHANNELS", x + 24, F(top.top) + 4, s.TitleFont(), palette::kWhite, 2.0f);
            c.Fill(pg::Make(pg::Kind::ChevronDown, x + 24 + F(tw) + 12, F(top.top) + 11, 9), Solid(palette::kAccent));
            s.LabelCentred(c, "POINT HERE FOR THE LIST", {r.left, r.bottom - 22, r.right, r.bottom - 10},
                           s.LabelFont(), palette::kLabelDim, 1.5f);
        } else {
            // The brand block is measured as its text width plus 22 and centred on that width.
            const int w = ArtCanvas::TextWidth("VANTORO", s.TitleFont(), 2.0f) + 22;
            s.Brand(c, F(r.left) + (F(r.Width()) - F(w)) / 2, F(r.top) + 8, s.TitleFont());
        }
    } else if (is("mychannels.bmp")) {
        // The top rows lie under the volume slider, so the face sits low.
        const gfx::Rect face{r.left, r.top + 8, r.right, r.bottom - 1};
        s.PillButtonWithSymbol(c, face, control.label, pg::Kind::ChevronDown, ButtonTone::Graphite);
    } else if (is("stereo.bmp") || is("stereotv.bmp")) {
        s.PillButton(c, r, control.label, ButtonTone::Graphite, true);
    } else if (is("controlsonoff.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Controls, 0.44f);
    } else if (pic.starts_with("tvpreset")) {
        s.RoundTextButton(c, r, ButtonTone::Graphite, control.label, s.TitleFont());
    } else if (pic.starts_with("preset")) {
        // An empty pill, with the label drawn separately in the big font and raised one pixel.
        s.PillButton(c, r, "", ButtonTone::Graphite, false, 7);
        s.LabelCentred(c, control.label, r.Offset(0, -1), s.BigFont(), palette::kWhite, 0);
    } else if (is("okmessage.bmp")) {
        s.PillButton(c, r, control.label, ButtonTone::Accent);
    } else if (is("minipanelcontrolsonoff.bmp") || is("backtofullscreen.bmp")) {
        // A tile with its symbol above a small caption.
        s.PillButton(c, r, "", ButtonTone::Graphite, false, 8);
        // Both pictures use the same tile and differ only in the symbol.
        const pg::Kind k = is("backtofullscreen.bmp") ? pg::Kind::FullScreen : pg::Kind::Controls;
        s.Symbol(c, k, F(r.left) + F(r.Width()) / 2, F(r.top) + 12.5f, 12, palette::kWhite);
        s.LabelCentred(c, control.label, {r.left, r.top + 20, r.right, r.bottom - 4}, s.LabelFont(),
                       palette::kWhite, 1.0f);
    } else if (is("minipanelchannels.bmp") || is("random.bmp") || is("albumtracks.bmp")) {
        s.PillButtonWithSymbol(c, r, control.label, pg::Kind::List, ButtonTone::Graphite);
    } else if (is("stopradio.bmp") || is("stop.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Stop, 0.34f);
    } else if (is("play.bmp")) {
        s.RoundButton(c, r, ButtonTone::Accent, pg::Kind::Play, 0.42f);
    } else if (is("pause.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Pause, 0.36f);
    } else if (is("firsttrack.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::First, 0.46f);
    } else if (is("previoustrack.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Previous, 0.46f);
    } else if (is("nexttrack.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Next, 0.46f);
    } else if (is("lasttrack.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Last, 0.46f);
    } else if (is("eject.bmp")) {
        s.RoundButton(c, r, ButtonTone::Graphite, pg::Kind::Eject, 0.40f);
    } else if (is("mediastatus.bmp")) {
        namespace ms = resources::controlpanel::mediastatus;
        // The frame count is rounded up to whole bars: with 30 frames and a step of 4, (30 + 3) /
        // 4 = 9 slots.
        c.Paste(StatusStrip({r.Width(), r.Height()}, ms::kBarOrigin, ms::kBarSize, ms::kBarStep,
                            (ms::kFrames + ms::kBarStep - 1) / ms::kBarStep, true),
                r.left, r.top);
    } else if (is("radiomediastatus.bmp")) {
        namespace st = resources::radio::status;
        // The count here is ceil((kSteps − 1) / kBarStep): with 11 steps and a step of 2, (10 + 1)
        // / 2 = 5 slots. This strip has no broadcast symbol.
        c.Paste(StatusStrip({r.Width(), r.Height()}, st::kBarOrigin, st::kBarSize, st::kBarStep,
                            (st::kSteps - 1 + st::kBarStep - 1) / st::kBarStep, false),
                r.left, r.top);
    } else if (is(resources::clockdisplay::kPanePicture)) {
        // The clock pane is pasted whole at the control's top-left corner.
        c.Paste(ClockPane(), r.left, r.top);
    } else if (control.kind == resources::ControlKind::SkinButton && !control.label.empty()) {
        // Text buttons: the rest of the skin buttons and the template-sized ones.
        const bool accent = control.id == resources::radio::kGo && pic.empty();
        s.PillButton(c, r, control.label, accent ? ButtonTone::Accent : ButtonTone::Graphite);
    } else if (control.kind == resources::ControlKind::CheckButton) {
        // The box draws its own orange frame and square; a dark seat under it keeps the gap dark.
        c.Fill(RoundBox(F(r.left), F(r.top), F(r.left) + 12, F(r.top) + 12, 1), Solid(Grey(12)));
    } else if (control.kind == resources::ControlKind::Slider) {
        // The label text alone decides whether the groove is drawn as a hue groove.
        const bool hue = control.label == "COLOUR";
        s.SliderGroove(c, r, hue);
    }
}

void SkinBuilder::ControlLabels(ArtCanvas& c, const WindowLayout& window) const
{
    for (const ControlLayout& ctl : window.controls) {
        // Only shown check buttons with a label get text here; the window painters label
        // everything else themselves.
        if (!ctl.IsShown() || ctl.label.empty()) continue;
        if (ctl.kind == resources::ControlKind::CheckButton) {
            // The text starts 17 pixels right of the box, clear of the 12-pixel seat. y = top +
            // (height − 12) / 2 − 1, which is top + 2 for a height of 18.
            m_style.Label(c, ctl.label, F(ctl.rect.left + 17), F(ctl.rect.top) + F(ctl.rect.Height() - 12) / 2 - 1,
                          m_style.LabelFont(), palette::kLabel);
        }
    }
}

void SkinBuilder::PowerLight(ArtCanvas& c, gfx::Point at) const
{
    // A short light bar in a slot at the panel's top edge. Its flat middle is
    // where the panel colour is sampled, so the strips and the message box get the accent.
    const float x = F(at.x), y = F(at.y);
    // The slot is 29 wide and 6 tall around the point.
    m_style.Well(c, {at.x - 14, at.y - 3, at.x + 15, at.y + 3}, 2.5f);
    // Drawing order: a glow, the bar, a faint light streak along its upper edge, then a small
    // accent block on the row at at.y. That block covers the sampled pixel, so the streak cannot
    // tint it.
    c.Shadow(RoundBox(x - 11, y - 1, x + 12, y + 2, 1), 3, 0.45f, palette::kAccent);
    c.Fill(RoundBox(x - 12, y - 1, x + 13, y + 2, 1.5f), Solid(palette::kAccent));
    c.Fill(RoundBox(x - 9, y - 1, x + 10, y, 0.5f), Solid(palette::kAccentLight), 0.6f);
    c.Fill(RoundBox(x - 2, y, x + 3, y + 1, 0), Solid(palette::kAccent));
}

void SkinBuilder::ModeLamps(ArtCanvas& c, bool stereo) const
{
    // Which page is showing; the other panel shows the other lamp lit.
    const float y = 22;
    // Lamps and labels sit at the same fixed coordinates on both panels, so switching pages
    // changes only which lamp is lit and which label is bright.
    m_style.Lamp(c, 704, y, 3.5f, !stereo);
    m_style.Label(c, "TV", 712, y - 6, m_style.LabelFont(), stereo ? palette::kLabelDim : palette::kLabel);
    m_style.Lamp(c, 740, y, 3.5f, stereo);
    m_style.Label(c, "STEREO", 748, y - 6, m_style.LabelFont(), stereo ? palette::kLabel : palette::kLabelDim);
}

// ---------------------------------------------------------------------------------------------
// Windows

ArtCanvas SkinBuilder::TitleBar() const
{
    const gfx::Size size = resources::titlebar::kLayout.size;
    ArtCanvas c(size.cx, size.cy);
    m_style.Panel(c, Full(size), 7, 11);
    // Brand returns its width, which places what follows it: the divider at 16 + w + 6 and the
    // caption at 16 + w + 14.
    const int w = m_style.Brand(c, 16, 8, m_style.TitleFont());
    m_style.Label(c, "MEDIA CENTRE", F(16 + w + 14), 11, m_style.LabelFont(), palette::kLabelDim, 2.0f);
    m_style.VerticalDivider(c, 16 + w + 6, 8, 24);
    return c;
}

ArtCanvas SkinBuilder::BottomBar() const
{
    const gfx::Size size = resources::bottombar::kLayout.size;
    ArtCanvas c(size.cx, size.cy);
    m_style.Panel(c, Full(size), 7, 12);
    // A grip in the middle, where the bar brings hidden controls back.
    for (int i = -3; i <= 3; ++i) {
        const float x = F(size.cx) / 2 + F(i) * 6;
        c.Fill(RoundBox(x - 1, 8, x + 1, 17, 1), Solid(Grey(12)), 0.8f);
        c.Fill(RoundBox(x + 1, 8, x + 2, 17, 0.5f), Solid(palette::kWhite), 0.12f);
    }
    m_style.Label(c, "INTERNET TV", 18, 8, m_style.LabelFont(), palette::kLabelDim, 2.0f);
    // Measured so the text ends 18 pixels from the right edge, mirroring the caption on the left.
    const int w = ArtCanvas::TextWidth("RADIO   CD PLAYER", m_style.LabelFont(), 2.0f);
    m_style.Label(c, "RADIO   CD PLAYER", F(size.cx - 18 - w), 8, m_style.LabelFont(), palette::kLabelDim, 2.0f);
    return c;
}

ArtCanvas SkinBuilder::ControlPanel() const
{
    namespace cp = resources::controlpanel;
    const WindowLayout& w = cp::kLayout;
    ArtCanvas c(w.size.cx, w.size.cy);
    m_style.Panel(c, Full(w.size), 9, 21);
    // Passing the layout's sample point keeps the light on the sampled pixel if the layout moves
    // it.
    PowerLight(c, cp::kPanelColourPixel);

    // Left: presets over the channel plate.
    m_style.Label(c, "PRESETS", 36, 27, m_style.LabelFont(), palette::kLabel, 1.5f);
    m_style.VerticalDivider(c, 282, 14, 130);

    // Middle: player controls, sliders, the signal strip and a speaker grille.
    const gfx::Rect controls = Control(w, cp::kControls).rect;
    // Right-aligned 8 pixels left of the controls button, with the dimmer second word 12 pixels
    // lower.
    m_style.Label(c, "PLAYER", F(controls.left - 8 - ArtCanvas::TextWidth("PLAYER", m_style.LabelFont(), 1)),
                  F(controls.top + 10), m_style.LabelFont(), palette::kLabel);
    m_style.Label(c, "BAR", F(controls.left - 8 - ArtCanvas::TextWidth("BAR", m_style.LabelFont(), 1)),
                  F(controls.top + 22), m_style.LabelFont(), palette::kLabelDim);
    const gfx::Rect volume = Control(w, cp::kVolumeSlider).rect;
    const gfx::Rect hue = Control(w, cp::kHueSlider).rect;
    // Each slider caption sits 12 pixels above its slider and 6 right of its left edge.
    gfx::Point p = AboveSlider(volume, 12);
    m_style.Label(c, "VOLUME", F(p.x), F(p.y), m_style.LabelFont(), palette::kLabel, 1.5f);
    p = AboveSlider(hue, 12);
    m_style.Label(c, "COLOUR", F(p.x), F(p.y), m_style.LabelFont(), palette::kLabel, 1.5f);
    ModeLamps(c, false);

    const gfx::Rect status = Control(w, cp::kMediaStatus).rect;
    m_style.Label(c, "SIGNAL", F(status.left + 4), F(status.top - 13), m_style.LabelFont(), palette::kLabel, 1.5f);
    // The grille fills the middle deck from x = 292 to 12 pixels short of the signal strip.
    m_style.Grille(c, {292, 84, status.left - 12, 132}, 1);

    // Right: the mode button, the brand.
    m_style.VerticalDivider(c, 806, 14, 130);
    m_style.Brand(c, 830, 78, m_style.BrandFont());
    m_style.Label(c, "MEDIA CENTRE", 866, 106, m_style.LabelFont(), palette::kLabelDim, 2.5f);
    // Check-button labels are drawn last, over everything else on the panel.
    ControlLabels(c, w);
    return c;
}

ArtCanvas SkinBuilder::StereoControlPanel() const
{
    namespace sp = resources::stereocontrolpanel;
    const WindowLayout& w = sp::kLayout;
    ArtCanvas c(w.size.cx, w.size.cy);
    m_style.Panel(c, Full(w.size), 9, 22);
    // Uses the TV panel's sample point, so both panels have the light in the same place.
    PowerLight(c, resources::controlpanel::kPanelColourPixel);

    m_style.Label(c, "STEREO", 26, 14, m_style.TitleFont(), palette::kLabel, 2.0f);
    m_style.Label(c, "RADIO  /  CD  /  EQUALIZER", 26, 30, m_style.LabelFont(), palette::kLabelDim, 1.0f);
    m_style.Grille(c, {24, 84, 790, 132}, 2);

    const gfx::Rect slider = Control(w, sp::kColourSlider).rect;
    const gfx::Point p = AboveSlider(slider, 12);
    m_style.Label(c, "COLOUR", F(p.x), F(p.y), m_style.LabelFont(), palette::kLabel, 1.5f);
    ModeLamps(c, true);

    m_style.VerticalDivider(c, 806, 14, 130);
    m_style.Brand(c, 830, 78, m_style.BrandFont());
    m_style.Label(c, "MEDIA CENTRE", 866, 106, m_style.LabelFont(), palette::kLabelDim, 2.5f);
    return c;
}

ArtCanvas SkinBuilder::MiniControlPanel() const
{
    const WindowLayout& w = resources::minicontrolpanel::kLayout;
    ArtCanvas c(w.size.cx, w.size.cy);
    m_style.Panel(c, Full(w.size), 7, 23);
    const gfx::Rect channels = Control(w, resources::minicontrolpanel::kChannels).rect;
    // A lit lamp 8 pixels into the channels button's column, with its caption 7 pixels further
    // right.
    m_style.Lamp(c, F(channels.left + 8), 9.5f, 2.5f, true);
    m_style.Label(c, "SMALL TV", F(channels.left + 15), 5, m_style.LabelFont(), palette::kLabelDim, 1.5f);
    return c;
}

ArtCanvas SkinBuilder::MessageBox(bool exitConfirm) const
{
    const WindowLayout& w = exitConfirm ? resources::messagebox::kExitConfirm : resources::messagebox::kAlreadyRunning;
    ArtCanvas c(w.size.cx, w.size.cy);
    m_style.Panel(c, Full(w.size), 11, exitConfirm ? 31 : 32);
    const gfx::Rect band{14, 10, w.size.cx - 14, 58};
    m_style.Well(c, band, 8);
    // A thin accent stripe down the band's left edge, inset 3 pixels.
    c.Fill(RoundBox(F(band.left) + 3, F(band.top) + 3, F(band.left) + 6, F(band.bottom) - 3, 1.5f),
           Solid(palette::kAccent));
    if (exitConfirm) {
        m_style.LabelCentred(c, "EXIT VANTORO?", {band.left, band.top + 6, band.right, band.top + 24},
                             m_style.BigFont(), palette::kWhite, 1.5f);
        c.TextCentred("Playback stops and every window closes.", {band.left, band.top + 28, band.right, band.bottom - 6},
                      m_style.ButtonFont(), Solid(palette::kLabel));
    } else {
        m_style.LabelCentred(c, "VANTORO IS ALREADY RUNNING", {band.left, band.top + 6, band.right, band.top + 24},
                             m_style.BigFont(), palette::kWhite, 1.5f);
        c.TextCentred("Only one Vantoro runs at a time: look for its window.",
                      {band.left, band.top + 28, band.right, band.bottom - 6}, m_style.ButtonFont(),
                      Solid(palette::kLabel));
        // Only the already-running box carries the close hint under its band.
        m_style.Lamp(c, 170, 83, 3.5f, true);
        m_style.Label(c, "CLICK ANYWHERE TO CLOSE", 180, 77, m_style.LabelFont(), palette::kLabel, 1.5f);
    }
    return c;
}

ArtCanvas SkinBuilder::Equalizer() const
{
    namespace eq = resources::equalizer;
    namespace sp = resources::spectrum;
    const WindowLayout& w = eq::kLayout;
    ArtCanvas c(w.size.cx, w.size.cy);
    m_style.Panel(c, Full(w.size), 9, 41);

    m_style.Label(c, "EQUALIZER", 21, 11, m_style.TitleFont(), palette::kLabel, 1.5f);
    const gfx::Rect slider = Control(w, eq::kSchemeSlider).rect;
    m_style.Label(c, "COLOURS", F(slider.left + 6), F(slider.top - 13), m_style.LabelFont(), palette::kLabelDim, 1.5f);
    // One notch per scheme under the groove.
    for (int i = 0; i < eq::kLastScheme; ++i) {
        // Notches run from left + 8 to right − 8 in equal steps. With 5 schemes and a slider 116
        // wide, they fall 25 pixels apart.
        const float x = F(slider.left + 8) + F(i) * F(slider.Width() - 16) / F(eq::kLastScheme - 1);
        c.Fill(RoundBox(x - 0.5f, F(slider.bottom) - 4, x + 0.5f, F(slider.bottom) - 1, 0), Solid(Grey(120)), 0.8f);
    }
    m_style.VerticalDivider(c, 214, 10, 64);

    // The spectrum window: black glass behind the cells of both halves.
    const gfx::Point first = sp::Cell(1, 0);
    // The glass reaches from the first cell of the left half to the end of the last mirrored cell,
    // with 10 pixels to spare on each side.
    const gfx::Point last = sp::MirrorCell(sp::kBars, 0);
    const gfx::Rect glass{first.x - 10, 4, last.x + sp::kCellSize.cx + 10, w.size.cy - 4};
    m_style.Well(c, glass, 6);
    c.Fill(RoundBox(F(glass.left) + 2, F(glass.top) + 2, F(glass.right) - 2, F(glass.bottom) - 2, 4), Solid(Grey(8)));
    // Faint row lines where the cells will sit, and the mirror axis.
    for (int o = 0; o < sp::kRows * sp::kRowStep; o += sp::kRowStep)
        for (int i = 1; i <= sp::kBars; ++i) {
            // Row offsets step by kRowStep for kRows rows. Each cell and its mirror are clipped 3
            // pixels inside the glass, so none touches the rim.
            for (gfx::Point cell : {sp::Cell(i, o), sp::MirrorCell(i, o)}) {
                const gfx::Rect r = At(cell.x, cell.y, sp::kCellSize.cx, sp::kCellSize.cy).Intersect(glass.Inflate(-3, -3));
                if (!r.IsEmpty()) c.Fill(RoundBox(F(r.left), F(r.top), F(r.right), F(r.bottom), 0), Solid(Grey(20)));
            }
        }
    // The axis lies halfway between the right edge of the last left cell and the left edge of the
    // first mirrored cell.
    const int axis = (sp::Cell(sp::kBars, 0).x + sp::kCellSize.cx + sp::MirrorCell(1, 0).x) / 2;
    c.Fill(RoundBox(F(axis), F(glass.top) + 5, F(axis) + 1, F(glass.bottom) - 5, 0), Solid(palette::kAccent), 0.5f);
    c.FillFade(RoundBox(F(glass.left) + 2, F(glass.top) + 2, F(glass.right) - 2, F(glass.top) + 20, 4), palette::kWhite,
               F(glass.top), 0.08f, F(glass.top) + 20, 0.0f);

    m_style.VerticalDivider(c, glass.right + 12, 10, 64);
    // The lamp and captions sit at fixed offsets from the glass's right edge, so they move with
    // the spectrum layout.
    m_style.Lamp(c, F(glass.right + 36), 27, 4, true);
    m_style.Label(c, "STEREO", F(glass.right + 50), 18, m_style.BrandFont(), palette::kLabel, 3.0f);
    m_style.Label(c, "SPECTRUM DISPLAY", F(glass.right + 52), 46, m_style.LabelFont(), palette::kLabelDim, 2.0f);
    return c;
}

ArtCanvas SkinBuilder::CdPlayer() const
{
    namespace cd = resources::cdplayer;
    const WindowLayout& w = cd::kLayout;
    ArtCanvas c(w.size.cx, w.size.cy);
    m_style.Panel(c, Full(w.size), 9, 51);

    const gfx::Rect volume = Control(w, cd::kVolumeSlider).rect;
    const gfx::Point p = AboveSlider(volume, 11);
    m_style.Label(c, "VOLUME", F(p.x), F(p.y), m_style.LabelFont(), palette::kLabel, 1.5f);

    m_style.Label(c, "CD PLAYER", 260, 14, m_style.TitleFont(), palette::kLabel, 2.0f);
    m_style.Label(c, "DIGITAL AUDIO", 262, 30, m_style.LabelFont(), palette::kLabelDim, 1.5f);
    ControlLabels(c, w);

    // The display's bezel: the pane itself is the display window's picture.
    const gfx::Rect pane = Control(w, cd::kDisplay).rect;
    // The bezel is the pane grown by 3 pixels on each side.
    m_style.Well(c, pane.Inflate(3, 3), 6);

    const gfx::Rect eject = Control(w, cd::kEject).rect;
    // Placed 8 pixels right of the eject button, starting 4 above its vertical middle.
    m_style.Label(c, "EJECT", F(eject.right + 8), F(eject.top + eject.Height() / 2 - 4), m_style.LabelFont(),
                  palette::kLabel, 1.5f);
    const gfx::Rect tracks = Control(w, cd::kAlbumTracks).rect;
    m_style.Label(c, "ALBUM", F(tracks.left + 4), F(tracks.top - 14), m_style.LabelFont(), palette::kLabelDim, 1.5f);

    // The cover sits in a deep frame; the cover itself is drawn over it at run time.
    m_style.VerticalDivider(c, cd::kCoverArea.left - 14, 12, w.size.cy - 12);
    m_style.Well(c, cd::kCoverArea.Inflate(3, 3), 5);
    // Painted into the frame so the window shows the no-disc art as part of its background.
    c.Paste(NoCdCover(), cd::kCoverArea.left, cd::kCoverArea.top);
    return c;
}

ArtCanvas SkinBuilder::Radio() const
{
    namespace rd = resources::radio;
    const WindowLayout& w = rd::kLayout;
    ArtCanvas c(w.size.cx, w.size.cy);
    m_style.Panel(c, Full(w.size), 9, 61);

    // Volume: the groove with an accent rule under it; the rule is where the skin colour is sampled.
    const gfx::Rect volume = Control(w, rd::kVolumeSlider).rect;
    // The rule is 3 pixels tall around kSkinColourPixel.y and runs from 6 pixels inside each end
    // of the slider, so the sampled pixel lands in its middle row.
    c.Fill(RoundBox(F(volume.left + 6), F(rd::kSkinColourPixel.y - 1), F(volume.right - 6),
                    F(rd::kSkinColourPixel.y + 2), 1.5f),
           Solid(palette::kAccent));
    m_style.Label(c, "VOLUME", F(volume.left + 6), F(rd::kSkinColourPixel.y + 6), m_style.LabelFont(), palette::kLabel,
                  1.5f);
    ControlLabels(c, w);

    m_style.Label(c, "INTERNET RADIO", 320, 16, m_style.TitleFont(), palette::kLabel, 2.0f);
    m_style.Label(c, "STATIONS AROUND THE WORLD", 322, 32, m_style.LabelFont(), palette::kLabelDim, 1.0f);

    const gfx::Rect stop = Control(w, rd::kStop).rect;
    m_style.LabelCentred(c, "STOP", {stop.left - 10, stop.bottom + 3, stop.right + 10, stop.bottom + 13},
                         m_style.LabelFont(), palette::kLabel, 1.5f);
    const gfx::Rect status = Control(w, rd::kStatusPicture).rect;
    m_style.Label(c, "SIGNAL", F(status.left + 4), F(status.top - 14), m_style.LabelFont(), palette::kLabel, 1.5f);
    const gfx::Rect preset1 = Control(w, rd::kPreset1).rect;
    m_style.Label(c, "PRESETS", F(preset1.left + 2), F(preset1.top - 14), m_style.LabelFont(), palette::kLabel, 1.5f);

    // A tuning dial where the station list would be: decoration that says "radio".
    const gfx::Rect dial{730, 14, 1006, 76};
    m_style.Well(c, dial, 6);
    c.Fill(RoundBox(F(dial.left) + 2, F(dial.top) + 2, F(dial.right) - 2, F(dial.bottom) - 2, 4), Solid(Grey(10)));
    const char* marks[] = {"49", "41", "31", "25", "19"};
    // 41 ticks, i = 0 to 40, across the dial less 18 pixels on each side. Every 10th tick is
    // tallest and brightest, and every 5th is mid-height.
    for (int i = 0; i <= 40; ++i) {
        const float x = F(dial.left + 18) + F(i) * F(dial.Width() - 36) / 40;
        const bool major = i % 10 == 0;
        const bool mid = i % 5 == 0;
        c.Fill(RoundBox(x - 0.5f, F(dial.top) + 30, x + 0.5f, F(dial.top) + (major ? 44.0f : mid ? 40.0f : 37.0f), 0),
               Solid(Grey(major ? 170 : 100)));
    }
    for (int i = 0; i < 5; ++i) {
        // Marks fall at the same x as ticks 0, 10, 20, 30 and 40, each centred in a box 30 wide.
        const float x = F(dial.left + 18) + F(i) * F(dial.Width() - 36) / 4;
        c.TextCentred(marks[i], {static_cast<int>(x) - 15, dial.top + 10, static_cast<int>(x) + 15, dial.top + 24},
                      m_style.LabelFont(), Solid(Grey(170)), 1.0f);
    }
    c.Text("M", F(dial.right - 13), F(dial.bottom - 16), m_style.LabelFont(), Solid(Grey(120)));
    // At 62% along the scale, the needle sits between the third and fourth marks.
    const float needle = F(dial.left + 18) + 0.62f * F(dial.Width() - 36);
    c.Shadow(RoundBox(needle - 1, F(dial.top) + 6, needle + 1, F(dial.bottom) - 6, 1), 3, 0.5f, palette::kAccent);
    c.Fill(RoundBox(needle - 1, F(dial.top) + 6, needle + 1, F(dial.bottom) - 6, 1), Solid(palette::kAccent));
    c.FillFade(RoundBox(F(dial.left) + 2, F(dial.top) + 2, F(dial.right) - 2, F(dial.top) + 22, 4), palette::kWhite,
               F(dial.top), 0.10f, F(dial.top) + 22, 0.0f);

    // The speaker band across the middle.
    m_style.Grille(c, {24, 140, 1000, 192}, 3);
    m_style.Divider(c, 14, w.size.cx - 14, 200);

    // Bottom deck: browser, web search and the colour slider.
    const gfx::Rect colour = Control(w, rd::kColourSlider).rect;
    // Right-aligned 8 pixels left of the colour slider and vertically near its middle.
    m_style.Label(c, "COLOUR", F(colour.left - 8 - ArtCanvas::TextWidth("COLOUR", m_style.LabelFont(), 1.5f)),
                  F(colour.top + colour.Height() / 2 - 4), m_style.LabelFont(), palette::kLabel, 1.5f);
    const gfx::Rect browser = Control(w, rd::kBrowser).rect;
    const gfx::Rect go = Control(w, rd::kGo).rect;
    m_style.Label(c, "WEB", F(browser.left + 4), F(browser.top - 14), m_style.LabelFont(), palette::kLabelDim, 1.5f);
    const int cw = ArtCanvas::TextWidth("SEARCH THE WEB", m_style.LabelFont(), 1.5f);
    // Measured at the same spacing it is drawn with, so the text ends 12 pixels left of the Go
    // button.
    m_style.Label(c, "SEARCH THE WEB", F(go.left - 12 - cw), F(go.top + go.Height() / 2 - 4), m_style.LabelFont(),
                  palette::kLabelDim, 1.5f);
    m_style.Brand(c, 790, 222, m_style.TitleFont());
    m_style.Label(c, "RADIO", 916, 225, m_style.LabelFont(), palette::kAccent, 2.0f);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Strips, the display and further pictures

ArtCanvas SkinBuilder::StatusStrip(gfx::Size size, gfx::Point barOrigin, gfx::Size barSize, int step, int bars,
                                   bool withSymbol) const
{
    // The canvas starts in the outside colour, so the corners left outside the rounded well keep
    // it.
    ArtCanvas c(size.cx, size.cy, palette::kOutside);
    const gfx::Rect well{0, 0, size.cx, size.cy};
    m_style.Well(c, well, 5);
    c.Fill(RoundBox(2, 2, F(size.cx) - 2, F(size.cy) - 2, 3), Solid(Grey(9)));
    // Every slot a bar can take, dark until the strip fills it.
    for (int i = 0; i < bars; ++i) {
        // Slot i starts at barOrigin.x + i × step: with origin 40, step 6 and 3 bars, the slots
        // start at 40, 46 and 52.
        const float x = F(barOrigin.x + i * step);
        c.Fill(RoundBox(x, F(barOrigin.y), x + F(barSize.cx), F(barOrigin.y + barSize.cy), 0),
               Solid(palette::kSlotUnlit));
    }
    // The symbol is 17 pixels tall, centred in the space left of the first bar at half of
    // barOrigin.x.
    if (withSymbol)
        c.Fill(pictogram::Make(pictogram::Kind::Broadcast, F(barOrigin.x) / 2, F(size.cy) / 2, 17),
               Solid(Grey(110)));
    c.FillFade(RoundBox(2, 2, F(size.cx) - 2, F(size.cy) / 2, 3), palette::kWhite, 2, 0.08f, F(size.cy) / 2, 0.0f);
    return c;
}

namespace {

// Seven-segment digits: a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The segments of one digit cell at (x, y) of size w x h, slanted slightly like a real display.
std::vector<Shape> SegmentShapes(float x, float y, float w, float h)
{
    // Every glyph keeps a clear key border of at least one pixel inside its
    // cell, so no ink spills into the neighbouring cell of the strip.
    const float t = std::max(2.0f, w * 0.19f);
    // m adds the slant to the side margin so the slanted strokes stay inside the cell. For w = 13:
    // t = 2.47, slant = 0.65 and m = 1.2 + 0.65 = 1.85, so strokes lie between x + 1.85 and x +
    // 11.15.
    const float slant = w * 0.05f;
    const float m = std::max(1.2f, w * 0.07f) + slant;
    const float gap = 0.45f;
    const float left = x + m, right = x + w - m, top = y + 1.4f, bottom = y + h - 1.4f;
    const float mid = (top + bottom) / 2;
    // Shifts x in proportion to height above mid: right by slant at the top row, left by slant at
    // the bottom, unchanged at mid.
    auto sx = [&](float px, float py) { return px + (mid - py) / (bottom - top) * slant * 2; };
    // A horizontal segment is a hexagon t thick with pointed ends; vert builds the same shape
    // standing upright.
    auto horiz = [&](float cy, float x0, float x1) {
        std::vector<std::pair<float, float>> p = {{x0, cy}, {x0 + t / 2, cy - t / 2}, {x1 - t / 2, cy - t / 2},
                                                  {x1, cy},  {x1 - t / 2, cy + t / 2}, {x0 + t / 2, cy + t / 2}};
        for (auto& [px, py] : p) px = sx(px, py);
        return PolygonF(std::move(p));
    };
    auto vert = [&](float cx, float y0, float y1) {
        std::vector<std::pair<float, float>> p = {{cx, y0}, {cx + t / 2, y0 + t / 2}, {cx + t / 2, y1 - t / 2},
                                                  {cx, y1},  {cx - t / 2, y1 - t / 2}, {cx - t / 2, y0 + t / 2}};
        for (auto& [px, py] : p) px = sx(px, py);
        return PolygonF(std::move(p));
    };
    // Stroke centre lines sit t/2 inside the segment box. The 0.45 gap trims each end so
    // neighbouring segments never touch.
    const float xl = left + t / 2, xr = right - t / 2;
    const float yt = top + t / 2, yb = bottom - t / 2;
    return {
        horiz(yt, xl + gap, xr - gap),  // a
        vert(xr, yt + gap, mid - gap),  // b
        vert(xr, mid + gap, yb - gap),  // c
        horiz(yb, xl + gap, xr - gap),  // d
        vert(xl, mid + gap, yb - gap),  // e
        vert(xl, yt + gap, mid - gap),  // f
        horiz(mid, xl + gap, xr - gap), // g
    };
}

} // namespace

ArtCanvas SkinBuilder::ClockPane() const
{
    namespace cd = resources::clockdisplay;
    const gfx::Size size = cd::kPaneSize;
    ArtCanvas c(size.cx, size.cy, palette::kLcd);
    // Darker rim and a faint glass sheen over the legends, clear of the digit rows.
    c.Fill(Subtract(RoundBox(0, 0, F(size.cx), F(size.cy), 0), RoundBox(2, 2, F(size.cx) - 2, F(size.cy) - 2, 3)),
           Solid(palette::kLcdShade));
    // The sheen covers rows 2 to 19, fading from 0.22 to nothing.
    c.FillFade(RoundBox(2, 2, F(size.cx) - 2, 19, 3), palette::kWhite, 2, 0.22f, 19, 0.0f);

    const gfx::Font& legend = m_style.TinyFont();
    const Paint ink = Solid(palette::kLcdInk);
    // Every digit cell, tens and units, gets all seven segments in the ghost colour, so each
    // position shows as an unlit eight.
    for (const cd::DigitPair& d : cd::kAllDigits)
        for (gfx::Point cell : {d.tens, d.units})
            for (const Shape& seg : SegmentShapes(F(cell.x), F(cell.y), F(cd::kGlyphSize.cx), F(cd::kGlyphSize.cy)))
                c.Fill(seg, Solid(palette::kLcdGhost));

    auto colon = [&](float x, float y) {
        c.Fill(RoundBox(x - 1.2f, y + 6, x + 1.2f, y + 8.4f, 0.5f), ink);
        c.Fill(RoundBox(x - 1.2f, y + 14, x + 1.2f, y + 16.4f, 0.5f), ink);
    };
    auto dash = [&](float x, float y) { c.Fill(RoundBox(x - 3, y + 10, x + 3, y + 12.2f, 0.5f), ink); };
    auto between = [](const cd::DigitPair& a, const cd::DigitPair& b) {
        // The x midway between a.units.x + 13 and b.tens.x.
        return (F(a.units.x + 13) + F(b.tens.x)) / 2;
    };
    // Each separator takes its y from the first pair of its row, so the separators in a row share
    // one height.
    colon(between(cd::kHours, cd::kMinutes), F(cd::kHours.tens.y));
    colon(between(cd::kMinutes, cd::kSeconds), F(cd::kHours.tens.y));
    dash(between(cd::kDateFirst, cd::kDateSecond), F(cd::kDateFirst.tens.y));
    dash(between(cd::kDateSecond, cd::kYear), F(cd::kDateFirst.tens.y));
    colon(between(cd::kLengthMinutes, cd::kLengthSeconds), F(cd::kLengthMinutes.tens.y));
    colon(between(cd::kLengthSeconds, cd::kLengthFrames), F(cd::kLengthMinutes.tens.y));
    colon(between(cd::kPositionMinutes, cd::kPositionSeconds), F(cd::kPositionMinutes.tens.y));
    colon(between(cd::kPositionSeconds, cd::kPositionFrames), F(cd::kPositionMinutes.tens.y));

    // Legends are drawn from a cell's left edge, dy pixels above it: 17 over the top row's cells
    // and 15 over the others.
    auto legendAt = [&](std::string_view text, gfx::Point cell, int dy) {
        c.Text(text, F(cell.x), F(cell.y + dy), legend, ink, 1.0f);
    };
    legendAt("TIME", cd::kHours.tens, -17);
    legendAt("TRACK", cd::kTrack.tens, -17);
    legendAt("OF", cd::kTrackCount.tens, -17);
    legendAt("DATE", cd::kDateFirst.tens, -15);
    legendAt("LENGTH", cd::kLengthMinutes.tens, -15);
    legendAt("POSITION", cd::kPositionMinutes.tens, -15);
    // A small disc between the clock and the track number.
    const float dx = 200, dy = 34;
    c.Fill(Ring(dx, dy, 9, 2.2f), ink);
    c.Fill(Circle(dx, dy, 2.2f), ink);
    c.Text("CD", dx + 15, dy - 5, legend, ink, 1.0f);
    return c;
}

gfx::Bitmap SkinBuilder::DigitStrip(gfx::Size cell, int glyphs) const
{
    // Ink on the key colour; edge pixels are blended with the pane's colour, so
    // whatever the key leaves visible matches the pane the glyph lands on.
    ArtCanvas coverage(cell.cx * glyphs, cell.cy, Grey(0));
    // Coverage is drawn white on black on its own canvas, so the red channel of each pixel gives
    // its covered fraction.
    for (int g = 0; g < glyphs; ++g) {
        const std::vector<Shape> segs = SegmentShapes(F(g * cell.cx), 0, F(cell.cx), F(cell.cy));
        // Bit s of the mask lights segment s, in the a-to-g order SegmentShapes returns. g % 10
        // makes glyphs past nine repeat from zero.
        for (int s = 0; s < 7; ++s)
            if (kSegments[g % 10] & (1u << s)) coverage.Fill(segs[static_cast<std::size_t>(s)], Solid(Grey(255)));
    }
    gfx::Bitmap out(coverage.Width(), coverage.Height());
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const float a = coverage.Get(x, y).r / 255.0f;
            gfx::Colour col = resources::kClockKeyColour;
            // Below 2% coverage the pixel keeps the clock key colour. Above it, the colour mixes
            // from LCD to ink by coverage, so a = 0.5 gives their midpoint.
            if (a > 0.02f) {
                const Rgbf m = Mix(palette::kLcd, palette::kLcdInk, a);
                col = gfx::Rgb(static_cast<int>(std::lround(m.r)), static_cast<int>(std::lround(m.g)),
                               static_cast<int>(std::lround(m.b)));
            }
            out.SetPixel(x, y, col);
        }
    return out;
}

gfx::Bitmap SkinBuilder::AlphabetStrip() const
{
    namespace cd = resources::clockdisplay;
    const gfx::Size cell = cd::kLetterSize;
    ArtCanvas coverage(cell.cx * cd::kLetterGlyphs, cell.cy, Grey(0));
    const gfx::Font& font = m_style.TinyFont();
    for (int g = 0; g < cd::kLetterGlyphs; ++g) {
        // Glyphs 0 to 25 are A to Z, glyph 26 is a full stop, and any further glyph is a space.
        const char ch = g < 26 ? static_cast<char>('A' + g) : g == 26 ? '.' : ' ';
        const std::string text(1, ch);
        coverage.TextCentred(text, At(g * cell.cx, 0, cell.cx, cell.cy), font, Solid(Grey(255)));
    }
    gfx::Bitmap out(coverage.Width(), coverage.Height());
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const float a = coverage.Get(x, y).r / 255.0f;
            gfx::Colour col = resources::kClockKeyColour;
            // The same threshold and mix as DigitStrip, so letters and digits blend into the pane
            // alike.
            if (a > 0.02f) {
                const Rgbf m = Mix(palette::kLcd, palette::kLcdInk, a);
                col = gfx::Rgb(static_cast<int>(std::lround(m.r)), static_cast<int>(std::lround(m.g)),
                               static_cast<int>(std::lround(m.b)));
            }
            out.SetPixel(x, y, col);
        }
    return out;
}

ArtCanvas SkinBuilder::NoCdCover() const
{
    const gfx::Rect area = resources::cdplayer::kCoverArea;
    const float w = F(area.Width()), h = F(area.Height());
    ArtCanvas c(area.Width(), area.Height());
    // A radial background centred slightly above the middle.
    c.Fill(RoundBox(0, 0, w, h, 0), RadialGradient(w / 2, h * 0.42f, w * 0.75f, Grey(44), Grey(14)));
    const float cx = w / 2, cy = h * 0.43f, r = 70;
    // The disc's shadow is offset 3 pixels down.
    c.Shadow(Circle(cx, cy + 3, r), 6, 0.6f);
    // The disc: silver with a soft rainbow sheen, a clear ring and the hole.
    Paint sheen = [cx, cy](float x, float y) {
        const float a = std::atan2(y - cy, x - cx);
        // Three sines of twice the angle, phased 2.1 radians apart, about a third of a cycle. Red,
        // green and blue peak at different angles, and the colour pattern repeats twice per turn.
        const float t = (std::sin(a * 2.0f) + 1) / 2;
        const float u = (std::sin(a * 2.0f + 2.1f) + 1) / 2;
        const float v = (std::sin(a * 2.0f + 4.2f) + 1) / 2;
        // Each channel lies between 150 and 255 before the colour is mixed 35% into grey 196.
        return Mix(Grey(196), Rgbf{150 + 105 * t, 150 + 105 * u, 150 + 105 * v}, 0.35f);
    };
    c.Fill(Circle(cx, cy, r), sheen);
    // The highlight is the part of the disc overlapping a copy shifted up and left. It fades from
    // 0.35 at the disc's top to nothing at its centre line.
    c.FillFade(Intersect(Circle(cx, cy, r), Circle(cx - 30, cy - 40, r)), palette::kWhite, cy - r, 0.35f, cy, 0.0f);
    c.Fill(Ring(cx, cy, r - 0.5f, 1.0f), Solid(Grey(120)));
    c.Fill(Circle(cx, cy, 24), Solid(Grey(170)));
    c.Fill(Ring(cx, cy, 24, 1.0f), Solid(Grey(130)));
    c.Fill(Circle(cx, cy, 16), Solid(Grey(210)));
    // The hole reuses the background gradient with the same centre and radius, so it shows what
    // lies around the disc.
    c.Fill(Circle(cx, cy, 8), RadialGradient(w / 2, h * 0.42f, w * 0.75f, Grey(44), Grey(14)));
    c.Fill(Ring(cx, cy, 8, 1.0f), Solid(Grey(110)));
    // Both text rows are placed from the disc's bottom edge at cy + r.
    m_style.LabelCentred(c, "NO DISC", {0, static_cast<int>(cy + r + 12), area.Width(), static_cast<int>(cy + r + 28)},
                         m_style.BigFont(), palette::kLabel, 2.0f);
    m_style.LabelCentred(c, "INSERT AN AUDIO CD", {0, static_cast<int>(cy + r + 32), area.Width(),
                                                   static_cast<int>(cy + r + 44)},
                         m_style.LabelFont(), palette::kLabelDim, 1.5f);
    return c;
}

namespace {

Rgbf FromHex(unsigned rgb)
{
    // Splits 0xRRGGBB into channel values: red from bits 16 to 23, green from 8 to 15, blue from 0
    // to 7.
    return {F(static_cast<int>((rgb >> 16) & 0xFF)), F(static_cast<int>((rgb >> 8) & 0xFF)),
            F(static_cast<int>(rgb & 0xFF))};
}

Shape GroupSymbol(int symbol, float cx, float cy, float s)
{
    // Values 0 to 4 have their own shapes; any other value, including a negative one, gives the
    // film reel.
    switch (symbol) {
    case 0: { // a globe
        Shape g = Ring(cx, cy, s / 2, s * 0.11f);
        g = Union(std::move(g), Capsule(cx - s / 2, cy, cx + s / 2, cy, s * 0.09f));
        g = Union(std::move(g), Subtract(Ring(cx, cy, s / 2, s * 0.09f * 4),
                                         RoundBox(cx - s, cy - s, cx + s, cy + s, 0)));
        // The meridians are rings centred outside the globe and clipped to its disc, so only their
        // inner curves show.
        g = Union(std::move(g), Intersect(Ring(cx + s * 0.55f, cy, s * 0.7f, s * 0.09f), Circle(cx, cy, s / 2)));
        return Union(std::move(g), Intersect(Ring(cx - s * 0.55f, cy, s * 0.7f, s * 0.09f), Circle(cx, cy, s / 2)));
    }
    case 1: { // a note
        Shape n = Circle(cx - s * 0.18f, cy + s * 0.3f, s * 0.2f);
        n = Union(std::move(n), Capsule(cx, cy + s * 0.3f, cx, cy - s * 0.45f, s * 0.1f));
        return Union(std::move(n), Capsule(cx, cy - s * 0.45f, cx + s * 0.3f, cy - s * 0.25f, s * 0.12f));
    }
    case 2: { // a ball with seams
        // Seams are cut out of the ball as two rings centred on either side.
        Shape b = Subtract(Circle(cx, cy, s / 2), Ring(cx - s * 0.55f, cy, s * 0.45f, s * 0.08f));
        return Subtract(std::move(b), Ring(cx + s * 0.55f, cy, s * 0.45f, s * 0.08f));
    }
    case 3: // mountains
        // Five points form a left peak and a lower right peak, with a dip at cy between them.
        return PolygonF({{cx - s / 2, cy + s * 0.35f},
                         {cx - s * 0.15f, cy - s * 0.35f},
                         {cx + s * 0.05f, cy},
                         {cx + s * 0.22f, cy - s * 0.18f},
                         {cx + s / 2, cy + s * 0.35f}});
    case 4: { // a star
        std::vector<std::pair<float, float>> p;
        for (int i = 0; i < 10; ++i) {
            // Ten points at 36° steps (0.6283 rad), starting straight up (−1.5708 rad) and
            // alternating between radius 0.5 s and 0.22 s. The whole star is lowered by 0.04 s.
            const float a = -1.5708f + F(i) * 0.6283f;
            const float rr = (i % 2) ? s * 0.22f : s * 0.5f;
            p.emplace_back(cx + std::cos(a) * rr, cy + std::sin(a) * rr + s * 0.04f);
        }
        return PolygonF(std::move(p));
    }
    default: { // a film reel
        Shape reel = Circle(cx, cy, s / 2);
        for (int i = 0; i < 5; ++i) {
            // Five holes at 72° steps on a circle of radius 0.27 s, then a small hub hole.
            const float a = -1.5708f + F(i) * 1.2566f;
            reel = Subtract(std::move(reel), Circle(cx + std::cos(a) * s * 0.27f, cy + std::sin(a) * s * 0.27f, s * 0.11f));
        }
        return Subtract(std::move(reel), Circle(cx, cy, s * 0.06f));
    }
    }
}

} // namespace

void SkinBuilder::GroupPictures()
{
    // One plain tile per group, named by GroupPictureName from the group text.
    for (const ChannelGroupArt& g : DefaultChannelGroups())
        Add(resources::GroupPictureName(g.group), GroupPicture(g), Loading::Plain);
}

gfx::Bitmap SkinBuilder::GroupPicture(const ChannelGroupArt& g) const
{
    const gfx::Size size = resources::kGroupPictureSize;
    const Rgbf base = FromHex(g.colour);
    ArtCanvas c(size.cx, size.cy);
    // The gradient runs from the base lightened 25% at the top to the base darkened 35% at the
    // bottom.
    c.Fill(RoundBox(0, 0, F(size.cx), F(size.cy), 0),
           VerticalGradient(0, Mix(base, palette::kWhite, 0.25f), F(size.cy), Mix(base, palette::kBlack, 0.35f)));
    c.FillFade(RoundBox(0, 0, F(size.cx), F(size.cy) / 2, 0), palette::kWhite, 0, 0.18f, F(size.cy) / 2, 0.02f);
    // A one-pixel border: the full box minus the box inset by 1.
    c.Fill(Subtract(RoundBox(0, 0, F(size.cx), F(size.cy), 0), RoundBox(1, 1, F(size.cx) - 1, F(size.cy) - 1, 0)),
           Solid(Mix(base, palette::kBlack, 0.55f)));
    // The symbol is 15 pixels tall, centred at (12, 15); the caption fills from x = 22 to 2 pixels
    // short of the right edge.
    const Shape symbol = GroupSymbol(g.symbol, 12, 15, 15);
    c.Shadow(Shift(symbol, 0, 1), 1, 0.4f);
    c.Fill(symbol, Solid(palette::kWhite));
    const gfx::Rect text{22, 0, size.cx - 2, size.cy};
    // A dark copy one pixel lower is drawn first and shadows the white caption drawn over it.
    c.TextCentred(g.caption, text.Offset(0, 1), m_style.TinyFont(), Solid(palette::kBlack), 0, 0.45f);
    c.TextCentred(g.caption, text, m_style.TinyFont(), Solid(palette::kWhite), 0);
    return c.ToBitmap(resources::kSkinKeyColour);
}

} // namespace skingen
