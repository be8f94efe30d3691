#include "tv/MediaView.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/WindowRef.h"
#include "tv/Catalogue.h"
#include "tv/CatalogueLookup.h"

namespace tv {

CMediaView::CMediaView(skin::Registry& registry, Catalogue& catalogue, CatalogueLookup& lookup)
    : skin::TreeView(registry), m_catalogue(catalogue), m_lookup(lookup)
{
}

CMediaView::~CMediaView() { Destroy(); }

gfx::Bitmap CMediaView::TvGlyph(bool selected)
{
    // Black is the image list's transparent colour, so the set's dark parts
    // are a very dark grey.
    const gfx::Colour cabinet = gfx::Rgb(60, 60, 64);
    const gfx::Colour screen = selected ? gfx::Rgb(96, 200, 255) : gfx::Rgb(120, 132, 150);
    const gfx::Colour glint = selected ? gfx::Rgb(230, 248, 255) : gfx::Rgb(170, 178, 190);
    gfx::Bitmap glyph(kImageWidth, kImageHeight, gfx::Rgb(0, 0, 0));
    // Two antenna rods meeting above the cabinet.
    glyph.SetPixel(3, 0, cabinet);
    glyph.SetPixel(7, 0, cabinet);
    glyph.SetPixel(4, 1, cabinet);
    glyph.SetPixel(6, 1, cabinet);
    glyph.SetPixel(5, 1, cabinet);
    // The cabinet, rows 2 to 9, with the screen inside.
    for (int y = 2; y <= 9; ++y)
        for (int x = 0; x < kImageWidth; ++x) glyph.SetPixel(x, y, cabinet);
    for (int y = 3; y <= 8; ++y)
        for (int x = 1; x <= 9; ++x) glyph.SetPixel(x, y, screen);
    glyph.SetPixel(2, 4, glint);
    glyph.SetPixel(3, 4, glint);
    glyph.SetPixel(2, 5, glint);
    // The foot.
    for (int x = 3; x <= 7; ++x) glyph.SetPixel(x, 10, cabinet);
    if (selected) {
        // A lit power light on the switched-on set.
        glyph.SetPixel(9, 9, gfx::Rgb(80, 255, 80));
    }
    return glyph;
}

void CMediaView::AddImages() { SetImages({TvGlyph(false), TvGlyph(true)}); }

int CMediaView::FillChannelTree(int groupIndex)
{
    const std::vector<std::string>& groups = m_catalogue.Groups().Names();
    if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= groups.size()) {
        DeleteAllItems();
        m_root = InsertItem(kTvRootText);
        return 0;
    }
    return FillChannelTree(groups[static_cast<std::size_t>(groupIndex)]);
}

int CMediaView::FillChannelTree(std::string_view groupName)
{
    DeleteAllItems();
    m_root = InsertItem(kTvRootText);
    int count = 0;
    // Table order, as the channel menu and the presets number them. Records
    // the channel list had no block for have no name and are no channels.
    for (const ChannelRecord& record : m_catalogue.Channels().Records()) {
        if (record.group != groupName || record.name.empty()) continue;
        InsertItem(record.name, m_root, 0, 1);
        ++count;
    }
    Expand(m_root, true);
    ScrollTo(0);
    return count;
}

void CMediaView::OnClick(ItemId) { m_clickPending = true; }

void CMediaView::OnLButtonUp(gfx::Point p)
{
    skin::TreeView::OnLButtonUp(p);
    // A click that changed no selection (on the selected channel, on empty
    // space) must not leave the flag for the arrow keys to find later.
    m_clickPending = false;
}

void CMediaView::OnSelChanged(ItemId, ItemId, Cause)
{
    if (!m_clickPending) return;
    m_clickPending = false;
    PlaySelected();
}

void CMediaView::PlaySelected()
{
    if (!GetDesktop() || !GetDesktop()->ActiveWindow()) return;
    const ItemId item = Selected();
    // Channels are the leaves under the root; the root itself never plays,
    // not even when its group is empty and it has no children.
    if (!IsItem(item) || HasChildren(item) || ParentOf(item) == kNoItem) return;
    m_selectedName = ItemText(item);
    if (m_selectedName.empty()) return;
    const std::string name = m_selectedName;
    if (m_player.closeMedia) m_player.closeMedia();
    m_lookup.RequestChannelStream(name, [this, alive = ui::WindowRef(this), name](const std::string& address) {
        if (!alive || address.empty()) return;
        m_catalogue.SaveLastChannel(name);
        if (m_player.startChannel) m_player.startChannel(name, address);
    });
}

std::string CMediaView::GetInfoTip(ItemId item) const
{
    const std::string& text = ItemText(item);
    if (m_radioDescription) {
        if (std::optional<std::string> description = m_radioDescription(text)) return *description;
    }
    const ChannelTable& channels = m_catalogue.Channels();
    const int position = channels.FindChannelByName(text);
    return position >= 0 ? channels[static_cast<std::size_t>(position)].description : std::string();
}

} // namespace tv
