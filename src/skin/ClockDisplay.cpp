/*
 * Draws the clock pane: the time, date, track numbers, track length and play position, as digits
 * cut from a hue-tinted glyph strip. Start loads the pictures and arms a one-second timer. Each
 * tick, ComputeDigits turns the clock and the CD readout into the glyph indices in m_digits and
 * invalidates the window when one differs. OnPaint composes the pane and those glyphs off-screen
 * and then copies the result to the window.
 */
#include "skin/ClockDisplay.h"

#include <cstdio>

#include "pack/HueTint.h"
#include "pack/InterfacePack.h"
#include "platform/base/Ascii.h"
#include "platform/gfx/Painter.h"
#include "resources/ClockDisplayLayout.h"
#include "resources/SkinColours.h"
#include "skin/Registry.h"

namespace skin {

namespace layout = resources::clockdisplay;

namespace {

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

int DigitAt(const std::string& text, std::size_t index)
{
    if (index >= text.size() || text[index] < '0' || text[index] > '9') return CClockDisplay::kNoDigit;
    return text[index] - '0';
}

} // namespace

// Every digit starts as kNoDigit, so a paint before the first ComputeDigits shows the bare pane.
CClockDisplay::CClockDisplay(Registry& registry) : m_registry(registry), m_localTime(&LocalNow)
{
    m_digits.fill(kNoDigit);
}

CClockDisplay::~CClockDisplay() { Destroy(); }

// Emptying m_frame as well makes the next paint allocate it again at the new pane's size.
void CClockDisplay::Release()
{
    m_pane = {};
    m_smallDigits = {};
    m_bigDigits = {};
    m_alphabet = {};
    m_frame = {};
}

int CClockDisplay::Start(int dateOrder)
{
    // Dropping the old pictures first means a failed reload holds none of them.
    Release();
    const PackIndex& pack = m_registry.packIndex;
    const int hue = m_registry.hue;
    m_smallDigits = LoadTintedPackBitmap(layout::kSmallDigitsPicture, pack, hue);
    m_bigDigits = LoadTintedPackBitmap(layout::kBigDigitsPicture, pack, hue);
    m_alphabet = LoadTintedPackBitmap(layout::kAlphabetPicture, pack, hue);
    m_pane = LoadTintedPackBitmap(layout::kPanePicture, pack, hue);
    // With the timer killed, IsRunning is false and OnPaint draws only the album cover.
    if (!m_smallDigits || !m_bigDigits || !m_alphabet || !m_pane) {
        Release();
        KillTimer(kTimerId);
        Invalidate();
        return 1;
    }
    // The strips are tinted with everything else, their key colour with them:
    // keying on the drawn colour would box every digit at any other hue.
    const gfx::Colour key = resources::kClockKeyColour;
    const Rgb8 turned = RotateHue(static_cast<std::uint8_t>(gfx::RedOf(key)), static_cast<std::uint8_t>(gfx::GreenOf(key)),
                                   static_cast<std::uint8_t>(gfx::BlueOf(key)), hue);
    m_glyphKey = gfx::Rgb(turned.r, turned.g, turned.b);

    Resize(m_pane.Dimensions());
    m_dateOrder = dateOrder;
    ComputeDigits();
    // A restart after a skin change keeps the timer that is already running instead of re-arming
    // it.
    if (!HasTimer(kTimerId)) SetTimer(kTimerId, kPeriodMilliseconds);
    return 0;
}

void CClockDisplay::OnTimer(int id)
{
    if (id == kTimerId) ComputeDigits();
}

void CClockDisplay::ComputeDigits()
{
    // An empty time source falls back to the local time.
    const std::tm now = m_localTime ? m_localTime() : LocalNow();
    char date[64], time[64];
    const int year = now.tm_year + 1900;
    // Order 1 puts the month first (month 3, day 7 gives "03-07-yyyy"); any other value puts the
    // day first ("07-03-yyyy"). Offsets 8 and 9 take the last two digits of the year.
    if (m_dateOrder == 1) std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.tm_mon + 1, now.tm_mday, year);
    else std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.tm_mday, now.tm_mon + 1, year);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    const std::string dateText = date, timeText = time;
    // Without a source the readout is all zeros, so the track digits show 00 and the mode is all
    // padding.
    const CdReadout readout = m_readout ? m_readout() : CdReadout{};

    // Two digits each; a number past 99 shows its last two.
    auto twoDigits = [](int value) -> std::array<int, 2> {
        if (value < 0) return {kNoDigit, kNoDigit};
        // For example, 123 gives {2, 3} and 7 gives {0, 7}.
        return {(value / 10) % 10, value % 10};
    };
    const auto track = twoDigits(readout.track);
    const auto count = twoDigits(readout.trackCount);
    // Each entry is a text offset that skips the separators. The position text starts at offset 3,
    // which skips its "tt:" field.
    const std::array<int, 28> digits = {
        DigitAt(timeText, 0),          DigitAt(timeText, 1),          DigitAt(timeText, 3),
        DigitAt(timeText, 4),          DigitAt(timeText, 6),          DigitAt(timeText, 7),
        track[0],                      track[1],                      count[0],
        count[1],                      DigitAt(dateText, 0),          DigitAt(dateText, 1),
        DigitAt(dateText, 3),          DigitAt(dateText, 4),          DigitAt(dateText, 8),
        DigitAt(dateText, 9),          DigitAt(readout.length, 0),    DigitAt(readout.length, 1),
        DigitAt(readout.length, 3),    DigitAt(readout.length, 4),    DigitAt(readout.length, 6),
        DigitAt(readout.length, 7),    DigitAt(readout.position, 3),  DigitAt(readout.position, 4),
        DigitAt(readout.position, 6),  DigitAt(readout.position, 7),  DigitAt(readout.position, 9),
        DigitAt(readout.position, 10),
    };
    // The digits are compared before they are stored so that the window is invalidated only when a
    // digit differs.
    const bool changed = digits != m_digits;
    m_digits = digits;

    // The mode in capitals, padded with '.': letters 0..25, the blank 27,
    // anything else 26. The default skin has no place for it on the pane.
    for (std::size_t i = 0; i < m_modeLetters.size(); ++i) {
        // For example, "play" gives 15, 11, 0, 24 and then eight 26s.
        const char c = i < readout.mode.size() ? readout.mode[i] : '.';
        const char upper = base::AsciiUpper(c);
        m_modeLetters[i] = base::IsAsciiUpper(upper) ? upper - 'A' : upper == ' ' ? 27 : 26;
    }
    // Before the window exists there is nothing to invalidate.
    if (changed && IsCreated()) Invalidate();
}

