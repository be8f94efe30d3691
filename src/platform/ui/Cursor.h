#pragma once

namespace ui {

// A cursor is named by a small number. The two standard ones are always
// there; the program's own pictures get numbers from Desktop::RegisterCursor.
enum class CursorId : int {
    Arrow = 0,
    Hand = 1,
    FirstCustom = 16, // registered cursors count up from here
};

} // namespace ui
