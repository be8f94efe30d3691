/*
 * Runs an owner-drawn menu and its cascading sub-menus as a modal loop on the desktop. Run opens
 * the top window, captures and grabs input, and blocks in RunModal. The mouse, key and capture
 * handlers then drive m_levels, a stack of open windows with the top menu at index 0, and End
 * leaves the loop with a chosen or dismissed outcome. Every handler ignores input unless m_running
 * is set and m_ending is clear. Windows taken off the stack are hidden and kept in m_closed until
 * Run has left the loop.
 */
#include "controls/MenuTracker.h"

#include <algorithm>

#include "controls/MenuWindow.h"
#include "controls/OwnMenu.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WindowRef.h"
#include "skin/Registry.h"

namespace app {

namespace {

// The RunModal outcomes that End passes; only kChosen makes Run return the recorded id.
constexpr int kChosen = 1;
constexpr int kDismissed = 0;

// Maps the sign kept in Hit::strip: negative to Left, positive to Right, zero to None.
CMenuWindow::Strip StripOf(int strip)
{
    if (strip < 0) return CMenuWindow::Strip::Left;
    if (strip > 0) return CMenuWindow::Strip::Right;
    return CMenuWindow::Strip::None;
}

} // namespace

MenuTracker::MenuTracker(ui::Desktop& desktop, COwnMenu& menu, skin::Registry* registry)
    : m_desktop(desktop), m_menu(menu), m_registry(registry)
{
}

MenuTracker::~MenuTracker() = default;

std::unique_ptr<CMenuWindow> MenuTracker::MakeWindow(COwnMenu& menu, gfx::Point at, const gfx::Rect& parent)
{
    auto window = std::make_unique<CMenuWindow>(menu, *this);
    const gfx::Size screen = m_desktop.ScreenSize();
    window->Layout(screen);
    const gfx::Size size = window->LayoutSize();
    int x = at.x;
    int y = at.y;
    if (parent.IsEmpty()) {
        // The top menu opens right of and below the point, or left of and
        // above it where the screen ends.
        if (x + size.cx > screen.cx) x = at.x - size.cx;
        if (y + size.cy > screen.cy) y = at.y - size.cy;
    } else {
        // A sub-menu opens beside its parent, on the left when the right is full.
        x = parent.right - CMenuWindow::kBorder;
        // If kBorder were 2, a parent spanning 500..700 on an 800-wide screen and a 200-wide
        // sub-menu give 698 + 200 > 800, so x = 500 - 200 + 2 = 302.
        if (x + size.cx > screen.cx) x = parent.left - size.cx + CMenuWindow::kBorder;
        if (y + size.cy > screen.cy) y = screen.cy - size.cy;
    }
    // The max with 0 keeps clamp's upper bound from dropping below its lower one when the menu is
    // wider or taller than the screen; the menu then sits at 0.
    x = std::clamp(x, 0, std::max(0, screen.cx - size.cx));
    y = std::clamp(y, 0, std::max(0, screen.cy - size.cy));
    // Sub-menus are owned by the top menu window; the top one is made before it is pushed, so it
    // gets no owner.
    ui::Window* owner = m_levels.empty() ? nullptr : m_levels.front().get();
    if (!window->Create(m_desktop, {.rect = gfx::Rect::FromSize(x, y, size.cx, size.cy),
                                    .visible = false,
                                    .owner = owner,
                                    .kind = ui::WindowKind::Menu,
                                    .topMost = true}))
        return nullptr;
    return window;
}

std::optional<int> MenuTracker::Run(gfx::Point at)
{
    // A second Run while one is open, or an empty menu, returns nothing.
    if (m_running || m_menu.Count() == 0) return std::nullopt;
    // Taken before the menu opens so the keyboard can be handed back once it closes; Get may give
    // null then, and is checked below.
    const ui::WindowRef previousActive(m_desktop.ActiveWindow());
    const ui::WindowRef previousFocus(m_desktop.FocusWindow());

    std::unique_ptr<CMenuWindow> top = MakeWindow(m_menu, at, {});
    if (!top) return std::nullopt;
    m_levels.push_back(std::move(top));
    CMenuWindow& topWindow = *m_levels.front();
    m_openedAt = at;
    m_pressed = false;
    m_moved = false;
    // Cleared so a choice from an earlier run never comes back from this one.
    m_result.reset();

    topWindow.SetCapture();
    // The capture routes our own input; the grab makes the rest of the
    // screen's come to us too, so a click on the desktop or on another
    // program closes the menu and Esc reaches it wherever the focus is.
    m_desktop.GrabInput(topWindow);
    m_desktop.SetCursor(ui::CursorId::Arrow);
    // The program's key filter swallows Esc unless this is set.
    if (m_registry) m_registry->escapePass = true;
    m_running = true;
    // Blocks here until End calls EndModal.
    const int outcome = m_desktop.RunModal(topWindow, ui::ModalMode::Exclusive);
    m_running = false;
    // Stays set through cleanup, so input arriving while windows are hidden and listeners are
    // notified is ignored, and End does nothing.
    m_ending = true;

    topWindow.ReleaseCapture();
    m_desktop.ReleaseInputGrab(topWindow);
    for (auto& level : m_levels) {
        level->HoverStrip(CMenuWindow::Strip::None);
        level->Hide();
    }
    // All windows, including those closed during the loop, are freed only here, after RunModal has
    // returned.
    for (auto& level : m_levels) m_closed.push_back(std::move(level));
    m_levels.clear();
    m_closed.clear();
    if (m_registry) m_registry->escapePass = false;

    skin::MenuSelection closed;
    closed.what = skin::MenuSelection::What::Closed;
    closed.kind = m_menu.Kind();
    closed.cursor = m_desktop.CursorPos();
    Notify(closed);

    // The window the menu was opened from gets the keyboard back.
    if (ui::Window* w = previousActive.Get(); w && w->IsShown() && !w->IsMinimised()) w->Activate();
    if (ui::Window* f = previousFocus.Get(); f && f->IsVisible()) f->SetFocus();

    m_ending = false;
    if (outcome != kChosen) return std::nullopt;
    return m_result;
}

MenuTracker::Hit MenuTracker::HitTest(gfx::Point screen) const
{
    // Walks from the innermost level outwards, so where a sub-menu overlaps its parent the
    // sub-menu gets the point; a scroll strip is tested before the items.
    for (int level = static_cast<int>(m_levels.size()) - 1; level >= 0; --level) {
        const CMenuWindow& w = *m_levels[static_cast<std::size_t>(level)];
        if (!w.IsShown()) continue;
        const gfx::Rect r = w.WindowRect();
        if (!r.Contains(screen)) continue;
        const gfx::Point client{screen.x - r.left, screen.y - r.top};
        Hit hit;
        hit.level = level;
        switch (w.StripAt(client)) {
        case CMenuWindow::Strip::Left:
            hit.strip = -1;
            return hit;
        case CMenuWindow::Strip::Right:
            hit.strip = 1;
            return hit;
        case CMenuWindow::Strip::None:
            break;
        }
        hit.index = w.HitTest(client);
        return hit;
    }
    // A default Hit marks a point off every menu window.
    return {};
}

skin::MenuSelection MenuTracker::Describe(int level, int index, bool byMouse) const
{
    const CMenuWindow& w = *m_levels[static_cast<std::size_t>(level)];
    const COwnMenu::Item& item = w.Menu().Items()[static_cast<std::size_t>(index)];
    skin::MenuSelection s;
    s.what = item.separator ? skin::MenuSelection::What::Separator
             : item.subMenu ? skin::MenuSelection::What::SubMenu
                            : skin::MenuSelection::What::Item;
    s.id = item.separator ? -1 : item.id;
    s.byMouse = byMouse;
    s.kind = m_menu.Kind();
    s.itemRect = w.ClientToScreen(w.ItemRect(index));
    s.cursor = m_desktop.CursorPos();
    return s;
}

void MenuTracker::Notify(const skin::MenuSelection& selection)
{
    if (const COwnMenu::SelectionListener& listener = m_menu.Listener()) listener(selection);
}

void MenuTracker::Select(int level, int index, bool byMouse)
{
    CMenuWindow& w = *m_levels[static_cast<std::size_t>(level)];
    // Choosing the entry that is already selected does nothing, so listeners hear of each change
    // once; index -1 clears the highlight without notifying.
    if (w.Selected() == index) return;
    w.SetSelected(index);
    if (index >= 0) Notify(Describe(level, index, byMouse));
}

void MenuTracker::CloseLevelsFrom(int level)
{
    // For example, CloseLevelsFrom(0) closes every sub-menu and leaves the top window up.
    level = std::max(level, 1); // the top menu closes only with the loop
    while (static_cast<int>(m_levels.size()) > level) {
        std::unique_ptr<CMenuWindow> w = std::move(m_levels.back());
        m_levels.pop_back();
        w->HoverStrip(CMenuWindow::Strip::None);
        w->Hide();
        m_closed.push_back(std::move(w));
    }
}

void MenuTracker::OpenSubMenu(int level, bool selectFirst)
{
    CMenuWindow& parent = *m_levels[static_cast<std::size_t>(level)];
    const int index = parent.Selected();
    if (index < 0) return;
    const COwnMenu::Item& item = parent.Menu().Items()[static_cast<std::size_t>(index)];
    if (!item.subMenu || item.subMenu->Count() == 0) return;
    // Any open sibling sub-menu and the levels below it go first, so only one chain of sub-menus
    // is open.
    CloseLevelsFrom(level + 1);
    const gfx::Rect anchor = parent.ClientToScreen(parent.ItemRect(index));
    std::unique_ptr<CMenuWindow> sub = MakeWindow(*item.subMenu, {anchor.left, anchor.top - CMenuWindow::kBorder},
                                                  parent.WindowRect());
    if (!sub) return;
    sub->Show();
    m_levels.push_back(std::move(sub));
    // Opening by keyboard selects the first selectable entry of the new level.
    if (selectFirst) MoveSelection(level + 1, 1);
}

void MenuTracker::MoveSelection(int level, int step)
{
    CMenuWindow& w = *m_levels[static_cast<std::size_t>(level)];
    const int count = static_cast<int>(w.Menu().Count());
    if (count == 0) return;
    int i = w.Selected();
    // With nothing selected, the walk starts just outside the list: with count 5, step 1 starts at
    // -1 and lands on 0, and step -1 starts at 5 and lands on 4.
    if (i < 0) i = step > 0 ? -1 : count;
    for (int tries = 0; tries < count; ++tries) {
        // The double modulo wraps negatives: (-1 % 5 + 5) % 5 = 4. Trying count times ends the
        // walk when no entry is selectable.
        i = ((i + step) % count + count) % count;
        if (w.Menu().Items()[static_cast<std::size_t>(i)].IsSelectable()) {
            Select(level, i, false);
            return;
        }
    }
}

void MenuTracker::Choose(int level, int index)
{
    const COwnMenu::Item& item = m_levels[static_cast<std::size_t>(level)]->Menu().Items()[static_cast<std::size_t>(index)];
    // An entry that is not choosable leaves the menu open.
    if (!item.IsChoosable()) return;
    m_result = item.id;
    End(true);
}

void MenuTracker::End(bool chosen)
{
    // m_ending turns a second End, such as CaptureLost after a choice, into a no-op.
    if (!m_running || m_ending || m_levels.empty()) return;
    m_ending = true;
    // Let go of the mouse at once: should a box have popped up over the
    // menu, its loop runs inside ours and needs the clicks from now on.
    m_levels.front()->ReleaseCapture();
    m_desktop.ReleaseInputGrab(*m_levels.front());
    m_desktop.EndModal(*m_levels.front(), chosen ? kChosen : kDismissed);
}

void MenuTracker::MouseMove(gfx::Point screen)
{
    if (!m_running || m_ending) return;
    // m_moved records that the cursor has left the opening point; ButtonUp needs this before it
    // accepts a release that had no press inside the loop.
    if (!(screen == m_openedAt)) m_moved = true;
    const Hit hit = HitTest(screen);
    // Only the strip under the cursor is lit; every other window's strips go dark.
    for (std::size_t level = 0; level < m_levels.size(); ++level)
        m_levels[level]->HoverStrip(static_cast<int>(level) == hit.level ? StripOf(hit.strip) : CMenuWindow::Strip::None);
    if (hit.level < 0) {
        // Off every menu: the innermost one lets go of its highlight; the
        // entries that opened the sub-menus stay lit.
        m_levels.back()->SetSelected(-1);
        return;
    }
    if (hit.strip != 0) return;
    CMenuWindow& w = *m_levels[static_cast<std::size_t>(hit.level)];
    if (hit.level + 1 < static_cast<int>(m_levels.size())) {
        if (hit.index >= 0 && hit.index == w.Selected()) {
            // Back on the entry whose sub-menu is open: that one stays, deeper ones go.
            CloseLevelsFrom(hit.level + 2);
            m_levels.back()->SetSelected(-1);
            return;
        }
        CloseLevelsFrom(hit.level + 1);
    }
    if (hit.index < 0) {
        w.SetSelected(-1);
        return;
    }
    if (hit.index == w.Selected()) return;
    Select(hit.level, hit.index, true);
    // Hovering a sub-menu entry opens it at once, with nothing selected inside it.
    if (w.Menu().Items()[static_cast<std::size_t>(hit.index)].IsSubMenu()) OpenSubMenu(hit.level, false);
}

void MenuTracker::ButtonDown(gfx::Point screen)
{
    if (!m_running || m_ending) return;
    m_pressed = true;
    const Hit hit = HitTest(screen);
    if (hit.level < 0) {
        // A press outside every menu dismisses the loop.
        End(false);
        return;
    }
    if (hit.strip != 0) {
        // Scrolls by the strip's sign: -1 for Left, 1 for Right.
        m_levels[static_cast<std::size_t>(hit.level)]->ScrollBy(hit.strip);
        return;
    }
    MouseMove(screen);
}

void MenuTracker::ButtonUp(gfx::Point screen)
{
    // A release with no press inside the loop and no movement is ignored, so letting go of the
    // click that opened the menu does not choose the entry under it.
    if (!m_running || m_ending || (!m_pressed && !m_moved)) return;
    const Hit hit = HitTest(screen);
    if (hit.level < 0 || hit.strip != 0 || hit.index < 0) return;
    const COwnMenu::Item& item =
        m_levels[static_cast<std::size_t>(hit.level)]->Menu().Items()[static_cast<std::size_t>(hit.index)];
    if (item.IsChoosable()) {
        Choose(hit.level, hit.index);
    } else if (item.IsSubMenu() && hit.level + 1 == static_cast<int>(m_levels.size())) {
        m_levels[static_cast<std::size_t>(hit.level)]->SetSelected(hit.index);
        OpenSubMenu(hit.level, false);
    }
}

void MenuTracker::KeyDown(const ui::KeyEvent& key)
{
    if (!m_running || m_ending || m_levels.empty()) return;
    // Keys act on the innermost open level.
    const int level = static_cast<int>(m_levels.size()) - 1;
    CMenuWindow& w = *m_levels.back();
    const int count = static_cast<int>(w.Menu().Count());
    const int selected = w.Selected();
    const COwnMenu::Item* item = selected >= 0 ? &w.Menu().Items()[static_cast<std::size_t>(selected)] : nullptr;

    auto backToParent = [&] {
        CloseLevelsFrom(level);
        CMenuWindow& parent = *m_levels.back();
        // The parent's highlighted entry is announced again, since the keys now act on that level.
        if (parent.Selected() >= 0) Notify(Describe(level - 1, parent.Selected(), false));
    };
    // Another column of a tall menu, at the same row.
    auto sideways = [&](int columns) {
        if (selected < 0 || w.Columns() <= 1) return false;
        // Example: with 10 rows, entry 3 moves Right to 13, and Left from 13 goes back to 3. A
        // target off the list or not selectable leaves the selection as it is.
        const int target = selected + columns * w.Rows();
        if (target < 0 || target >= count) return false;
        if (!w.Menu().Items()[static_cast<std::size_t>(target)].IsSelectable()) return false;
        Select(level, target, false);
        return true;
    };

    switch (key.key) {
    case ui::Key::Up:
        MoveSelection(level, -1);
        break;
    case ui::Key::Down:
        MoveSelection(level, 1);
        break;
    case ui::Key::Home:
        // Clearing first makes the walk start from the edge of the list.
        w.SetSelected(-1);
        MoveSelection(level, 1);
        break;
    case ui::Key::End:
        w.SetSelected(-1);
        MoveSelection(level, -1);
        break;
    case ui::Key::Right:
        if (item && item->IsSubMenu())
            OpenSubMenu(level, true);
        else
            sideways(1);
        break;
    case ui::Key::Left:
        // Left first tries the previous column; only when that fails does it close a sub-menu.
        if (!sideways(-1) && level > 0) backToParent();
        break;
    case ui::Key::Enter:
    case ui::Key::NumpadEnter:
    case ui::Key::Space:
        if (item && item->IsSubMenu())
            OpenSubMenu(level, true);
        else if (item)
            Choose(level, selected);
        break;
    case ui::Key::Escape:
        if (level > 0) {
            backToParent();
            // The key filter let this Esc through by clearing the pass; the
            // menu is still up, so the next Esc must get through too.
            if (m_registry) m_registry->escapePass = true;
        } else {
            End(false);
        }
        break;
    default:
        break;
    }
}

void MenuTracker::CaptureLost(CMenuWindow& window)
{
    // Someone else took the mouse (a box popped up over the menu): the menu
    // gives up, as menus do when they lose the mouse.
    if (m_running && !m_ending && !m_levels.empty() && &window == m_levels.front().get()) End(false);
}

} // namespace app
