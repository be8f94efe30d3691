/*
 * Lays out, paints and scrolls one open menu level, and forwards its pointer and key input to the
 * MenuTracker in screen coordinates. Layout must run before anything else: it fixes the rows,
 * columns, column width and visible columns that HitTest, ItemRect, StripAt and OnPaint use to map
 * between client points and entry indices. Entries fill each column top to bottom. SetSelected and
 * the strip timer move the first shown column through ScrollBy, which repaints the whole window
 * whenever the view moves.
 */
#include "controls/MenuWindow.h"

#include <algorithm>

#include "controls/MenuTracker.h"
#include "controls/OwnMenu.h"

namespace app {

CMenuWindow::CMenuWindow(COwnMenu& menu, MenuTracker& tracker) : m_menu(menu), m_tracker(tracker) {}

CMenuWindow::~CMenuWindow() { Destroy(); }

void CMenuWindow::Layout(gfx::Size screen)
{
    const int count = static_cast<int>(m_menu.Count());
    const int h = m_menu.ItemHeight();
    bool hasSubMenu = false;
    int widest = 0;
    for (std::size_t i = 0; i < m_menu.Count(); ++i) {
        widest = std::max(widest, m_menu.MeasureItem(i).cx);
        hasSubMenu = hasSubMenu || m_menu.Items()[i].IsSubMenu();
    }
    // The measured width is the text's; the gutter and the sub-menu arrow
    // come on top of it, as a menu adds its check-mark room to what an
    // owner-drawn entry asks for.
    const int availableWidth = std::max(1, screen.cx - 2 * kBorder);
    const int availableHeight = std::max(1, screen.cy - 2 * kBorder);
    const int minimum = 3 * h;
    // maximum is never below minimum, which std::clamp needs on the next line.
    const int maximum = std::max(minimum, availableWidth - 2 * kScrollStrip);
    // Example: widest text 120, h 20, with a sub-menu: 120 + 20 + 12 = 152, then clamped into [60,
    // maximum].
    m_columnWidth = std::clamp(widest + h + (hasSubMenu ? h / 2 + 2 : 0), minimum, maximum);

    const int rowsThatFit = std::max(1, availableHeight / h);
    // Example: 250 entries, h 20, available height 764: 38 rows fit, so rows = 38 and columns =
    // ceil(250 / 38) = 7. An empty menu gets one row and one column.
    m_rows = std::min(std::max(count, 1), rowsThatFit);
    m_columns = count == 0 ? 1 : (count + m_rows - 1) / m_rows;
    m_firstColumn = 0;
    if (m_columns * m_columnWidth <= availableWidth) {
        m_visibleColumns = m_columns;
        m_size = {2 * kBorder + m_columns * m_columnWidth, 2 * kBorder + m_rows * h};
    } else {
        // Example: 7 columns of 152 need 1064, more than an available 1020, so (1020 - 28) / 152 =
        // 6 columns show between the strips.
        m_visibleColumns = std::max(1, (availableWidth - 2 * kScrollStrip) / m_columnWidth);
        m_size = {2 * kBorder + 2 * kScrollStrip + m_visibleColumns * m_columnWidth, 2 * kBorder + m_rows * h};
    }
}

int CMenuWindow::HitTest(gfx::Point client) const
{
    const int h = m_menu.ItemHeight();
    const int x = client.x - ContentLeft();
    const int y = client.y - kBorder;
    // Points on the border, on a scroll strip or below the last row hit nothing.
    if (x < 0 || y < 0 || x >= m_visibleColumns * m_columnWidth || y >= m_rows * h) return -1;
    const int column = m_firstColumn + x / m_columnWidth;
    // The last column may be short, so the index is checked against the count below.
    const int index = column * m_rows + y / h;
    return index < static_cast<int>(m_menu.Count()) ? index : -1;
}

CMenuWindow::Strip CMenuWindow::StripAt(gfx::Point client) const
{
    if (!Scrolls() || !ClientRect().Contains(client)) return Strip::None;
    if (client.x < kBorder + kScrollStrip) return Strip::Left;
    if (client.x >= m_size.cx - kBorder - kScrollStrip) return Strip::Right;
    return Strip::None;
}

gfx::Rect CMenuWindow::ItemRect(int index) const
{
    // m_rows is 0 until Layout has run; this guard avoids dividing by it.
    if (index < 0 || index >= static_cast<int>(m_menu.Count()) || m_rows <= 0) return {};
    const int column = index / m_rows;
    // An empty rectangle here makes InvalidateItem skip the entry.
    if (column < m_firstColumn || column >= m_firstColumn + m_visibleColumns) return {};
    const int h = m_menu.ItemHeight();
    return gfx::Rect::FromSize(ContentLeft() + (column - m_firstColumn) * m_columnWidth,
                               kBorder + (index % m_rows) * h, m_columnWidth, h);
}

void CMenuWindow::InvalidateItem(int index)
{
    const gfx::Rect r = ItemRect(index);
    if (!r.IsEmpty()) Invalidate(r);
}

void CMenuWindow::SetSelected(int index)
{
    if (index < -1 || index >= static_cast<int>(m_menu.Count())) index = -1;
    // Scrolls just far enough. Example: first column 0, 6 visible, entry in column 8: scrolls by 8
    // - 5 = 3, so column 8 becomes the last one shown.
    if (index >= 0 && m_rows > 0) {
        const int column = index / m_rows;
        if (column < m_firstColumn)
            ScrollBy(column - m_firstColumn);
        else if (column >= m_firstColumn + m_visibleColumns)
            ScrollBy(column - (m_firstColumn + m_visibleColumns - 1));
    }
    // The scroll above runs before this check, so reselecting an entry that is out of view still
    // brings it back.
    if (index == m_selected) return;
    InvalidateItem(m_selected);
    m_selected = index;
    InvalidateItem(m_selected);
}

bool CMenuWindow::ScrollBy(int columns)
{
    // The first column stays within [0, columns - visible]; max(0, ...) keeps that range valid
    // when every column fits.
    const int first = std::clamp(m_firstColumn + columns, 0, std::max(0, m_columns - m_visibleColumns));
    if (first == m_firstColumn) return false;
    m_firstColumn = first;
    Invalidate();
    return true;
}

void CMenuWindow::HoverStrip(Strip strip)
{
    // Staying on the same strip neither scrolls again nor restarts the timer.
    if (strip == m_scrolling) return;
    m_scrolling = strip;
    if (strip == Strip::None) {
        KillTimer(kScrollTimer);
        return;
    }
    // One step now, then the timer repeats it.
    ScrollBy(strip == Strip::Left ? -1 : 1);
    SetTimer(kScrollTimer, kScrollPeriodMs);
}

void CMenuWindow::OnTimer(int id)
{
    if (id != kScrollTimer) return;
    // The timer stops once the view reaches an end and ScrollBy returns false.
    if (m_scrolling == Strip::None || !ScrollBy(m_scrolling == Strip::Left ? -1 : 1)) {
        m_scrolling = Strip::None;
        KillTimer(kScrollTimer);
    }
}

bool CMenuWindow::OnEraseBackground(gfx::Painter& painter)
{
    const gfx::Rect client = ClientRect();
    painter.FillRect(client, COwnMenu::kBackColour);
    painter.FrameRect(client, kOuterEdge);
    // The outer and inner frames take up the two pixels of kBorder.
    painter.FrameRect(client.Inflate(-1, -1), kInnerEdge);
    return true;
}

void CMenuWindow::DrawStrip(gfx::Painter& painter, Strip strip) const
{
    const bool left = strip == Strip::Left;
    // The arrow is grey when no column lies beyond it in that direction.
    const bool canMove = left ? m_firstColumn > 0 : m_firstColumn + m_visibleColumns < m_columns;
    const gfx::Colour ink = canMove ? COwnMenu::kItemColour : COwnMenu::kGreyColour;
    const int stripLeft = left ? kBorder : m_size.cx - kBorder - kScrollStrip;
    const int midY = m_size.cy / 2;
    const int half = kScrollStrip / 3;
    for (int dx = 0; dx <= half; ++dx) {
        const int reach = left ? dx : half - dx;
        const int x = stripLeft + (kScrollStrip - half) / 2 + dx;
        painter.FillRect({x, midY - reach, x + 1, midY + reach + 1}, ink);
    }
}

void CMenuWindow::OnPaint(gfx::Painter& painter)
{
    const int count = static_cast<int>(m_menu.Count());
    const int first = m_firstColumn * m_rows;
    // Only entries in visible columns are drawn, and any that miss the clip are skipped.
    const int last = std::min(count, (m_firstColumn + m_visibleColumns) * m_rows);
    for (int i = first; i < last; ++i) {
        const gfx::Rect r = ItemRect(i);
        if (r.Intersect(painter.Clip()).IsEmpty()) continue;
        m_menu.DrawItem(painter, static_cast<std::size_t>(i), r, i == m_selected);
    }
    if (Scrolls()) {
        DrawStrip(painter, Strip::Left);
        DrawStrip(painter, Strip::Right);
    }
}

void CMenuWindow::OnMouseMove(gfx::Point p) { m_tracker.MouseMove(ClientToScreen(p)); }
void CMenuWindow::OnLButtonDown(gfx::Point p) { m_tracker.ButtonDown(ClientToScreen(p)); }
void CMenuWindow::OnLButtonUp(gfx::Point p) { m_tracker.ButtonUp(ClientToScreen(p)); }
// Entries are chosen with either button.
void CMenuWindow::OnRButtonDown(gfx::Point p) { m_tracker.ButtonDown(ClientToScreen(p)); }
void CMenuWindow::OnRButtonUp(gfx::Point p) { m_tracker.ButtonUp(ClientToScreen(p)); }
void CMenuWindow::OnKeyDown(const ui::KeyEvent& key) { m_tracker.KeyDown(key); }
// Passes this window so the tracker knows which level lost the capture.
void CMenuWindow::OnCaptureLost() { m_tracker.CaptureLost(*this); }

} // namespace app
