/*
 * Implements the windows a grid puts over or beside its cells: a text editor, a date picker, a
 * popup list and a tooltip. The text editor finds its grid through its parent window, while the
 * list is popup without a parent and so is handed an IGridHost pointer. Editor keys pass through
 * PreTranslateMessage, then WindowProc, then OnKeyDown, which either moves the caret or sends the
 * key on to the grid. Values are stored by the grid: the editors ask it to take, commit or cancel
 * them, for instance when focus is lost. The list and the tooltip also depend on timers, for
 * scroll repeat and for delayed showing and hiding.
 */
#include "GridEditors.h"

#include "GridButtons.h"
#include "GridCell.h"
#include "GridHeader.h"
#include "os/Clipboard.h"
#include "os/Clock.h"
#include "ui/Host.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cctype>

using namespace ui;

namespace {

// GetKeyState sets the high bit of a 16-bit signed result while the key is down, so a negative
// value means pressed.
bool IsDown(UINT vk) {
  return GetKeyState(static_cast<int>(vk)) < 0;
}

bool ControlDown() {
  return IsDown(VK_CONTROL) || IsDown(gridkey::kLeftControl) || IsDown(gridkey::kRightControl);
}

// Moves a colour towards white by a part of ten.
COLORREF Lighter(COLORREF c, int tenths) {
  // At tenths 0 a channel is unchanged and at 10 it is 255. For example 200 with tenths 5 gives
  // 200 + 5 * 55 / 10 = 227.
  auto up = [tenths](int v) { return v + tenths * (255 - v) / 10; };
  return RGB(up(gfx::GetRValue(c)), up(gfx::GetGValue(c)), up(gfx::GetBValue(c)));
}

// Scales each channel by (255 - d) / 255, so d must lie in 0..255: 0 keeps the colour and 255
// gives black. For example 200 with d 100 becomes 200 * 155 / 255 = 121.
COLORREF Darker(COLORREF c, int d) {
  auto down = [d](int v) { return v * (255 - d) / 255; };
  return RGB(down(gfx::GetRValue(c)), down(gfx::GetGValue(c)), down(gfx::GetBValue(c)));
}

}  // namespace

// ---- CZellEdit

CZellEdit::~CZellEdit() {
  // The window goes while this object is still a CZellEdit; once a base destructor runs, virtual
  // calls no longer reach the overrides here.
  if (m_hWnd) DestroyWindow();
}

// A cross-cast from the parent window to the host interface. The result is null when there is no
// parent or the parent is no grid host, so callers test it.
IGridHost* CZellEdit::Grid() const {
  return dynamic_cast<IGridHost*>(GetParent());
}

bool CZellEdit::Zoomed() const {
  IGridHost* grid = Grid();
  return grid && grid->GetGridData() && grid->GetGridData()->zoomed;
}

BOOL CZellEdit::CreateOverCell(CWnd* grid, const RECT& cell, const CGrCell& c, const CGrColumn& column,
                               HFONT font, const std::string& text) {
  // The editor sits inside the cell: one pixel in at the left, top and bottom, two at the right. A
  // cell from 10 to 90 gives an editor from 11 to 88.
  RECT r{cell.left + 1, cell.top + 1, cell.right - 2, cell.bottom - 1};
  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (c.flags & GF_RIGHT) style |= ES_RIGHT;
  if (c.flags & GF_CENTER) style |= ES_CENTER;
  if (c.flags & GF_MULTILINE) style |= ES_MULTILINE;
  // A text wider than the cell widens the editor, from the cell's left edge (or 0).
  CClientDC dc(grid);
  // The extents below depend on the selected font, so it must be the cell's font before anything
  // is measured.
  dc.SelectFont(font);
  int width = 0;
  size_t start = 0;
  // Measures line by line. The <= lets an empty text, or an empty line after a final line feed,
  // pass through once; when no further line feed is found, the substr length runs past the end and
  // takes the rest.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    width = std::max(width, static_cast<int>(dc.GetTextExtent(text.substr(start, end - start)).cx) + 4);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (width > r.Width()) {
    r.left = std::max(r.left, 0);
    r.right = r.left + width;
  }
  if (!CreateEx(0, "Edit", "", style, r, grid, kControlId)) return FALSE;
  SetFont(CFont::FromHandle(font), FALSE);
  if (column.textLimit > 0) LimitText(column.textLimit);
  SetWindowText(text);
  // A one-line text is selected whole, so that typing replaces it. A text with line feeds instead
  // gets a bare caret at the cell's first tab stop, or at 0 if it has none.
  if (text.find('\n') == std::string::npos) {
    SetSel(0, -1);
  } else {
    int caret = c.tabStops.empty() ? 0 : c.tabStops.front();
    SetSel(caret, caret);
  }
  // Focus is taken only if some window already holds it. The selection chosen above is then
  // applied again, so it also holds after the focus change.
  if (GetFocus()) {
    SetFocus();
    if (text.find('\n') != std::string::npos) {
      int caret = c.tabStops.empty() ? 0 : c.tabStops.front();
      SetSel(caret, caret);
    } else {
      SetSel(0, -1);
    }
  }
  return TRUE;
}

// Sent, not posted, so the grid has handled the key by the time this returns. The callers in
// OnKeyDown return straight afterwards without touching the editor again; keep it so, since the
// grid may end the edit while handling the key.
void CZellEdit::ToGrid(UINT key, LPARAM flags) {
  if (CWnd* grid = GetParent()) grid->SendMessage(WM_KEYDOWN, key, flags);
}

