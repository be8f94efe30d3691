#pragma once
#include <cstdint>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Key.h"

namespace ui {

// Which native window a presenter event concerns; 0 means none (screen-wide).
using SurfaceId = std::uint32_t;

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

// What a presenter hands the desktop. Mouse positions are always in screen
// coordinates: the desktop does its own hit testing over its own tree, so a
// presenter never needs to know which of our windows is under the pointer.
struct InputEvent {
    enum class Type {
        MouseMove,
        MouseDown,
        MouseUp,
        MouseLeftScreen, // the pointer left all of our windows
        KeyDown,
        Text,          // typed text, UTF-8
        Activated,     // the window system gave one of our surfaces the focus
        Deactivated,   // none of our surfaces has the focus any more
        CloseRequest,  // the user asked the window system to close a surface
        Minimised,     // the window system minimised a surface on its own
        Restored,
        Quit,          // the whole session is ending
    };

    Type type = Type::MouseMove;
    gfx::Point point{};             // mouse events: screen coordinates
    MouseButton button = MouseButton::Left;
    KeyEvent key{};                 // KeyDown
    KeyModifiers modifiers{};       // held while the event happened
    std::string text;               // Text
    SurfaceId surface = 0;          // window events
};

} // namespace ui
