#include "groundwork/ElementTreeCtrl.h"

#include "ui/Gdi.h"

#include <algorithm>
#include <functional>

namespace gw {

int CElementTreeCtrl::InsertItem(int parent, const std::string& text, int image, int selectedImage,
                                 CElement* element) {
  TreeItem item;
  item.element = element;
  item.text = text;
  item.image = image;
  item.selectedImage = selectedImage;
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
  if (!element) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].element == element) return static_cast<int>(i);
  return -1;
}

std::vector<int> CElementTreeCtrl::DisplayOrder() const {
  std::vector<int> order;
  std::function<void(int)> walk = [&](int parent) {
    std::vector<int> children;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].parent == parent) children.push_back(static_cast<int>(i));
    std::stable_sort(children.begin(), children.end(), [&](int a, int b) {
      return items_[static_cast<std::size_t>(a)].text < items_[static_cast<std::size_t>(b)].text;
    });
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
  CElement* selected = GetSelectedElement();
  items_.clear();
  Fill(rootElement);
  std::function<void(CElement*, int)> add = [&](CElement* element, int parent) {
    int item = InsertItem(parent, element->name, 0, 0, element);
    for (auto& child : element->children) add(child.get(), item);
  };
  if (rootElement) add(rootElement, -1);
  if (selected && FindItem(selected) >= 0) CElementTree::SelectElement(selected);
}

namespace {
constexpr int kTop = 2;
constexpr int kRow = 18;
}  // namespace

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
  if (y < kTop) return -1;
  const std::vector<int> shown = ShownItems();
  const std::size_t row = static_cast<std::size_t>((y - kTop) / kRow);
  return row < shown.size() ? shown[row] : -1;
}

ui::LRESULT CElementTreeCtrl::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_LBUTTONDOWN || message == ui::WM_LBUTTONDBLCLK) {
    const int item = ItemAt(ui::GET_Y_LPARAM(lParam));
    if (item >= 0 && items_[static_cast<std::size_t>(item)].element)
      SelectItemOf(items_[static_cast<std::size_t>(item)].element);
    if (message == ui::WM_LBUTTONDBLCLK) DoubleClickSelected();
    return 0;
  }
  return CElementTree::WindowProc(message, wParam, lParam);
}

void CElementTreeCtrl::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ui::RGB(255, 255, 255));
  dc->SetBkMode(gfx::TRANSPARENT);
  int y = kTop;
  for (int index : ShownItems()) {
    const TreeItem& item = items_[static_cast<std::size_t>(index)];
    const int x = 4 + item.depth * 16;
    if (item.element && item.element == GetSelectedElement()) {
      ui::RECT mark{x - 2, y, client.right, y + kRow};
      dc->FillSolidRect(&mark, ui::RGB(0, 120, 215));
      dc->SetTextColor(ui::RGB(255, 255, 255));
    } else {
      dc->SetTextColor(ui::RGB(0, 0, 0));
    }
    dc->TextOut(x, y + 2, item.text);
    y += kRow;
    if (y > client.bottom) break;
  }
}

}  // namespace gw