// Sees a key before it is dispatched. Changing wParam here changes the key that OnKeyDown later
// gets, and returning TRUE keeps the key from being dispatched at all.
BOOL CZellEdit::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd || msg->message != WM_KEYDOWN) return CEdit::PreTranslateMessage(msg);
  IGridHost* grid = Grid();
  if (msg->wParam == VK_TAB && !IsDown(VK_SHIFT) && !Zoomed()) {
    // With a next cell to go to, Tab travels on as Return. Otherwise it stays Tab, and OnKeyDown
    // passes it to the grid as such.
    if (grid && grid->FindNextCell()) msg->wParam = VK_RETURN;
  } else if (msg->wParam == VK_DELETE) {
    int start = 0, end = 0;
    GetSel(start, end);
    // Without a selection, the character after the caret is selected first, so that one WM_CLEAR
    // serves both cases. At the end of the text the selection stays empty and nothing is removed.
    if (start == end) {
      std::string text = GetWindowText();
      int n = static_cast<int>(text.size());
      // Advances by one UTF-8 character: bytes of the form 10xxxxxx continue the one before them.
      // A two-byte character at 0 gives 2, so it is never cut in half.
      auto next = [&](int at) {
        if (at >= n) return at;
        ++at;
        while (at < n && (static_cast<unsigned char>(text[static_cast<size_t>(at)]) & 0xC0) == 0x80) ++at;
        return at;
      };
      end = next(start);
      if (end < n && std::iscntrl(static_cast<unsigned char>(text[static_cast<size_t>(end)])))
        end = next(end);
      SetSel(start, end);
    }
    SendMessage(WM_CLEAR);
    if (grid) grid->RecalcCurrentRowHeight();
    return TRUE;
  } else if (msg->wParam == VK_ESCAPE) {
    // Puts the cell's text back before the key is dispatched; OnKeyDown then ignores Escape.
    if (grid) SetWindowText(grid->GetCurrentCellText());
  }
  return CEdit::PreTranslateMessage(msg);
}

// Moves the caret, or with Shift the selection, for one navigation key. Positions are byte offsets
// into the window text. False means that nothing moved, which OnKeyDown uses outside zoom mode to
// let Left, Right, Home and End leave the cell.
bool CZellEdit::MoveCaret(UINT key) {
  std::string text = GetWindowText();
  int n = static_cast<int>(text.size());
  int start = 0, end = 0;
  GetSel(start, end);
  bool extend = IsDown(VK_SHIFT);
  // The search starts one byte before the position, so a line feed right at the caret still
  // belongs to the caret's line. In "ab\ncd" position 2 gives 0 and position 3 gives 3.
  auto lineStart = [&](int at) {
    size_t lf = at > 0 ? text.rfind('\n', static_cast<size_t>(at - 1)) : std::string::npos;
    return lf == std::string::npos ? 0 : static_cast<int>(lf) + 1;
  };
  // Stops before the CR of a CR LF pair: in "ab\r\ncd" the line feed is at 3, and the end of the
  // first line is 2.
  auto lineEnd = [&](int at) {
    size_t lf = text.find('\n', static_cast<size_t>(at));
    int e = lf == std::string::npos ? n : static_cast<int>(lf);
    if (e > 0 && e <= n && e > at && text[static_cast<size_t>(e) - 1] == '\r') --e;
    return e;
  };
  // Moves by one character, skipping UTF-8 continuation bytes. In "a\r\nb" a step right from 1
  // lands on the line feed at 2 and goes on to 3; a step left from 3 goes back to 1. A step left
  // from 0 gives -1, which the clamp turns into 0.
  auto step = [&](int at, int dir) {
    at += dir;
    while (at > 0 && at < n && (static_cast<unsigned char>(text[static_cast<size_t>(at)]) & 0xC0) == 0x80)
      at += dir;
    // CR LF counts as one step.
    if (dir < 0 && at > 0 && text[static_cast<size_t>(at)] == '\n' &&
        text[static_cast<size_t>(at) - 1] == '\r')
      --at;
    if (dir > 0 && at < n && text[static_cast<size_t>(at)] == '\n' &&
        text[static_cast<size_t>(at) - 1] == '\r')
      ++at;
    return std::clamp(at, 0, n);
  };
  int caret = end, anchor = start;
  int newCaret = caret;
  bool selection = start != end;
  switch (key) {
    case VK_LEFT:
      // Without Shift, Left on a selection only collapses it to its left edge; Right does the same
      // at the right edge.
      newCaret = (selection && !extend) ? std::min(start, end) : step(caret, -1);
      break;
    case VK_RIGHT:
      newCaret = (selection && !extend) ? std::max(start, end) : step(caret, 1);
      break;
    case VK_HOME:
      newCaret = lineStart(caret);
      break;
    case VK_END:
      newCaret = lineEnd(caret);
      break;
    case VK_UP:
    case VK_DOWN: {
      // Keeps the byte column, cut to the length of the new line. For Up the target is the line
      // feed that ends the line above: in "abcd\nef" the caret at 7 has column 2 and goes to 2.
      // Down from 4 has column 4, but the second line ends at 7, so the caret stops there. Up on
      // the first line gives target -1 and returns false.
      int column = caret - lineStart(caret);
      int target = key == VK_UP ? lineStart(caret) - 1
                                : static_cast<int>(text.find('\n', static_cast<size_t>(caret))) + 1;
      if (target < 0 || target > n) return false;
      int ls = lineStart(std::max(target, 0));
      newCaret = std::min(ls + column, lineEnd(ls));
      break;
    }
    default:
      return false;
  }
  // Without Shift the anchor follows the caret, which drops the selection. If the range then
  // equals the old one, the key had no effect here and false is returned.
  int newAnchor = extend ? anchor : newCaret;
  if (newAnchor == start && newCaret == end) return false;
  SetSel(newAnchor, newCaret);
  return true;
}

