#pragma once
#include <cstdint>

#include "platform/base/Ascii.h"

namespace ui {

// Our own key codes. Letters and main-keyboard digits use their upper-case
// ASCII value, so `Key('A' + i)` and `Key('0' + n)` name them; everything else
// lives above the ASCII range so it can never collide with a character.
enum class Key : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    Digit0 = '0', Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = 'A', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1 = 0x100, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Numpad0 = 0x120, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
    NumpadEnter = 0x130,
    Left = 0x140, Right, Up, Down,
    Home = 0x150, End, PageUp, PageDown, Insert, Delete,
};

// Letter or digit key for a character; Key::None for anything else.
constexpr Key KeyFromChar(char c)
{
    c = base::AsciiUpper(c);
    if (base::IsAsciiUpper(c) || base::IsAsciiDigit(c)) return static_cast<Key>(c);
    return Key::None;
}

// Which modifier keys are held; a plain bit set so it can travel in events.
struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    friend constexpr bool operator==(KeyModifiers, KeyModifiers) = default;
};

// One key press as the keyboard filter and the windows see it.
struct KeyEvent {
    Key key = Key::None;
    KeyModifiers modifiers{};
    bool repeat = false; // auto-repeat of a key still held

    constexpr bool Ctrl() const { return modifiers.ctrl; }
    // The program treats "1" on the main keyboard and on the keypad alike;
    // gives 1..9 for either, 0 for anything else.
    constexpr int DigitValue() const
    {
        const int k = static_cast<int>(key);
        if (k >= '1' && k <= '9') return k - '0';
        if (k >= static_cast<int>(Key::Numpad1) && k <= static_cast<int>(Key::Numpad9))
            return k - static_cast<int>(Key::Numpad0);
        return 0;
    }
};

} // namespace ui
