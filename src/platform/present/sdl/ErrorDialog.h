#pragma once
#include <string>

namespace present {

// The window system's plain message box with one OK button, for an error that
// ends the program before any window of its own can say so. Waits until the
// user closes it. False when no box could be shown (no display reachable).
bool ShowErrorDialog(const std::string& title, const std::string& text);

} // namespace present