// Decides for each key whether the editor or the grid acts on it. In zoom mode the navigation keys
// stay in the editor; otherwise they go to the grid once the caret can move no further.
void CZellEdit::OnKeyDown(UINT key, LPARAM flags) {
  bool zoomed = Zoomed();
  switch (key) {
    case VK_TAB:
    case gridkey::kPrior:
    case gridkey::kNext:
      if (!zoomed) ToGrid(key, flags);
      return;
    case VK_RETURN: {
      bool ctrl = ControlDown(), shift = IsDown(VK_SHIFT);
      // Ctrl+Shift+Enter goes to the grid in both modes, plain Enter only outside zoom mode. The
      // other combinations go to OnChar as a line feed, where Ctrl+Enter, or Enter in zoom mode,
      // breaks the line, while Shift+Enter outside zoom mode still commits.
      if ((ctrl && shift) || (!ctrl && !shift && !zoomed)) {
        ToGrid(key, flags);
        return;
      }
      // The same key press also yields a WM_CHAR. The flag makes WindowProc drop that one; without
      // it the line break would be entered twice.
      m_swallowReturnChar = true;
      OnChar('\n', flags);
      return;
    }
    case VK_ESCAPE:
      // The text is the cell's again (pre-translation); the key stays with the editor.
      return;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
      if (zoomed) {
        MoveCaret(key);
        return;
      }
      if (!MoveCaret(key)) ToGrid(key, flags);
      return;
    case VK_UP:
    case VK_DOWN: {
      if (zoomed) {
        MoveCaret(key);
        return;
      }
      std::string text = GetWindowText();
      int start = 0, end = 0;
      GetSel(start, end);
      size_t first = text.find('\n'), last = text.rfind('\n');
      // Up leaves the cell from the first line, Down from the last, and a text without line feeds
      // is left by both. In "ab\ncd" the line feed is at 2: Up leaves from position 2 but not from
      // 3, Down leaves from 3 but not from 2.
      bool leave = first == std::string::npos ||
                   (key == VK_UP && std::min(start, end) <= static_cast<int>(first)) ||
                   (key == VK_DOWN && std::max(start, end) > static_cast<int>(last));
      if (leave)
        ToGrid(key, flags);
      else
        MoveCaret(key);
      return;
    }
    case gridkey::kF5:
    case gridkey::kF6:
      ToGrid(key, flags);
      return;
    default:
      CEdit::WindowProc(WM_KEYDOWN, key, flags);
      return;
  }
}

// Keeps the current cell's tab stops on the same characters when text is inserted (by > 0) or
// removed (by < 0) at from. With stops 3, 6 and 10, removing 2 at 5 covers 5 and 6: stop 6 goes
// and 10 becomes 8. Inserting 1 at 6 gives 3, 7 and 11, as a stop exactly at the insertion point
// moves too.
void CZellEdit::ShiftTabStops(int from, int by) {
  IGridHost* grid = Grid();
  CGrCell* cell = grid ? grid->GetCurrentCell() : nullptr;
  if (!cell || cell->tabStops.empty() || by == 0) return;
  std::vector<uint16_t> kept;
  int removeEnd = by < 0 ? from - by : from;
  for (uint16_t stop : cell->tabStops) {
    int p = stop;
    if (by < 0 && p >= from && p < removeEnd) continue;  // inside the deleted range
    if (p > from || (by > 0 && p == from)) p += by;
    // Stops are stored in 16 bits; one pushed out of that range is dropped instead of wrapping
    // round.
    if (p >= 0 && p <= 0xFFFF) kept.push_back(static_cast<uint16_t>(p));
  }
  cell->tabStops = std::move(kept);
}

void CZellEdit::OnChar(UINT ch, LPARAM flags) {
  IGridHost* grid = Grid();
  CGrCell* cell = grid ? grid->GetCurrentCell() : nullptr;
  // The filter by cell kind applies to printing characters only, so that Backspace, Enter and the
  // Ctrl combinations work in numeric cells too.
  if (cell && ch != VK_BACK && ch >= 0x20) {
    bool digit = ch >= '0' && ch <= '9';
    bool ok = true;
    switch (cell->kind) {
      case GK_INT:
        ok = ch == ' ' || digit || ch == '-';
        break;
      case GK_UINT:
        ok = ch == ' ' || digit;
        break;
      case GK_REAL:
        // The test below 0x80 keeps std::ispunct within its valid argument range. Letters are
        // refused, so an exponent written with "e" cannot be typed.
        ok = ch == ' ' || digit || (ch < 0x80 && std::ispunct(static_cast<int>(ch)));
        break;
      default:
        break;
    }
    if (!ok) {
      ui::GetHost().Beep(kGridToneBeep);
      return;
    }
  }
  // Outside zoom mode a return character ends the edit, unless Ctrl is held; then it runs on to
  // the base control as a line break.
  if ((ch == '\n' || ch == '\r') && !Zoomed() && !ControlDown()) {
    if (grid) grid->CommitAndMove();
    return;
  }
  // Ctrl+A arrives as control character 1.
  if (ch == 1) {
    SetSel(0, -1);
    return;
  }
  // The stops are adjusted before the control changes its text, because the selection read here
  // must still be the old one. The low word of flags is the key's repeat count, so a held key
  // moves the stops by as many characters as it enters.
  if (cell && !cell->tabStops.empty()) {
    int start = 0, end = 0;
    GetSel(start, end);
    int from = std::min(start, end), length = std::abs(end - start);
    if (ch == VK_BACK)
      ShiftTabStops(length ? from : from - 1, length ? -length : -1);
    else if (ch >= 0x20)
      ShiftTabStops(from, std::max<int>(1, static_cast<int>(flags & 0xFFFF)));
  }
  // The edit control breaks a line on a carriage return, so a line feed is converted first.
  // Calling the base directly also bypasses the swallow flag in this class's WindowProc.
  CEdit::WindowProc(WM_CHAR, ch == '\n' ? '\r' : ch, flags);
}

// Leaving the editor stores its value through the grid. The base control handles the message
// first, whatever is decided below.
void CZellEdit::OnKillFocus(HWND newFocus) {
  CEdit::WindowProc(WM_KILLFOCUS, reinterpret_cast<WPARAM>(newFocus), 0);
  IGridHost* grid = Grid();
  CGridData* data = grid ? grid->GetGridData() : nullptr;
  // While a commit is pending the value is already being dealt with, so the focus change must not
  // start a second one.
  if (!grid || !data || data->commitPending) return;
  if (newFocus) {
    // Focus moving to a window whose parent bears the calculator's title leaves the edit open and
    // reports no loss of focus.
    HWND parent = ui::GetParent(newFocus);
    std::string title = parent ? ui::GetWindowText(parent).substr(0, 1024) : std::string();
    if (title == kCalculatorTitle) return;
  }
  HWND gridWnd = grid->GetGridWnd() ? grid->GetGridWnd()->m_hWnd : nullptr;
  if (CGrCell* cell = grid->GetCurrentCell()) {
    grid->TakeEditorValue();
    // The edit ends only if another window gets the focus; with none, the value is taken but the
    // edit stays open. If the grid refuses to end it, the cell is marked GF_STALE and the edit is
    // cancelled.
    if (newFocus && newFocus != m_hWnd && !grid->EndEdit()) {
      cell->flags |= GF_STALE;
      grid->CancelEdit();
    }
  }
  // Focus returning to the grid's own window does not count as leaving it.
  if (newFocus != gridWnd) data->NotifyFocusLost(data->curCol, data->curRow);
}

