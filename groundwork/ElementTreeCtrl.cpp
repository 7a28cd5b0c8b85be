/*
 * Shows elements as an expandable tree drawn by this class itself, and lets the user select,
 * double-click and drag them to other windows. Items sit in one flat vector and name their parent
 * by index; display order, visible rows and line glyphs are worked out from it on demand. Painting
 * and hit testing share ShownItems() and the same row measures, so a click lands on the row that
 * was drawn. Selection runs through the base class, which keeps its own element list, and is then
 * announced through NotifyElement().
 */
#include "groundwork/ElementTreeCtrl.h"

#include "groundwork/ProElements.h"

#include "ui/Cursor.h"
#include "ui/Gdi.h"
#include "ui/TreeGlyphs.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace gw {

int CElementTreeCtrl::InsertItem(int parent, const std::string& text, int image, int selectedImage,
                                 CElement* element) {
  TreeItem item;
  item.element = element;
  item.text = text;
  item.image = image;
  item.selectedImage = selectedImage;
  // An index outside the vector makes a top item: parent 12 with five items becomes -1. The
  // returned index serves as the item's handle until the items are cleared.
  item.parent = parent >= 0 && parent < static_cast<int>(items_.size()) ? parent : -1;
  item.depth = item.parent >= 0 ? items_[static_cast<std::size_t>(item.parent)].depth + 1 : 0;
  items_.push_back(std::move(item));
  // The element list of the base follows the top item's subtree, so selection finds every item.
  if (parent < 0 && element) Fill(element);
  if (m_hWnd) Invalidate(0);
  return static_cast<int>(items_.size()) - 1;
}

void CElementTreeCtrl::DeleteAllItems() {
  items_.clear();
  ClearSelection();
}

int CElementTreeCtrl::FindItem(const CElement* element) const {
  // Items may carry no element, so searching for null would otherwise match one of them.
  if (!element) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].element == element) return static_cast<int>(i);
  return -1;
}

// Depth first from the top items, whose parent is -1. With A and B inserted on top and then A1
// under A, the indices come out as 0, 2, 1. Each step scans all items, so the cost grows with the
// square of their number.
std::vector<int> CElementTreeCtrl::DisplayOrder() const {
  std::vector<int> order;
  std::function<void(int)> walk = [&](int parent) {
    // Siblings in the order they were inserted: the project's order (storeys bottom up, as built).
    std::vector<int> children;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].parent == parent) children.push_back(static_cast<int>(i));
    for (int child : children) {
      order.push_back(child);
      walk(child);
    }
  };
  walk(-1);
  return order;
}

void CElementTreeCtrl::SelectItemOf(CElement* element) {
  if (!element) {
    ClearSelection();
    return;
  }
  if (FindItem(element) < 0) return;
  CElementTree::SelectElement(element);
  NotifyElement(element, kNotifySelected, 0, 0);
  if (m_hWnd) Invalidate(0);
}

// Does nothing when nothing is selected, which spares onSelect a needless call.
void CElementTreeCtrl::ClearSelection() {
  if (GetSelectedElement()) CElementTree::SelectElement(nullptr);
}

bool CElementTreeCtrl::DoubleClickSelected() {
  CElement* element = GetSelectedElement();
  if (!element) return false;
  NotifyElement(element, kNotifyDoubleClick, 0, 0);
  return true;
}

void CElementTreeCtrl::RebuildFromRoot() {
  // Remembered first, because refilling the base list can drop the selection.
  CElement* selected = GetSelectedElement();
  items_.clear();
  Fill(rootElement);
  std::function<void(CElement*, int)> add = [&](CElement* element, int parent) {
    int item = InsertItem(parent, element->name, 0, 0, element);
    for (auto& child : element->children) add(child.get(), item);
  };
  if (rootElement) add(rootElement, -1);
  // Goes to the base directly, so onSelect runs but no kNotifySelected is sent for a selection
  // that only survived the rebuild.
  if (selected && FindItem(selected) >= 0) CElementTree::SelectElement(selected);
}

namespace {
// Painting, ItemAt() and ButtonAt() all use these measures; changing a value in only one of them
// would shift clicks against the drawn rows.
constexpr int kTop = 2;
constexpr int kRow = 18;
constexpr int kIndent = 19;
constexpr int kDragDistance = 4;  // pixels the pressed button moves before an item is dragged
constexpr int kLeft = 2;
}  // namespace

