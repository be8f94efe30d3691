/*
 * Holds a clamped position in a range and maps it to a thumb place along the client, in either
 * direction, through Travel. The mouse, keys and page-repeat timer all move the position through
 * Step, which repaints, runs the change handler and notifies the owner with a scroll code.
 * Button-up and changing keys then run the release handler and send EndTrack. Painting draws the
 * channel in its style, then the groove, then the thumb. Repaint goes through the owner, because
 * the channel can show the owner through.
 */
#include "skin/CoolSlider.h"

#include <algorithm>

#include "skin/Registry.h"

namespace skin {

namespace {

// Thumbs keep this far from the ends of the slider.
constexpr int kEndMargin = 3;
// A standard track bar leaves 4 pixels above and below its thumb.
constexpr int kThumbInset = 4;
constexpr int kMinThumbThickness = 5;

} // namespace

CCoolSlider::CCoolSlider(Registry& registry) : m_registry(registry) {}

void CCoolSlider::SetStyle(int style)
{
    m_style = style;
    Repaint();
}

void CCoolSlider::SetVertical(bool vertical)
{
    m_vertical = vertical;
    Repaint();
}

void CCoolSlider::SetRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    // For example, a range of 0..100 gives pages of 20, and 0..3 gives pages of 1.
    if (!m_pageSizeSet) m_pageSize = std::max(1, (m_max - m_min) / 5);
    m_pos = std::clamp(m_pos, m_min, m_max);
    Repaint();
}

void CCoolSlider::SetPos(int position)
{
    position = std::clamp(position, m_min, m_max);
    if (position == m_pos) return;
    m_pos = position;
    Repaint();
}

void CCoolSlider::SetLineSize(int size) { m_lineSize = std::max(1, size); }

void CCoolSlider::SetPageSize(int size)
{
    m_pageSize = std::max(1, size);
    m_pageSizeSet = true;
}

// Copies the owner's pixels under m_rectangle one by one; pixels outside the owner's picture
// become black.
void CCoolSlider::CopyBackground(const gfx::Bitmap& ownerBackground)
{
    const int width = std::max(0, m_rectangle.Width());
    const int height = std::max(0, m_rectangle.Height());
    m_background = gfx::Bitmap(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const gfx::Colour c = ownerBackground.GetPixel(m_rectangle.left + i, m_rectangle.top + j);
            // Where the rectangle leaves the picture there is nothing to copy.
            m_background.SetPixel(i, j, c == gfx::kInvalidColour ? gfx::Rgb(0, 0, 0) : c);
        }
    }
    Repaint();
}

// --- Geometry -------------------------------------------------------------

CCoolSlider::Axis CCoolSlider::ClientAxis() const
{
    const gfx::Size s = GetSize();
    return m_vertical ? Axis{s.cy, s.cx} : Axis{s.cx, s.cy};
}

// The thumb of a standard track bar is as thick as the control less its
// insets (21 at the usual height of 29) and about half that long, odd so it
// has a middle line: 11 x 21.
int CCoolSlider::ThumbThickness() const
{
    // For example, a client 29 high gives 21, and the thumb is then (21 / 2) | 1 = 11 long.
    return std::max(kMinThumbThickness, ClientAxis().thickness - 2 * kThumbInset);
}

int CCoolSlider::ThumbLength() const { return (ThumbThickness() / 2) | 1; }

// For example, a client 150 long with an 11-long thumb gives 150 - 6 - 11 = 133.
int CCoolSlider::Travel() const { return std::max(0, ClientAxis().length - 2 * kEndMargin - ThumbLength()); }

int CCoolSlider::ThumbStartFor(int position) const
{
    const int range = m_max - m_min;
    if (range <= 0) return kEndMargin;
    // The product is widened to long long, and adding the range before halving rounds to the
    // nearest pixel. With travel 133, range 0..100 and position 50: (133*50*2 + 100) / 200 = 67,
    // so the thumb starts at 70.
    const long long offset = (static_cast<long long>(Travel()) * (position - m_min) * 2 + range) / (2LL * range);
    return kEndMargin + static_cast<int>(offset);
}

int CCoolSlider::PositionForThumbStart(int start) const
{
    const int travel = Travel();
    if (travel <= 0) return m_min;
    const int along = std::clamp(start - kEndMargin, 0, travel);
    const long long range = m_max - m_min;
    // This rounds the same way back: start 70 gives along 67 and (100*67*2 + 133) / 266 = 50.
    return m_min + static_cast<int>((range * along * 2 + travel) / (2LL * travel));
}

gfx::Rect CCoolSlider::ThumbRect() const
{
    const int start = ThumbStartFor(m_pos);
    const int thickness = ThumbThickness();
    // The thumb is centred across the slider: (29 - 21) / 2 = 4.
    const int across = (ClientAxis().thickness - thickness) / 2;
    if (m_vertical) return gfx::Rect::FromSize(across, start, thickness, ThumbLength());
    return gfx::Rect::FromSize(start, across, ThumbLength(), thickness);
}

