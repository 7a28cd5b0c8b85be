#include "ui/TreeCtrl.h"

#include "gfx/DC.h"
#include "os/AsciiCase.h"
#include "os/Clock.h"
#include "ui/Gdi.h"

#include "ListBoxScroll.h"
#include "WindowImpl.h"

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
  top_ = 0;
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
  // A closed item's selected descendant gives the selection to it.
  if (!item->expanded)
    for (TreeItem* p = selected_ ? selected_->parent : nullptr; p; p = p->parent)
      if (p == item) {
        SelectItem(item);
        break;
      }
  Scroll(0);
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  if (item == selected_) return TRUE;
  HTREEITEM old = selected_;
  selected_ = item;
  // A selected item is shown: its ancestors open.
  for (TreeItem* p = item ? item->parent : nullptr; p; p = p->parent) p->expanded = true;
  EnsureVisible(item);
  if (m_hWnd) Invalidate(FALSE);
  Notify(old, item, action_);
  return TRUE;
}

void CTreeCtrl::NotifyCode(UINT code) {
  if (!m_hWnd) return;
  HWND parent = ::ui::GetParent(m_hWnd);
  if (!parent) return;
  NMHDR hdr;
  hdr.hwndFrom = m_hWnd;
  hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  hdr.code = code;
  ::ui::SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

int CTreeCtrl::PageRows() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  return std::max(1, client.Height() / kRowHeight);
}

// The rows scroll by the given number, kept so the last row ends at the bottom at most.
void CTreeCtrl::Scroll(int rows) {
  std::vector<std::pair<HTREEITEM, int>> shown;
  Visible(shown);
  const int top = std::clamp(top_ + rows, 0, std::max(0, static_cast<int>(shown.size()) - PageRows()));
  if (top == top_) return;
  top_ = top;
  if (m_hWnd) Invalidate(FALSE);
}

void CTreeCtrl::EnsureVisible(HTREEITEM item) {
  std::vector<std::pair<HTREEITEM, int>> shown;
  Visible(shown);
  auto at = std::find_if(shown.begin(), shown.end(), [&](const auto& row) { return row.first == item; });
  if (at == shown.end()) return;
  const int row = static_cast<int>(at - shown.begin());
  if (row < top_) Scroll(row - top_);
  if (row >= top_ + PageRows()) Scroll(row - top_ - PageRows() + 1);
}

void CTreeCtrl::Key(UINT key) {
  std::vector<std::pair<HTREEITEM, int>> rows;
  Visible(rows);
  if (rows.empty()) return;
  const int count = static_cast<int>(rows.size());
  auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == selected_; });
  const int current = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
  int to = -1;
  switch (key) {
    case VK_UP:
      to = std::max(0, current - 1);
      break;
    case VK_DOWN:
      to = std::min(count - 1, current + 1);
      break;
    case VK_PRIOR:
      to = std::max(0, current - (PageRows() - 1));
      break;
    case VK_NEXT:
      to = std::min(count - 1, std::max(0, current) + PageRows() - 1);
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = count - 1;
      break;
    case VK_LEFT:
      if (selected_ && selected_->expanded && !selected_->children.empty())
        Expand(selected_, TVE_COLLAPSE);
      else if (selected_ && selected_->parent)
        to = static_cast<int>(std::find_if(rows.begin(), rows.end(),
                                           [&](const auto& r) { return r.first == selected_->parent; }) -
                              rows.begin());
      break;
    case VK_RIGHT:
      if (selected_ && !selected_->children.empty()) {
        if (!selected_->expanded)
          Expand(selected_, TVE_EXPAND);
        else
          to = current + 1;
      }
      break;
    case 0x6B:  // numeric-pad +
      if (selected_) Expand(selected_, TVE_EXPAND);
      break;
    case 0x6D:  // numeric-pad -
      if (selected_) Expand(selected_, TVE_COLLAPSE);
      break;
    case VK_RETURN:
      NotifyCode(NM_RETURN);
      break;
    default:
      break;
  }
  if (to < 0 || to >= count) return;
  action_ = TVC_BYKEYBOARD;
  SelectItem(rows[static_cast<size_t>(to)].first);
  action_ = TVC_UNKNOWN;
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
      int top = (static_cast<int>(i) - top_) * kRowHeight;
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
  size_t row = static_cast<size_t>(point.y / kRowHeight + top_);
  return row < rows.size() ? rows[row].first : nullptr;
}