void CZellEdit::OnTextUpdate() {
  IGridHost* grid = Grid();
  CGrCell* cell = grid ? grid->GetCurrentCell() : nullptr;
  // Only a cell that has both flags, multi-line and automatic height, lets its row follow the
  // text.
  if (!cell || (cell->flags & (GF_MULTILINE | GF_AUTOHEIGHT)) != (GF_MULTILINE | GF_AUTOHEIGHT)) return;
  int lines = static_cast<int>(SendMessage(EM_GETLINECOUNT));
  CGridData* data = grid->GetGridData();
  // The row does not shrink below the default: with a default of 2, one line of text still gives 2
  // and four lines give 4.
  grid->SetCurrentRowLines(std::max(lines, data ? data->defaultLines : 1));
}

// Edit notifications go to the parent, which hands them back to the control here. TRUE marks them
// as handled, with 0 as the reply.
BOOL CZellEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && (HIWORD(wParam) == EN_UPDATE || HIWORD(wParam) == EN_CHANGE)) {
    OnTextUpdate();
    if (result) *result = 0;
    return TRUE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

bool CZellEdit::IsCommandEnabled(UINT id) const {
  int start = 0, end = 0;
  const_cast<CZellEdit*>(this)->GetSel(start, end);
  switch (id) {
    case ID_EDIT_PASTE:
      return true;
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
      return start != end;
    case ID_EDIT_UNDO:
      return false;  // the edit control keeps no undo step
    default:
      return false;
  }
}

BOOL CZellEdit::OnCmdMsg(UINT id, int code) {
  int start = 0, end = 0;
  GetSel(start, end);
  std::string text = GetWindowText();
  auto selected = [&] {
    int a = std::min(start, end), b = std::max(start, end);
    return text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
  };
  // Reports whether the text reached the clipboard. Cut relies on this: it clears the selection
  // only after a successful copy, so a clipboard held by another program costs no text.
  auto put = [&](const std::string& s) {
    if (!os::OpenClipboard(m_hWnd)) return false;
    os::EmptyClipboard();
    os::SetClipboardData(1, s);
    os::CloseClipboard();
    return true;
  };
  switch (id) {
    case ID_EDIT_COPY:
      if (start != end) put(selected());
      return TRUE;
    case ID_EDIT_CUT:
      if (start != end && put(selected())) SendMessage(WM_CLEAR);
      return TRUE;
    case ID_EDIT_PASTE:
      if (os::OpenClipboard(m_hWnd)) {
        std::optional<std::string> data = os::GetClipboardData(1);
        // Closed before the text is replaced, so the clipboard is not held while the change runs
        // through the row height handling.
        os::CloseClipboard();
        if (data) ReplaceSel(*data);
      }
      return TRUE;
    case ID_EDIT_UNDO:
      return TRUE;
    default:
      return CEdit::OnCmdMsg(id, code);
  }
}

LRESULT CZellEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_CHAR:
      if (m_swallowReturnChar && (wParam == '\r' || wParam == '\n')) {
        m_swallowReturnChar = false;
        return 0;
      }
      // Any other character ends the wait, so the flag cannot swallow a later, unrelated return.
      m_swallowReturnChar = false;
      OnChar(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_CONTEXTMENU:
      if (CWnd* grid = GetParent()) return grid->SendMessage(message, wParam, lParam);
      return 0;
    case WM_LBUTTONDBLCLK: {
      // The position is relative to the editor. It goes through screen coordinates into the
      // grid's, so that the grid can tell which cell was meant.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      CWnd* grid = GetParent();
      if (!grid) return 0;
      ClientToScreen(&p);
      grid->ScreenToClient(&p);
      return grid->SendMessage(message, wParam, MAKELPARAM(p.x, p.y));
    }
    case WM_MOUSEWHEEL_GRID:
      if (Zoomed()) return CEdit::WindowProc(message, wParam, lParam);
      // The wheel delta is signed, and without the int16_t cast a backward turn would be a large
      // positive number: 0xFF88 must be read as -120.
      if (IGridHost* grid = Grid()) grid->ScrollByWheel(static_cast<int16_t>(HIWORD(wParam)));
      return 0;
    case WM_GETDLGCODE:
      // Claims Tab, Enter, Escape and the arrows, which a dialog would otherwise use for its own
      // navigation before OnKeyDown sees them.
      return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    default:
      break;
  }
  if (message == GridHelpIdMessage()) {
    IGridHost* grid = Grid();
    CGridListHeaderCtrl* header = grid ? grid->GetHeader() : nullptr;
    if (!header) return 0;
    // wParam carries an x position in the editor's coordinates. It is mapped into the header's,
    // and the header's answer is returned as the editor's own.
    POINT p{static_cast<int>(static_cast<intptr_t>(wParam)), 0};
    ClientToScreen(&p);
    header->ScreenToClient(&p);
    return header->SendMessage(message, static_cast<WPARAM>(p.x), lParam);
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

// ---- CmvkDateTimeCtrl

CmvkDateTimeCtrl::~CmvkDateTimeCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CmvkDateTimeCtrl::CreateOverCell(CWnd* grid, const RECT& cell, HFONT font, int64_t time) {
  // The picker is two pixels taller than the cell at the top and at the bottom: a cell from 20 to
  // 36 gives 18 to 38.
  RECT r{cell.left, cell.top - 2, cell.right, cell.bottom + 2};
  constexpr DWORD kRightAlignedCalendar = 0x20;
  if (!CreateEx(0, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | kRightAlignedCalendar, r,
                grid, kControlId))
    return FALSE;
  SetFont(CFont::FromHandle(font), FALSE);
  m_time = time;
  return TRUE;
}

LRESULT CmvkDateTimeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Swallowed here, unlike in CZellEdit, which forwards a double click to the grid.
  if (message == WM_LBUTTONDBLCLK) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CZellListBox

CZellListBox::CZellListBox(IGridHost* grid, const CListBoxItemList* sharedItems)
    : m_pGrid(grid),
      m_items(sharedItems ? sharedItems : &m_ownItems),
      m_color90(Lighter(GetGridButtonFace(), 9)),
      m_color50(Lighter(GetGridButtonFace(), 5)),
      m_frameColor(GetSysColor(COLOR_BTNSHADOW)) {}

CZellListBox::~CZellListBox() {
  if (m_hWnd) DestroyWindow();
}

// m_items points either to a shared list passed to the constructor or to m_ownItems. A shared list
// is not owned and must outlive this window.
const CListBoxItemList& CZellListBox::Items() const {
  return *m_items;
}

BOOL CZellListBox::CreatePopup(const RECT& screenRect, HFONT font) {
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "MvkGridList", "", WS_POPUP | WS_VISIBLE, screenRect,
                nullptr, 0))
    return FALSE;
  SetFont(CFont::FromHandle(font), FALSE);
  return TRUE;
}

