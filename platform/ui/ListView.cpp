/*
 * Emulates the platform's list view control: a window procedure answers LVM_ and WM_ messages, and
 * CListCtrl turns method calls into those messages. Rows live in the window's ctl.items, while
 * columns, image lists, scroll position, selection mark and extended style sit in a ListViewData
 * beside them. Clicks and keys end in SetState, which asks and then tells the parent through
 * WM_NOTIFY; LVM_SETITEMSTATE takes the same path. The parent may change the list inside such a
 * notification, so SetState checks its index again afterwards. Row and heading sizes are computed
 * afresh from font, images and style, and painting and hit testing share them.
 */
#include "ui/ListView.h"

#include "WindowImpl.h"
#include "gfx/Objects.h"
#include "os/AsciiCase.h"
#include "os/Clock.h"
#include "ui/Controls.h"
#include "ui/Gdi.h"
#include "ui/ResourcePictures.h"

#include <algorithm>

namespace ui {

// List view state that is not per row. Column 0 shows an item's own text and column c shows
// subItems[c - 1], so columns and cells are matched by position alone.
struct ListViewData {
  struct Column {
    std::string text;
    int width = 0;
    int format = LVCFMT_LEFT;
  };
  std::vector<Column> columns;
  // Indexed by the LVSIL_ value. Rows are measured and drawn with the LVSIL_SMALL list; the
  // handles are stored as given and nothing here frees them.
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  // Anchor of a Shift range, as an item index, or -1 for none. LVM_SETSELECTIONMARK stores it
  // unchecked, so SelectRange tests it before use.
  int selectionMark = -1;
  // Index of the first row shown: scrolling moves by whole rows, not pixels.
  int top = 0;
  DWORD exStyle = 0;
};

namespace {

// Creates the state on first use, so no message has to come first; the window's shared pointer
// keeps the returned reference valid.
ListViewData& Data(HWND hwnd) {
  if (!hwnd->ctl.listView) hwnd->ctl.listView = std::make_shared<ListViewData>();
  return *hwnd->ctl.listView;
}

bool Report(HWND hwnd) {
  return (hwnd->style & LVS_TYPEMASK) == LVS_REPORT;
}

// The floor of 1 makes RowHeight at least 3, so the divisions by it in PerPage and HitTest never
// meet a zero.
int TextHeight(HWND hwnd) {
  CClientDC dc(nullptr);
  dc.SelectFont(FontOf(hwnd));
  gfx::TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  return std::max(tm.tmHeight, 1);
}

int TextWidth(HWND hwnd, const std::string& text) {
  CClientDC dc(nullptr);
  dc.SelectFont(FontOf(hwnd));
  return dc.GetTextExtent(text).cx;
}

// Zero outside report view or with LVS_NOCOLUMNHEADER, so callers can subtract it without testing
// the style.
int HeaderHeight(HWND hwnd) {
  return Report(hwnd) && !(hwnd->style & LVS_NOCOLUMNHEADER) ? TextHeight(hwnd) + 8 : 0;
}

// A row is as high as the text or the small image, whichever is higher, plus a pixel above and below.
int RowHeight(HWND hwnd) {
  HIMAGELIST small = Data(hwnd).images[LVSIL_SMALL];
  // With text 13 high and a 16 pixel image a row is 18 high.
  return std::max(TextHeight(hwnd), small ? small->GetImageSize().cy : 0) + 2;
}

int ImageWidth(HWND hwnd) {
  HIMAGELIST small = Data(hwnd).images[LVSIL_SMALL];
  return small ? small->GetImageSize().cx : 0;
}

RECT Client(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, r);
  return r;
}

// Counts whole rows only: a client 200 high with a 21 pixel heading and 18 pixel rows gives 179 /
// 18 = 9, and the cut-off tenth row is left out. It is 0 when not even one row fits, so callers
// that step by a page raise it to 1.
int PerPage(HWND hwnd) {
  return std::max(0, (Client(hwnd).bottom - HeaderHeight(hwnd)) / RowHeight(hwnd));
}

// In report view a row ends with its last column, so a point to the right of the columns hits no
// item.
int RowsWidth(HWND hwnd) {
  if (!Report(hwnd)) return Client(hwnd).right;
  int width = 0;
  for (const auto& column : Data(hwnd).columns) width += column.width;
  return width;
}

// The index is not checked, and rows above the top one get positions above the heading's lower
// edge. With heading 21, rows 18 high and top 4, item 6 spans 21 + 2 * 18 = 57 to 75.
RECT ItemRect(HWND hwnd, int index) {
  int height = RowHeight(hwnd);
  int top = HeaderHeight(hwnd) + (index - Data(hwnd).top) * height;
  return RECT{0, top, RowsWidth(hwnd), top + height};
}

// The control shows a vertical scroll bar while its rows do not fit; the top row stays in range.
void UpdateScrolling(HWND hwnd) {
  int count = static_cast<int>(hwnd->ctl.items.size());
  int page = PerPage(hwnd);
  // Only the style bit changes here; repainting is left to the callers.
  if (count > page)
    hwnd->style |= WS_VSCROLL;
  else
    hwnd->style &= ~WS_VSCROLL;
  ListViewData& data = Data(hwnd);
  // With 20 items and a page of 9 the top row stops at 11, so the last page is full. A list that
  // fits goes back to 0.
  data.top = std::clamp(data.top, 0, std::max(0, count - page));
}

void EnsureVisible(HWND hwnd, int index) {
  ListViewData& data = Data(hwnd);
  // With a page of 0 the second test below would put the top row one past the wanted item.
  int page = std::max(1, PerPage(hwnd));
  if (index < data.top) data.top = index;
  // Scrolls just far enough: with top 0 and a page of 9, item 12 makes the top 4, which shows
  // items 4 to 12. An item already on the page moves nothing.
  if (index >= data.top + page) data.top = index - page + 1;
  UpdateScrolling(hwnd);
}

// The caller fills in the code and item fields, this adds the sender. The parent runs before
// SendMessage returns and may change the list meanwhile. Without a parent the answer is 0, which
// SetState takes as consent.
LRESULT Notify(HWND hwnd, NMLISTVIEW& nm) {
  HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(hwnd->id);
  return SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(hwnd->id), reinterpret_cast<LPARAM>(&nm));
}

