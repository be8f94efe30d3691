#pragma once
#include "platform/gfx/Geometry.h"
#include "skin/ChannelMenuKind.h"

namespace skin {

// What a popup menu tells its watchers while it is tracked: which entry the
// user is on now, or that the menu has closed. The channel menu pictures
// follow the TV menu with it; the menu lives in the application layer, its
// watchers may live below it, so the notice is plain data kept here.
struct MenuSelection {
    enum class What {
        Item,      // an entry that can be chosen (or a greyed one)
        SubMenu,   // an entry that opens a sub-menu
        Separator, // a separator line
        Closed,    // the whole menu has closed, chosen or not
    };

    What what = What::Closed;
    // The entry's number (Item and SubMenu). Numbers start at 0, so an entry
    // numbered 0 is an entry like any other.
    int id = -1;
    // The entry came under the pointer (true) or was reached with the keyboard.
    bool byMouse = false;
    // Which list the menu shows.
    ChannelMenuKind kind = ChannelMenuKind::TvChannels;
    // Screen rectangle of the entry (empty for Closed).
    gfx::Rect itemRect{};
    // Where the pointer was when the notice was sent, screen coordinates.
    gfx::Point cursor{};
};

} // namespace skin
