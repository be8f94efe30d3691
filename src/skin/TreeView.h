#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"
#include "skin/PopupText.h"

namespace skin {

class Registry;

// A tree control: items with children, expand and collapse buttons, dotted
// lines, small images from an image list, one selected item, a vertical
// scroll bar when the rows do not fit, keyboard navigation, and info tips
// shown after the pointer has rested on an item. Black text on white inside
// a one-pixel border.
//
// What a classic tree tells its owner through notifications comes here as
// virtual calls a derived view overrides: OnClick (a completed mouse click,
// before the selection follows it), OnSelChanged and GetInfoTip.
class TreeView : public ui::Window {
public:
    using ItemId = int;
    static constexpr ItemId kNoItem = 0;

    static constexpr int kIndent = 19;
    static constexpr int kImageWidth = 11;
    static constexpr int kImageHeight = 12;
    static constexpr int kButtonSize = 9;
    static constexpr int kScrollBarWidth = 16;
    static constexpr int kMinThumb = 8;
    static constexpr int kInfoTipTimer = 1;
    static constexpr int kInfoTipDelayMs = 500;
    static constexpr int kInfoTipShowMs = 5000;
    static constexpr int kScrollRepeatTimer = 2;
    static constexpr int kScrollRepeatMs = 100;
    static constexpr gfx::Colour kTextColour = gfx::Rgb(0, 0, 0);
    static constexpr gfx::Colour kBackColour = gfx::Rgb(255, 255, 255);
    static constexpr gfx::Colour kLineColour = gfx::Rgb(128, 128, 128);
    static constexpr gfx::Colour kBorderColour = gfx::Rgb(0, 0, 0);

    // What changed the selection.
    enum class Cause { Mouse, Keyboard, Program };
    // Where on a row a point lies.
    enum class Part { Nowhere, Button, Image, Label, Indent, Right };

    explicit TreeView(Registry& registry);
    ~TreeView() override;

    // --- Content ------------------------------------------------------------
    // Adds an item as the last child of `parent` (kNoItem: at the top level).
    // Images are indexes into the image list; -1 draws none.
    ItemId InsertItem(std::string text, ItemId parent = kNoItem, int image = -1, int selectedImage = -1);
    // Removes every item; the selection goes without a notification.
    void DeleteAllItems();
    void SetItemImages(ItemId item, int image, int selectedImage);
    std::size_t ItemCount() const { return m_nodes.size(); }
    bool IsItem(ItemId item) const { return item > 0 && static_cast<std::size_t>(item) <= m_nodes.size(); }
    // Empty for something that is not an item.
    const std::string& ItemText(ItemId item) const;
    ItemId ParentOf(ItemId item) const;
    // The children of `parent` in order (kNoItem: the top-level items).
    const std::vector<ItemId>& ChildrenOf(ItemId parent) const;
    bool HasChildren(ItemId item) const { return !ChildrenOf(item).empty(); }
    // Reorders the children of `parent` by their texts.
    void SortChildren(ItemId parent, const std::function<bool(const std::string&, const std::string&)>& less);

    bool Expand(ItemId item, bool expand);
    bool IsExpanded(ItemId item) const;
    // Expands the item's ancestors and scrolls it into view.
    void EnsureVisible(ItemId item);

    // The image list: pictures of kImageWidth x kImageHeight whose black
    // pixels are transparent.
    void SetImages(std::vector<gfx::Bitmap> images);
    const std::vector<gfx::Bitmap>& Images() const { return m_images; }

    // --- Selection ------------------------------------------------------------
    ItemId Selected() const { return m_selected; }
    // Selects an item (kNoItem: none); OnSelChanged follows when it changed.
    void SelectItem(ItemId item, Cause cause = Cause::Program);

