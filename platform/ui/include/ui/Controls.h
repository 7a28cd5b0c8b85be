/*
 * Gives the standard controls typed C++ methods. Create passes a fixed window class name to
 * CWnd::Create, and most other methods pack their arguments into one message for m_hWnd and cast
 * the reply back. The classes add no data members: the state lives in the control, so an object
 * attached to an existing control works like one that created it. Owner-draw messages arrive at
 * the parent, whose WindowProc hands them to the control's OnChildNotify. List and combo box items
 * can carry a plain value or data they own through SetOwnedItemData.
 */
#pragma once

#include "ui/ListView.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui {

// Item data a list or combo box item owns: freed with the item (deleted, the content reset, the
// control destroyed) or when other data replace it. LB_ERR (CB_ERR) for a bad index or another class.
UI_API int SetOwnedItemData(HWND list, int index, uintptr_t data, std::shared_ptr<void> owner);

class UI_API CStatic : public CWnd {
 public:
  // The default id suits labels that no code looks up; pass a distinct one if GetDlgItem has to
  // find the control.
  BOOL Create(std::string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return CWnd::Create("Static", text, style, rect, parent, id);
  }
  // Hides CWnd::SetIcon, which sends WM_SETICON for the window's own icon. This one sets the
  // picture the control displays.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  // Hides CWnd::GetIcon in the same way and reads back the displayed picture.
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
};

class UI_API CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Edit", "", style, rect, parent, id);
  }
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(std::string_view text);
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
  // Following the Win32 message, this limits what the user can enter; text already in the control
  // is not cut.
  void LimitText(int chars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
};

class UI_API CButton : public CWnd {
 public:
  BOOL Create(std::string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Button", text, style, rect, parent, id);
  }
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // Keeps the low eight bits of the window style, so 0x50010003 gives 3 and the general WS_ flags
  // in the high word drop out.
  UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
  // Shown with BS_BITMAP in place of the text.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    // IMAGE_BITMAP tells the control what kind of handle lParam holds. The reply is the bitmap
    // shown before, so the caller can dispose of it if it owns it.
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
};

// Owner-drawn list and combo boxes get their drawing calls back from the parent.
class UI_API CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("ListBox", "", style, rect, parent, id);
  }
  int AddString(std::string_view text);
  int InsertString(int index, std::string_view text);
  // Later items move up by one, so delete several from the highest index down.
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  // LB_ERR, which is -1, comes back when nothing is selected; test for it before using the result
  // as an index.
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  // An index of -1 clears the selection.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  // Multiple selection: select or deselect an item (-1 all), its state, the selected items in order.
  int SetSel(int index, BOOL select = TRUE) {
    // The flag travels in wParam and the index in lParam, the reverse of the other item messages
    // here.
    return static_cast<int>(SendMessage(LB_SETSEL, select ? 1 : 0, static_cast<LPARAM>(index)));
  }
  int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  // The control writes straight into items, which must have room for maxItems entries. GetSelCount
  // tells how many are needed; the return value is how many were copied.
  int GetSelItems(int maxItems, int* items) const {
    return static_cast<int>(
        SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items)));
  }
  // The item of exactly that text (letters without case) after startAfter (-1: from the top); LB_ERR.
  int FindStringExact(int startAfter, std::string_view text) const;
  std::string GetText(int index) const;
  // Tab stops in dialog units for a list with LBS_USETABSTOPS (none: every 32; one: every that many).
  BOOL SetTabStops(int count, const int* stops) {
    return static_cast<BOOL>(
        SendMessage(LB_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops)));
  }
  // A bad index yields LB_ERR converted to unsigned, all bits set, which looks the same as a
  // stored value of -1.
  uintptr_t GetItemData(int index) const {
    return static_cast<uintptr_t>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  // For a bad index the result is that same all-bits pattern and not null, so check the index and
  // not the pointer.
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  // Stores a bare value. Whatever it points to stays the caller's to free, unlike data given
  // through SetItemDataOwned.
  int SetItemData(int index, uintptr_t data) {
    return static_cast<int>(
        SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<uintptr_t>(data)); }
  // The item owns data (SetOwnedItemData); GetItemDataPtr gives it back.
  template <class T>
  int SetItemDataOwned(int index, std::unique_ptr<T> data) {
    // The address is taken before the move empties data; afterwards get() would return null. The
    // shared_ptr is built as shared_ptr<T>, so it still deletes a T after its conversion to
    // shared_ptr<void>. The caller has given up the object even if the index turns out to be bad.
    const auto raw = reinterpret_cast<uintptr_t>(data.get());
    return SetOwnedItemData(m_hWnd, index, raw, std::shared_ptr<T>(std::move(data)));
  }
  // The index matters for lists whose items vary in height; in the others all items share one
  // height.
  int GetItemHeight(int index) const {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
  }
  int GetItemRect(int index, RECT* rect) const {
    return static_cast<int>(
        SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }

  virtual void DrawItem(DRAWITEMSTRUCT* dis);
  virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
  // The usual ordering answer: negative, zero or positive as the first item sorts before, with or
  // after the second.
  virtual int CompareItem(COMPAREITEMSTRUCT* cis);
  // Called by the parent's WindowProc, which finds this object through FromHandlePermanent. It
  // therefore runs only for a control with an attached object, not for a temporary wrapper.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Mirrors CListBox for a single selection, with the CB_ messages in place of the LB_ ones; CB_ERR
// is also -1.
class UI_API CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("ComboBox", "", style, rect, parent, id);
  }
  int AddString(std::string_view text);
  int InsertString(int index, std::string_view text);
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  std::string GetLBText(int index) const;
  // As in CListBox, a bad index gives all bits set, and GetItemDataPtr then returns a pointer that
  // is not null.
  uintptr_t GetItemData(int index) const {
    return static_cast<uintptr_t>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemData(int index, uintptr_t data) {
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<uintptr_t>(data)); }
  // The item owns data (SetOwnedItemData); GetItemDataPtr gives it back.
  template <class T>
  int SetItemDataOwned(int index, std::unique_ptr<T> data) {
    // Read before the move for the same reason as in CListBox::SetItemDataOwned.
    const auto raw = reinterpret_cast<uintptr_t>(data.get());
    return SetOwnedItemData(m_hWnd, index, raw, std::shared_ptr<T>(std::move(data)));
  }
  // An index of -1 asks for the height of the selection field instead of a list item.
  int GetItemHeight(int index) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
  }
  int SelectString(int start, std::string_view text);
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  // A null info gives FALSE without asking the control.
  BOOL GetComboBoxInfo(COMBOBOXINFO* info) const { return info && ui::GetComboBoxInfo(m_hWnd, *info); }
  // Deletes the selected text in the edit part. The items stay; ResetContent removes those.
  void Clear() { SendMessage(WM_CLEAR); }

  virtual void DrawItem(DRAWITEMSTRUCT* dis);
  virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
  virtual int CompareItem(COMPAREITEMSTRUCT* cis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class UI_API CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_progress32", "", style, rect, parent, id);
  }
  // Both limits share one lParam, lower in the low word: 0 and 100 travel as 0x00640000. Limits
  // beyond 16 bits need SetRange32.
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  // Returns the position held before the call.
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