// Collects what the glyph drawing needs to know about one row. Siblings are compared by insertion
// order, as in DisplayOrder().
ui::TreeRowPlace CElementTreeCtrl::RowPlace(int index) const {
  const TreeItem& item = items_[static_cast<std::size_t>(index)];
  auto lastSibling = [&](int of) {
    const int parent = items_[static_cast<std::size_t>(of)].parent;
    for (std::size_t i = items_.size(); i-- > 0;)
      if (items_[i].parent == parent) return static_cast<int>(i) == of;
    return true;
  };
  auto firstSibling = [&](int of) {
    const int parent = items_[static_cast<std::size_t>(of)].parent;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].parent == parent) return static_cast<int>(i) == of;
    return true;
  };
  ui::TreeRowPlace place;
  place.depth = item.depth;
  place.expanded = item.expanded;
  place.hasChildren =
      std::any_of(items_.begin(), items_.end(), [&](const TreeItem& i) { return i.parent == index; });
  place.hasPrevious = !firstSibling(index);
  place.hasNext = !lastSibling(index);
  place.continues.assign(static_cast<std::size_t>(std::max(0, item.depth)), false);
  // Each ancestor with a later sibling needs its connecting line carried past this row. For a room
  // at depth 2 under the first of two storeys, continues[1] is true because the second storey
  // follows, and continues[0] is false under a single root.
  for (int p = item.parent; p >= 0; p = items_[static_cast<std::size_t>(p)].parent) {
    const int depth = items_[static_cast<std::size_t>(p)].depth;
    if (depth >= 0 && depth < item.depth) place.continues[static_cast<std::size_t>(depth)] = !lastSibling(p);
  }
  return place;
}

// The whole indent column counts as the button, not just the drawn sign: column 1 covers x from 21
// to 39. Items without children and trees without the button style give -1.
int CElementTreeCtrl::ButtonAt(int x, int y) const {
  const int index = ItemAt(y);
  if (index < 0) return -1;
  const ui::TreeRowPlace place = RowPlace(index);
  const int column = ui::TreeButtonColumn(Style(), place.depth);
  if (!place.hasChildren || column < 0 || !(Style() & ui::TVS_HASBUTTONS)) return -1;
  const int left = kLeft + column * kIndent;
  return x >= left && x < left + kIndent ? index : -1;
}

// Without a window the style is 0, so ButtonAt() then finds no buttons.
ui::DWORD CElementTreeCtrl::Style() const {
  return m_hWnd ? GetStyle() : 0;
}

// An item is shown only when all of its ancestors are expanded, not just its direct parent.
std::vector<int> CElementTreeCtrl::ShownItems() const {
  std::vector<int> shown;
  for (int index : DisplayOrder()) {
    bool open = true;
    for (int p = items_[static_cast<std::size_t>(index)].parent; p >= 0;
         p = items_[static_cast<std::size_t>(p)].parent)
      open = open && items_[static_cast<std::size_t>(p)].expanded;
    if (open) shown.push_back(index);
  }
  return shown;
}

int CElementTreeCtrl::ItemAt(int y) const {
  // Needed because integer division rounds toward zero: y = 1 would otherwise give row 0. Rows are
  // 18 high, so y from 2 to 19 is row 0 and from 20 to 37 is row 1.
  if (y < kTop) return -1;
  const std::vector<int> shown = ShownItems();
  const std::size_t row = static_cast<std::size_t>((y - kTop) / kRow);
  return row < shown.size() ? shown[row] : -1;
}