// --- Input ----------------------------------------------------------------

void CCoolSlider::OnLButtonDown(gfx::Point p)
{
    // The press handler runs before anything else, even when the click misses the thumb.
    if (m_onPress) m_onPress();
    SetFocus();
    const gfx::Rect thumb = ThumbRect();
    if (thumb.Contains(p)) {
        m_dragging = true;
        // The grab offset keeps the thumb under the same point of the pointer, so it does not jump
        // on the first move.
        m_grabOffset = Along(p) - (m_vertical ? thumb.top : thumb.left);
        Repaint();
        return;
    }
    m_paging = true;
    m_pageTarget = Along(p);
    // One page is taken at once. The timer then repeats it, first after 400 ms and then every 100
    // ms.
    PageTowards(m_pageTarget);
    SetTimer(kPageRepeatTimer, kPageRepeatDelayMs);
}

void CCoolSlider::OnMouseMove(gfx::Point p)
{
    if (m_dragging) {
        Step(PositionForThumbStart(Along(p) - m_grabOffset), ScrollCode::ThumbTrack);
    } else if (m_paging) {
        // A held click re-aims the paging at the pointer as it moves, so it can change direction.
        m_pageTarget = Along(p);
    }
}

void CCoolSlider::OnLButtonUp(gfx::Point)
{
    const bool wasDragging = m_dragging;
    const bool wasPaging = m_paging;
    m_dragging = false;
    m_paging = false;
    KillTimer(kPageRepeatTimer);
    if (wasDragging) Repaint();
    // The release handler runs on every button-up, before ThumbPosition (for a drag) and EndTrack
    // (for a drag or a page).
    Released();
    if (wasDragging) Notify(ScrollCode::ThumbPosition);
    if (wasDragging || wasPaging) Notify(ScrollCode::EndTrack);
}

void CCoolSlider::OnCaptureLost()
{
    if (!m_dragging && !m_paging) return;
    m_dragging = false;
    m_paging = false;
    KillTimer(kPageRepeatTimer);
    Repaint();
    // Unlike a button-up, this does not run the release handler.
    Notify(ScrollCode::EndTrack);
}

void CCoolSlider::OnTimer(int id)
{
    if (id != kPageRepeatTimer) return;
    if (!m_paging) {
        KillTimer(kPageRepeatTimer);
        return;
    }
    // The timer is re-armed at the shorter period, so only the first repeat waits the long delay.
    SetTimer(kPageRepeatTimer, kPageRepeatMs);
    PageTowards(m_pageTarget);
}

void CCoolSlider::PageTowards(int along)
{
    const gfx::Rect thumb = ThumbRect();
    const int start = m_vertical ? thumb.top : thumb.left;
    const int end = m_vertical ? thumb.bottom : thumb.right;
    // Like a track bar, paging stops once the thumb has reached the pointer.
    if (along < start)
        Step(m_pos - m_pageSize, ScrollCode::PageUp);
    else if (along >= end)
        Step(m_pos + m_pageSize, ScrollCode::PageDown);
}

void CCoolSlider::OnKeyDown(const ui::KeyEvent& key)
{
    bool changed = false;
    switch (key.key) {
    case ui::Key::Left:
    case ui::Key::Up: changed = Step(m_pos - m_lineSize, ScrollCode::LineUp); break;
    case ui::Key::Right:
    case ui::Key::Down: changed = Step(m_pos + m_lineSize, ScrollCode::LineDown); break;
    case ui::Key::PageUp: changed = Step(m_pos - m_pageSize, ScrollCode::PageUp); break;
    case ui::Key::PageDown: changed = Step(m_pos + m_pageSize, ScrollCode::PageDown); break;
    case ui::Key::Home: changed = Step(m_min, ScrollCode::Top); break;
    case ui::Key::End: changed = Step(m_max, ScrollCode::Bottom); break;
    default: return;
    }
    // A key that changes nothing, such as Home at the minimum, runs no release handler.
    if (!changed) return;
    // A key press is a whole change, as a release is: apply and save it now,
    // or a value set from the keyboard would never be kept.
    Released();
    Notify(ScrollCode::EndTrack);
}

bool CCoolSlider::Step(int position, ScrollCode code)
{
    position = std::clamp(position, m_min, m_max);
    if (position == m_pos) return false;
    // The order is repaint, then the change handler, then the owner's notification. The result
    // tells keys whether to finish the change.
    m_pos = position;
    Repaint();
    if (m_onChange) m_onChange(m_pos);
    Notify(code);
    return true;
}

void CCoolSlider::Notify(ScrollCode code)
{
    // The code is stored before the owner is told, so the owner's scroll handler can read it
    // through LastScrollCode.
    m_lastCode = code;
    NotifyOwnerScroll(m_vertical);
}

void CCoolSlider::Released()
{
    if (m_onRelease) m_onRelease(m_pos);
}