int CZellListBox::AddString(const std::string& text) {
  if (m_items != &m_ownItems) return -1;  // a named list of the grid is not changed
  // Image -1 means no picture; MeasureList adds image width only for indexes from 0 up.
  m_ownItems.push_back({"", text, -1});
  return static_cast<int>(m_ownItems.size()) - 1;
}

void CZellListBox::GetText(int index, std::string& text) const {
  text.clear();
  if (index >= 0 && index < GetCount()) text = (*m_items)[static_cast<size_t>(index)].text;
}

// Compares exactly, including case. Of duplicate texts the first index is returned, and -1 if
// there is none.
int CZellListBox::FindString(const std::string& text) const {
  for (int i = 0; i < GetCount(); ++i)
    if ((*m_items)[static_cast<size_t>(i)].text == text) return i;
  return -1;
}

int CZellListBox::GetCount() const {
  return static_cast<int>(m_items->size());
}

// An index out of range clears the selection to -1. With a strip the view moves just far enough:
// with 5 rows visible from 0, selecting 7 makes 3 the first row, so 3 to 7 show.
int CZellListBox::SetCurSel(int index) {
  m_selected = index >= 0 && index < GetCount() ? index : -1;
  // The selection scrolls into view.
  if (m_stripActive && m_selected >= 0) {
    if (m_selected < m_firstVisible) m_firstVisible = m_selected;
    if (m_selected >= m_firstVisible + m_visibleCount) m_firstVisible = m_selected - m_visibleCount + 1;
    LayoutStrip();
  }
  if (m_hWnd) Invalidate();
  return m_selected;
}

// Depends on the item's index, not its place on screen, so the stripes move with the items when
// scrolling.
COLORREF CZellListBox::RowColor(int index) const {
  return index % 2 ? m_color90 : m_color50;
}

SIZE CZellListBox::MeasureList() {
  CClientDC dc(this);
  HFONT font = m_hWnd && GetFont() ? GetFont()->m_hObject : GetStockFont(gfx::DEFAULT_GUI_FONT);
  dc.SelectFont(font);
  int rowHeight = dc.GetTextExtent("W").cy + 2;
  int widest = 0;
  for (const CListBoxItem& item : *m_items) {
    SIZE s = dc.GetTextExtent(item.text);
    rowHeight = std::max(rowHeight, static_cast<int>(s.cy));
    int w = s.cx;
    if (m_imageListCount > 0 && m_imageLists && m_imageLists[0] && item.image >= 0)
      w += m_imageLists[0]->GetImageSize().cx + 4;
    widest = std::max(widest, w);
  }
  // A row height that is already set is kept, so measuring again does not change the rows. The
  // size returned adds room for the frame and the shadow: 10 rows of 16 need a height of 164.
  if (m_rowHeight == 0) m_rowHeight = rowHeight;
  return {widest + m_shadowDepth + 6, GetCount() * m_rowHeight + 4};
}

RECT CZellListBox::ListArea() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  return {0, 0, client.right - m_shadowDepth, client.bottom - m_shadowDepth};
}

// Call this after the items are filled in, because the item count is stored for the strip's scale.
// The visible count is held to at least 1, even for an empty list.
void CZellListBox::EnableScrollStrip(int visibleCount) {
  m_stripActive = visibleCount < GetCount();
  m_visibleCount = std::max(1, std::min(visibleCount, GetCount()));
  m_stripCount = GetCount();
  LayoutStrip();
}

// Must run after each change of m_firstVisible, or the thumb stays behind. Ten pixels at each end
// belong to the arrows. A strip 120 high for 20 items leaves 100, or 5 per item: with 5 visible
// from item 4, the thumb starts 30 below the strip's top and is 25 high.
void CZellListBox::LayoutStrip() {
  if (!m_stripActive) return;
  RECT area = ListArea();
  m_strip = {area.right - 11, area.top + 1, area.right - 1, area.bottom - 1};
  int inner = std::max(0, m_strip.Height() - 20);
  m_pixelsPerItem = m_stripCount ? static_cast<double>(inner) / m_stripCount : 0;
  int top = m_strip.top + 10 + static_cast<int>(m_firstVisible * m_pixelsPerItem);
  m_thumb = {m_strip.left, top, m_strip.right, top + static_cast<int>(m_visibleCount * m_pixelsPerItem)};
}

void CZellListBox::ScrollBy(int items) {
  int last = std::max(0, GetCount() - m_visibleCount);
  m_firstVisible = std::clamp(m_firstVisible + items, 0, last);
  LayoutStrip();
  if (m_hWnd) Invalidate();
}

int CZellListBox::ItemAt(POINT p) const {
  RECT area = ListArea();
  if (p.x < area.left || p.x >= area.right || p.y < area.top + 2 || p.y >= area.bottom || m_rowHeight <= 0)
    return -1;
  // The 2 matches the frame and the gap above the first row in OnPaint. Hits are computed from one
  // common row height, so painted rows must have that height too.
  int index = m_firstVisible + (p.y - area.top - 2) / m_rowHeight;
  return index < GetCount() ? index : -1;
}