// Also serves as the condition of loops that call SetState: it reads the current item count on
// each pass, so rows removed by the parent end the loop in time.
bool Valid(HWND hwnd, int index) {
  return index >= 0 && index < static_cast<int>(hwnd->ctl.items.size());
}

// The text of a column of an item (column 0 is the item's own).
std::string* CellText(ListItem& item, int column, bool create) {
  if (column <= 0) return &item.text;
  size_t at = static_cast<size_t>(column - 1);
  if (at >= item.subItems.size()) {
    if (!create) return nullptr;
    // Setting column 3 of an item without further cells makes three, the first two empty. Growing
    // may move the strings, so a pointer returned earlier must not be kept.
    item.subItems.resize(at + 1);
  }
  return &item.subItems[at];
}

// The column under a point of the heading, -1 when none.
int HeadingAt(HWND hwnd, POINT pt) {
  if (pt.y < 0 || pt.y >= HeaderHeight(hwnd)) return -1;
  int left = 0, index = 0;
  for (const auto& column : Data(hwnd).columns) {
    // The right edge belongs to the next column: with widths 100 and 50, x = 100 is column 1. A
    // column of width 0 can't be hit.
    if (pt.x >= left && pt.x < left + column.width) return index;
    left += column.width;
    ++index;
  }
  return -1;
}

// Changes an item's state as the control does: one selected item in a single-selection list, one
// focused item, and LVN_ITEMCHANGING / LVN_ITEMCHANGED around every real change.
bool SetState(HWND hwnd, int index, UINT state, UINT mask) {
  if (!Valid(hwnd, index)) return false;
  UINT old = hwnd->ctl.items[static_cast<size_t>(index)].state;
  // Bits outside the mask keep their value: clearing LVIS_SELECTED with only that bit in the mask
  // leaves the focus alone.
  UINT next = (old & ~mask) | (state & mask);
  // No change counts as success and sends no notification.
  if (next == old) return true;
  bool selecting = (next & LVIS_SELECTED) && !(old & LVIS_SELECTED);
  bool focusing = (next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED);
  for (int i = 0; i < static_cast<int>(hwnd->ctl.items.size()); ++i) {
    if (i == index) continue;
    UINT drop =
        (selecting && (hwnd->style & LVS_SINGLESEL) ? LVIS_SELECTED : 0u) | (focusing ? LVIS_FOCUSED : 0u);
    // The nested call only clears bits, so it neither selects nor focuses anything and the
    // recursion stops one level down.
    if (drop && (hwnd->ctl.items[static_cast<size_t>(i)].state & drop)) SetState(hwnd, i, 0, drop);
  }
  if (!Valid(hwnd, index)) return false;  // the parent changed the list meanwhile
  NMLISTVIEW nm;
  nm.hdr.code = LVN_ITEMCHANGING;
  nm.iItem = index;
  nm.uOldState = old;
  nm.uNewState = next;
  nm.uChanged = LVIF_STATE;
  nm.lParam = static_cast<LPARAM>(hwnd->ctl.items[static_cast<size_t>(index)].data);
  // A non-zero answer to LVN_ITEMCHANGING refuses the change, and the item keeps its old state.
  if (Notify(hwnd, nm)) return false;
  if (!Valid(hwnd, index)) return false;
  hwnd->ctl.items[static_cast<size_t>(index)].state = next;
  ListViewData& data = Data(hwnd);
  // With several selectable items the mark is set only while there is none, so that later
  // selections don't move the anchor of a Shift range. In a single-selection list it follows the
  // selection.
  if (selecting && (data.selectionMark < 0 || (hwnd->style & LVS_SINGLESEL))) data.selectionMark = index;
  // Sent after the state is stored, so a parent that reads the item now sees the new value. The
  // answer is ignored.
  nm.hdr.code = LVN_ITEMCHANGED;
  Notify(hwnd, nm);
  return true;
}

