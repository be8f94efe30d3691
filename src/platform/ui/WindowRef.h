#pragma once
#include <memory>

namespace ui {

class Window;

// A pointer to a window that knows when the window is gone: Get() gives
// nullptr once the window object is deleted or its window destroyed. Use it
// for anything kept across events ("the button whose tooltip shows last").
class WindowRef {
public:
    WindowRef() = default;
    WindowRef(const Window* window); // NOLINT: implicit on purpose, as a pointer would be

    Window* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    Window* operator->() const { return Get(); }
    bool operator==(const Window* w) const { return Get() == w; }
    void Reset() { m_life.reset(); }

private:
    std::weak_ptr<Window*> m_life;
};

} // namespace ui