// A trackbar (slider): a position within a range, moved by dragging its thumb or by the arrow keys;
// every move is sent to the parent as WM_HSCROLL with the control as lParam.
class UI_API CSliderCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_trackbar32", "", style, rect, parent, id);
  }
  // The limits are int here but travel as 16-bit words, so keep both within that range: 70000
  // would arrive as 4464.
  void SetRange(int lower, int upper, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGE, static_cast<WPARAM>(redraw), MAKELPARAM(lower, upper));
  }
  int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
  // TRUE in wParam asks the control to redraw with the thumb at its new place.
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  // With a range of 0 to 100, a frequency of 10 puts a tick at every tenth position; the control
  // needs the TBS_AUTOTICKS style for it.
  void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
};

// An up-down control: two arrows stepping a position within a range; with UDS_SETBUDDYINT the
// position is shown in its buddy (an edit), and read back from it by GetPos.
class UI_API CSpinButtonCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_updown32", "", style, rect, parent, id);
  }
  // This message wants the upper limit in the low word, the reverse of the progress bar's: 0 and
  // 100 travel as 0x00000064. Swapping the arguments to match CProgressCtrl would turn the range
  // round.
  void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
  void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  // Uses the 32-bit message, as GetPos does, so positions set up through SetRange32 are not cut to
  // 16 bits.
  int SetPos(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
  int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
  // A null buddy sends a null handle, which leaves the control without one. The result is the
  // previous buddy, possibly as a temporary wrapper, or null if there was none.
  CWnd* SetBuddy(CWnd* buddy) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
  }
  CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
};

class UI_API CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysListView32", "", style, rect, parent, id);
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  int InsertItem(int index, std::string_view text, LPARAM data = 0);
  uintptr_t GetItemData(int index) const;
  BOOL SetItemState(int index, UINT state, UINT mask);
  // The reply holds just the state bits named in mask, so asking with LVIS_SELECTED gives nonzero
  // for a selected item.
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  // The report look and images (ListView.cpp).
  int InsertItem(const LVITEM* item);
  // The mask says which of the other arguments count; a value whose LVIF_ bit is missing is
  // ignored.
  int InsertItem(UINT mask, int index, std::string_view text, UINT state, UINT stateMask, int image,
                 LPARAM data);
  BOOL DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index)));
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  BOOL GetItem(LVITEM* item) const;
  BOOL SetItem(const LVITEM* item);
  std::string GetItemText(int index, int subItem) const;
  BOOL SetItemText(int index, int subItem, std::string_view text);
  // The compare function receives the data values of two items, not their indexes, with data as
  // its third argument. Items need distinct data set beforehand to be told apart.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
  DWORD SetExtendedStyle(DWORD style) {
    // The zero in wParam means no mask, so style replaces the whole extended set. To add one flag,
    // combine it with GetExtendedStyle first. These LVS_EX_ flags are separate from the WS_EX_
    // bits that GetExStyle returns.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  int InsertColumn(int column, std::string_view heading, int format = LVCFMT_LEFT, int width = -1,
                   int subItem = -1);
  BOOL GetColumn(int column, LVCOLUMN* info) const;
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int cx);
  // The previous list of that kind; the control does not own image lists.
  HIMAGELIST SetImageList(CImageList* list, int which);
  HIMAGELIST GetImageList(int which) const;
  // The search begins after start, so -1 includes the first item. To walk the selection, pass
  // LVNI_SELECTED and feed each result back in until -1 comes back.
  int GetNextItem(int start, UINT flags) const;
  int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
  // The index goes in lParam and wParam stays 0. The mark is where a range selection starts;
  // moving it selects nothing.
  int SetSelectionMark(int index) {
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(index)));
  }
  BOOL EnsureVisible(int index, BOOL partialOk);
  BOOL GetItemRect(int index, RECT* rect, int code) const;
  // The point is in the list's client coordinates, so convert a screen position with
  // ScreenToClient first. A result of -1 means no item there.
  int HitTest(POINT point, UINT* flags = nullptr) const;
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  // Counts the rows that fit completely. With GetTopIndex it gives the visible range: top 20 and
  // 10 per page means items 20 to 29, or fewer at the end of the list.
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
};

}  // namespace ui
