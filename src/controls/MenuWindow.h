#pragma once
#include "platform/ui/Window.h"

namespace app {

class COwnMenu;
class MenuTracker;

// One open level of a tracked COwnMenu: a top-most popup that lays the
// entries out and draws them. It decides nothing itself; what the pointer
// and the keys do goes to the tracker that opened it.
//
// A list taller than the screen is set in columns, filled top to bottom,
// each as tall as the screen allows (the channel lists of imported
// playlists run to hundreds of entries). When even the columns are wider
// than the screen, the window shows as many as fit, with a strip at each
// side that scrolls the columns while the pointer rests on it.
class CMenuWindow : public ui::Window {
public:
    static constexpr int kBorder = 2;
    static constexpr int kScrollStrip = 14;
    static constexpr int kScrollTimer = 1;
    static constexpr int kScrollPeriodMs = 150;
    static constexpr gfx::Colour kOuterEdge = gfx::Rgb(24, 24, 24);
    static constexpr gfx::Colour kInnerEdge = gfx::Rgb(140, 140, 140);

    enum class Strip { None, Left, Right };

    CMenuWindow(COwnMenu& menu, MenuTracker& tracker);
    ~CMenuWindow() override;

    // Works out rows and columns for a screen of this size; LayoutSize is
    // then the size the window wants.
    void Layout(gfx::Size screen);
    gfx::Size LayoutSize() const { return m_size; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    int ColumnWidth() const { return m_columnWidth; }
    int FirstColumn() const { return m_firstColumn; }
    int VisibleColumns() const { return m_visibleColumns; }
    bool Scrolls() const { return m_visibleColumns < m_columns; }

    // The entry at a client point, or -1.
    int HitTest(gfx::Point client) const;
    Strip StripAt(gfx::Point client) const;
    // Client rectangle of an entry; empty when it is scrolled out of view.
    gfx::Rect ItemRect(int index) const;

    int Selected() const { return m_selected; }
    // Highlights an entry (-1: none) and scrolls it into view.
    void SetSelected(int index);
    // Moves the view by whole columns; false when it cannot move that way.
    bool ScrollBy(int columns);
    // The pointer rests on a scroll strip (or on none): scrolls while it stays.
    void HoverStrip(Strip strip);

    COwnMenu& Menu() { return m_menu; }
    const COwnMenu& Menu() const { return m_menu; }

protected:
    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnPaint(gfx::Painter& painter) override;
    void OnMouseMove(gfx::Point p) override;
    void OnLButtonDown(gfx::Point p) override;
    void OnLButtonUp(gfx::Point p) override;
    void OnRButtonDown(gfx::Point p) override;
    void OnRButtonUp(gfx::Point p) override;
    void OnKeyDown(const ui::KeyEvent& key) override;
    void OnTimer(int id) override;
    void OnCaptureLost() override;

private:
    int ContentLeft() const { return kBorder + (Scrolls() ? kScrollStrip : 0); }
    void InvalidateItem(int index);
    void DrawStrip(gfx::Painter& painter, Strip strip) const;

    COwnMenu& m_menu;
    MenuTracker& m_tracker;
    gfx::Size m_size{};
    int m_rows = 0;
    int m_columns = 0;
    int m_columnWidth = 0;
    int m_firstColumn = 0;
    int m_visibleColumns = 0;
    int m_selected = -1;
    Strip m_scrolling = Strip::None;
};

} // namespace app
