/*
 * Implements a tree drawn entirely by the view. Items live in a flat vector where id n is element
 * n-1, so ids are handed out in insertion order. Each node lists its children's ids, and the
 * top-level ids are kept in m_topLevel. Rows() flattens the expanded part of the tree into a
 * cached list that is rebuilt after Changed marks it dirty. Geometry, hit testing, painting,
 * scrolling and keyboard moves all index that list, with m_topRow as the first row shown. Mouse
 * input is split between the view's own scroll bar (press, repeat timer, thumb drag) and the items
 * (press-and-release clicks, button toggles). A hover timer drives the info tip popup.
 */
#include "skin/TreeView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Desktop.h"
#include "platform/ui/WindowRef.h"
#include "skin/Registry.h"

namespace skin {

namespace {

// Scroll bar greys: the face for the arrow boxes and thumb, the track for the trough, and the edge
// for frames and for arrows that cannot scroll further.
constexpr gfx::Colour kBarFace = gfx::Rgb(212, 208, 200);
constexpr gfx::Colour kBarTrack = gfx::Rgb(236, 236, 236);
constexpr gfx::Colour kBarEdge = gfx::Rgb(128, 128, 128);

// Dotted lines keep their dots on one checkerboard, so segments drawn row by
// row join up.
void DottedHorizontal(gfx::Painter& p, int x1, int x2, int y, gfx::Colour c)
{
    // Only pixels where x+y is even are set. On row 3, x from 0 to 4 sets 1 and 3; on row 4 it
    // sets 0, 2 and 4.
    for (int x = x1; x <= x2; ++x)
        if (((x + y) & 1) == 0) p.SetPixel(x, y, c);
}

void DottedVertical(gfx::Painter& p, int x, int y1, int y2, gfx::Colour c)
{
    for (int y = y1; y <= y2; ++y)
        if (((x + y) & 1) == 0) p.SetPixel(x, y, c);
}

// A solid triangle pointing up or down, `half` pixels from its tip to its base.
void Arrow(gfx::Painter& p, const gfx::Rect& box, bool up, gfx::Colour c)
{
    // A box 16 wide gives half 4: four rows of widths 1, 3, 5 and 7, centred vertically in the
    // box. Tiny boxes still get two rows.
    const int half = std::max(2, box.Width() / 4);
    const int cx = box.left + box.Width() / 2;
    const int top = box.top + (box.Height() - half) / 2;
    for (int i = 0; i < half; ++i) {
        const int reach = up ? i : half - 1 - i;
        p.FillRect({cx - reach, top + i, cx + reach + 1, top + i + 1}, c);
    }
}

} // namespace

TreeView::TreeView(Registry& registry) : m_registry(registry), m_infoTip(registry)
{
    // Each row must fit both a text line and an image, with two pixels to spare.
    m_itemHeight = std::max(m_font.LineHeight(), kImageHeight) + 2;
}

TreeView::~TreeView() { Destroy(); }

// --- Content -------------------------------------------------------------------

TreeView::Node* TreeView::NodeOf(ItemId item)
{
    // Ids start at 1 because 0 is kNoItem, hence the item - 1.
    return IsItem(item) ? &m_nodes[static_cast<std::size_t>(item - 1)] : nullptr;
}

const TreeView::Node* TreeView::NodeOf(ItemId item) const
{
    return IsItem(item) ? &m_nodes[static_cast<std::size_t>(item - 1)] : nullptr;
}

TreeView::ItemId TreeView::InsertItem(std::string text, ItemId parent, int image, int selectedImage)
{
    // An unknown parent inserts nothing and returns kNoItem.
    if (parent != kNoItem && !IsItem(parent)) return kNoItem;
    Node node;
    node.text = std::move(text);
    node.parent = parent;
    node.image = image;
    node.selectedImage = selectedImage;
    // Depth is fixed at insertion from the parent's depth and drives all indentation below.
    node.depth = parent == kNoItem ? 0 : NodeOf(parent)->depth + 1;
    m_nodes.push_back(std::move(node));
    // The id is the vector's size after the push, so ids run 1, 2, 3… in insertion order.
    const ItemId id = static_cast<ItemId>(m_nodes.size());
    if (parent == kNoItem)
        m_topLevel.push_back(id);
    else
        NodeOf(parent)->children.push_back(id);
    // Rows are marked dirty even when the new item sits under a collapsed parent and shows
    // nothing.
    Changed();
    return id;
}

void TreeView::DeleteAllItems()
{
    HideInfoTip();
    // Ids count from 1 again after this, so any id a caller kept will name whichever item is
    // inserted next.
    m_nodes.clear();
    m_topLevel.clear();
    m_selected = kNoItem;
    m_hovered = kNoItem;
    m_pressed = kNoItem;
    m_pressActive = false;
    m_topRow = 0;
    Changed();
}

void TreeView::SetItemImages(ItemId item, int image, int selectedImage)
{
    if (Node* node = NodeOf(item)) {
        node->image = image;
        node->selectedImage = selectedImage;
        // Only this row is repainted, since the layout does not change.
        InvalidateItem(item);
    }
}

const std::string& TreeView::ItemText(ItemId item) const
{
    // A static empty string lets non-items still return a reference.
    static const std::string empty;
    const Node* node = NodeOf(item);
    return node ? node->text : empty;
}

TreeView::ItemId TreeView::ParentOf(ItemId item) const
{
    const Node* node = NodeOf(item);
    return node ? node->parent : kNoItem;
}

const std::vector<TreeView::ItemId>& TreeView::ChildrenOf(ItemId parent) const
{
    static const std::vector<ItemId> none;
    // A nonzero id that is not an item gets the static empty list.
    if (parent == kNoItem) return m_topLevel;
    const Node* node = NodeOf(parent);
    return node ? node->children : none;
}

void TreeView::SortChildren(ItemId parent, const std::function<bool(const std::string&, const std::string&)>& less)
{
    // kNoItem sorts the top level. An invalid id or an empty comparison leaves children null or
    // returns, and nothing changes. Because the sort is stable, equal texts keep their previous
    // order.
    std::vector<ItemId>* children = parent == kNoItem ? &m_topLevel : nullptr;
    if (Node* node = NodeOf(parent)) children = &node->children;
    if (!children || !less) return;
    std::stable_sort(children->begin(), children->end(),
                     [&](ItemId a, ItemId b) { return less(NodeOf(a)->text, NodeOf(b)->text); });
    Changed();
}

bool TreeView::Expand(ItemId item, bool expand)
{
    Node* node = NodeOf(item);
    if (!node) return false;
    // Already in the wanted state: returns true without a repaint or a notification.
    if (node->expanded == expand) return true;
    node->expanded = expand;
    Changed();
    if (!expand) {
        // A selection hidden inside the collapsed item moves up to it.
        for (ItemId a = ParentOf(m_selected); a != kNoItem; a = ParentOf(a)) {
            if (a == item) {
                SelectItem(item, Cause::Program);
                break;
            }
        }
    }
    return true;
}

bool TreeView::IsExpanded(ItemId item) const
{
    const Node* node = NodeOf(item);
    return node && node->expanded;
}

void TreeView::EnsureVisible(ItemId item)
{
    if (!IsItem(item)) return;
    // Each ancestor expanded calls Changed, so after the loop RowOf finds a row unless the item is
    // still hidden.
    for (ItemId a = ParentOf(item); a != kNoItem; a = ParentOf(a)) Expand(a, true);
    const int row = RowOf(item);
    if (row < 0) return;
    // Top row 0 with 5 visible rows and the item at row 7 gives ScrollTo(3), which puts the item
    // on the last visible line.
    const int visible = std::max(1, VisibleRows());
    if (row < m_topRow)
        ScrollTo(row);
    else if (row >= m_topRow + visible)
        ScrollTo(row - visible + 1);
}

void TreeView::SetImages(std::vector<gfx::Bitmap> images)
{
    m_images = std::move(images);
    Invalidate();
}

void TreeView::Changed()
{
    // MaxTopRow rebuilds Rows(), so the flag must be set first or the clamp would measure the
    // stale list.
    m_rowsDirty = true;
    m_topRow = std::clamp(m_topRow, 0, MaxTopRow());
    Invalidate();
}

// --- Selection -------------------------------------------------------------------

void TreeView::SelectItem(ItemId item, Cause cause)
{
    // Anything that is not an item clears the selection instead.
    if (!IsItem(item)) item = kNoItem;
    if (item == m_selected) return;
    const ItemId previous = m_selected;
    InvalidateItem(previous);
    m_selected = item;
    if (item != kNoItem) {
        // EnsureVisible may expand ancestors and scroll, so the new row is invalidated only after
        // that, at its final place.
        EnsureVisible(item);
        InvalidateItem(item);
    }
    // The handler runs after the state is updated, so Selected() already returns the new item.
    OnSelChanged(previous, item, cause);
}

void TreeView::MoveSelectionBy(int rows)
{
    const std::vector<ItemId>& all = Rows();
    if (all.empty()) return;
    const int current = RowOf(m_selected);
    // With no selection, moving down starts at the first row and moving up at the last. Otherwise
    // the move is clamped: 10 rows, row 8 selected, a move of +4 gives 12, which clamps to 9.
    const int target = current < 0 ? (rows > 0 ? 0 : static_cast<int>(all.size()) - 1)
                                   : std::clamp(current + rows, 0, static_cast<int>(all.size()) - 1);
    SelectItem(all[static_cast<std::size_t>(target)], Cause::Keyboard);
}

// --- Geometry -------------------------------------------------------------------

const std::vector<TreeView::ItemId>& TreeView::Rows() const
{
    // The cached list is reused until Changed sets the flag.
    if (!m_rowsDirty) return m_rows;
    m_rows.clear();
    // Depth first without recursion, so a deep tree cannot exhaust the stack.
    std::vector<std::pair<const std::vector<ItemId>*, std::size_t>> stack{{&m_topLevel, 0}};
    while (!stack.empty()) {
        // list and next refer into the stack and must not be used after the push below, which may
        // reallocate it.
        auto& [list, next] = stack.back();
        if (next >= list->size()) {
            stack.pop_back();
            continue;
        }
        const ItemId id = (*list)[next++];
        m_rows.push_back(id);
        const Node& node = *NodeOf(id);
        // Collapsed items and leaves push nothing, so their descendants stay out of the rows.
        if (node.expanded && !node.children.empty()) stack.push_back({&node.children, 0});
    }
    m_rowsDirty = false;
    return m_rows;
}

int TreeView::RowOf(ItemId item) const
{
    if (!IsItem(item)) return -1;
    const std::vector<ItemId>& all = Rows();
    const auto at = std::find(all.begin(), all.end(), item);
    // A linear search that returns -1 for non-items and for items hidden under a collapsed
    // ancestor.
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
}

// Excludes the one-pixel border drawn by OnEraseBackground.
gfx::Rect TreeView::Inside() const { return ClientRect().Inflate(-1, -1); }

// Only whole rows count: a 100-pixel inside with 18-pixel rows gives 5.
int TreeView::VisibleRows() const { return std::max(0, Inside().Height() / m_itemHeight); }

bool TreeView::HasScrollBar() const { return static_cast<int>(Rows().size()) > VisibleRows(); }

// 20 rows with 5 visible gives 15, the top row that puts the last row at the bottom.
int TreeView::MaxTopRow() const { return std::max(0, static_cast<int>(Rows().size()) - VisibleRows()); }

void TreeView::ScrollTo(int topRow)
{
    // An unchanged position causes no repaint. The tip is hidden because the rows move under the
    // pointer.
    topRow = std::clamp(topRow, 0, MaxTopRow());
    if (topRow == m_topRow) return;
    m_topRow = topRow;
    HideInfoTip();
    Invalidate();
}

gfx::Rect TreeView::BarRect() const
{
    if (!HasScrollBar()) return {};
    const gfx::Rect inside = Inside();
    // A strip on the right edge, never wider than the inside itself.
    return {std::max(inside.left, inside.right - kScrollBarWidth), inside.top, inside.right, inside.bottom};
}

gfx::Rect TreeView::RowRect(ItemId item) const
{
    const int row = RowOf(item);
    // Hidden items get -1, which is below any m_topRow, so they also return empty here.
    if (row < m_topRow) return {};
    const gfx::Rect inside = Inside();
    const int top = inside.top + (row - m_topRow) * m_itemHeight;
    // A row partly cut off at the bottom still gets its full rectangle.
    if (top >= inside.bottom) return {};
    const gfx::Rect bar = BarRect();
    return {inside.left, top, bar.IsEmpty() ? inside.right : bar.left, top + m_itemHeight};
}

gfx::Rect TreeView::LabelRect(ItemId item) const
{
    const gfx::Rect row = RowRect(item);
    const Node* node = NodeOf(item);
    if (row.IsEmpty() || !node) return {};
    const int image = item == m_selected ? node->selectedImage : node->image;
    // One indent per depth level, plus one for the line column. Depth 1 with an image puts the
    // text at left + 38 + 13 = left + 51.
    int x = row.left + (node->depth + 1) * kIndent;
    if (image >= 0) x += kImageWidth + 2;
    // Must stay in step with the label that DrawRow computes, or hit testing and focus drawing
    // drift apart.
    return {x, row.top, x + m_font.Measure(node->text).cx + 4, row.bottom};
}

TreeView::ItemId TreeView::HitTest(gfx::Point client, Part* part) const
{
    if (part) *part = Part::Nowhere;
    const gfx::Rect inside = Inside();
    if (!inside.Contains(client) || BarRect().Contains(client)) return kNoItem;
    // inside.top 1, rows 18 high, top row 3, y 40: 3 + 39 / 18 = row 5.
    const int row = m_topRow + (client.y - inside.top) / m_itemHeight;
    const std::vector<ItemId>& all = Rows();
    if (row < 0 || row >= static_cast<int>(all.size())) return kNoItem;
    const ItemId item = all[static_cast<std::size_t>(row)];
    // Without a part pointer only the item is needed, so the geometry below is skipped.
    if (!part) return item;
    const Node& node = *NodeOf(item);
    const int x0 = inside.left + node.depth * kIndent;
    const gfx::Rect label = LabelRect(item);
    const int cx = x0 + kIndent / 2;
    const int cy = inside.top + (row - m_topRow) * m_itemHeight + m_itemHeight / 2;
    const int reach = kButtonSize / 2 + 1;
    // The indent column at the item's depth holds its line and button. The button zone reaches one
    // pixel past the box (5 for a 9-pixel box) and exists only for items with children. Everything
    // else left of the image is Indent.
    if (client.x < x0 + kIndent) {
        const bool onButton = !node.children.empty() && std::abs(client.x - cx) <= reach && std::abs(client.y - cy) <= reach;
        *part = onButton ? Part::Button : Part::Indent;
    } else if (client.x < label.left) {
        *part = Part::Image;
    } else if (client.x < label.right) {
        *part = Part::Label;
    } else {
        *part = Part::Right;
    }
    return item;
}

gfx::Rect TreeView::ThumbRect() const
{
    const gfx::Rect bar = BarRect();
    if (bar.IsEmpty()) return {};
    // The track runs between the two arrow boxes.
    const int trackTop = bar.top + kScrollBarWidth;
    const int trackLength = bar.Height() - 2 * kScrollBarWidth;
    if (trackLength <= 0) return {};
    const int rows = static_cast<int>(Rows().size());
    // The thumb is proportional to visible/rows but at least kMinThumb long: a 68-pixel track with
    // 5 of 20 rows visible gives 17.
    const int thumb = std::min(trackLength, std::max(kMinThumb, trackLength * VisibleRows() / std::max(1, rows)));
    const int maxTop = MaxTopRow();
    // With a maximum top of 15 and top row 7: (68 - 17) × 7 / 15 = 23 pixels down the track.
    const int offset = maxTop > 0 ? (trackLength - thumb) * m_topRow / maxTop : 0;
    return {bar.left, trackTop + offset, bar.right, trackTop + offset + thumb};
}

TreeView::BarPart TreeView::BarPartAt(gfx::Point p) const
{
    const gfx::Rect bar = BarRect();
    if (!bar.Contains(p)) return BarPart::None;
    // The arrow boxes are tested before the thumb, so they win at both ends.
    if (p.y < bar.top + kScrollBarWidth) return BarPart::Up;
    if (p.y >= bar.bottom - kScrollBarWidth) return BarPart::Down;
    const gfx::Rect thumb = ThumbRect();
    // A track too short for a thumb makes its middle inert.
    if (thumb.IsEmpty()) return BarPart::None;
    if (p.y < thumb.top) return BarPart::PageUp;
    if (p.y >= thumb.bottom) return BarPart::PageDown;
    return BarPart::Thumb;
}

void TreeView::ScrollStep(BarPart part)
{
    // A page is one row less than what is visible, so one row stays on screen as context, but it
    // is never less than one.
    const int page = std::max(1, VisibleRows() - 1);
    switch (part) {
    case BarPart::Up:
        ScrollTo(m_topRow - 1);
        break;
    case BarPart::Down:
        ScrollTo(m_topRow + 1);
        break;
    case BarPart::PageUp:
        ScrollTo(m_topRow - page);
        break;
    case BarPart::PageDown:
        ScrollTo(m_topRow + page);
        break;
    // The thumb moves by dragging in OnMouseMove, not by steps.
    case BarPart::Thumb:
    case BarPart::None:
        break;
    }
}

void TreeView::InvalidateItem(ItemId item)
{
    const gfx::Rect r = RowRect(item);
    if (!r.IsEmpty()) Invalidate(r);
}

// --- Painting ----------------------------------------------------------------

bool TreeView::OnEraseBackground(gfx::Painter& painter)
{
    const gfx::Rect client = ClientRect();
    // White fill with a black frame; rows are painted over the inside later.
    painter.FillRect(client, kBackColour);
    painter.FrameRect(client, kBorderColour);
    return true;
}

void TreeView::DrawButton(gfx::Painter& painter, int cx, int cy, bool expanded) const
{
    const int half = kButtonSize / 2;
    // Right and bottom are exclusive, so half 4 makes a box 9 pixels wide, centred on cx, cy.
    const gfx::Rect box{cx - half, cy - half, cx + half + 1, cy + half + 1};
    painter.FillRect(box, kBackColour);
    painter.FrameRect(box, kLineColour);
    // The minus is always drawn; a vertical stroke turns it into a plus only while collapsed.
    painter.FillRect({cx - 2, cy, cx + 3, cy + 1}, kTextColour);
    if (!expanded) painter.FillRect({cx, cy - 2, cx + 1, cy + 3}, kTextColour);
}

void TreeView::DrawRow(gfx::Painter& painter, ItemId item, int row) const
{
    const Node& node = *NodeOf(item);
    const gfx::Rect inside = Inside();
    const int top = inside.top + (row - m_topRow) * m_itemHeight;
    const int bottom = top + m_itemHeight - 1;
    const int cy = top + m_itemHeight / 2;
    const int x0 = inside.left + node.depth * kIndent;
    const int cx = x0 + kIndent / 2;

    // The line down through this row for every ancestor with siblings still to come.
    for (ItemId a = node.parent; a != kNoItem; a = ParentOf(a)) {
        // Siblings are found through the ancestor's own parent; the line's column comes from the
        // ancestor's depth.
        const std::vector<ItemId>& siblings = ChildrenOf(ParentOf(a));
        if (siblings.empty() || siblings.back() != a) {
            const int ax = inside.left + NodeOf(a)->depth * kIndent + kIndent / 2;
            DottedVertical(painter, ax, top, bottom, kLineColour);
        }
    }
    // This item's own piece: down from the row above (or from its middle for
    // the very first row of the tree), on to the next sibling if there is one.
    const std::vector<ItemId>& siblings = ChildrenOf(node.parent);
    const bool first = node.parent == kNoItem && !siblings.empty() && siblings.front() == item;
    const bool last = !siblings.empty() && siblings.back() == item;
    // The last sibling's line stops at the row middle, forming an L with the horizontal piece.
    DottedVertical(painter, cx, first ? cy : top, last ? cy : bottom, kLineColour);
    DottedHorizontal(painter, cx, x0 + kIndent - 1, cy, kLineColour);
    if (!node.children.empty()) DrawButton(painter, cx, cy, node.expanded);

    const int image = item == m_selected ? node.selectedImage : node.image;
    int x = x0 + kIndent;
    if (image >= 0) {
        // An index beyond the list still reserves the space, so the text stays where LabelRect
        // places it.
        if (static_cast<std::size_t>(image) < m_images.size()) {
            const gfx::Bitmap& picture = m_images[static_cast<std::size_t>(image)];
            painter.TransparentBlt(x, cy - kImageHeight / 2, kImageWidth, kImageHeight, picture, 0, 0,
                                   picture.Width(), picture.Height(), gfx::Rgb(0, 0, 0));
        }
        x += kImageWidth + 2;
    }
    // The same formula as LabelRect. The fill clears any dotted line behind the text.
    const gfx::Rect label{x, top, x + m_font.Measure(node.text).cx + 4, top + m_itemHeight};
    painter.FillRect(label, kBackColour);
    painter.DrawText(node.text, {label.left + 2, label.top, label.right, label.bottom}, m_font, kTextColour,
                     gfx::kTextLeft | gfx::kTextVCenter | gfx::kTextSingleLine | gfx::kTextNoClip);
    if (item == m_selected && HasFocus()) {
        // The focus frame: dotted, one pixel inside the label.
        DottedHorizontal(painter, label.left, label.right - 1, label.top, kTextColour);
        DottedHorizontal(painter, label.left, label.right - 1, label.bottom - 1, kTextColour);
        DottedVertical(painter, label.left, label.top, label.bottom - 1, kTextColour);
        DottedVertical(painter, label.right - 1, label.top, label.bottom - 1, kTextColour);
    }
}

void TreeView::DrawScrollBar(gfx::Painter& painter) const
{
    const gfx::Rect bar = BarRect();
    if (bar.IsEmpty()) return;
    painter.FillRect(bar, kBarTrack);
    const gfx::Rect up{bar.left, bar.top, bar.right, std::min(bar.bottom, bar.top + kScrollBarWidth)};
    const gfx::Rect down{bar.left, std::max(bar.top, bar.bottom - kScrollBarWidth), bar.right, bar.bottom};
    for (const gfx::Rect& box : {up, down}) {
        painter.FillRect(box, kBarFace);
        painter.FrameRect(box, kBarEdge);
    }
    Arrow(painter, up, true, m_topRow > 0 ? kTextColour : kBarEdge);
    Arrow(painter, down, false, m_topRow < MaxTopRow() ? kTextColour : kBarEdge);
    const gfx::Rect thumb = ThumbRect();
    if (!thumb.IsEmpty()) {
        painter.FillRect(thumb, kBarFace);
        painter.FrameRect(thumb, kBarEdge);
    }
}

void TreeView::OnPaint(gfx::Painter& painter)
{
    // The rows are clipped to exclude the scroll bar. The saved clip is restored so the bar, drawn
    // afterwards, is not cut.
    const gfx::Rect saved = painter.Clip();
    const gfx::Rect inside = Inside();
    const gfx::Rect bar = BarRect();
    painter.IntersectClip({inside.left, inside.top, bar.IsEmpty() ? inside.right : bar.left, inside.bottom});
    const std::vector<ItemId>& all = Rows();
    // The + 1 includes a last row that is only partly visible.
    const int last = std::min(static_cast<int>(all.size()), m_topRow + VisibleRows() + 1);
    for (int row = m_topRow; row < last; ++row) DrawRow(painter, all[static_cast<std::size_t>(row)], row);
    painter.SetClip(saved);
    DrawScrollBar(painter);
}

// --- Input -----------------------------------------------------------------

void TreeView::OnLButtonDown(gfx::Point p)
{
    SetFocus();
    HideInfoTip();
    // Any earlier unfinished press is dropped, so only this press can complete a click.
    m_pressActive = false;
    if (const BarPart barPart = BarPartAt(p); barPart != BarPart::None) {
        m_barPress = barPart;
        if (barPart == BarPart::Thumb) {
            // Keeps the pointer at the same spot within the thumb during the drag.
            m_dragOffset = p.y - ThumbRect().top;
        } else {
            ScrollStep(barPart);
            // One step now, then the timer repeats it while the button is held.
            SetTimer(kScrollRepeatTimer, kScrollRepeatMs);
        }
        return;
    }
    Part part = Part::Nowhere;
    const ItemId item = HitTest(p, &part);
    if (part == Part::Button) {
        // Toggling returns before a press is recorded, so the release completes no click.
        Expand(item, !IsExpanded(item));
        return;
    }
    // A press over empty space records kNoItem, so a release over empty space also completes a
    // click.
    m_pressed = item;
    m_pressActive = true;
}

void TreeView::OnLButtonDblClk(gfx::Point p)
{
    Part part = Part::Nowhere;
    const ItemId item = HitTest(p, &part);
    // On a parent's label or image, the double click toggles it. Elsewhere it acts as a second
    // press.
    if (HasChildren(item) && (part == Part::Label || part == Part::Image)) {
        Expand(item, !IsExpanded(item));
        return;
    }
    OnLButtonDown(p);
}

void TreeView::OnLButtonUp(gfx::Point p)
{
    KillTimer(kScrollRepeatTimer);
    if (m_barPress != BarPart::None) {
        m_barPress = BarPart::None;
        return;
    }
    if (!m_pressActive) return;
    m_pressActive = false;
    Part part = Part::Nowhere;
    const ItemId item = HitTest(p, &part);
    // A click is a press and a release over the same item (or both over
    // empty space).
    if (item != m_pressed) return;
    // OnClick is a virtual hook. The selection follows only if self.Get() still yields the view
    // afterwards.
    const ui::WindowRef self(this);
    OnClick(item);
    if (!self.Get()) return;
    // A click on the button zone, the indent or right of the label calls OnClick but selects
    // nothing.
    if (item != kNoItem && (part == Part::Label || part == Part::Image)) SelectItem(item, Cause::Mouse);
}

void TreeView::OnMouseMove(gfx::Point p)
{
    if (m_barPress == BarPart::Thumb) {
        const gfx::Rect bar = BarRect();
        const gfx::Rect thumb = ThumbRect();
        const int trackTop = bar.top + kScrollBarWidth;
        const int span = bar.Height() - 2 * kScrollBarWidth - thumb.Height();
        if (span > 0) {
            // With span 51, a maximum top of 15 and offset 23: (345 + 25) / 51 = 7. Adding span/2
            // rounds to the nearest row, matching ThumbRect.
            const int offset = std::clamp(p.y - m_dragOffset - trackTop, 0, span);
            ScrollTo((offset * MaxTopRow() + span / 2) / span);
        }
        return;
    }
    Part part = Part::Nowhere;
    ItemId item = HitTest(p, &part);
    // Only the label and image count as resting on an item.
    if (part != Part::Label && part != Part::Image) item = kNoItem;
    // The same item leaves its running timer alone, so small moves do not delay the tip.
    if (item == m_hovered) return;
    HideInfoTip();
    m_hovered = item;
    if (item != kNoItem)
        SetTimer(kInfoTipTimer, kInfoTipDelayMs);
    else
        KillTimer(kInfoTipTimer);
}

void TreeView::OnMouseLeave()
{
    HideInfoTip();
    // Forgetting the item means re-entering over it starts the delay again.
    m_hovered = kNoItem;
}

void TreeView::HideInfoTip()
{
    KillTimer(kInfoTipTimer);
    m_infoTip.Hide();
}

void TreeView::OnTimer(int id)
{
    if (id == kScrollRepeatTimer) {
        // Steps repeat only while the pointer stays over the pressed part. Moving off pauses them
        // without stopping the timer; releasing or dragging the thumb stops it.
        const BarPart under = GetDesktop() ? BarPartAt(ScreenToClient(GetDesktop()->CursorPos())) : BarPart::None;
        if (m_barPress == BarPart::None || m_barPress == BarPart::Thumb) {
            KillTimer(kScrollRepeatTimer);
        } else if (under == m_barPress) {
            ScrollStep(m_barPress);
        }
        return;
    }
    if (id != kInfoTipTimer) return;
    // One-shot: each tip needs a fresh hover.
    KillTimer(kInfoTipTimer);
    if (!IsItem(m_hovered) || !GetDesktop()) return;
    const std::string tip = GetInfoTip(m_hovered);
    if (tip.empty()) return;
    // The popup is created on the first tip. If creation fails, no tip is shown.
    if (!m_infoTip.IsCreated() && !m_infoTip.Create(*GetDesktop())) return;
    // Below the pointer, clear of the arrow.
    const gfx::Point cursor = GetDesktop()->CursorPos();
    m_infoTip.Move(cursor.x, cursor.y + 20, 1, PopupWindow::kMinHeight);
    m_infoTip.SetWindowText(tip);
    m_infoTip.Show(kInfoTipShowMs);
}

void TreeView::OnKeyDown(const ui::KeyEvent& key)
{
    const int page = std::max(1, VisibleRows() - 1);
    switch (key.key) {
    case ui::Key::Up:
        MoveSelectionBy(-1);
        break;
    case ui::Key::Down:
        MoveSelectionBy(1);
        break;
    case ui::Key::PageUp:
        MoveSelectionBy(-page);
        break;
    case ui::Key::PageDown:
        MoveSelectionBy(page);
        break;
    case ui::Key::Home:
        if (!Rows().empty()) SelectItem(Rows().front(), Cause::Keyboard);
        break;
    case ui::Key::End:
        if (!Rows().empty()) SelectItem(Rows().back(), Cause::Keyboard);
        break;
    case ui::Key::Left:
        // With no selection, IsExpanded and ParentOf give false and kNoItem, so nothing happens.
        if (HasChildren(m_selected) && IsExpanded(m_selected))
            Expand(m_selected, false);
        else if (ParentOf(m_selected) != kNoItem)
            SelectItem(ParentOf(m_selected), Cause::Keyboard);
        break;
    case ui::Key::Right:
        // HasChildren guarantees that front() exists on the second press.
        if (HasChildren(m_selected)) {
            if (!IsExpanded(m_selected))
                Expand(m_selected, true);
            else
                SelectItem(ChildrenOf(m_selected).front(), Cause::Keyboard);
        }
        break;
    default:
        break;
    }
}

void TreeView::OnSize(gfx::Size)
{
    // A new size changes the visible row count, so the top row is clamped to the new maximum.
    m_topRow = std::clamp(m_topRow, 0, MaxTopRow());
    Invalidate();
}

void TreeView::OnShow(bool shown)
{
    // Hiding the view also takes away a tip that would otherwise stay on screen.
    if (!shown) HideInfoTip();
}

void TreeView::OnDestroy() { m_infoTip.Destroy(); }

} // namespace skin
