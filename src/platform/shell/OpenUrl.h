#pragma once
#include <string>

namespace shell {

// The config key naming the program that opens pages ("xdg-open" without it).
inline constexpr const char* kBrowserKey = "browser";

// Opens a web page or file in the user's browser: `browser`, or "xdg-open"
// when that is empty, started with an argument vector, never through a
// shell, so an address cannot smuggle in a command. Does not wait for it.
// False when the helper could not be started.
bool OpenUrl(const std::string& url, const std::string& browser = {});

} // namespace shell
