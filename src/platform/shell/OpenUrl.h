#pragma once
#include <string>

namespace shell {

// Opens a web page or file in the user's browser ("xdg-open", or the program
// named by VANTORO_BROWSER), started with an argument vector, never through a
// shell, so an address cannot smuggle in a command. Does not wait for it.
// False when the helper could not be started.
bool OpenUrl(const std::string& url);

} // namespace shell
