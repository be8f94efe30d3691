#pragma once
#include <optional>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "skin/MenuSelection.h"
#include "tv/MenuPicture.h"

namespace ui {
class Desktop;
}
namespace skin {
class Registry;
}

namespace tv {

class Catalogue;

// The picture of a channel's group beside the TV channel menu. It follows
// the menu's selection notices: on a channel entry the group picture comes
// up right of the pointer after a second, or at once when the pointer moves
// on from an entry whose picture was up already; a sub-menu entry, a
// separator or the menu closing take it away. Radio and CD menus show none.
// A group picture may be a BMP, JPEG, PNG or GIF, whatever its entry's name.
//
// The control panel hands the notices over while it tracks the menu:
//     menu.SetSelectionListener([&](const skin::MenuSelection& s) { pictures.OnMenuSelect(s); });
class ChannelMenuPictures {
public:
    ChannelMenuPictures(ui::Desktop& desktop, skin::Registry& registry, const Catalogue& catalogue);
    ~ChannelMenuPictures();
    ChannelMenuPictures(const ChannelMenuPictures&) = delete;
    ChannelMenuPictures& operator=(const ChannelMenuPictures&) = delete;

    void OnMenuSelect(const skin::MenuSelection& selection);

    const CMenuPicture& Popup() const { return m_picture; }
    // The popup was up when the pointer left the entry before.
    bool WasVisible() const { return m_popupVisible; }

private:
    void PictureStep(int commandNumber, gfx::Point cursor);
    const gfx::Bitmap* GroupPicture(int groupIndex);

    ui::Desktop& m_desktop;
    skin::Registry& m_registry;
    const Catalogue& m_catalogue;
    CMenuPicture m_picture;
    bool m_popupVisible = false;
    // Loaded from the pack the first time a group is shown; a group without
    // a picture is remembered as a null bitmap.
    std::vector<std::optional<gfx::Bitmap>> m_groupPictures;
};

} // namespace tv