    // --- Geometry -------------------------------------------------------------
    int ItemHeight() const { return m_itemHeight; }
    // Rows that are shown when scrolled into view: top-level items and the
    // children of expanded items, in order.
    const std::vector<ItemId>& Rows() const;
    int TopRow() const { return m_topRow; }
    int VisibleRows() const;
    bool HasScrollBar() const;
    void ScrollTo(int topRow);
    // The item at a client point and which part of its row it is on.
    ItemId HitTest(gfx::Point client, Part* part = nullptr) const;
    // Client rectangle of the item's whole row; empty when scrolled out of
    // view or hidden in a collapsed parent.
    gfx::Rect RowRect(ItemId item) const;
    // Client rectangle of the item's text.
    gfx::Rect LabelRect(ItemId item) const;
    // The info tip popup (made when first shown).
    const CPopupText& InfoTip() const { return m_infoTip; }

protected:
    // A mouse click completed over the tree; `item` is the one under the
    // pointer (kNoItem over empty space). The selection changes after this.
    virtual void OnClick(ItemId /*item*/) {}
    virtual void OnSelChanged(ItemId /*previous*/, ItemId /*now*/, Cause /*cause*/) {}
    // The text the info tip shows for an item; empty shows none.
    virtual std::string GetInfoTip(ItemId /*item*/) const { return {}; }

    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnPaint(gfx::Painter& painter) override;
    void OnLButtonDown(gfx::Point p) override;
    void OnLButtonDblClk(gfx::Point p) override;
    void OnLButtonUp(gfx::Point p) override;
    void OnMouseMove(gfx::Point p) override;
    void OnMouseLeave() override;
    void OnKeyDown(const ui::KeyEvent& key) override;
    void OnTimer(int id) override;
    void OnSize(gfx::Size size) override;
    void OnShow(bool shown) override;
    void OnSetFocus() override { InvalidateItem(m_selected); }
    void OnKillFocus() override { InvalidateItem(m_selected); }
    void OnDestroy() override;

private:
    struct Node {
        std::string text;
        ItemId parent = kNoItem;
        std::vector<ItemId> children;
        int image = -1;
        int selectedImage = -1;
        bool expanded = false;
        int depth = 0;
    };
    // Parts of the scroll bar.
    enum class BarPart { None, Up, Down, PageUp, PageDown, Thumb };

    Node* NodeOf(ItemId item);
    const Node* NodeOf(ItemId item) const;
    void Changed();
    int RowOf(ItemId item) const;
    int MaxTopRow() const;
    gfx::Rect Inside() const;  // client area within the border
    gfx::Rect BarRect() const; // empty without a scroll bar
    gfx::Rect ThumbRect() const;
    BarPart BarPartAt(gfx::Point p) const;
    void ScrollStep(BarPart part);
    void InvalidateItem(ItemId item);
    void HideInfoTip();
    void DrawRow(gfx::Painter& painter, ItemId item, int row) const;
    void DrawButton(gfx::Painter& painter, int cx, int cy, bool expanded) const;
    void DrawScrollBar(gfx::Painter& painter) const;
    void MoveSelectionBy(int rows);

    Registry& m_registry;
    gfx::Font m_font = gfx::Font::DefaultGui();
    int m_itemHeight = 16;
    std::vector<Node> m_nodes;            // item n is m_nodes[n - 1]
    std::vector<ItemId> m_topLevel;
    mutable std::vector<ItemId> m_rows;   // rebuilt when the tree changed
    mutable bool m_rowsDirty = true;
    std::vector<gfx::Bitmap> m_images;
    ItemId m_selected = kNoItem;
    int m_topRow = 0;

    // A press on an item, completed by the release over the same item.
    ItemId m_pressed = kNoItem;
    bool m_pressActive = false;
    // Scroll bar interaction.
    BarPart m_barPress = BarPart::None;
    int m_dragOffset = 0; // pointer y minus thumb top while the thumb is dragged

    // The item the pointer rests on, for the info tip.
    ItemId m_hovered = kNoItem;
    CPopupText m_infoTip;
};

} // namespace skin