void CZellListBox::OnMouseMove(POINT p) {
  if (m_dragging) {
    if (m_pixelsPerItem <= 0) return;
    // Counted from where the drag began, not from the last move, so rounding does not add up. At 5
    // pixels per item a drag of 12 gives 2 items. A position beyond either end is ignored, and the
    // last valid one stays.
    int first = m_dragFirstVisible + static_cast<int>((p.y - m_dragStart.y) / m_pixelsPerItem);
    if (first >= 0 && first <= GetCount() - m_visibleCount) {
      m_firstVisible = first;
      LayoutStrip();
      Invalidate();
    }
    return;
  }
  int index = ItemAt(p);
  if (index >= 0 && index != m_selected) SetCurSel(index);
}

void CZellListBox::OnLButtonDown(POINT p) {
  m_buttonPressed = true;
  if (!m_stripActive) return;
  auto inside = [&](const RECT& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  };
  RECT up{m_strip.left, m_strip.top, m_strip.right, m_strip.top + 10};
  RECT down{m_strip.left, m_strip.bottom - 10, m_strip.right, m_strip.bottom};
  if (inside(up)) {
    m_scrollingUp = true;
    ScrollBy(-1);
  } else if (inside(down)) {
    m_scrollingDown = true;
    ScrollBy(1);
  } else if (inside(m_thumb)) {
    m_dragging = true;
    m_dragStart = p;
    m_dragFirstVisible = m_firstVisible;
  }
  // The first repeat comes after 600 ms; OnTimer then sets the same timer to 120 ms, which gives a
  // pause before the fast scrolling.
  if (m_scrollingUp || m_scrollingDown) m_timer = SetTimer(1, 600);
}

void CZellListBox::OnTimer(UINT_PTR id) {
  if (id != 1) return CWnd::OnTimer(id);
  if (!m_buttonPressed) {
    KillTimer(1);
    m_timer = 0;
    return;
  }
  ScrollBy(m_scrollingUp ? -1 : 1);
  m_timer = SetTimer(1, 120);
}

void CZellListBox::OnLButtonUp(POINT p) {
  // A release without a press seen by this window, such as one begun elsewhere, must not choose an
  // item.
  if (!m_buttonPressed) return;
  m_buttonPressed = false;
  if (m_timer) KillTimer(1);
  m_timer = 0;
  // Ending a drag or an arrow press only stops the scrolling. Other releases commit the item
  // inside the window and cancel the edit outside it.
  if (m_dragging || m_scrollingUp || m_scrollingDown) {
    m_dragging = m_scrollingUp = m_scrollingDown = false;
    return;
  }
  RECT client;
  GetClientRect(&client);
  bool inside = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
  if (!m_pGrid) return;
  if (inside)
    m_pGrid->CommitAndMove();
  else
    m_pGrid->CancelEdit();
}

void CZellListBox::OnKeyDown(UINT key) {
  switch (key) {
    case VK_RETURN:
      if (m_pGrid) m_pGrid->CommitAndMove();
      return;
    case VK_ESCAPE:
      // Posted, so this handler has returned before the grid acts on Escape.
      if (m_pGrid && m_pGrid->GetGridWnd()) m_pGrid->GetGridWnd()->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
      return;
    case VK_UP:
      // There is no wrapping at the ends. With nothing selected (-1), both Up and Down go to item
      // 0; in an empty list the selection stays at -1.
      SetCurSel(std::max(m_selected - 1, 0));
      return;
    case VK_DOWN:
      SetCurSel(std::min(m_selected + 1, GetCount() - 1));
      return;
    default:
      CWnd::WindowProc(WM_KEYDOWN, key, 0);
      return;
  }
}

