#include "platform/present/sdl/ErrorDialog.h"

#include <SDL2/SDL.h>

namespace present {

bool ShowErrorDialog(const std::string& title, const std::string& text)
{
    // SDL opens a display connection of its own for the box, so it works
    // whether or not the presenter ever came up.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace present
