#include "ui/TreeCtrl.h"

#include "gfx/DC.h"
#include "ui/Gdi.h"

#include <algorithm>

namespace ui {

struct TreeItem {
  std::string text;
  int image = 0;
  int selectedImage = 0;
  uintptr_t data = 0;
  bool expanded = false;
  TreeItem* parent = nullptr;
  std::vector<std::unique_ptr<TreeItem>> children;
};

namespace {

// Marks that are never items.
TreeItem rootMark;
TreeItem lastMark;

}  // namespace

HTREEITEM TreeRoot() {
  return &rootMark;
}
HTREEITEM TreeLast() {
  return &lastMark;
}

CTreeCtrl::CTreeCtrl() = default;
CTreeCtrl::~CTreeCtrl() = default;

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "SysTreeView32", "", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(std::string_view text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
  TreeItem* owner = parent == TVI_ROOT ? nullptr : parent;
  auto& list = owner ? owner->children : roots_;
  auto item = std::make_unique<TreeItem>();
  item->text = text;
  item->image = image;
  item->selectedImage = selectedImage;
  item->parent = owner;
  HTREEITEM result = item.get();
  auto at = list.end();
  if (after != TVI_LAST) {
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i.get() == after; });
    if (found != list.end()) at = found + 1;
  }
  list.insert(at, std::move(item));
  if (m_hWnd) Invalidate(FALSE);
  return result;
}

BOOL CTreeCtrl::DeleteAllItems() {
  HTREEITEM old = selected_;
  selected_ = nullptr;
  roots_.clear();
  if (old) Notify(nullptr, nullptr, TVC_UNKNOWN);
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  UINT count = 0;
  auto walk = [&](auto& self, const std::vector<std::unique_ptr<TreeItem>>& list) -> void {
    for (const auto& item : list) {
      ++count;
      self(self, item->children);
    }
  };
  walk(walk, roots_);
  return count;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
  return item ? item->text : std::string();
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data) {
  if (!item) return FALSE;
  item->data = data;
  return TRUE;
}
uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
  return item ? item->data : 0;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  if (!item) return FALSE;
  item->image = image;
  item->selectedImage = selectedImage;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  if (!item) return FALSE;
  image = item->image;
  selectedImage = item->selectedImage;
  return TRUE;
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  if (!item) return 0;
  UINT state = (item->expanded ? TVIS_EXPANDED : 0) | (item == selected_ ? TVIS_SELECTED : 0);
  return state & mask;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!item || item->children.empty()) return FALSE;
  if (code == TVE_EXPAND)
    item->expanded = true;
  else if (code == TVE_COLLAPSE)
    item->expanded = false;
  else if (code == TVE_TOGGLE)
    item->expanded = !item->expanded;
  else
    return FALSE;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  if (item == selected_) return TRUE;
  HTREEITEM old = selected_;
  selected_ = item;
  // A selected item is shown: its ancestors open.
  for (TreeItem* p = item ? item->parent : nullptr; p; p = p->parent) p->expanded = true;
  if (m_hWnd) Invalidate(FALSE);
  Notify(old, item, action_);
  return TRUE;
}

void CTreeCtrl::Notify(HTREEITEM old, HTREEITEM now, UINT action) {
  if (!m_hWnd) return;
  HWND parent = ::ui::GetParent(m_hWnd);
  if (!parent) return;
  NMTREEVIEW nm;
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = TVN_SELCHANGED;
  nm.action = action;
  nm.itemOld = old;
  nm.itemNew = now;
  ::ui::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  return roots_.empty() ? nullptr : roots_.front().get();
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  if (item == TVI_ROOT) return GetRootItem();
  return item && !item->children.empty() ? item->children.front().get() : nullptr;
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (!item) return nullptr;
  const auto& list = item->parent ? item->parent->children : roots_;
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i].get() == item) return list[i + 1].get();
  return nullptr;
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
  return item ? item->parent : nullptr;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  return item && !item->children.empty();
}
CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
  if (which != TVSIL_NORMAL) return nullptr;
  CImageList* old = images_;
  images_ = list;
  return old;
}

void CTreeCtrl::Visible(std::vector<std::pair<HTREEITEM, int>>& rows) const {
  auto walk = [&](auto& self, const std::vector<std::unique_ptr<TreeItem>>& list, int depth) -> void {
    for (const auto& item : list) {
      rows.emplace_back(item.get(), depth);
      if (item->expanded) self(self, item->children, depth + 1);
    }
  };
  walk(walk, roots_, 0);
}

