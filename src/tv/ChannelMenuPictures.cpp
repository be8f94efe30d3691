#include "tv/ChannelMenuPictures.h"

#include <algorithm>

#include "pack/InterfacePack.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/Desktop.h"
#include "resources/GroupPicture.h"
#include "skin/Registry.h"
#include "tv/Catalogue.h"

namespace tv {

ChannelMenuPictures::ChannelMenuPictures(ui::Desktop& desktop, skin::Registry& registry, const Catalogue& catalogue)
    : m_desktop(desktop), m_registry(registry), m_catalogue(catalogue), m_picture(registry)
{
}

ChannelMenuPictures::~ChannelMenuPictures() = default;

void ChannelMenuPictures::OnMenuSelect(const skin::MenuSelection& selection)
{
    if (!m_picture.IsCreated() && !m_picture.Create(m_desktop)) return;
    using What = skin::MenuSelection::What;
    switch (selection.what) {
    case What::Closed:
        m_popupVisible = false;
        m_picture.HidePicture();
        break;
    case What::SubMenu:
        m_popupVisible = false;
        m_picture.HidePicture();
        break;
    case What::Separator:
        m_popupVisible = m_picture.IsVisible();
        m_picture.HidePicture();
        break;
    case What::Item:
        m_popupVisible = m_popupVisible || m_picture.IsVisible();
        if (selection.kind == skin::ChannelMenuKind::TvChannels) PictureStep(selection.id, selection.cursor);
        break;
    }
}

const gfx::Bitmap* ChannelMenuPictures::GroupPicture(int groupIndex)
{
    const GroupList& groups = m_catalogue.Groups();
    if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.Count()) return nullptr;
    if (m_groupPictures.size() < groups.Count()) m_groupPictures.resize(groups.Count());
    std::optional<gfx::Bitmap>& slot = m_groupPictures[static_cast<std::size_t>(groupIndex)];
    if (!slot) {
        // The entry keeps its ".bmp" name whatever it holds: like any picture
        // from outside, a group picture may be a BMP, JPEG, PNG or GIF, told
        // apart by its content.
        const std::string& name = groups.Names()[static_cast<std::size_t>(groupIndex)];
        const std::uint16_t entry = skin::FindPackEntry(GroupList::PictureName(name), m_registry.packIndex);
        const auto bytes = entry == skin::kNoPackEntry ? std::nullopt : skin::ReadPackEntryData(entry, m_registry.packIndex);
        slot = bytes ? gfx::DecodePicture(bytes->data(), bytes->size()) : gfx::Bitmap();
    }
    return slot->IsNull() ? nullptr : &*slot;
}

void ChannelMenuPictures::PictureStep(int commandNumber, gfx::Point cursor)
{
    const std::vector<ChannelRecord>& records = m_catalogue.Channels().Records();
    const auto record = std::find_if(records.begin(), records.end(),
                                     [commandNumber](const ChannelRecord& r) { return r.commandNumber == commandNumber; });
    const gfx::Bitmap* picture = nullptr;
    // A group that was not listed (its name is part of an earlier group's)
    // has no index of its own: the index it carries belongs to another group.
    if (record != records.end()) {
        const GroupList& groups = m_catalogue.Groups();
        const int index = record->groupIndex;
        if (index >= 0 && static_cast<std::size_t>(index) < groups.Count() &&
            groups.Names()[static_cast<std::size_t>(index)] == record->group)
            picture = GroupPicture(index);
    }
    if (!picture) {
        // The picture of the entry before belongs to another group: it must
        // not stay beside this one.
        m_picture.HidePicture();
        return;
    }

    const gfx::Size size = resources::kGroupPictureSize;
    const int x = cursor.x + resources::kGroupPictureCursorOffset;
    const int y = std::min(cursor.y, m_desktop.ScreenSize().cy - resources::kGroupPictureBottomMargin);
    m_picture.Move(x, y, size.cx, size.cy);
    m_picture.SetPicture(*picture);
    if (m_picture.IsVisible()) m_picture.BringToTop();
    m_picture.ShowAfter(m_popupVisible ? 0 : resources::kGroupPictureDelayMs);
}

} // namespace tv