void CZellListBox::OnPaint(CDC* dc) {
  if (!dc || !dc->gfx()) return;
  gfx::DC& g = *dc->gfx();
  RECT client;
  GetClientRect(&client);
  RECT area = ListArea();
  // The shadow darkens the pixels already on screen, so it is drawn once; a second pass would
  // darken it further.
  if (!m_shadowDrawn) {
    // The shadow along the right and bottom edges, darkest next to the list.
    for (int i = 0; i < m_shadowDepth; ++i) {
      // For a depth of 4 this gives 100, 84, 67 and 50 from the inside out. The max avoids a
      // division by zero at depth 1.
      int d = 100 - 50 * i / std::max(1, m_shadowDepth - 1);
      for (int y = area.top + m_shadowDepth; y < area.bottom + i + 1 && y < client.bottom; ++y)
        g.SetPixel(area.right + i, y, Darker(g.GetPixel(area.right + i, y), d));
      for (int x = area.left + m_shadowDepth; x < area.right + i && x < client.right; ++x)
        g.SetPixel(x, area.bottom + i, Darker(g.GetPixel(x, area.bottom + i), d));
    }
    m_shadowDrawn = true;
  }
  gfx::Brush frame(m_frameColor);
  g.FrameRect(area, &frame);
  RECT inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  // The space below the last row gets the colour that the next row would have, so the stripes
  // carry on.
  g.FillSolidRect(inner, GetCount() % 2 ? m_color90 : m_color50);
  HFONT font = GetFont() ? GetFont()->m_hObject : GetStockFont(gfx::DEFAULT_GUI_FONT);
  dc->SelectFont(font);
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  int y = inner.top + 1;
  COLORREF selection =
      m_pGrid && m_pGrid->GetGridData() ? m_pGrid->GetGridData()->selectionFill : RGB(0, 120, 215);
  int right = m_stripActive ? m_strip.left : inner.right;
  for (int i = m_firstVisible; i < GetCount() && y < inner.bottom; ++i) {
    const CListBoxItem& item = (*m_items)[static_cast<size_t>(i)];
    // With several image lists, item i takes its height and picture from list i. With a single
    // one, item i shows picture i of that list beside its text.
    int height = m_rowHeight;
    if (m_imageListCount > 1 && m_imageLists && m_imageLists[i < m_imageListCount ? i : 0])
      height = m_imageLists[i < m_imageListCount ? i : 0]->GetImageSize().cy;
    RECT row{inner.left, y, right, std::min(y + height, inner.bottom)};
    g.FillSolidRect(row, i == m_selected ? selection : RowColor(i));
    int textLeft = row.left + 3;
    if (m_imageListCount == 1 && m_imageLists && m_imageLists[0]) {
      m_imageLists[0]->Draw(dc, i, {row.left + 2, row.top + 2});
      textLeft = row.left + 2 + m_imageLists[0]->GetImageSize().cx + 3;
    } else if (m_imageListCount > 1 && m_imageLists && i < m_imageListCount && m_imageLists[i]) {
      SIZE s = m_imageLists[i]->GetImageSize();
      m_imageLists[i]->Draw(dc, 0, {row.left + (row.Width() - 10 - s.cx) / 2, row.top});
    }
    RECT text{textLeft, row.top, row.right, row.bottom};
    dc->DrawText(item.text, &text, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    y += height;
  }
  if (m_stripActive) {
    g.FillSolidRect(m_strip, GetGridButtonFace());
    RECT up{m_strip.left, m_strip.top, m_strip.right, m_strip.top + 10};
    RECT down{m_strip.left, m_strip.bottom - 10, m_strip.right, m_strip.bottom};
    g.FillSolidRect(up, m_frameColor);
    g.FillSolidRect(down, m_frameColor);
    // Three bars, 2, 4 and 6 pixels wide, form each triangle; the lower one is mirrored.
    for (int k = 0; k < 3; ++k) {  // black arrows
      g.FillSolidRect({up.left + 4 - k, up.top + 3 + k, up.left + 6 + k, up.top + 4 + k}, RGB(0, 0, 0));
      g.FillSolidRect({down.left + 4 - k, down.bottom - 4 - k, down.left + 6 + k, down.bottom - 3 - k},
                      RGB(0, 0, 0));
    }
    RECT t = m_thumb;
    // Two overlapping fills, each one pixel shorter in the other direction, leave the corners out
    // and so round the thumb.
    g.FillSolidRect({t.left + 1, t.top, t.right - 1, t.bottom}, Darker(GetGridButtonFace(), 15));
    g.FillSolidRect({t.left, t.top + 1, t.right, t.bottom - 1}, Darker(GetGridButtonFace(), 15));
    gfx::Brush outline(m_frameColor);
    g.FrameRect({t.left, t.top + 1, t.right, t.bottom - 1}, &outline);
    int mid = (t.top + t.bottom) / 2;
    g.FillSolidRect({t.left + 2, mid - 2, t.right - 2, mid - 1}, m_frameColor);
    g.FillSolidRect({t.left + 2, mid + 1, t.right - 2, mid + 2}, m_frameColor);
  }
}

LRESULT CZellListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(p);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(p);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_KILLFOCUS:
      if (m_pGrid && m_pGrid->GetGridData())
        m_pGrid->GetGridData()->PostCommand({kGridCommandCancelEdit, 0, 0, 0});
      return 0;
    case WM_DESTROY:
      // The timer belongs to the window, so it is stopped while the handle still exists; the base
      // then handles the message as usual.
      if (m_timer) KillTimer(1);
      m_timer = 0;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the image list of image cells

std::unique_ptr<CZellListBox> CGrCell::OpenImageList(IGridHost* grid, const RECT& cell) const {
  int count = ImageListCount();
  // With fewer than two image lists there is nothing to choose from, and the caller gets null, as
  // it does when the popup cannot be created.
  if (count < 2 || !ImageLists()[0]) return nullptr;
  auto list = std::make_unique<CZellListBox>(grid);
  list->m_imageLists = ImageLists();
  list->m_imageListCount = count;
  // The empty texts only give the list its number of rows; OnPaint takes the pictures from the
  // image lists.
  for (int i = 0; i < count; ++i) list->AddString("");
  int imageHeight = ImageLists()[0]->GetImageSize().cy;
  // Clicks are mapped by this common height, taken from the first image list, so pictures of other
  // heights would put rows and clicks out of step.
  list->SetRowHeight(imageHeight);
  HFONT font = grid && grid->GetGridData() ? grid->GetGridData()->GetCellFont(nullptr)
                                           : GetStockFont(gfx::DEFAULT_GUI_FONT);
  RECT r{cell.left, cell.bottom, cell.right, cell.bottom + count * imageHeight + 2};
  if (!list->CreatePopup(r, font)) return nullptr;
  // The value divided by 16 is the list index, so 35 selects 2. An index outside the list falls
  // back to 0.
  int current = value.i / 16;
  list->SetCurSel(current >= count || current < 0 ? 0 : current);
  return list;
}

// ---- CmvkTooTipCtrl

std::vector<std::string> SplitTooltipLines(const std::string& text) {
  constexpr size_t kMaxLine = 258;
  std::vector<std::string> lines;
  std::string line;
  size_t length = 0;  // characters on the shown line
  size_t column = 0;  // characters since the last line break (tab positions count from there)
  auto put = [&](const std::string& piece) {
    // Wraps before the 259th character, so 300 characters give lines of 258 and 42. column is kept
    // here, so that a wrap does not shift later tab positions.
    if (length >= kMaxLine) {
      lines.push_back(line);
      line.clear();
      length = 0;
    }
    line += piece;
    ++length;
    ++column;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF and LF CR are one break.
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
      lines.push_back(line);
      line.clear();
      length = column = 0;
    } else if (c == '\t') {
      // Adds at least one space, up to the next multiple of 8: five from column 3, eight from
      // column 8.
      do put(" ");
      while (column % 8 != 0);
    } else if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
      line += c;  // the rest of a character already counted
    } else {
      put(std::string(1, c));
    }
  }
  // The last line is added even when empty, so an empty text gives one empty line.
  lines.push_back(line);
  return lines;
}

CmvkTooTipCtrl::~CmvkTooTipCtrl() {
  if (m_hWnd) DestroyWindow();
}

// Creates the tip hidden and without a size; ShowText and OnTimer do the rest. The window uses
// m_font, which must live as long as it does.
BOOL CmvkTooTipCtrl::Create(CWnd* grid) {
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, {0, 0, 0, 0}, nullptr, 0))
    return FALSE;
  (void)grid;
  gfx::LOGFONT lf;
  GetObject(GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
  m_font.CreateFontIndirect(&lf);
  SetFont(&m_font, FALSE);
  return TRUE;
}