TreeRowPlace CTreeCtrl::RowPlace(HTREEITEM item, int depth) const {
  auto siblings = [&](HTREEITEM of) -> const std::vector<std::unique_ptr<TreeItem>>& {
    return of->parent ? of->parent->children : roots_;
  };
  TreeRowPlace place;
  place.depth = depth;
  place.hasChildren = !item->children.empty();
  place.expanded = item->expanded;
  place.hasPrevious = siblings(item).front().get() != item;
  place.hasNext = siblings(item).back().get() != item;
  place.continues.assign(static_cast<size_t>(depth), false);
  int d = depth - 1;
  for (HTREEITEM p = item->parent; p && d >= 0; p = p->parent, --d)
    place.continues[static_cast<size_t>(d)] = siblings(p).back().get() != p;
  return place;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
  if (!item || !rect) return FALSE;
  std::vector<std::pair<HTREEITEM, int>> rows;
  Visible(rows);
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == item) {
      int top = static_cast<int>(i) * kRowHeight;
      int left =
          textOnly ? (rows[i].second + 1) * kIndent + (images_ ? images_->GetImageSize().cx + 3 : 0) : 0;
      *rect = RECT{left, top, std::max(client.right, left + 1), top + kRowHeight};
      return TRUE;
    }
  return FALSE;
}

HTREEITEM CTreeCtrl::HitTest(POINT point) const {
  if (point.y < 0) return nullptr;
  std::vector<std::pair<HTREEITEM, int>> rows;
  Visible(rows);
  size_t row = static_cast<size_t>(point.y / kRowHeight);
  return row < rows.size() ? rows[row].first : nullptr;
}

LRESULT CTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN && IsWindowEnabled()) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (HTREEITEM item = HitTest(point)) {
      int depth = 0;
      for (TreeItem* p = item->parent; p; p = p->parent) ++depth;
      bool onButton = point.x >= depth * kIndent && point.x < (depth + 1) * kIndent;
      if (onButton && ItemHasChildren(item)) {
        Expand(item, TVE_TOGGLE);
      } else {
        action_ = TVC_BYMOUSE;
        SelectItem(item);
        action_ = TVC_UNKNOWN;
      }
    }
    ::ui::SetFocus(m_hWnd);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CTreeCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  std::vector<std::pair<HTREEITEM, int>> rows;
  Visible(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    auto [item, depth] = rows[i];
    int top = static_cast<int>(i) * kRowHeight;
    // Top items keep their button column even without lines at the root: it is where a click opens them.
    DrawTreeRowGlyphs(*dc, GetStyle() | TVS_LINESATROOT, RowPlace(item, depth), 0, top, kIndent, kRowHeight);
    int x = (depth + 1) * kIndent;
    if (images_) {
      images_->Draw(dc, item == selected_ ? item->selectedImage : item->image, POINT{x, top + 1});
      x += images_->GetImageSize().cx + 3;
    }
    RECT text{x, top, client.right, top + kRowHeight};
    if (item == selected_) {
      dc->FillSolidRect(&text, GetSysColor(COLOR_HIGHLIGHT));
      dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      dc->SetTextColor(RGB(0, 0, 0));
    }
    dc->SetBkMode(static_cast<int>(gfx::TRANSPARENT));
    dc->TextOut(x + 2, top + 2, item->text);
  }
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      LRESULT at = CListBox::WindowProc(message, wParam, lParam);
      if (at >= 0 && static_cast<size_t>(at) <= checks_.size())
        checks_.insert(checks_.begin() + static_cast<long>(at), 0);
      return at;
    }
    case LB_DELETESTRING: {
      LRESULT left = CListBox::WindowProc(message, wParam, lParam);
      if (left != LB_ERR && wParam < checks_.size())
        checks_.erase(checks_.begin() + static_cast<long>(wParam));
      return left;
    }
    case LB_RESETCONTENT:
      checks_.clear();
      break;
    case WM_LBUTTONDOWN: {
      LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      for (int i = 0; i < GetCount() && x < kBoxWidth; ++i) {
        RECT r{};
        if (GetItemRect(i, &r) == LB_ERR) break;
        if (y >= r.top && y < r.bottom) {
          Toggle(i);
          break;
        }
      }
      return result;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && GetCurSel() >= 0) Toggle(GetCurSel());
      break;
    default:
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

void CCheckListBox::Toggle(int index) {
  if ((style_ & 0xF) != BS_AUTOCHECKBOX) return;
  SetCheck(index, GetCheck(index) ? 0 : 1);
}

void CCheckListBox::SetCheck(int index, int check) {
  if (index < 0 || static_cast<size_t>(index) >= checks_.size()) return;
  checks_[static_cast<size_t>(index)] = check;
  if (m_hWnd) Invalidate(FALSE);
}

int CCheckListBox::GetCheck(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= checks_.size()) return 0;
  return checks_[static_cast<size_t>(index)];
}

}  // namespace ui