void CClockDisplay::OnPaint(gfx::Painter& painter)
{
    // The cover painter runs first, even when the display is stopped.
    if (m_coverPainter) m_coverPainter();
    if (!m_pane || !IsRunning()) return;
    // Each repaint starts from the clean pane, so a digit never keeps the
    // segments of the one it replaced where the strip's key lets them through.
    if (m_frame.Dimensions() != m_pane.Dimensions()) m_frame = gfx::Bitmap(m_pane.Width(), m_pane.Height());
    gfx::Painter frame(m_frame);
    frame.BitBlt(0, 0, m_pane.Width(), m_pane.Height(), m_pane, 0, 0);
    const gfx::Size cell = layout::kGlyphSize;
    std::size_t i = 0;
    for (const layout::DigitPair& pair : layout::kAllDigits) {
        for (gfx::Point at : {pair.tens, pair.units}) {
            const int glyph = m_digits[i++];
            // A glyph is skipped when it is kNoDigit, past kDigitGlyphs, or when its cell would
            // run past the strip's width.
            if (glyph < 0 || glyph >= layout::kDigitGlyphs || (glyph + 1) * cell.cx > m_smallDigits.Width()) continue;
            frame.TransparentBlt(at.x, at.y, cell.cx, cell.cy, m_smallDigits, glyph * cell.cx, 0, cell.cx, cell.cy,
                                 m_glyphKey);
        }
    }
    // One copy to the screen per paint, so the window never shows a half-drawn frame.
    painter.BitBlt(0, 0, m_frame.Width(), m_frame.Height(), m_frame, 0, 0);
}

} // namespace skin
