#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Painter.h"
#include "skin/MenuSelection.h"
#include "skin/Registry.h"

namespace ui {
class Desktop;
}

namespace app {

// The dark popup menu of the channel lists: entries in the skin's light
// cream on dark grey, the entry under the pointer as a cream bar with dark
// text, a gutter one entry high on the left. It is both the menu's content
// (entries, separators, sub-menus) and the way it is drawn and measured;
// Track pops it up and runs its own modal loop until the user has chosen.
//
// The control panel uses one per popup:
//     COwnMenu menu(24);
//     for (const tv::ChannelRecord& r : channels)
//         menu.AppendItem(COwnMenu::EntryText(r.commandNumber, r.name), r.commandNumber);
//     menu.MakeOwnerDrawn(0, skin::ChannelMenuKind::TvChannels);
//     menu.SetSelectionListener(...);         // the channel menu pictures
//     std::optional<int> chosen = menu.Track(desktop, desktop.CursorPos(), &registry);
class COwnMenu {
public:
    static constexpr int kDefaultItemHeight = 20;
    static constexpr gfx::Colour kItemColour = gfx::Rgb(232, 232, 200);
    static constexpr gfx::Colour kBackColour = gfx::Rgb(96, 96, 96);
    // The first entry of a CD track list (the album line).
    static constexpr gfx::Colour kCdTopColour = gfx::Rgb(173, 203, 11);
    // Radio entries that name no station or country.
    static constexpr gfx::Colour kGreyColour = gfx::Rgb(110, 110, 110);
    static constexpr const char* kFontFace = "Verdana";

    struct Item {
        std::string text;
        // The number tracking returns; MakeOwnerDrawn renumbers every entry.
        int id = 0;
        bool separator = false;
        // Shown grey and never chosen.
        bool greyed = false;
        // The owner's tag, given by MakeOwnerDrawn.
        int tag = 0;
        std::unique_ptr<COwnMenu> subMenu;

        bool IsSubMenu() const { return subMenu != nullptr; }
        // Entries that end the menu with their number when chosen.
        bool IsChoosable() const { return !separator && !greyed && !subMenu; }
        // Entries the pointer and the arrow keys can land on.
        bool IsSelectable() const { return !separator; }
    };

    // Item heights of 0 or less mean the default of 20 pixels; the font is
    // as high as an entry.
    explicit COwnMenu(int itemHeight);
    ~COwnMenu();
    COwnMenu(const COwnMenu&) = delete;
    COwnMenu& operator=(const COwnMenu&) = delete;

    // --- Content -----------------------------------------------------------
    void AppendItem(std::string text, int id, bool greyed = false);
    void AppendSeparator();
    // Adds an entry that opens a sub-menu, and returns the sub-menu to fill.
    COwnMenu& AppendSubMenu(std::string text);

    // The text of a channel, station or track entry: "<number> - <Name>",
    // the name's first letter upper-cased.
    static std::string EntryText(int number, std::string_view name);

    // Readies the menu and all its sub-menus for drawing: every entry gets
    // the owner's tag and a running number, 0 for the first entry and one
    // more for each entry after it, depth first (the entries of a sub-menu
    // come right after the entry that opens it). The TV menu lists every
    // channel in table order, so there an entry's number is its channel's
    // command number. `kind` picks the colour rules of DrawItem.
    void MakeOwnerDrawn(int tag, skin::ChannelMenuKind kind);

    // --- Looks -----------------------------------------------------------
    int ItemHeight() const { return m_itemHeight; }
    const gfx::Font& Font() const { return m_font; }
    skin::ChannelMenuKind Kind() const { return Root().m_kind; }
    const std::vector<Item>& Items() const { return m_items; }
    std::size_t Count() const { return m_items.size(); }
    // The entry with this number, in this menu or below; null when none.
    const Item* FindItem(int id) const;

    // Width: the text's characters times half the item height; height: the
    // item height.
    gfx::Size MeasureItem(std::size_t index) const;
    static int MeasureWidth(std::string_view text, int itemHeight);

    // The colour an entry is written in (and its bar when selected).
    gfx::Colour ItemColour(std::size_t index) const;
    // Draws one entry into `rect`: the dark background, or the bar in the
    // entry's colour when selected; the text one item height in from the
    // left, in the entry's colour or, selected, in the background's.
    void DrawItem(gfx::Painter& painter, std::size_t index, const gfx::Rect& rect, bool selected) const;

    // Radio entries: true when the text is some station's country or holds
    // some station's name. Entries it rejects are drawn grey. Without one,
    // nothing is greyed.
    using StationMatcher = std::function<bool(std::string_view text)>;
    void SetStationMatcher(StationMatcher matcher) { m_stationMatcher = std::move(matcher); }

    // --- Tracking ----------------------------------------------------------
    using SelectionListener = std::function<void(const skin::MenuSelection&)>;
    void SetSelectionListener(SelectionListener listener) { m_listener = std::move(listener); }
    const SelectionListener& Listener() const { return Root().m_listener; }

    // Pops the menu up with its top-left corner at `at` (screen), moved so
    // that it stays on the screen, and runs a modal loop until an entry is
    // chosen (its number) or the menu is dismissed (nothing): a click
    // outside, Esc. Only the menu gets input meanwhile. With a registry, Esc
    // is let through the program's key filter while the menu is up, and the
    // escape pass is clear again when Track returns.
    std::optional<int> Track(ui::Desktop& desktop, gfx::Point at, skin::Registry* registry = nullptr);

private:
    void Convert(int tag, int& running);
    const COwnMenu& Root() const { return *m_root; }

    int m_itemHeight;
    gfx::Font m_font;
    std::vector<Item> m_items;
    // Sub-menus share their top menu's kind, station matcher and listener.
    COwnMenu* m_root = this;
    skin::ChannelMenuKind m_kind = skin::ChannelMenuKind::TvChannels;
    StationMatcher m_stationMatcher;
    SelectionListener m_listener;
};

} // namespace app