LRESULT CTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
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
          if (message == WM_LBUTTONDBLCLK) {
            Expand(item, TVE_TOGGLE);
            NotifyCode(NM_DBLCLK);
          }
        }
      }
      ::ui::SetFocus(m_hWnd);
      return 0;
    }
    case WM_KEYDOWN:
      Key(static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR: {
      // Letters find the next shown item starting with what was typed within a second.
      if (wParam <= 0x20 || wParam == 0x7F) return 0;
      std::vector<std::pair<HTREEITEM, int>> rows;
      Visible(rows);
      const uint64_t now = os::GetTickCount64();
      if (now - searchAt_ > 1000) search_.clear();
      searchAt_ = now;
      search_.push_back(static_cast<char>(wParam));
      auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == selected_; });
      const size_t from = at == rows.end() ? 0 : static_cast<size_t>(at - rows.begin());
      const std::string key = os::AsciiLower(search_);
      for (size_t step = search_.size() == 1 ? 1 : 0; step <= rows.size() && !rows.empty(); ++step) {
        HTREEITEM candidate = rows[(from + step) % rows.size()].first;
        if (os::AsciiLower(candidate->text).compare(0, key.size(), key) == 0) {
          action_ = TVC_BYKEYBOARD;
          SelectItem(candidate);
          action_ = TVC_UNKNOWN;
          break;
        }
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      Scroll(-static_cast<int16_t>(HIWORD(wParam)) * 3 / 120);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate(FALSE);
      break;
    default:
      break;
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
  for (size_t i = static_cast<size_t>(std::max(0, top_)); i < rows.size(); ++i) {
    auto [item, depth] = rows[i];
    int top = (static_cast<int>(i) - top_) * kRowHeight;
    if (top >= client.bottom) break;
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

void CCheckListBox::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client{};
  GetClientRect(&client);
  const bool focused = ::ui::GetFocus() == m_hWnd, enabled = IsWindowEnabled();
  dc->SelectFont(FontOf(m_hWnd));
  dc->SetBkMode(static_cast<int>(gfx::TRANSPARENT));
  const int right = client.right - listscroll::BarWidth(m_hWnd);
  for (int i = static_cast<int>(SendMessage(LB_GETTOPINDEX)); i < GetCount(); ++i) {
    RECT row{};
    if (GetItemRect(i, &row) == LB_ERR || row.top >= client.bottom) break;
    const int size = std::min(13, row.Height() - 2);
    RECT box{2, row.top + (row.Height() - size) / 2, 2 + size, row.top + (row.Height() - size) / 2 + size};
    dc->FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
    dc->FrameRect(&box, enabled ? RGB(51, 51, 51) : GetSysColor(COLOR_GRAYTEXT));
    if (GetCheck(i)) {
      RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
      dc->FillSolidRect(&mark, enabled ? RGB(51, 51, 51) : GetSysColor(COLOR_GRAYTEXT));
    }
    RECT text{kBoxWidth + 2, row.top, right, row.bottom};
    COLORREF colour = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    if (i == GetCurSel()) {
      dc->FillSolidRect(&text, focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
      if (focused) colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    dc->SetTextColor(colour);
    RECT label{text.left + 2, text.top, text.right, text.bottom};
    dc->DrawText(GetText(i), &label, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
  }
  listscroll::DrawBar(m_hWnd, *dc);
}

void CCheckListBox::Toggle(int index) {
  if ((style_ & 0xF) != BS_AUTOCHECKBOX) return;
  SetCheck(index, GetCheck(index) ? 0 : 1);
}

void CCheckListBox::SetCheck(int index, int check) {
  if (index < 0 || static_cast<size_t>(index) >= checks_.size()) return;
  checks_[static_cast<size_t>(index)] = check;
  if (m_hWnd) Invalidate(TRUE);
}

int CCheckListBox::GetCheck(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= checks_.size()) return 0;
  return checks_[static_cast<size_t>(index)];
}

}  // namespace ui