// A press on a row selects it and arms a drag, enough movement starts the drag, and the release
// delivers the element to the window under the pointer. pressed_ and dragging_ carry that progress
// between messages.
ui::LRESULT CElementTreeCtrl::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_LBUTTONDOWN || message == ui::WM_LBUTTONDBLCLK) {
    // A click on an item's button opens or closes it and leaves the selection.
    if (const int button = ButtonAt(ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)); button >= 0) {
      TreeItem& item = items_[static_cast<std::size_t>(button)];
      item.expanded = !item.expanded;
      Invalidate(0);
      return 0;
    }
    const int item = ItemAt(ui::GET_Y_LPARAM(lParam));
    if (item >= 0 && items_[static_cast<std::size_t>(item)].element)
      SelectItemOf(items_[static_cast<std::size_t>(item)].element);
    if (message == ui::WM_LBUTTONDBLCLK) DoubleClickSelected();
    // Only a single press arms a drag; a double click clears it.
    pressed_ =
        message == ui::WM_LBUTTONDOWN && item >= 0 ? items_[static_cast<std::size_t>(item)].element : nullptr;
    pressPoint_ = {ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)};
    return 0;
  }
  if (message == ui::WM_MOUSEMOVE && pressed_) {
    // Before the capture starts, the button can be released over another window and that message
    // never arrives here, so a move without the button ends the press.
    if (!(wParam & ui::MK_LBUTTON)) {
      EndDrag();
      return 0;
    }
    if (!dragging_) {
      // A move of 3 pixels in both directions is still a click; 4 pixels in either one starts the
      // drag.
      if (std::abs(ui::GET_X_LPARAM(lParam) - pressPoint_.x) < kDragDistance &&
          std::abs(ui::GET_Y_LPARAM(lParam) - pressPoint_.y) < kDragDistance)
        return 0;
      dragging_ = true;
      // Keeps the mouse messages coming once the pointer leaves this window.
      ui::SetCapture(m_hWnd);
    }
    // A window that takes the element over there, or desktop elements at all, shows so by the cursor.
    bool taken = false;
    if (ui::HWND target = DropTarget(lParam)) {
      const unsigned* messages = ProjectInfoValues();
      // The first question carries the element; the more general one is asked only when the answer
      // is 0.
      taken = ui::SendMessage(target, messages[1], 0, reinterpret_cast<ui::LPARAM>(pressed_)) != 0 ||
              ui::SendMessage(target, messages[0], 0, 0) != 0;
    }
    ui::SetCursor(ui::LoadCursor(taken ? ui::IDC_ARROW : ui::IDC_NO));
    return 0;
  }
  if (message == ui::WM_LBUTTONUP && pressed_) {
    // Copied because EndDrag() clears pressed_. The capture is released before the target is told,
    // so the target can handle the mouse itself.
    CElement* element = pressed_;
    const bool dropped = dragging_;
    EndDrag();
    if (dropped)
      if (ui::HWND target = DropTarget(lParam))
        ui::SendMessage(target, ProjectInfoValues()[2], 0, reinterpret_cast<ui::LPARAM>(element));
    return 0;
  }
  // The capture has already gone to someone else, so the state is only cleared and nothing is
  // released.
  if (message == ui::WM_CAPTURECHANGED && dragging_) {
    pressed_ = nullptr;
    dragging_ = false;
  }
  return CElementTree::WindowProc(message, wParam, lParam);
}

// Null when the pointer is over this tree or over no window, so dropping an element back on the
// tree sends nothing.
ui::HWND CElementTreeCtrl::DropTarget(ui::LPARAM clientPoint) const {
  ui::POINT point{ui::GET_X_LPARAM(clientPoint), ui::GET_Y_LPARAM(clientPoint)};
  ui::ClientToScreen(m_hWnd, point);
  ui::HWND target = ui::WindowFromPoint(point);
  return target && target != m_hWnd ? target : nullptr;
}

void CElementTreeCtrl::EndDrag() {
  pressed_ = nullptr;
  // The flag is cleared before the release, so the capture message this causes finds no drag in
  // progress.
  if (std::exchange(dragging_, false)) ui::ReleaseCapture();
}

void CElementTreeCtrl::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ui::RGB(255, 255, 255));
  dc->SetBkMode(gfx::TRANSPARENT);
  int y = kTop;
  const ui::DWORD style = Style();
  for (int index : ShownItems()) {
    const TreeItem& item = items_[static_cast<std::size_t>(index)];
    ui::DrawTreeRowGlyphs(*dc, style, RowPlace(index), kLeft, y, kIndent, kRow);
    const int x = kLeft + ui::TreeLabelLeft(style, item.depth, kIndent) + 2;
    if (item.element && item.element == GetSelectedElement()) {
      // The mark runs from just before the label to the right edge and leaves the glyphs
      // uncovered.
      ui::RECT mark{x - 2, y, client.right, y + kRow};
      dc->FillSolidRect(&mark, ui::RGB(0, 120, 215));
      dc->SetTextColor(ui::RGB(255, 255, 255));
    } else {
      dc->SetTextColor(ui::RGB(0, 0, 0));
    }
    dc->TextOut(x, y + 2, item.text);
    y += kRow;
    // Rows below the visible area are not drawn.
    if (y > client.bottom) break;
  }
}

}  // namespace gw
