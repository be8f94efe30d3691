#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

class Presenter;
class Window;

// Paints what changed in each top-level window into that window's composed
// picture, erase then paint, parent before children, and hands the presenter
// only the rectangles that changed. A paint handler may change the window
// tree (destroy a window, open one); the walk then stops and starts over.
class Compositor {
public:
    explicit Compositor(Presenter& presenter) : m_presenter(presenter) {}
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Some window has an area to repaint.
    void RequestPaint() { m_paintPending = true; }
    // A window was made, destroyed or moved in the tree.
    void TreeChanged() { ++m_treeGeneration; }

    // Paints every shown, not minimised top-level window of `topLevels` with
    // pending changes; `composed` hears of each one whose picture is whole.
    // The list is read live, as handlers may change it.
    void PaintAll(const std::vector<Window*>& topLevels, const std::function<void(Window&)>& composed);
    // Paints one top-level window now; true when its picture is whole and
    // presented (false when it has no size, or a handler changed the tree).
    bool PaintTopLevel(Window& tl);

private:
    Presenter& m_presenter;
    std::uint64_t m_treeGeneration = 0;
    bool m_paintPending = false;
};

} // namespace ui
