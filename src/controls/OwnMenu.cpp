/*
 * Builds the tree of entries for the owner-drawn popup menu, gives the entries their numbers, and
 * measures and paints one entry at a time. Track hands the finished tree to a MenuTracker, which
 * runs the modal loop. Every sub-menu's m_root points at the top menu, so the menu kind, the
 * station matcher and the listener are always read from there. MakeOwnerDrawn has to run after the
 * content is complete, because only the entries present at that moment get a tag and a number.
 */
#include "controls/OwnMenu.h"

#include <algorithm>

#include "controls/MenuTracker.h"
#include "platform/base/Ascii.h"

namespace app {

namespace {

// Characters, not bytes: imported channel names are UTF-8, and a name in
// Cyrillic must not come out twice as wide as the same name in Latin letters.
int CountCharacters(std::string_view text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte letter
    // counts once; for example 0xD0 0x96 gives 1.
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace

// m_font can use the corrected m_itemHeight because the header declares m_itemHeight before
// m_font.
COwnMenu::COwnMenu(int itemHeight)
    : m_itemHeight(itemHeight > 0 ? itemHeight : kDefaultItemHeight), m_font(kFontFace, m_itemHeight)
{
}

COwnMenu::~COwnMenu() = default;

void COwnMenu::AppendItem(std::string text, int id, bool greyed)
{
    Item item;
    item.text = std::move(text);
    item.id = id;
    item.greyed = greyed;
    m_items.push_back(std::move(item));
}

void COwnMenu::AppendSeparator()
{
    Item item;
    item.separator = true;
    m_items.push_back(std::move(item));
}

// The unique_ptr keeps the sub-menu at a fixed address, so the returned reference stays valid when
// m_items later grows and reallocates.
COwnMenu& COwnMenu::AppendSubMenu(std::string text)
{
    Item item;
    item.text = std::move(text);
    item.subMenu = std::make_unique<COwnMenu>(m_itemHeight);
    item.subMenu->m_root = m_root;
    m_items.push_back(std::move(item));
    return *m_items.back().subMenu;
}

std::string COwnMenu::EntryText(int number, std::string_view name)
{
    // EntryText(7, "bbc") gives "7 - Bbc"; an empty name leaves just "7 - ", which the size check
    // below allows for.
    std::string text = std::to_string(number) + " - ";
    const std::size_t nameStart = text.size();
    text += name;
    if (text.size() > nameStart) {
        // Only plain ASCII letters: a byte of a multi-byte character must stay as it is.
        text[nameStart] = base::AsciiUpper(text[nameStart]);
    }
    return text;
}

void COwnMenu::MakeOwnerDrawn(int tag, skin::ChannelMenuKind kind)
{
    m_root->m_kind = kind;
    // A single counter is shared through the whole recursion. For entries A, Sub{X, Y}, B this
    // gives A=0, Sub=1, X=2, Y=3, B=4, and separators use up a number too.
    int running = 0;
    Convert(tag, running);
}

void COwnMenu::Convert(int tag, int& running)
{
    for (Item& item : m_items) {
        item.tag = tag;
        item.id = running++;
        if (item.subMenu) {
            item.subMenu->m_root = m_root;
            item.subMenu->Convert(tag, running);
        }
    }
}

const COwnMenu::Item* COwnMenu::FindItem(int id) const
{
    // Searches depth first and returns the first match. Before MakeOwnerDrawn the ids are whatever
    // the caller passed and can repeat, so the earliest entry wins.
    for (const Item& item : m_items) {
        if (!item.separator && item.id == id) return &item;
        if (item.subMenu)
            if (const Item* found = item.subMenu->FindItem(id)) return found;
    }
    return nullptr;
}

int COwnMenu::MeasureWidth(std::string_view text, int itemHeight)
{
    if (itemHeight <= 0) itemHeight = kDefaultItemHeight;
    // "7 - Bbc" at height 24 gives 7 x 12 = 84 pixels.
    return CountCharacters(text) * (itemHeight / 2);
}

gfx::Size COwnMenu::MeasureItem(std::size_t index) const
{
    // An index out of range still reports a full-height entry, with zero width.
    if (index >= m_items.size()) return {0, m_itemHeight};
    return {MeasureWidth(m_items[index].text, m_itemHeight), m_itemHeight};
}

gfx::Colour COwnMenu::ItemColour(std::size_t index) const
{
    if (index >= m_items.size()) return kItemColour;
    const Item& item = m_items[index];
    // Greyed comes before any rule of the kind, and the kind comes from the top menu, so sub-menus
    // use the same rules.
    if (item.greyed) return kGreyColour;
    const COwnMenu& root = Root();
    switch (root.m_kind) {
    case skin::ChannelMenuKind::CdTracks:
        // The top entry of the track list is the album line.
        if (index == 0) return kCdTopColour;
        break;
    case skin::ChannelMenuKind::RadioStations:
        if (root.m_stationMatcher && !item.separator && !root.m_stationMatcher(item.text)) return kGreyColour;
        break;
    case skin::ChannelMenuKind::TvChannels:
        break;
    }
    return kItemColour;
}

void COwnMenu::DrawItem(gfx::Painter& painter, std::size_t index, const gfx::Rect& rect, bool selected) const
{
    if (index >= m_items.size() || rect.IsEmpty()) return;
    const Item& item = m_items[index];
    const gfx::Colour colour = ItemColour(index);
    if (item.separator) {
        painter.FillRect(rect, kBackColour);
        const int y = rect.top + rect.Height() / 2;
        // A separator is a one-pixel line across the middle, inset half an entry height from each
        // side.
        painter.FillRect({rect.left + m_itemHeight / 2, y, rect.right - m_itemHeight / 2, y + 1}, kGreyColour);
        return;
    }
    selected = selected && item.IsSelectable();
    painter.FillRect(rect, selected ? colour : kBackColour);
    const gfx::Colour ink = selected ? kBackColour : colour;

    // A sub-menu entry keeps room at the right for its arrow.
    const int arrowRoom = item.subMenu ? m_itemHeight / 2 + 2 : 0;
    // The text starts one entry height in, leaving room for the gutter. A narrow rect can leave
    // textRect empty, and then no text is drawn.
    const gfx::Rect textRect{rect.left + m_itemHeight, rect.top, rect.right - arrowRoom, rect.bottom};
    if (!textRect.IsEmpty()) {
        painter.DrawText(item.text, textRect, m_font, ink, gfx::kTextLeft | gfx::kTextVCenter | gfx::kTextSingleLine);
    }
    if (item.subMenu) {
        // A small solid triangle pointing right, as high as a third of the entry.
        const int half = std::max(2, m_itemHeight / 6);
        const int tipX = rect.right - 4;
        const int midY = rect.top + rect.Height() / 2;
        for (int dx = 0; dx <= half; ++dx) {
            const int reach = half - dx;
            const int x = tipX - half + dx;
            painter.FillRect({x, midY - reach, x + 1, midY + reach + 1}, ink);
        }
    }
}

std::optional<int> COwnMenu::Track(ui::Desktop& desktop, gfx::Point at, skin::Registry* registry)
{
    MenuTracker tracker(desktop, *this, registry);
    return tracker.Run(at);
}

} // namespace app