void CCoolSlider::Repaint()
{
    // Parts of the slider show its owner through, so the owner repaints
    // under it (which repaints the slider too) rather than leaving the old
    // thumb behind.
    if (Window* parent = Parent())
        parent->Invalidate(RectInParent());
    else
        Invalidate();
}

// --- Drawing --------------------------------------------------------------

void CCoolSlider::OnPaint(gfx::Painter& painter)
{
    DrawChannel(painter);
    DrawGroove(painter);
    DrawThumb(painter);
}

void CCoolSlider::DrawChannel(gfx::Painter& painter) const
{
    const gfx::Rect client = ClientRect();
    if (m_style & kSavedBackground) {
        // The saved copy is of a horizontal slider's place; a vertical one keeps the owner's own.
        if (client.Width() > client.Height() && !m_background.IsNull())
            painter.BitBlt(0, 0, m_background.Width(), m_background.Height(), m_background, 0, 0);
        // A saved background replaces every other style bit.
        return;
    }
    if (m_style & kFlat) painter.FillRect(client, m_registry.skinColour);
    if (!(m_style & kTicks) && (m_style & kRamp)) DrawRamp(painter);
    if (m_style & (kTicks | kRamp)) DrawTickMarks(painter);
}

void CCoolSlider::DrawTickMarks(gfx::Painter& painter) const
{
    const gfx::Rect r = ClientRect();
    // For example, a client 150 wide gives n = 15 and 14 marks at x = 12, 22, …, 142, both 5 to 9
    // pixels from the top and the same span measured up from the height.
    const int n = r.Width() / 10;
    if (n < 2) return;
    const int height = r.bottom - r.top;
    for (int i = 0; i < n - 1; ++i) {
        const int x = 12 + 10 * i;
        painter.Line(x, r.top + 5, x, r.top + 9, kOutlineColour);
        painter.Line(x, height - 5, x, height - 9, kOutlineColour);
    }
}

void CCoolSlider::DrawRamp(gfx::Painter& painter) const
{
    const gfx::Rect r = ClientRect();
    // Red to yellow to green: green rises by 2 per column, then red falls.
    int n = 0;
    bool rising = true;
    // Each column is 2 wide but only 1 apart. Green rises to 254 by column 127, which is yellow.
    // At a width of 150 the 138 columns end at red 234.
    for (int i = 0; i < r.Width() - 12; ++i) {
        const gfx::Colour c = rising ? gfx::Rgb(254, n, 0) : gfx::Rgb(n, 254, 0);
        painter.FillSolid(6 + i, r.top + 10, 2, 20, c);
        if (rising) {
            n += 2;
            if (n >= 254) {
                n = 254;
                rising = false;
            }
        } else {
            n = std::max(0, n - 2);
        }
    }
}

// The channel line every track bar draws under its thumb: a sunken groove
// four pixels deep between the thumb's outermost centres.
void CCoolSlider::DrawGroove(gfx::Painter& painter) const
{
    const Axis axis = ClientAxis();
    const int half = ThumbLength() / 2;
    const int from = kEndMargin + half;
    // For example, a length of 150 and a half-thumb of 5 run the groove from 8 to 142; a thickness
    // of 29 puts it at 12..16 across.
    const int to = axis.length - kEndMargin - half;
    if (to <= from) return;
    const int mid = axis.thickness / 2;
    const gfx::Rect groove = m_vertical ? gfx::Rect{mid - 2, from, mid + 2, to} : gfx::Rect{from, mid - 2, to, mid + 2};
    const gfx::Colour shadow = gfx::Rgb(128, 128, 128);
    const gfx::Colour dark = gfx::Rgb(64, 64, 64);
    const gfx::Colour light = gfx::Rgb(255, 255, 255);
    const gfx::Colour face = gfx::Rgb(212, 208, 200);
    painter.FillRect(groove, face);
    painter.Line(groove.left, groove.top, groove.right, groove.top, shadow);
    painter.Line(groove.left, groove.top, groove.left, groove.bottom, shadow);
    painter.Line(groove.left + 1, groove.top + 1, groove.right - 1, groove.top + 1, dark);
    painter.Line(groove.left + 1, groove.top + 1, groove.left + 1, groove.bottom - 1, dark);
    painter.Line(groove.left, groove.bottom - 1, groove.right, groove.bottom - 1, light);
    painter.Line(groove.right - 1, groove.top, groove.right - 1, groove.bottom, light);
}

void CCoolSlider::DrawThumb(gfx::Painter& painter) const
{
    const gfx::Rect thumb = ThumbRect();
    painter.RoundRect(thumb, 3, 3, kOutlineColour, kThumbFrameColour);
    // The inner rectangle is inset 3 from the top and bottom, so the rounded frame's colour shows
    // at both ends. It takes the pressed colour while dragging.
    const gfx::Rect inner{thumb.left, thumb.top + 3, thumb.right, thumb.bottom - 3};
    painter.Rectangle(inner, kOutlineColour, m_dragging ? kPressedColour : kThumbColour);
}

} // namespace skin