// What a click or a key does: the item becomes the only selected and the focused one.
void SelectByUser(HWND hwnd, int index) {
  if (!Valid(hwnd, index)) return;
  // In a single-selection list SetState itself takes the selection from the other items.
  if (!(hwnd->style & LVS_SINGLESEL))
    for (int i = 0; i < static_cast<int>(hwnd->ctl.items.size()); ++i)
      if (i != index) SetState(hwnd, i, 0, LVIS_SELECTED);
  // Both bits go in one call, so the parent gets one pair of notifications for this item rather
  // than two.
  SetState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (Valid(hwnd, index)) {
    Data(hwnd).selectionMark = index;
    EnsureVisible(hwnd, index);
  }
}

int HitTest(HWND hwnd, POINT pt, UINT* flags) {
  // Set first so that each early return below reports that nothing was hit.
  if (flags) *flags = LVHT_NOWHERE;
  int header = HeaderHeight(hwnd);
  if (pt.y < header || pt.x < 0 || pt.x >= RowsWidth(hwnd)) return -1;
  // With heading 21, rows 18 high and top 4, y = 60 gives 4 + 39 / 18 = item 6. The heading test
  // above keeps the difference from being negative.
  int index = Data(hwnd).top + (pt.y - header) / RowHeight(hwnd);
  if (!Valid(hwnd, index)) return -1;
  // The icon zone includes the 2 pixel left margin: with a 16 pixel image x = 0 to 17 is the icon
  // and 18 onwards the label.
  if (flags) *flags = pt.x < 2 + ImageWidth(hwnd) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  return index;
}

// Returns the first focused item, or -1 when there is none, which Key and TypeAhead both have to
// handle.
int Focused(HWND hwnd) {
  for (size_t i = 0; i < hwnd->ctl.items.size(); ++i)
    if (hwnd->ctl.items[i].state & LVIS_FOCUSED) return static_cast<int>(i);
  return -1;
}