// Null hides the tip and forgets its lines. Any other text is measured and placed, but the window
// stays hidden until OnTimer shows it 800 ms later; a new call in between restarts the wait.
void CmvkTooTipCtrl::ShowText(const char* text) {
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
  m_lines.clear();
  if (!text) return;
  m_lines = SplitTooltipLines(text);
  CClientDC dc(this);
  dc.SelectObject(&m_font);
  int width = 0, height = 0;
  for (const std::string& line : m_lines) {
    // An empty line is measured as a space, so that it keeps its height. OnPaint does the same,
    // and the two must agree.
    SIZE s = dc.GetTextExtent(line.empty() ? " " : line);
    width = std::max(width, static_cast<int>(s.cx));
    height += s.cy;
  }
  width += 6;
  height += 4;
  POINT mouse;
  GetCursorPos(mouse);
  // Placed to the upper right of the pointer. For a pointer at 100, 200 and text of 80 by 16, the
  // tip first spans 104 to 190 and 180 to 200; the extra room makes it 104 to 196 and 172 to 200.
  RECT r{mouse.x + 4, mouse.y - height, mouse.x + 4 + width, mouse.y};
  r.right += 6;
  r.top -= 8;
  MONITORINFO info;
  // Moves the tip into the work area of the pointer's monitor without resizing it. The order
  // decides what stays visible if it does not fit: the left edge when too wide, the bottom edge
  // when too tall.
  if (GetMonitorInfo(MonitorFromPoint(mouse, MONITOR_DEFAULTTONEAREST), info)) {
    const RECT& work = info.rcWork;
    if (r.right > work.right) {
      r.left -= r.right - work.right;
      r.right = work.right;
    }
    if (r.left < work.left) {
      r.right += work.left - r.left;
      r.left = work.left;
    }
    if (r.top < work.top) {
      r.bottom += work.top - r.top;
      r.top = work.top;
    }
    if (r.bottom > work.bottom) {
      r.top -= r.bottom - work.bottom;
      r.bottom = work.bottom;
    }
  }
  SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
  m_shownTick = os::GetTickCount64();
  SetTimer(kTimerId, 800);
}

void CmvkTooTipCtrl::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return CWnd::OnTimer(id);
  // The first tick shows the prepared tip without taking the focus and sets 5000 ms; the next one
  // hides it. With no lines left, the timer just stops.
  if (!IsWindowVisible() && !m_lines.empty()) {
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetTimer(kTimerId, 5000);
  } else if (IsWindowVisible()) {
    ShowText(nullptr);
    KillTimer(kTimerId);
  } else {
    KillTimer(kTimerId);
  }
}

void CmvkTooTipCtrl::OnPaint(CDC* dc) {
  if (!dc || !dc->gfx()) return;
  gfx::DC& g = *dc->gfx();
  RECT client;
  GetClientRect(&client);
  RECT body{0, 0, client.right - 3, client.bottom - 3};
  // A vertical gradient from light blue to white.
  for (int y = body.top; y < body.bottom; ++y) {
    // Runs from 0 in the top row to 255 in the bottom one, where the mix is pure white. Halfway,
    // at 127, the red channel 201 becomes 227. A body one row high is white, which avoids dividing
    // by zero.
    int t = body.Height() > 1 ? (y - body.top) * 255 / (body.Height() - 1) : 255;
    auto mix = [t](int a) { return a + (255 - a) * t / 255; };
    g.FillSolidRect({body.left, y, body.right, y + 1}, RGB(mix(201), mix(217), mix(239)));
  }
  const COLORREF outline = RGB(118, 118, 118);
  // The edges stop two pixels short of each corner, and single pixels set diagonally join them
  // into rounded corners.
  g.FillSolidRect({body.left + 2, body.top, body.right - 2, body.top + 1}, outline);
  g.FillSolidRect({body.left + 2, body.bottom - 1, body.right - 2, body.bottom}, outline);
  g.FillSolidRect({body.left, body.top + 2, body.left + 1, body.bottom - 2}, outline);
  g.FillSolidRect({body.right - 1, body.top + 2, body.right, body.bottom - 2}, outline);
  g.SetPixel(body.left + 1, body.top + 1, outline);
  g.SetPixel(body.right - 2, body.top + 1, outline);
  g.SetPixel(body.left + 1, body.bottom - 2, outline);
  g.SetPixel(body.right - 2, body.bottom - 2, outline);
  dc->SelectObject(&m_font);
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(RGB(76, 76, 76));
  int y = body.top + 4;
  for (const std::string& line : m_lines) {
    dc->TextOut(body.left + 4, y, line);
    y += dc->GetTextExtent(line.empty() ? " " : line).cy;
  }
  // The shadow is strongest next to the body and fades outwards. It starts 3 pixels from the top
  // and left, so it seems to fall to the lower right.
  static constexpr int kDarken[3] = {120, 100, 80};
  for (int i = 0; i < 3; ++i) {
    for (int yy = 3; yy < client.bottom; ++yy)
      g.SetPixel(body.right + i, yy, Darker(g.GetPixel(body.right + i, yy), kDarken[i]));
    for (int xx = 3; xx < body.right; ++xx)
      g.SetPixel(xx, body.bottom + i, Darker(g.GetPixel(xx, body.bottom + i), kDarken[i]));
  }
}

LRESULT CmvkTooTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      return 0;
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(&p);
      // The first move only records the position. The tip hides once the pointer is more than 10
      // pixels away, counting x and y together: 6 and 5 hide it, 5 and 5 do not.
      if (!m_mouseKnown) {
        m_mouse = p;
        m_mouseKnown = true;
      } else if (std::abs(p.x - m_mouse.x) + std::abs(p.y - m_mouse.y) > 10) {
        ShowText(nullptr);
        m_mouseKnown = false;
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      // The tip never takes a click: it hides, and the window beneath gets the click.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(&p);
      // Hiding must come before WindowFromPoint, which would otherwise find the tip itself.
      ShowText(nullptr);
      if (HWND below = WindowFromPoint(p); below && below != m_hWnd) {
        // The click is posted in the coordinates of the window that receives it, not the tip's.
        ui::ScreenToClient(below, p);
        ui::PostMessage(below, message, wParam, MAKELPARAM(p.x, p.y));
      }
      return 0;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}
