/*
 * Turns two tables of character art into cursor bitmaps and registers them with the desktop,
 * keeping the returned ids in the registry for the skinned windows.
 */
#include "app/ProgramCursors.h"

#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Desktop.h"
#include "skin/Registry.h"

namespace app {

namespace {

// '#' outline, 'o' fill, anything else fully transparent.
constexpr std::string_view kPointer[] = {
    "#           ",
    "##          ",
    "#o#         ",
    "#oo#        ",
    "#ooo#       ",
    "#oooo#      ",
    "#ooooo#     ",
    "#oooooo#    ",
    "#ooooooo#   ",
    "#oooooooo#  ",
    "#ooooo##### ",
    "#oo#oo#     ",
    "#o# #oo#    ",
    "##  #oo#    ",
    "#    #oo#   ",
    "     #oo#   ",
    "      ##    ",
};

constexpr std::string_view kClosedHand[] = {
    "                ",
    "                ",
    "                ",
    "    ## ## ##    ",
    "   #oo#oo#oo##  ",
    "   #oo#oo#oo#o# ",
    "  ##oooooooooo# ",
    " #o#oooooooooo# ",
    " #ooooooooooooo#",
    "  #oooooooooooo#",
    "  #ooooooooooo# ",
    "   #oooooooooo# ",
    "    #oooooooo#  ",
    "     #ooooooo#  ",
    "     #ooooooo#  ",
    "                ",
};

template <std::size_t Rows>
gfx::Bitmap Draw(const std::string_view (&art)[Rows])
{
    // Width comes from the first row; a shorter later row leaves its tail at the zero fill, and a
    // longer one is cut off.
    const int width = static_cast<int>(art[0].size());
    gfx::Bitmap picture(width, static_cast<int>(Rows), 0);
    for (std::size_t y = 0; y < Rows; ++y) {
        for (int x = 0; x < width && x < static_cast<int>(art[y].size()); ++x) {
            const char c = art[y][static_cast<std::size_t>(x)];
            std::uint32_t pixel = 0; // alpha 0: not part of the cursor
            // Outline pixels are opaque black and fill pixels opaque white; every other character
            // keeps alpha 0.
            if (c == '#') pixel = 0xFF000000u;
            if (c == 'o') pixel = 0xFFFFFFFFu;
            picture.Row(static_cast<int>(y))[x] = pixel;
        }
    }
    return picture;
}

} // namespace

void RegisterProgramCursors(ui::Desktop& desktop, skin::Registry& registry)
{
    // The pointer's hot spot is its tip at the top-left; the hand's is (8, 8), near the middle of
    // its 16 by 16 art.
    registry.appCursor = desktop.RegisterCursor(Draw(kPointer), {0, 0});
    registry.grabCursor = desktop.RegisterCursor(Draw(kClosedHand), {8, 8});
}

} // namespace app
