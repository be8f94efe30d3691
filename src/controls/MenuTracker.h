#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Key.h"
#include "skin/MenuSelection.h"

namespace ui {
class Desktop;
}
namespace skin {
class Registry;
}

namespace app {

class COwnMenu;
class CMenuWindow;

// The modal loop of a popup menu. The top menu's window holds the mouse for
// the whole loop, and the screen's input while it is open, so every press
// lands here, also one outside the menu (over another program or the bare
// desktop) that dismisses it; the tracker works out which open level and
// entry the pointer is on. Open sub-menus form a chain of levels, the top
// menu first.
class MenuTracker {
public:
    MenuTracker(ui::Desktop& desktop, COwnMenu& menu, skin::Registry* registry);
    ~MenuTracker();
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    // Pops the menu up at `at` and runs until it closes; the chosen entry's
    // number, or nothing.
    std::optional<int> Run(gfx::Point at);

    // Where the top menu's window sends what it receives (screen coordinates).
    void MouseMove(gfx::Point screen);
    void ButtonDown(gfx::Point screen);
    void ButtonUp(gfx::Point screen);
    void KeyDown(const ui::KeyEvent& key);
    void CaptureLost(CMenuWindow& window);

    // For tests: the open levels, top menu first.
    int OpenLevels() const { return static_cast<int>(m_levels.size()); }

private:
    struct Hit {
        int level = -1;
        int index = -1;
        int strip = 0; // -1 left strip, 1 right strip, 0 none
    };

    Hit HitTest(gfx::Point screen) const;
    std::unique_ptr<CMenuWindow> MakeWindow(COwnMenu& menu, gfx::Point at, const gfx::Rect& avoid);
    void OpenSubMenu(int level, bool selectFirst);
    void CloseLevelsFrom(int level);
    void Select(int level, int index, bool byMouse);
    void MoveSelection(int level, int step);
    void Choose(int level, int index);
    void End(bool chosen);
    void Notify(const skin::MenuSelection& selection);
    skin::MenuSelection Describe(int level, int index, bool byMouse) const;

    ui::Desktop& m_desktop;
    COwnMenu& m_menu;
    skin::Registry* m_registry;
    std::vector<std::unique_ptr<CMenuWindow>> m_levels;
    // Windows of closed levels wait here until the loop is over: one of them
    // may be the window whose handler is running.
    std::vector<std::unique_ptr<CMenuWindow>> m_closed;
    std::optional<int> m_result;
    bool m_running = false;
    bool m_ending = false;
    // A release chooses only after a press inside the loop or a move of the
    // pointer, so the release of the press that opened the menu never does.
    bool m_pressed = false;
    bool m_moved = false;
    gfx::Point m_openedAt{};
};

} // namespace app