void Paint(HWND hwnd, CDC& dc) {
  ListViewData& data = Data(hwnd);
  RECT client = Client(hwnd);
  bool enabled = IsWindowEnabled(hwnd);
  dc.SelectFont(FontOf(hwnd));
  dc.SetBkMode(gfx::TRANSPARENT);
  int header = HeaderHeight(hwnd);
  if (header) {
    int left = 0;
    for (const auto& column : data.columns) {
      RECT cell{left, 0, left + column.width, header};
      dc.FillSolidRect(&cell, GetSysColor(COLOR_BTNFACE));
      dc.FrameRect(&cell, GetSysColor(COLOR_BTNSHADOW));
      RECT text{cell.left + 6, 0, cell.right - 2, header};
      dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
      dc.DrawText(column.text, &text, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
      left += column.width;
    }
  }
  bool focused = GetFocus() == hwnd;
  // Begins at the top row and stops at the first one wholly below the client area, so a row cut
  // off at the bottom is still drawn although PerPage doesn't count it.
  for (int i = data.top; Valid(hwnd, i); ++i) {
    RECT row = ItemRect(hwnd, i);
    if (row.top >= client.bottom) break;
    const ListItem& item = hwnd->ctl.items[static_cast<size_t>(i)];
    int x = 2;
    // Without the focus a selection is shown only under LVS_SHOWSELALWAYS, and then on the button
    // colour below instead of the highlight.
    bool selected = (item.state & LVIS_SELECTED) && (focused || (hwnd->style & LVS_SHOWSELALWAYS));
    if (HIMAGELIST small = data.images[LVSIL_SMALL]) {
      ImageList_Draw(small, item.image, &dc, x, row.top + (row.Height() - small->GetImageSize().cy) / 2,
                     ILD_TRANSPARENT);
      x += small->GetImageSize().cx + 2;
    }
    // The label starts at x = 2, or at 20 after a 16 pixel image, and ends with the first column.
    // Without columns or outside report view it fills the row.
    RECT label{x, row.top, Report(hwnd) && !data.columns.empty() ? data.columns[0].width : row.right,
               row.bottom};
    COLORREF color = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    if (selected) {
      bool strong = focused && enabled;
      RECT band = label;
      if (data.exStyle & LVS_EX_FULLROWSELECT) band.right = row.right;
      dc.FillSolidRect(&band, strong ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
      if (strong) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    RECT text{label.left + 2, label.top, label.right - 2, label.bottom};
    dc.SetTextColor(color);
    dc.DrawText(item.text, &text, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    // Under LVS_EX_FULLROWSELECT the band lies behind the other cells too, so they keep the
    // highlight's text colour; otherwise they return to the normal one.
    if (!selected || !(data.exStyle & LVS_EX_FULLROWSELECT))
      dc.SetTextColor(enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    int left = label.right;
    // Stops at the shorter of the two lists: an item may have fewer cells than there are columns,
    // or more.
    for (size_t c = 1; Report(hwnd) && c < data.columns.size() && c <= item.subItems.size(); ++c) {
      RECT cell{left + 6, row.top, left + data.columns[c].width - 2, row.bottom};
      dc.DrawText(item.subItems[c - 1], &cell, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
      left += data.columns[c].width;
    }
  }
}

bool ListViewMultipleSelection(HWND hwnd) {
  return !(hwnd->style & LVS_SINGLESEL);
}

// The items from the selection mark (the anchor) to `to` become the selection, the others leave it.
void SelectRange(HWND hwnd, int to) {
  int anchor = Data(hwnd).selectionMark;
  // Without a usable mark the range is the one item `to`.
  if (!Valid(hwnd, anchor)) anchor = to;
  for (int i = 0; Valid(hwnd, i); ++i) {
    // The range works both ways: with the mark at 3, going to 6 selects 3 to 6 and going to 1
    // selects 1 to 3.
    const bool inside = i >= std::min(anchor, to) && i <= std::max(anchor, to);
    SetState(hwnd, i, inside ? LVIS_SELECTED : 0u, LVIS_SELECTED);
  }
  SetState(hwnd, to, LVIS_FOCUSED, LVIS_FOCUSED);
  // Written back because the mark may have been missing or out of range, or changed during the
  // notifications; the next Shift step then starts from the same anchor.
  Data(hwnd).selectionMark = anchor;
  EnsureVisible(hwnd, to);
}

// A click or a key on an item: it alone is selected; with Ctrl (several may be selected) it is toggled
// or (a key) only focused, with Shift the range from the selection mark is selected.
void ChooseByUser(HWND hwnd, int index, bool control, bool shift, bool toggle) {
  if (!Valid(hwnd, index)) return;
  // Shift wins when both keys are down. A single-selection list ignores both and takes the plain
  // path at the end.
  if (ListViewMultipleSelection(hwnd) && shift) {
    SelectRange(hwnd, index);
  } else if (ListViewMultipleSelection(hwnd) && control) {
    const UINT state = hwnd->ctl.items[static_cast<size_t>(index)].state;
    const UINT selected = toggle ? (state & LVIS_SELECTED) ^ LVIS_SELECTED : state & LVIS_SELECTED;
    SetState(hwnd, index, selected | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (Valid(hwnd, index)) {
      // Toggling an item makes it the new anchor; moving only the focus with Ctrl and an arrow
      // leaves the anchor where it was.
      if (toggle) Data(hwnd).selectionMark = index;
      EnsureVisible(hwnd, index);
    }
  } else {
    SelectByUser(hwnd, index);
  }
  // SetState does not repaint, so this one call covers all the rows changed above.
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Reports an event that changes no state; the item is -1 when none was involved, and the parent's
// answer is dropped.
void NotifyCode(HWND hwnd, UINT code, int item) {
  NMLISTVIEW nm;
  nm.hdr.code = code;
  nm.iItem = item;
  Notify(hwnd, nm);
}

void Key(HWND hwnd, UINT key) {
  int count = static_cast<int>(hwnd->ctl.items.size());
  if (count == 0) return;
  // GetKeyState returns a negative value while the key is down.
  const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  int current = Focused(hwnd);
  int page = std::max(1, PerPage(hwnd));
  int next = current;
  switch (key) {
    case VK_DOWN:
      // With no focused item both arrows go to the first one.
      next = current < 0 ? 0 : current + 1;
      break;
    case VK_UP:
      next = current < 0 ? 0 : current - 1;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = count - 1;
      break;
    case VK_NEXT:
      next = current + page;
      break;
    case VK_PRIOR:
      next = current - page;
      break;
    case VK_SPACE:
      // Space acts on the focused item like a click: with Ctrl it toggles, otherwise it selects.
      if (current >= 0) ChooseByUser(hwnd, current, control, shift, true);
      return;
    case VK_RETURN:
      NotifyCode(hwnd, NM_RETURN, current);
      return;
    case 'A':
      // Ctrl+A selects every item of a list that takes several.
      if (control && ListViewMultipleSelection(hwnd)) {
        // Only the selected bit is in the mask, so the focus stays where it is.
        for (int i = 0; Valid(hwnd, i); ++i) SetState(hwnd, i, LVIS_SELECTED, LVIS_SELECTED);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return;
    default:
      return;
  }
  // Steps past either end stop there: with 20 items, Page Down from 15 by a page of 9 asks for 24
  // and gets 19.
  ChooseByUser(hwnd, std::clamp(next, 0, count - 1), control, shift, false);
}

// Letters find the next item that starts with what was typed within a second.
void TypeAhead(HWND hwnd, char typed) {
  auto& c = hwnd->ctl;
  const uint64_t now = os::GetTickCount64();
  // The second is counted from the previous letter, not from the first, so steady typing keeps
  // extending the search.
  if (now - c.searchAt > 1000) c.search.clear();
  c.searchAt = now;
  c.search.push_back(typed);
  const int count = static_cast<int>(c.items.size());
  const int from = std::max(0, Focused(hwnd));
  const std::string key = os::AsciiLower(c.search);
  // A first letter starts after the focused item, so that it moves on; further letters start at
  // the item itself, which may still match the longer text. With 5 items and item 3 focused a
  // single letter tries 4, 0, 1, 2, 3.
  for (int step = c.search.size() == 1 ? 1 : 0; step <= count && count > 0; ++step) {
    const int i = (from + step) % count;
    // A text shorter than what was typed compares as unequal, so only true prefixes match.
    if (os::AsciiLower(c.items[static_cast<size_t>(i)].text).compare(0, key.size(), key) == 0) {
      SelectByUser(hwnd, i);
      InvalidateRect(hwnd, nullptr, TRUE);
      return;
    }
  }
}

}  // namespace

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto& items = hwnd->ctl.items;
  ListViewData& data = Data(hwnd);
  // Going through intptr_t brings an index of -1 sent as WPARAM back as -1, which LVM_SETITEMSTATE
  // and LVM_GETNEXTITEM rely on.
  int index = static_cast<int>(static_cast<intptr_t>(w));
  switch (message) {
    case LVM_GETITEMCOUNT:
      return static_cast<LRESULT>(items.size());
    case LVM_DELETEALLITEMS:
      items.clear();
      data.selectionMark = -1;
      data.top = 0;
      UpdateScrolling(hwnd);
      return TRUE;
    case LVM_DELETEITEM:
      if (!Valid(hwnd, index)) return FALSE;
      items.erase(items.begin() + index);
      if (data.selectionMark == index) data.selectionMark = -1;
      // Keeps the mark on its item: deleting item 2 turns a mark of 5 into 4. A mark just reset to
      // -1 can't be above a valid index.
      if (data.selectionMark > index) --data.selectionMark;
      UpdateScrolling(hwnd);
      return TRUE;
    case LVM_INSERTITEMW: {
      if (!l) return -1;
      const LVITEM& item = *reinterpret_cast<const LVITEM*>(l);
      // A negative position inserts at the front and one past the end appends: 10 in a list of 3
      // becomes 3, and that value is returned.
      size_t at = std::min(static_cast<size_t>(std::max(item.iItem, 0)), items.size());
      // Fields absent from the mask get empty or zero values. The state is stored directly,
      // without the notifications or the clearing of other items that SetState does.
      ListItem added{(item.mask & LVIF_TEXT) && item.pszText ? item.pszText : "",
                     (item.mask & LVIF_PARAM) ? static_cast<uintptr_t>(item.lParam) : 0u, 0,
                     (item.mask & LVIF_STATE) ? item.state & item.stateMask : 0u,
                     (item.mask & LVIF_IMAGE) ? item.iImage : 0};
      items.insert(items.begin() + static_cast<long>(at), std::move(added));
      // An item inserted at or before the mark pushes it down by one, so it stays with its item.
      if (data.selectionMark >= static_cast<int>(at)) ++data.selectionMark;
      UpdateScrolling(hwnd);
      return static_cast<LRESULT>(at);
    }
    case LVM_GETITEMW: {
      if (!l) return FALSE;
      LVITEM& item = *reinterpret_cast<LVITEM*>(l);
      if (!Valid(hwnd, item.iItem) || item.iSubItem < 0) return FALSE;
      ListItem& it = items[static_cast<size_t>(item.iItem)];
      if (item.iSubItem > 0) {
        if (!(item.mask & LVIF_TEXT)) return FALSE;
        // Static because its characters are handed out by pointer and must outlive the call.
        static const std::string kNone;
        const std::string* text = CellText(it, item.iSubItem, false);
        item.pszText = text ? text->c_str() : kNone.c_str();
        return TRUE;
      }
      if (item.mask & LVIF_PARAM) item.lParam = static_cast<LPARAM>(it.data);
      if (item.mask & LVIF_STATE) item.state = it.state & item.stateMask;
      // The pointer leads into the item's own string instead of a caller's buffer, so it holds
      // only until that text or the list changes.
      if (item.mask & LVIF_TEXT) item.pszText = it.text.c_str();
      if (item.mask & LVIF_IMAGE) item.iImage = it.image;
      return TRUE;
    }
    case LVM_SETITEMW: {
      if (!l) return FALSE;
      const LVITEM& item = *reinterpret_cast<const LVITEM*>(l);
      if (!Valid(hwnd, item.iItem) || item.iSubItem < 0) return FALSE;
      ListItem& it = items[static_cast<size_t>(item.iItem)];
      if (item.iSubItem > 0) {
        if (!(item.mask & LVIF_TEXT)) return FALSE;
        *CellText(it, item.iSubItem, true) = item.pszText ? item.pszText : "";
        return TRUE;
      }
      if (item.mask & LVIF_TEXT) it.text = item.pszText ? item.pszText : "";
      if (item.mask & LVIF_PARAM) it.data = static_cast<uintptr_t>(item.lParam);
      if (item.mask & LVIF_IMAGE) it.image = item.iImage;
      // Done last: SetState runs the parent's code, which may remove the item and leave `it`
      // dangling. The other fields are already stored if the parent refuses the new state.
      if (item.mask & LVIF_STATE) return SetState(hwnd, item.iItem, item.state, item.stateMask);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      if (!l) return FALSE;
      const LVITEM& item = *reinterpret_cast<const LVITEM*>(l);
      // An index of -1 means all items; the result is TRUE even if the parent refuses some of the
      // changes.
      if (index == -1) {
        for (int i = 0; Valid(hwnd, i); ++i) SetState(hwnd, i, item.state, item.stateMask);
        return TRUE;
      }
      return Valid(hwnd, index) && SetState(hwnd, index, item.state, item.stateMask);
    }
    case LVM_GETITEMSTATE:
      return Valid(hwnd, index)
                 ? static_cast<LRESULT>(items[static_cast<size_t>(index)].state & static_cast<UINT>(l))
                 : 0;
    case LVM_GETNEXTITEM: {
      UINT flags = static_cast<UINT>(l);
      // The search starts after the given index, so -1 begins at the first item and passing back
      // each result walks through the matches. With both flags set an item must satisfy both.
      for (int i = index + 1; Valid(hwnd, i); ++i) {
        UINT state = items[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSELECTIONMARK:
      return data.selectionMark;
    case LVM_SETSELECTIONMARK: {
      int old = data.selectionMark;
      data.selectionMark = static_cast<int>(l);
      return old;
    }
    case LVM_ENSUREVISIBLE:
      if (!Valid(hwnd, index)) return FALSE;
      EnsureVisible(hwnd, index);
      return TRUE;
    case LVM_GETTOPINDEX:
      return data.top;
    case LVM_GETCOUNTPERPAGE:
      return PerPage(hwnd);
    case LVM_GETITEMRECT: {
      if (!l || !Valid(hwnd, index)) return FALSE;
      RECT* r = reinterpret_cast<RECT*>(l);
      // On entry left carries the LVIR_ code of the wanted part, so it has to be read before the
      // rectangle is overwritten.
      int code = r->left;
      *r = ItemRect(hwnd, index);
      if (code == LVIR_ICON) r->right = r->left + 2 + ImageWidth(hwnd);
      // Agrees with Paint: with a 16 pixel image the label starts at 2 + 16 + 2 = 20, without
      // images at 2.
      if (code == LVIR_LABEL) r->left += 2 + ImageWidth(hwnd) + (ImageWidth(hwnd) ? 2 : 0);
      return TRUE;
    }
    case LVM_HITTEST: {
      if (!l) return -1;
      auto* info = reinterpret_cast<LVHITTESTINFO*>(l);
      info->iItem = HitTest(hwnd, info->pt, &info->flags);
      info->iSubItem = 0;
      return info->iItem;
    }
    case LVM_INSERTCOLUMNW: {
      if (!l) return -1;
      const LVCOLUMN& column = *reinterpret_cast<const LVCOLUMN*>(l);
      size_t at = std::min(static_cast<size_t>(std::max(index, 0)), data.columns.size());
      ListViewData::Column added;
      if ((column.mask & LVCF_TEXT) && column.pszText) added.text = column.pszText;
      if (column.mask & LVCF_WIDTH) added.width = std::max(column.cx, 0);
      if (column.mask & LVCF_FMT) added.format = column.fmt;
      data.columns.insert(data.columns.begin() + static_cast<long>(at), std::move(added));
      return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= static_cast<int>(data.columns.size())) return FALSE;
      data.columns.erase(data.columns.begin() + index);
      return TRUE;
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
      if (!l || index < 0 || index >= static_cast<int>(data.columns.size())) return FALSE;
      auto& column = data.columns[static_cast<size_t>(index)];
      auto* info = reinterpret_cast<LVCOLUMN*>(l);
      if (message == LVM_GETCOLUMNW) {
        // Points into the column's own string, valid until the heading is changed or the columns
        // are.
        if (info->mask & LVCF_TEXT) info->pszText = column.text.c_str();
        if (info->mask & LVCF_WIDTH) info->cx = column.width;
        if (info->mask & LVCF_FMT) info->fmt = column.format;
        if (info->mask & LVCF_SUBITEM) info->iSubItem = index;
      } else {
        if ((info->mask & LVCF_TEXT) && info->pszText) column.text = info->pszText;
        // Negative widths become 0, so column edges never run backwards in RowsWidth and
        // HeadingAt.
        if (info->mask & LVCF_WIDTH) column.width = std::max(info->cx, 0);
        if (info->mask & LVCF_FMT) column.format = info->fmt;
      }
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      if (index < 0 || index >= static_cast<int>(data.columns.size())) return 0;
      return data.columns[static_cast<size_t>(index)].width;
    case LVM_SETCOLUMNWIDTH: {
      if (index < 0 || index >= static_cast<int>(data.columns.size())) return FALSE;
      // The width travels in the low word and is read as signed, so the negative LVSCW_ values
      // survive: -1 arrives as 0xFFFF and becomes -1 again.
      int cx = static_cast<int>(static_cast<short>(LOWORD(static_cast<uintptr_t>(l))));
      auto& column = data.columns[static_cast<size_t>(index)];
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // Paint insets a heading by 6 pixels on the left and 2 on the right, so 12 leaves 4 to
        // spare.
        int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(hwnd, column.text) + 12 : 0;
        if (index == 0)
          for (const auto& item : items)
            widest = std::max(widest, TextWidth(hwnd, item.text) + 6 + ImageWidth(hwnd));
        cx = widest;
      }
      column.width = std::max(cx, 0);
      return TRUE;
    }
    case LVM_SETIMAGELIST:
    case LVM_GETIMAGELIST: {
      // Keeps the index inside the images array.
      if (index < LVSIL_NORMAL || index > LVSIL_STATE) return 0;
      HIMAGELIST old = data.images[index];
      if (message == LVM_SETIMAGELIST) {
        data.images[index] = reinterpret_cast<HIMAGELIST>(l);
        // A new small image list can change the row height, and with it the page size and the
        // furthest top row.
        UpdateScrolling(hwnd);
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(l);
      if (!compare) return FALSE;
      // The callback gets the two items' data values and the caller's w, not indices. The stable
      // sort keeps items it calls equal in their present order.
      std::stable_sort(items.begin(), items.end(), [&](const ListItem& a, const ListItem& b) {
        return compare(static_cast<LPARAM>(a.data), static_cast<LPARAM>(b.data), static_cast<LPARAM>(w)) < 0;
      });
      // The mark is an index and may now mean another item, whereas selection and focus are stored
      // in the items and move with them.
      data.selectionMark = -1;
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = data.exStyle;
      // A mask of 0 replaces the whole style; otherwise only the masked bits change.
      DWORD mask = w ? static_cast<DWORD>(w) : ~DWORD{0};
      data.exStyle = (old & ~mask) | (static_cast<DWORD>(l) & mask);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return static_cast<LRESULT>(data.exStyle);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      // A click on the heading only reports the column; the selection stays as it is.
      if (int column = HeadingAt(hwnd, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}); column >= 0) {
        NMLISTVIEW nm;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = column;
        Notify(hwnd, nm);
        return 0;
      }
      int hit = HitTest(hwnd, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, nullptr);
      if (hit >= 0) {
        ChooseByUser(hwnd, hit, (w & MK_CONTROL) != 0, (w & MK_SHIFT) != 0, true);
      } else if (!(w & (MK_CONTROL | MK_SHIFT))) {
        // A click beside the items takes the selection away.
        for (int i = 0; Valid(hwnd, i); ++i) SetState(hwnd, i, 0, LVIS_SELECTED);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      // The notifications above may have led the parent to destroy the window. A click beside the
      // items is reported with item -1.
      if (IsWindow(hwnd)) NotifyCode(hwnd, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK, hit);
      return 0;
    }
    case WM_KEYDOWN:
      Key(hwnd, static_cast<UINT>(w));
      return 0;
    case WM_CHAR:
      // Space and control characters are left out; Space is handled as a key in Key.
      if (w > 0x20 && w != 0x7F) TypeAhead(hwnd, static_cast<char>(w));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The colours of the selected rows depend on the focus.
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEWHEEL: {
      // Three rows a notch, as the platform's default.
      int delta = static_cast<short>(HIWORD(static_cast<uintptr_t>(w)));
      // A notch of 120 upwards lowers the top by 3, a delta of 40 by 1, and one below 40 by
      // nothing. UpdateScrolling then brings it back into range.
      data.top -= delta * 3 / 120;
      UpdateScrolling(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_SIZE:
      UpdateScrolling(hwnd);
      return DefaultProc(hwnd, message, w, l);
    case WM_PAINT:
      // The drawing context arrives as a CDC pointer in w; without one nothing is drawn.
      if (w) Paint(hwnd, *reinterpret_cast<CDC*>(w));
      return 0;
    case WM_GETDLGCODE:
      // Makes a dialog pass arrows and characters to the list instead of using them for its own
      // navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefaultProc(hwnd, message, w, l);
  }
}

// ---- CListCtrl

int CListCtrl::InsertItem(const LVITEM* item) {
  return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

int CListCtrl::InsertItem(UINT mask, int index, std::string_view text, UINT state, UINT stateMask, int image,
                          LPARAM data) {
  // A string_view need not end in a zero, which pszText requires. The copy lives until the message
  // has been answered, and the item keeps its own string.
  std::string copy(text);
  LVITEM item;
  item.mask = mask;
  item.iItem = index;
  item.pszText = copy.c_str();
  item.state = state;
  item.stateMask = stateMask;
  item.iImage = image;
  item.lParam = data;
  return InsertItem(&item);
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
  return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
  return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

std::string CListCtrl::GetItemText(int index, int subItem) const {
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.iSubItem = subItem;
  // An invalid index and an empty cell both give an empty string. The text is copied at once,
  // since the pointer belongs to the control.
  if (!GetItem(&item) || !item.pszText) return {};
  return item.pszText;
}

BOOL CListCtrl::SetItemText(int index, int subItem, std::string_view text) {
  std::string copy(text);
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.iSubItem = subItem;
  item.pszText = copy.c_str();
  return SetItem(&item);
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
  return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
}

int CListCtrl::InsertColumn(int column, std::string_view heading, int format, int width, int subItem) {
  std::string copy(heading);
  LVCOLUMN info;
  // A negative width or sub-item means not given and stays out of the mask, so such a column
  // starts with width 0.
  info.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
  info.fmt = format;
  info.cx = width;
  info.pszText = copy.c_str();
  info.iSubItem = subItem;
  return static_cast<int>(
      SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const {
  return static_cast<BOOL>(
      SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::GetColumnWidth(int column) const {
  return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}

BOOL CListCtrl::SetColumnWidth(int column, int cx) {
  // MAKELPARAM keeps 16 bits of cx, enough for the negative LVSCW_ values, which the procedure
  // reads back as signed.
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(cx, 0)));
}

// A null list removes the current one; the previous handle is returned to the caller.
HIMAGELIST CListCtrl::SetImageList(CImageList* list, int which) {
  return reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which),
                  reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
}

HIMAGELIST CListCtrl::GetImageList(int which) const {
  return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which)));
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
  return static_cast<int>(
      SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
}

BOOL CListCtrl::EnsureVisible(int index, BOOL partialOk) {
  return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, int code) const {
  if (!rect) return FALSE;
  // The part code goes in through the rectangle itself, so its former left value is lost even if
  // the call fails.
  rect->left = code;
  return static_cast<BOOL>(
      SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
  LVHITTESTINFO info;
  info.pt = point;
  int hit = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags) *flags = info.flags;
  return hit;
}

}  // namespace ui
