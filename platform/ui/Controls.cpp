/*
 * Holds the window procedures of the standard control classes: dialogs, edit fields, buttons,
 * labels, list boxes, combo boxes and progress bars. ClassProcFor picks a procedure by class name;
 * each handles its own messages and hands the rest to Common. Their state lives in hwnd->ctl,
 * which the edit field and list scrolling helpers also work on. A combo box is two windows: the
 * box owns the items, selection and keyboard, while its popup list shows them and takes the mouse.
 * Parents are told of changes by SendMessage, so a handler runs before the call returns and may
 * destroy the control, which is why IsWindow is asked after many notifications.
 */
#include "EditField.h"
#include "ListBoxScroll.h"
#include "WindowImpl.h"
#include "os/AsciiCase.h"
#include "os/Clock.h"
#include "ui/Panes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ui {

void EraseControl(HWND hwnd, CDC& dc);  // Paint.cpp
void PaintControl(HWND hwnd, CDC& dc);

namespace {

LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  // The size counts the terminating zero, the result does not: "Hello" into a buffer of 4 stores
  // "Hel" and returns 3. A null buffer or a size of 0 writes nothing.
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return static_cast<LRESULT>(n);
}

const char* TextArg(LPARAM l) {
  return l ? reinterpret_cast<const char*>(l) : "";
}

void Notify(HWND hwnd, WORD code) {
  // The parent gets the control's id in the low word and the code in the high word. It handles the
  // message before this returns, so callers must not assume the control or its items are unchanged
  // afterwards.
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(hwnd->id, code), reinterpret_cast<LPARAM>(hwnd));
}

bool InClient(HWND hwnd, LPARAM l) {
  RECT r;
  GetClientRect(hwnd, r);
  int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
  // Right and bottom edges are outside: in a client 50 wide, x 49 is in and 50 is not.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int DefaultItemHeight(HWND hwnd) {
  // A device context without a window is enough to measure the control's font. Two pixels are
  // added to the text height, so a height of 13 gives rows of 15.
  CClientDC dc(nullptr);
  if (hwnd->font) dc.SelectFont(hwnd->font);
  gfx::TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  return std::max(tm.tmHeight, 1) + 2;
}

// ---- list storage shared by list boxes and combo boxes

LRESULT InsertItem(HWND hwnd, int index, const char* text, bool ownerDrawVariable, UINT ctlType) {
  auto& items = hwnd->ctl.items;
  // An index of -1 or one past the end means append.
  if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
  items.insert(items.begin() + index, ListItem{text, 0, 0, 0});
  HWND parent = GetParent(hwnd);
  if (ownerDrawVariable && parent) {
    // With variable heights the parent is asked about each new item. The struct starts with the
    // default height, so a parent that does not fill it in leaves a usable row.
    MEASUREITEMSTRUCT mis{ctlType,
                          static_cast<UINT>(hwnd->id),
                          static_cast<UINT>(index),
                          0,
                          static_cast<UINT>(DefaultItemHeight(hwnd)),
                          0};
    SendMessage(parent, WM_MEASUREITEM, static_cast<WPARAM>(hwnd->id), reinterpret_cast<LPARAM>(&mis));
    items[static_cast<size_t>(index)].height = static_cast<int>(mis.itemHeight);
  } else if (hwnd->ctl.itemHeight == 0 && parent && (hwnd->style & (CBS_OWNERDRAWFIXED))) {
    // A fixed-height owner-drawn list asks the parent only while the shared height is still 0, and
    // the answer then serves all its items.
    MEASUREITEMSTRUCT mis{
        ctlType, static_cast<UINT>(hwnd->id), 0, 0, static_cast<UINT>(DefaultItemHeight(hwnd)), 0};
    SendMessage(parent, WM_MEASUREITEM, static_cast<WPARAM>(hwnd->id), reinterpret_cast<LPARAM>(&mis));
    hwnd->ctl.itemHeight = static_cast<int>(mis.itemHeight);
  }
  // The selection stays with its item: inserting at 1 while item 2 is selected moves cursel to 3.
  // A cursel of -1 is below every index and stays put.
  if (hwnd->ctl.cursel >= index) ++hwnd->ctl.cursel;
  return index;
}

int ItemHeight(HWND hwnd, int index) {
  auto& items = hwnd->ctl.items;
  // An item's own height wins if it has one. Passing -1 asks for the shared height, which is
  // measured from the font on first use and then kept.
  if (index >= 0 && index < static_cast<int>(items.size()) && items[static_cast<size_t>(index)].height > 0)
    return items[static_cast<size_t>(index)].height;
  if (hwnd->ctl.itemHeight == 0) hwnd->ctl.itemHeight = DefaultItemHeight(hwnd);
  return hwnd->ctl.itemHeight;
}

LRESULT FindItem(HWND hwnd, WPARAM start, const char* text, bool exact) {
  auto& items = hwnd->ctl.items;
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  std::string key = os::AsciiLower(text);
  int first = static_cast<int>(static_cast<intptr_t>(start));
  // The search begins after the given item and wraps, so that item is tried last: with 5 items and
  // a start of 3 the order is 4, 0, 1, 2, 3. A start of -1 or one out of range begins at item 0.
  first = (first < -1 || first >= n) ? 0 : first + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    std::string item = os::AsciiLower(items[static_cast<size_t>(i)].text);
    if (exact ? item == key : item.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

// ---- common behaviour

LRESULT Common(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  // Control procedures end up here for messages they do not treat themselves, so a change to a
  // case affects every class that does not override it.
  switch (message) {
    case WM_SETTEXT:
      hwnd->text = TextArg(l);
      return TRUE;
    case WM_GETTEXT:
      return CopyText(hwnd->text, w, l);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(hwnd->text.size());
    case WM_SETFONT:
      hwnd->font = reinterpret_cast<HFONT>(w);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(hwnd->font);
    case WM_SETICON: {
      int which = w == ICON_SMALL ? 0 : 1;
      // The previous handle goes back to the caller, as nothing here releases it. ICON_SMALL uses
      // slot 0, and every other size value slot 1.
      HICON old = hwnd->icons[which];
      hwnd->icons[which] = reinterpret_cast<HICON>(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(hwnd->icons[w == ICON_SMALL ? 0 : 1]);
    case WM_ERASEBKGND:
      // The wParam carries a CDC pointer here. Returning 1 reports the background as dealt with
      // even when no context was passed.
      if (w) EraseControl(hwnd, *reinterpret_cast<CDC*>(w));
      return 1;
    case WM_PAINT:
      if (w) PaintControl(hwnd, *reinterpret_cast<CDC*>(w));
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window it belongs to through its system menu.
      if (w == VK_F4) PostMessage(GetTopLevel(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system and must be masked off
      // before the comparison.
      if ((w & 0xFFF0) == SC_CLOSE) {
        HMENU menu = GetSystemMenu(hwnd, FALSE);
        bool present = false;
        // A window closes this way only if its system menu still lists SC_CLOSE, so removing that
        // item also disables Alt+F4. A null menu counts as not having it.
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
          present |= GetMenuItemID(menu, i) == SC_CLOSE;
        if (present) SendMessage(hwnd, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      if (hwnd->style & WS_TABSTOP) SetFocus(hwnd);
      return 0;
    case WM_NCCALCSIZE:
      if (l) {
        // The proposed window rectangle is shrunk in place to the client area. The max calls stop
        // a tiny window from turning inside out: with left 0, right 1 and insets of 2, both edges
        // become 2 and the width is 0.
        RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
        RECT in = StyleInsets(hwnd);
        r = {r.left + in.left, r.top + in.top, std::max(r.left + in.left, r.right - in.right),
             std::max(r.top + in.top, r.bottom - in.bottom)};
      }
      return 0;
    default:
      return 0;
  }
}

// ---- classes

DWORD ButtonType(HWND hwnd);

// The push button the keys move to is the default while it has the focus; any other control gives the
// role back to the dialog's default button, so Return presses that one.
void MoveDefaultButton(HWND dialog, HWND focus) {
  auto pushButton = [](HWND w) {
    return w->className == "Button" && (ButtonType(w) == BS_PUSHBUTTON || ButtonType(w) == BS_DEFPUSHBUTTON);
  };
  // Only a push button that is a direct child of the dialog can take the role; otherwise chosen is
  // null and the loop goes by the id in defId.
  HWND chosen = focus && focus->parent == dialog && pushButton(focus) ? focus : nullptr;
  for (HWND c : dialog->children) {
    if (!pushButton(c)) continue;
    bool isDefault = chosen ? c == chosen : c->id == dialog->ctl.defId;
    DWORD type = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // BM_SETSTYLE replaces the whole low word of the style, so the other low bits are passed along
    // with the new type. Buttons that already have the right type get no message and no repaint.
    if (ButtonType(c) != type) SendMessage(c, BM_SETSTYLE, (c->style & 0xFFFF & ~BS_TYPEMASK) | type, TRUE);
  }
}

LRESULT DialogProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case DM_GETDEFID:
      return static_cast<LRESULT>(MAKELONG(hwnd->ctl.defId, DC_HASDEFID));
    case DM_SETDEFID:
      hwnd->ctl.defId = static_cast<int>(w);
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the window to focus. Otherwise wParam is a direction:
      // nonzero goes back, zero goes forward.
      HWND target = l ? reinterpret_cast<HWND>(w) : nullptr;
      if (!l) {
        // Next or previous tab stop.
        std::vector<HWND> stops = DialogTabStops(hwnd);
        if (!stops.empty()) {
          // Both directions wrap: with stops A, B, C and the focus on C, forward gives A. If the
          // focus is on none of the stops, the first one is taken whichever way the move goes.
          auto it = std::find(stops.begin(), stops.end(), GetFocus());
          if (it == stops.end())
            target = stops.front();
          else if (w)
            target = it == stops.begin() ? stops.back() : *(it - 1);
          else
            target = it + 1 == stops.end() ? stops.front() : *(it + 1);
        }
      }
      if (target) SetFocus(target);
      // Called with a null target too, which returns the default role to the button named by
      // defId.
      MoveDefaultButton(hwnd, target);
      return 0;
    }
    case WM_CLOSE:
      // Closing a dialog acts as a press of its Cancel button. The window is not destroyed here;
      // that is left to whoever handles the command.
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    default:
      return Common(hwnd, message, w, l);
  }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto& c = hwnd->ctl;
  const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  switch (message) {
    case WM_SETTEXT:
      // Text set by the program starts unmodified, with the caret and scroll position back at the
      // start; Common would only replace the text.
      hwnd->text = TextArg(l);
      c.selStart = c.selEnd = c.scrollX = 0;
      c.modified = false;
      return TRUE;
    case WM_GETDLGCODE:
      // DLGC_WANTALLKEYS lets a multi-line field receive Return, which the dialog would otherwise
      // use for its default button.
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS |
             ((hwnd->style & ES_MULTILINE) ? static_cast<UINT>(DLGC_WANTALLKEYS) : 0u);
    case EM_GETSEL:
      return editfield::GetSelection(hwnd, w, l);
    case EM_SETSEL: {
      int n = static_cast<int>(hwnd->text.size());
      int a = static_cast<int>(static_cast<intptr_t>(w)), b = static_cast<int>(l);
      // For a text of 5 characters, 0 and -1 select 0 to 5, while a start of -1 puts the caret at
      // 5 with nothing selected.
      if (a == -1)
        editfield::SetSelection(hwnd, n, n);  // no selection, the caret at the end
      else
        editfield::SetSelection(hwnd, a < 0 ? n : a, b < 0 ? n : b);
      return 0;
    }
    case EM_REPLACESEL:
      editfield::Replace(hwnd, TextArg(l));
      return 0;
    case EM_SETREADONLY:
      if (w)
        hwnd->style |= ES_READONLY;
      else
        hwnd->style &= ~ES_READONLY;
      return TRUE;
    case EM_LIMITTEXT:
      c.limit = static_cast<size_t>(w);
      return 0;
    case EM_GETLIMITTEXT:
      // A stored limit of 0 means none was set and is reported as 30000.
      return static_cast<LRESULT>(c.limit ? c.limit : 30000);
    case EM_GETMODIFY:
      return c.modified;
    case EM_SETMODIFY:
      c.modified = w != 0;
      return 0;
    case EM_SCROLLCARET:
      return TRUE;
    case EM_GETLINECOUNT:
      // Lines are counted by newlines, so an empty field has one line.
      return 1 + std::count(hwnd->text.begin(), hwnd->text.end(), '\n');
    case EM_POSFROMCHAR: {
      const POINT p = editfield::PositionOf(hwnd, static_cast<int>(w));
      return static_cast<LRESULT>(MAKELONG(p.x, p.y));
    }
    case EM_CHARFROMPOS: {
      const int at = editfield::IndexAt(hwnd, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      return static_cast<LRESULT>(
          MAKELONG(at, std::count(hwnd->text.begin(), hwnd->text.begin() + at, '\n')));
    }
    case WM_CHAR:
      editfield::Char(hwnd, static_cast<UINT>(w));
      return 0;
    case WM_CLEAR:
      // The read-only style is tested here for the clear command, whereas EM_REPLACESEL passes its
      // text on without a test.
      if (!(hwnd->style & ES_READONLY)) editfield::Replace(hwnd, "");
      return 0;
    case WM_CUT:
      editfield::Cut(hwnd);
      return 0;
    case WM_COPY:
      editfield::Copy(hwnd);
      return 0;
    case WM_PASTE:
      editfield::Paste(hwnd);
      return 0;
    case WM_SETFOCUS:
      // Reached by the keyboard the whole text is selected; a click then places the caret.
      editfield::SelectAll(hwnd);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      // The buddy of an up-down control with UDS_ARROWKEYS steps it with the arrow keys.
      if ((w == VK_UP || w == VK_DOWN) && IsWindow(c.spin) && (c.spin->style & UDS_ARROWKEYS)) {
        // The key goes to the up-down control instead of the field, so the caret does not move.
        // The return matters: without it one key press would do both.
        SendMessage(c.spin, WM_KEYDOWN, w, l);
        return 0;
      }
      editfield::Key(hwnd, static_cast<UINT>(w));
      return 0;
    case WM_LBUTTONDOWN:
      // The focus has to come first. Gaining it selects the whole text, and Press then replaces
      // that with a caret at the click; in the other order the caret would be lost.
      SetFocus(hwnd);
      editfield::Press(hwnd, point, (w & MK_SHIFT) != 0);
      // Capture keeps the mouse moves coming when the pointer leaves the field, so a drag can go
      // on selecting until the button is released.
      SetCapture(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      editfield::SelectWord(hwnd, point);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd && (w & MK_LBUTTON)) editfield::Drag(hwnd, point);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default:
      return Common(hwnd, message, w, l);
  }
}

DWORD ButtonType(HWND hwnd) {
  return hwnd->style & BS_TYPEMASK;
}

void ClickButton(HWND hwnd) {
  // Only the automatic types change their own state; a plain check box or radio button leaves that
  // to the parent's BN_CLICKED handler.
  DWORD type = ButtonType(hwnd);
  if (type == BS_AUTOCHECKBOX) hwnd->ctl.check = hwnd->ctl.check ? 0 : 1;
  // The three-state box goes 0, 1, 2 and back to 0.
  if (type == BS_AUTO3STATE) hwnd->ctl.check = (hwnd->ctl.check + 1) % 3;
  if (type == BS_AUTORADIOBUTTON) {
    // The other radio buttons of its group let go.
    for (HWND sibling : DialogGroup(hwnd))
      if (sibling != hwnd && sibling->className == "Button" && ButtonType(sibling) == BS_AUTORADIOBUTTON &&
          sibling->ctl.check) {
        sibling->ctl.check = 0;
        InvalidateRect(sibling, nullptr, TRUE);
      }
    hwnd->ctl.check = 1;
  }
  // The check state is final before the notification, so the parent reads the new value. Notifying
  // stays last because the handler may destroy the button.
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, BN_CLICKED);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto& c = hwnd->ctl;
  switch (message) {
    case WM_GETDLGCODE: {
      DWORD type = ButtonType(hwnd);
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      // An owner-drawn button answers as a push button that is not the default one, yet
      // MoveDefaultButton passes it over because its type is neither of the push button types.
      if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case BM_GETCHECK:
      return c.check;
    case BM_SETCHECK:
      c.check = static_cast<int>(w);
      return 0;
    case BM_GETSTATE:
      // The check value fills the low bits and the flags sit above it: a checked button with the
      // focus returns 1 | 8 = 9.
      return c.check | (c.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
      c.pushed = w != 0;
      return 0;
    case BM_SETSTYLE:
      // Only the low word, which holds the button styles, is replaced; the window styles in the
      // high word stay.
      hwnd->style = (hwnd->style & ~0xFFFFu) | (static_cast<DWORD>(w) & 0xFFFF);
      if (l) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      ClickButton(hwnd);
      return 0;
    case BM_GETIMAGE:
      return w == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(c.bitmap) : 0;
    case BM_SETIMAGE: {
      if (w != IMAGE_BITMAP) return 0;
      // The caller gets the old bitmap back and decides what becomes of it. Other image types are
      // refused above with 0.
      HBITMAP old = c.bitmap;
      c.bitmap = reinterpret_cast<HBITMAP>(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_LBUTTONDOWN:
      if (ButtonType(hwnd) == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      c.pushed = true;
      return 0;
    case WM_LBUTTONUP: {
      // A click needs a press that began on this button, the capture still held and a release
      // inside the client area. The flag is read before it is cleared, and ClickButton runs last
      // because its handler may destroy the window.
      bool wasPushed = c.pushed && GetCapture() == hwnd;
      c.pushed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (wasPushed && InClient(hwnd, l)) ClickButton(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (w == VK_SPACE) c.pushed = true;
      return 0;
    case WM_KEYUP:
      // Space clicks on release, and only if its press arrived here too, so a key held while the
      // focus moves in does not click by its release alone.
      if (w == VK_SPACE && c.pushed) {
        c.pushed = false;
        ClickButton(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      if (hwnd->style & 0x4000) Notify(hwnd, BN_SETFOCUS);  // BS_NOTIFY
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus cancels a press under way: neither a later key-up nor a mouse release
      // will then click.
      c.pushed = false;
      return 0;
    default:
      return Common(hwnd, message, w, l);
  }
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      // This icon is separate from the window icons that WM_SETICON stores. The old handle is
      // returned, not released.
      HICON old = hwnd->ctl.icon;
      hwnd->ctl.icon = reinterpret_cast<HICON>(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(hwnd->ctl.icon);
    case WM_NCHITTEST:
      // A label or frame lets the mouse through to what lies beneath, unless it reports clicks.
      return (hwnd->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A label with SS_NOTIFY tells its parent of the click (STN_CLICKED 0, STN_DBLCLK 1).
      if ((hwnd->style & SS_NOTIFY) && GetParent(hwnd))
        SendMessage(GetParent(hwnd), WM_COMMAND,
                    MAKEWPARAM(static_cast<WORD>(hwnd->id), message == WM_LBUTTONDOWN ? 0 : 1),
                    reinterpret_cast<LPARAM>(hwnd));
      return 0;
    default:
      return Common(hwnd, message, w, l);
  }
}

LRESULT ListItems(HWND hwnd, UINT message, WPARAM w, LPARAM l, bool& handled);

// Typing in a list: the next item that starts with what was typed within a second; the same letter
// again goes on to the next item with it.
int TypeAhead(HWND owner, HWND keeper, char typed, int current) {
  // The items are searched in owner, while the typed text and its time are kept in keeper.
  auto& c = keeper->ctl;
  const uint64_t now = os::GetTickCount64();
  // A pause of more than 1000 ms starts a new search word.
  if (now - c.searchAt > 1000) c.search.clear();
  c.searchAt = now;
  c.search.push_back(typed);
  const bool repeated = std::all_of(c.search.begin(), c.search.end(), [&](char x) {
    return os::AsciiLower(std::string(1, x)) == os::AsciiLower(std::string(1, c.search.front()));
  });
  const std::string key = repeated ? c.search.substr(0, 1) : c.search;
  // Items Apple, Bar, Bat with Bar current: a single "b" counts as repeated, searches after Bar
  // and finds Bat. Typing "ba" starts at the item before the current one, so Bar itself is tried
  // first and stays.
  LRESULT found = FindItem(owner, static_cast<WPARAM>(repeated ? current : current - 1), key.c_str(), false);
  return static_cast<int>(found);
}

// The item the keys move to from `from`, or -1 when the key moves nothing.
int ListKeyTarget(UINT key, int from, int count, int page, bool homeEnd) {
  // The callers rule out an empty list first, so count - 1 is a real index here.
  switch (key) {
    case VK_UP:
      return std::max(0, from - 1);
    case VK_DOWN:
      return from < 0 ? 0 : std::min(count - 1, from + 1);
    case VK_PRIOR:
      // A page step leaves one row in common with the page before: with 8 rows a page, Page Up
      // from 10 goes to 3, and Page Down goes to 17 if the list is that long.
      return std::max(0, from - (page - 1));
    case VK_NEXT:
      return std::min(count - 1, std::max(0, from) + (page - 1));
    case VK_HOME:
      // An editable combo box passes false, so Home and End return -1 and go to its text field.
      return homeEnd ? 0 : -1;
    case VK_END:
      return homeEnd ? count - 1 : -1;
    default:
      return -1;
  }
}

bool ListBoxMultipleSelection(HWND hwnd) {
  return (hwnd->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// An extended-selection list selects the items from its anchor (ControlState::selStart) to the item.
void SelectRange(HWND hwnd, int to, bool keep) {
  auto& items = hwnd->ctl.items;
  // The anchor may point past the end after deletions, hence the clamp. The list must not be
  // empty, because the upper bound would then be -1, below the lower one.
  const int anchor = std::clamp(hwnd->ctl.selStart, 0, static_cast<int>(items.size()) - 1);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const bool inside = i >= std::min(anchor, to) && i <= std::max(anchor, to);
    // With anchor 5 and target 2, items 2 to 5 become selected. Items outside the range are
    // cleared unless keep is set.
    if (inside || !keep) items[static_cast<size_t>(i)].selected = inside;
  }
}

// Arrows, page keys, Home and End move the selection of a single-selection list and the focus item
// (its cursel) of a multiple-selection one, and keep it in view; in an extended-selection list the
// item becomes the selection (Shift: the range from the anchor; Ctrl: the focus alone moves). Space
// toggles the focus item of a multiple-selection list. A list without a selection scrolls.
LRESULT ListBoxKey(HWND hwnd, UINT key) {
  const int count = static_cast<int>(hwnd->ctl.items.size());
  if (count == 0) return 0;
  auto& c = hwnd->ctl;
  const bool multiple = ListBoxMultipleSelection(hwnd), extended = (hwnd->style & LBS_EXTENDEDSEL) != 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  if (key == VK_SPACE && multiple && c.cursel >= 0) {
    auto& item = c.items[static_cast<size_t>(c.cursel)];
    // In an extended list, plain Space selects the focus item alone; with Ctrl, or in a plain
    // multiple-selection list, it toggles that item.
    item.selected = extended && !control ? true : !item.selected;
    // The assignment inside the call moves the anchor before SelectRange reads it, so the range is
    // the focus item alone.
    if (extended && !control) SelectRange(hwnd, c.selStart = c.cursel, false);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (hwnd->style & LBS_NOTIFY) Notify(hwnd, LBN_SELCHANGE);
    return 0;
  }
  RECT client;
  GetClientRect(hwnd, client);
  // The page is estimated from the height of the top row: a client 100 high with rows of 15 gives
  // 6. The inner max prevents a division by zero, the outer one a page of no rows.
  const int page = std::max(1, client.Height() / std::max(1, ItemHeight(hwnd, c.topIndex)));
  const bool selects = !(hwnd->style & LBS_NOSEL);
  const int from = selects && c.cursel >= 0 ? c.cursel : c.topIndex;
  // Without a selection the keys start from the top visible row, but Down passes -1 so that the
  // first press chooses item 0 and skips nothing.
  int to = ListKeyTarget(key, selects && c.cursel < 0 && key == VK_DOWN ? -1 : from, count, page, true);
  if (to < 0) return 0;
  if (!selects) {
    // In a list without selection, End scrolls to the furthest top position and not to the last
    // item's index.
    listscroll::SetTop(hwnd, key == VK_END ? listscroll::MaxTop(hwnd) : to);
    return 0;
  }
  const bool changed = to != c.cursel;
  c.cursel = to;
  if (extended && !control) {
    // A move without Shift drags the anchor along. With Shift it stays, so the range grows or
    // shrinks around it.
    if (!shift) c.selStart = to;
    SelectRange(hwnd, to, false);
  }
  listscroll::EnsureVisible(hwnd, to);
  InvalidateRect(hwnd, nullptr, TRUE);
  // In a plain multiple-selection list the arrows move the focus item and leave the selected flags
  // alone, so there is no change to report.
  if (changed && (hwnd->style & LBS_NOTIFY) && !(multiple && !extended)) Notify(hwnd, LBN_SELCHANGE);
  return 0;
}

// A click selects the item (a multiple-selection list toggles it; an extended-selection list selects
// it alone, Ctrl toggles it, Shift the range from the anchor).
void ListBoxClick(HWND hwnd, int index, WPARAM keys, bool twice) {
  auto& c = hwnd->ctl;
  // The index must name an existing item; ListBoxProc passes only rows it has found under the
  // mouse.
  c.cursel = index;
  auto& item = c.items[static_cast<size_t>(index)];
  if (hwnd->style & LBS_EXTENDEDSEL) {
    if (keys & MK_SHIFT) {
      // Shift keeps the anchor. With Ctrl as well, items outside the range keep their state;
      // without it they are cleared.
      SelectRange(hwnd, index, (keys & MK_CONTROL) != 0);
    } else if (keys & MK_CONTROL) {
      item.selected = !item.selected;
      c.selStart = index;
    } else {
      c.selStart = index;
      SelectRange(hwnd, index, false);
    }
  } else if (hwnd->style & LBS_MULTIPLESEL) {
    item.selected = !item.selected;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  if (hwnd->style & LBS_NOTIFY) Notify(hwnd, LBN_SELCHANGE);
  // A double click reports the selection first, then LBN_DBLCLK. The first handler may close the
  // window, so IsWindow is asked before the second notice.
  if ((hwnd->style & LBS_NOTIFY) && twice && IsWindow(hwnd)) Notify(hwnd, LBN_DBLCLK);
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  bool handled = true;
  // Item messages shared with combo boxes are tried first; handled tells an answer of 0 apart from
  // a message ListItems does not know.
  LRESULT r = ListItems(hwnd, message, w, l, handled);
  if (handled) return r;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      // A press that the scroll bar takes must not select the row beside it.
      if (listscroll::Press(hwnd, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)})) return 0;
      if (hwnd->style & LBS_NOSEL) return 0;
      int y = GET_Y_LPARAM(l);
      int top = 0;
      // Rows can differ in height, so the hit is found by adding heights from the top visible one:
      // with rows of 15, y 32 is the third visible row. A click below the last item selects
      // nothing.
      for (int i = hwnd->ctl.topIndex; i < static_cast<int>(hwnd->ctl.items.size()); ++i) {
        int h = ItemHeight(hwnd, i);
        if (y >= top && y < top + h) {
          ListBoxClick(hwnd, i, w, message == WM_LBUTTONDBLCLK);
          // The loop must end here, since the notification handlers may have changed the items or
          // destroyed the list.
          break;
        }
        top += h;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      listscroll::Drag(hwnd, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      return 0;
    case WM_LBUTTONUP:
      listscroll::Release(hwnd);
      return 0;
    case WM_CAPTURECHANGED:
      // A barDrag of -1 means no drag. Losing the capture to another window ends a drag of the
      // scroll bar, as no button release will arrive.
      if (reinterpret_cast<HWND>(l) != hwnd) hwnd->ctl.barDrag = -1;
      return 0;
    case LB_SETTABSTOPS: {
      const auto* stops = reinterpret_cast<const int*>(l);
      if (w > 0 && !stops) return FALSE;
      // A count of 0 clears the tab stops, and only then may the pointer be null.
      hwnd->ctl.tabStops.assign(stops, stops + (stops ? w : 0));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    // The wheel amount is the signed high word, 120 a notch and positive away from the user, so it
    // is subtracted. Multiplying before dividing keeps part notches: 60 * 3 / 120 scrolls one row.
    case WM_MOUSEWHEEL:
      // Three rows a notch, as every list.
      listscroll::SetTop(hwnd, hwnd->ctl.topIndex - static_cast<int16_t>(HIWORD(w)) * 3 / 120);
      return 0;
    case WM_VSCROLL:
      listscroll::Scroll(hwnd, LOWORD(w), static_cast<int16_t>(HIWORD(w)));
      return 0;
    case WM_KEYDOWN:
      return ListBoxKey(hwnd, static_cast<UINT>(w));
    case WM_CHAR: {
      // Typing finds the item; in a multiple-selection list the focus goes there.
      if (w <= 0x20 || w == 0x7F || (hwnd->style & LBS_NOSEL)) return 0;
      auto& c = hwnd->ctl;
      const int found = TypeAhead(hwnd, hwnd, static_cast<char>(w), c.cursel);
      if (found < 0 || found == c.cursel) return 0;
      c.cursel = found;
      // The found item becomes both the anchor and the only selected item of an extended list.
      if (hwnd->style & LBS_EXTENDEDSEL) SelectRange(hwnd, c.selStart = found, false);
      listscroll::EnsureVisible(hwnd, found);
      InvalidateRect(hwnd, nullptr, TRUE);
      // A list with LBS_MULTIPLESEL sends nothing here because only its focus item moved.
      if ((hwnd->style & LBS_NOTIFY) && !(hwnd->style & LBS_MULTIPLESEL)) Notify(hwnd, LBN_SELCHANGE);
      return 0;
    }
    default:
      return Common(hwnd, message, w, l);
  }
}

// Messages a list box and a combo box share, by their list box numbers; the combo box maps its own.
LRESULT ListItems(HWND hwnd, UINT message, WPARAM w, LPARAM l, bool& handled) {
  auto& c = hwnd->ctl;
  // The index is compared as unsigned, so -1 becomes a huge number and fails the test like any
  // index past the end.
  auto valid = [&](WPARAM i) { return static_cast<size_t>(i) < c.items.size(); };
  bool variable = (hwnd->style & LBS_OWNERDRAWVARIABLE) != 0;
  UINT type = hwnd->className == "ComboBox" ? ODT_COMBOBOX : ODT_LISTBOX;
  // Assumed true and reset only in the default case; a new message needs just its own case.
  handled = true;
  switch (message) {
    case LB_ADDSTRING: {
      int at = static_cast<int>(c.items.size());
      if (hwnd->style & LBS_SORT) {
        std::string key = os::AsciiLower(TextArg(l));
        at = 0;
        // Going on past equal keys puts a new item after those already there: with "a" and "B"
        // stored, "b" goes in at 2. The comparison ignores ASCII case.
        while (at < static_cast<int>(c.items.size()) &&
               os::AsciiLower(c.items[static_cast<size_t>(at)].text) <= key)
          ++at;
      }
      return InsertItem(hwnd, at, TextArg(l), variable, type);
    }
    case LB_INSERTSTRING:
      // The given position is used even in a sorted list; -1 appends.
      return InsertItem(hwnd, static_cast<int>(static_cast<intptr_t>(w)), TextArg(l), variable, type);
    case LB_DELETESTRING:
      if (!valid(w)) return LB_ERR;
      c.items.erase(c.items.begin() + static_cast<long>(w));
      // Deleting the selected item leaves none selected; deleting one above it moves the selection
      // up with its item, so 4 becomes 3.
      if (c.cursel == static_cast<int>(w))
        c.cursel = -1;
      else if (c.cursel > static_cast<int>(w))
        --c.cursel;
      // Keeps the top row inside the shortened list, or at 0 when it is empty.
      c.topIndex = std::min(c.topIndex, std::max(0, static_cast<int>(c.items.size()) - 1));
      return static_cast<LRESULT>(c.items.size());
    case LB_RESETCONTENT:
      c.items.clear();
      c.cursel = -1;
      c.topIndex = 0;
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(c.items.size());
    case LB_GETCURSEL:
      return c.cursel;
    case LB_SETCURSEL:
      // Both -1 and an invalid index clear the selection, but only -1 counts as success.
      if (static_cast<intptr_t>(w) == -1 || !valid(w)) {
        c.cursel = -1;
        return static_cast<intptr_t>(w) == -1 ? 0 : LB_ERR;
      }
      c.cursel = static_cast<int>(w);
      // A combo box has no rows of its own to scroll; its popup list keeps a separate topIndex.
      if (hwnd->className == "ListBox") listscroll::EnsureVisible(hwnd, c.cursel);
      return c.cursel;
    case LB_GETTEXT:
      if (!valid(w)) return LB_ERR;
      // The message carries no buffer size, so the caller must provide the length from
      // LB_GETTEXTLEN plus one byte for the terminating zero.
      return CopyText(c.items[w].text, c.items[w].text.size() + 1, l);
    case LB_GETTEXTLEN:
      return valid(w) ? static_cast<LRESULT>(c.items[w].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
      return valid(w) ? static_cast<LRESULT>(c.items[w].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(w)) return LB_ERR;
      c.items[w].data = static_cast<uintptr_t>(l);
      c.items[w].owned.reset();  // data the item owned give way to the new
      return 0;
    case LB_GETITEMHEIGHT:
      return ItemHeight(hwnd, static_cast<int>(w));
    case LB_SETITEMHEIGHT:
      // Only a list with variable heights sets the height of one item; otherwise the index is
      // ignored and the shared height changes.
      if (variable && valid(w))
        c.items[w].height = static_cast<int>(l);
      else
        c.itemHeight = static_cast<int>(l);
      return 0;
    case LB_GETTOPINDEX:
      return hwnd->className == "ListBox" ? hwnd->ctl.topIndex : 0;
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list, so a program can scroll to the top without checking
      // the count.
      if (!valid(w) && !(w == 0 && c.items.empty())) return LB_ERR;
      if (hwnd->className == "ListBox") listscroll::SetTop(hwnd, static_cast<int>(w));
      return 0;
    case LB_SETSEL:  // wParam: select; lParam: the item, -1 all
      if (static_cast<intptr_t>(l) == -1) {
        for (auto& item : c.items) item.selected = w != 0;
        return 0;
      }
      if (!valid(static_cast<WPARAM>(l))) return LB_ERR;
      c.items[static_cast<size_t>(l)].selected = w != 0;
      return 0;
    case LB_GETSEL:
      return valid(w) ? (c.items[w].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      LRESULT n = 0;
      for (const auto& item : c.items) n += item.selected ? 1 : 0;
      return n;
    }
    case LB_GETSELITEMS: {  // wParam: room; lParam: int array
      int* out = reinterpret_cast<int*>(l);
      LRESULT n = 0;
      // Stops when the caller's array is full and returns how many indexes were written, which may
      // be fewer than are selected.
      for (size_t i = 0; i < c.items.size() && out && n < static_cast<LRESULT>(w); ++i)
        if (c.items[i].selected) out[n++] = static_cast<int>(i);
      return n;
    }
    case LB_FINDSTRINGEXACT: {  // wParam: search after this item (-1 from the top); letters without case
      std::string key = os::AsciiLower(TextArg(l));
      size_t count = c.items.size();
      size_t start = static_cast<intptr_t>(w) < 0 || !valid(w) ? 0 : static_cast<size_t>(w) + 1;
      for (size_t n = 0; n < count; ++n) {
        size_t i = (start + n) % count;
        if (os::AsciiLower(c.items[i].text) == key) return static_cast<LRESULT>(i);
      }
      return LB_ERR;
    }
    case LB_GETITEMRECT: {
      if (!valid(w) || !l) return LB_ERR;
      RECT client;
      GetClientRect(hwnd, client);
      int top = 0;
      // The heights above the item are added, then those scrolled out of view are taken off. With
      // rows of 15 and top row 2, item 1 gets 15 - 30 = -15, above the visible area.
      for (size_t i = 0; i < w; ++i) top += ItemHeight(hwnd, static_cast<int>(i));
      if (hwnd->className == "ListBox")
        for (int i = 0; i < c.topIndex; ++i) top -= ItemHeight(hwnd, i);
      const int right = client.right - (hwnd->className == "ListBox" ? listscroll::BarWidth(hwnd) : 0);
      *reinterpret_cast<RECT*>(l) = {0, top, right, top + ItemHeight(hwnd, static_cast<int>(w))};
      return 0;
    }
    default:
      handled = false;
      return 0;
  }
}

// ---- combo boxes

DWORD ComboKind(HWND hwnd) {
  // The kinds are values of a two-bit field, not flags: CBS_DROPDOWNLIST has both bits set, so it
  // must be compared as a whole.
  return hwnd->style & 0x3;
}
bool ComboEditable(HWND hwnd) {
  return ComboKind(hwnd) != CBS_DROPDOWNLIST;
}
int ItemCount(HWND hwnd) {
  return static_cast<int>(hwnd->ctl.items.size());
}

// The dropped list below the combo box (above it where the screen ends), as high as its items up to
// the height the combo box was made with.
void PlaceDroppedList(HWND combo) {
  HWND list = combo->ctl.list;
  RECT r;
  GetWindowRect(combo, r);
  int height = 0;
  for (int i = 0; i < ItemCount(combo); ++i) height += ItemHeight(combo, i);
  // An empty list still shows the height of one row.
  if (combo->ctl.items.empty()) height = ItemHeight(combo, -1);
  // Ten rows of 15 make 150; with a droppedHeight of 100 the list is 100 + 2 high. The inner max
  // guarantees room for at least one row.
  height = std::min(height, std::max(combo->ctl.droppedHeight, ItemHeight(combo, -1))) + 2;
  int top = r.bottom;
  // The list flips above the box only if it fits there completely; otherwise it stays below, even
  // if the screen cuts it off.
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && r.top - height >= 0) top = r.top - height;
  SetWindowPos(list, nullptr, r.left, top, r.Width(), height, SWP_NOZORDER);
}

// The combo box's selection: the item's text in the field (selected in an editable one).
void ComboSetSelection(HWND combo, int index) {
  // Sends no notification, so CB_SETCURSEL stays silent; the paths that act for the user send
  // CBN_SELCHANGE themselves. An index of -1 clears selection and text.
  auto& c = combo->ctl;
  c.cursel = index;
  combo->text = index >= 0 ? c.items[static_cast<size_t>(index)].text : std::string();
  c.scrollX = 0;
  editfield::SetSelection(combo, 0, static_cast<int>(combo->text.size()));
  if (c.dropped && c.list) {
    // The popup keeps its own copy of the highlighted row, which has to follow the box while it is
    // open.
    c.list->ctl.cursel = index;
    listscroll::EnsureVisible(c.list, index);
    InvalidateRect(c.list, nullptr, TRUE);
  }
  InvalidateRect(combo, nullptr, TRUE);
}

void ComboDrop(HWND combo) {
  auto& c = combo->ctl;
  if (ComboKind(combo) == CBS_SIMPLE || c.dropped || !c.list) return;
  Notify(combo, CBN_DROPDOWN);  // the owner may fill the list now
  // The handler just called may have destroyed the box.
  if (!IsWindow(combo)) return;
  c.dropped = true;
  HWND list = c.list;
  // Read only after CBN_DROPDOWN, because the handler may have changed the items or the selection.
  // Placing the list also waits until now, since its height depends on the items.
  list->ctl.cursel = c.cursel;
  list->ctl.topIndex = 0;
  list->ctl.barDrag = -1;
  PlaceDroppedList(combo);
  ShowWindow(list, SW_SHOWNA);
  SendMessage(combo, WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(list));  // subclasses widen it here
  listscroll::EnsureVisible(list, c.cursel);
  // The list takes the mouse while it shows: a click outside closes it.
  SetCapture(list);
  InvalidateRect(combo, nullptr, TRUE);
}

// Closes the dropped list: CBN_SELENDOK when the user took the selection, else CBN_SELENDCANCEL, then
// CBN_CLOSEUP.
void ComboClose(HWND combo, bool ok) {
  auto& c = combo->ctl;
  if (!c.dropped) return;
  Notify(combo, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  // The handler may have destroyed the box or closed the list itself; carrying on would send
  // CBN_CLOSEUP twice.
  if (!IsWindow(combo) || !c.dropped) return;
  // Cleared before the capture is released and the list hidden, so that messages caused by those
  // calls find the list closed and do not come back in here.
  c.dropped = false;
  if (IsWindow(c.list)) {
    if (GetCapture() == c.list) ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
  }
  InvalidateRect(combo, nullptr, TRUE);
  Notify(combo, CBN_CLOSEUP);
}

// A click on an item of the dropped list chooses it.
void ComboPick(HWND combo, int index) {
  if (index < 0 || index >= ItemCount(combo)) return;
  // The box already shows the new item when CBN_SELENDOK and CBN_CLOSEUP go out, and CBN_SELCHANGE
  // follows last. It is sent even if the same item is picked again.
  ComboSetSelection(combo, index);
  ComboClose(combo, true);
  if (IsWindow(combo)) Notify(combo, CBN_SELCHANGE);
}

LRESULT ComboKey(HWND hwnd, UINT vk, bool alt) {
  auto& c = hwnd->ctl;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (c.dropped)
      ComboClose(hwnd, true);
    else
      ComboDrop(hwnd);
    return 0;
  }
  if (alt) return 0;
  if (c.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    // Return and Escape differ only in the notification sent: ComboClose does not put back a
    // selection the arrow keys have already changed.
    ComboClose(hwnd, vk == VK_RETURN);
    return 0;
  }
  // Arrows and page keys choose an item (Home and End too in a drop-down list; an editable box keeps
  // them for its field), the list open or not.
  const int count = ItemCount(hwnd);
  // A closed box has no rows to measure, so it pages as if 8 were visible; an open one uses the
  // rows that fit in its list.
  int page = 8;
  if (c.dropped && c.list) {
    RECT client;
    GetClientRect(c.list, client);
    page = std::max(1, client.Height() / std::max(1, ItemHeight(hwnd, 0)));
  }
  // In an open list the keys go on from the highlighted row, which the mouse may have moved away
  // from the box's selection.
  const int from = c.dropped && c.list ? c.list->ctl.cursel : c.cursel;
  const int to = count > 0 ? ListKeyTarget(vk, from, count, page, !ComboEditable(hwnd)) : -1;
  if (to >= 0) {
    if (to != c.cursel) {
      ComboSetSelection(hwnd, to);
      Notify(hwnd, CBN_SELCHANGE);
    }
    // The key is used up even when the selection is already at the end, so it does not reach the
    // text field as well.
    return 0;
  }
  if (ComboEditable(hwnd)) editfield::Key(hwnd, vk);
  return 0;
}

void ComboChar(HWND hwnd, UINT ch) {
  auto& c = hwnd->ctl;
  if (!ComboEditable(hwnd)) {
    if (ch < 0x20 || ch == 0x7F) return;
    // A box without a text field uses typing to find an item, as a list box does.
    int found = TypeAhead(hwnd, hwnd, static_cast<char>(ch), c.cursel);
    if (found >= 0 && found != c.cursel) {
      ComboSetSelection(hwnd, found);
      Notify(hwnd, CBN_SELCHANGE);
    }
    return;
  }
  const std::string before = hwnd->text;
  editfield::Char(hwnd, ch);
  // A key that leaves the text unchanged must not disturb the selection.
  if (hwnd->text == before || !IsWindow(hwnd)) return;
  // Typed text selects nothing, unless the list is open: there the first item it begins is marked.
  int found = hwnd->text.empty()
                  ? -1
                  : static_cast<int>(FindItem(hwnd, static_cast<WPARAM>(-1), hwnd->text.c_str(), false));
  // With the list closed, edited text no longer stands for an item, so cursel becomes -1 even if
  // an item has the same text.
  c.cursel = c.dropped ? found : -1;
  if (c.dropped && c.list) {
    c.list->ctl.cursel = found;
    listscroll::EnsureVisible(c.list, found);
    InvalidateRect(c.list, nullptr, TRUE);
  }
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto& c = hwnd->ctl;
  // These messages do the same as their list box counterparts and take the same parameters, so
  // they are translated and run by ListItems.
  static constexpr UINT kToList[][2] = {
      {CB_ADDSTRING, LB_ADDSTRING},         {CB_INSERTSTRING, LB_INSERTSTRING},
      {CB_DELETESTRING, LB_DELETESTRING},   {CB_RESETCONTENT, LB_RESETCONTENT},
      {CB_GETCOUNT, LB_GETCOUNT},           {CB_GETCURSEL, LB_GETCURSEL},
      {CB_GETLBTEXT, LB_GETTEXT},           {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
      {CB_GETITEMDATA, LB_GETITEMDATA},     {CB_SETITEMDATA, LB_SETITEMDATA},
      {CB_GETITEMHEIGHT, LB_GETITEMHEIGHT}, {CB_SETITEMHEIGHT, LB_SETITEMHEIGHT},
  };
  for (const auto& pair : kToList) {
    if (pair[0] != message) continue;
    bool handled = true;
    // ListItems tests list box style bits, so the box's own sort and variable-height flags are
    // swapped for those during the call and the saved style is put back afterwards.
    DWORD saved = hwnd->style;
    // Sorting and owner drawing have the same bits in both classes except variable height.
    hwnd->style = (saved & ~(LBS_SORT | LBS_OWNERDRAWVARIABLE)) |
                  ((saved & CBS_SORT) ? static_cast<DWORD>(LBS_SORT) : 0u) |
                  ((saved & CBS_OWNERDRAWVARIABLE) ? static_cast<DWORD>(LBS_OWNERDRAWVARIABLE) : 0u);
    LRESULT r = ListItems(hwnd, pair[1], w, l, handled);
    hwnd->style = saved;
    if (message == CB_RESETCONTENT) {
      // Emptying the list empties the field too, and a selection into the old text would point
      // past its end.
      hwnd->text.clear();
      c.selStart = c.selEnd = c.scrollX = 0;
    }
    const bool changesItems = message == CB_ADDSTRING || message == CB_INSERTSTRING ||
                              message == CB_DELETESTRING || message == CB_RESETCONTENT ||
                              message == CB_SETITEMHEIGHT;
    if (c.dropped && c.list && changesItems) {
      // The open list follows what the program changed.
      c.list->ctl.cursel = c.cursel;
      // The height follows the number of items, so the open list is placed again.
      PlaceDroppedList(hwnd);
      InvalidateRect(c.list, nullptr, TRUE);
    }
    return r;
  }
  const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  RECT client;
  GetClientRect(hwnd, client);
  // The rightmost 17 pixels belong to the button: in a client 120 wide, x 102 is in the field and
  // 103 is not. A box that cannot be edited has no field, so a click anywhere on it opens the
  // list.
  const bool inField = ComboEditable(hwnd) && point.x < client.right - 17;
  switch (message) {
    case CB_SETCURSEL: {
      // An index of -1 clears the box and returns CB_ERR like any invalid index, unlike
      // LB_SETCURSEL.
      if (static_cast<intptr_t>(w) < 0 || static_cast<size_t>(w) >= c.items.size()) {
        ComboSetSelection(hwnd, -1);
        return CB_ERR;
      }
      ComboSetSelection(hwnd, static_cast<int>(w));
      return c.cursel;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return FindItem(hwnd, w, TextArg(l), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      LRESULT i = FindItem(hwnd, w, TextArg(l), false);
      // A failed search leaves the selection as it was.
      if (i >= 0) ComboSetSelection(hwnd, static_cast<int>(i));
      return i;
    }
    case CB_SHOWDROPDOWN:
      // Closing by program counts as a cancel, so the owner gets CBN_SELENDCANCEL.
      if (w)
        ComboDrop(hwnd);
      else
        ComboClose(hwnd, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c.dropped;
    case CB_GETDROPPEDCONTROLRECT:
      // The rectangle is worked out from the box and its full dropped height, whether or not the
      // list is open, shorter or placed above.
      if (l) {
        RECT r;
        GetWindowRect(hwnd, r);
        *reinterpret_cast<RECT*>(l) = {r.left, r.top, r.right, r.bottom + c.droppedHeight};
      }
      return TRUE;
    case CB_GETCOMBOBOXINFO:
      return l ? GetComboBoxInfo(hwnd, *reinterpret_cast<COMBOBOXINFO*>(l)) : FALSE;
    case CB_GETEDITSEL:
      return editfield::GetSelection(hwnd, w, l);
    case CB_SETEDITSEL: {
      if (!ComboEditable(hwnd)) return CB_ERR;
      const int n = static_cast<int>(hwnd->text.size());
      // Both positions are signed 16-bit halves of lParam: for a text of 5 characters, 0 and -1
      // select 0 to 5, and a start of -1 puts the caret at 5.
      const auto from = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)));
      const auto to = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)));
      if (from == -1)
        editfield::SetSelection(hwnd, n, n);
      else
        editfield::SetSelection(hwnd, from, to < 0 ? n : to);
      return TRUE;
    }
    case CB_LIMITTEXT:
      c.limit = static_cast<size_t>(w);
      return TRUE;
    case WM_GETDLGCODE: {
      // While the list is open Return and Escape close it rather than the dialog.
      const MSG* msg = reinterpret_cast<const MSG*>(l);
      const bool closing = c.dropped && msg && msg->message == WM_KEYDOWN &&
                           (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
      return DLGC_WANTCHARS | DLGC_WANTARROWS | (closing ? DLGC_WANTALLKEYS : 0u);
    }
    case WM_CLEAR:
      if (ComboEditable(hwnd)) {
        editfield::Replace(hwnd, "");
      } else {
        hwnd->text.clear();
        c.cursel = -1;
      }
      return 0;
    case WM_CUT:
      if (ComboEditable(hwnd)) editfield::Cut(hwnd);
      return 0;
    case WM_COPY:
      editfield::Copy(hwnd);
      return 0;
    case WM_PASTE:
      if (ComboEditable(hwnd)) editfield::Paste(hwnd);
      return 0;
    case WM_SETTEXT:
      hwnd->text = TextArg(l);
      c.modified = false;
      c.selStart = c.selEnd = c.scrollX = 0;
      return TRUE;
    // An editable combo box is its own edit field here: it keeps the field's modified state.
    case EM_GETMODIFY:
      return ComboEditable(hwnd) && c.modified;
    case EM_SETMODIFY:
      c.modified = ComboEditable(hwnd) && w != 0;
      return 0;
    case WM_CHAR:
      ComboChar(hwnd, static_cast<UINT>(w));
      return 0;
    case WM_KEYDOWN:
      return ComboKey(hwnd, static_cast<UINT>(w), false);
    case WM_SYSKEYDOWN:
      // Only the arrows are diverted. Alt+F4 must reach Common, which closes the window, whereas
      // ComboKey would take F4 as the key that opens the list.
      if (w == VK_DOWN || w == VK_UP) return ComboKey(hwnd, static_cast<UINT>(w), true);
      return Common(hwnd, message, w, l);
    case WM_SETFONT:
      hwnd->font = reinterpret_cast<HFONT>(w);
      // The popup gets the same font, so its rows match the heights measured on the box.
      if (c.list) c.list->font = hwnd->font;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Taking the focus selects all the text of an editable box, so it has to happen before Press
      // sets the caret.
      SetFocus(hwnd);
      if (inField && !c.dropped) {
        // The field of an editable box is a text field; its button opens the list.
        if (message == WM_LBUTTONDBLCLK)
          editfield::SelectWord(hwnd, point);
        else
          editfield::Press(hwnd, point, (w & MK_SHIFT) != 0);
        SetCapture(hwnd);
      } else if (c.dropped) {
        ComboClose(hwnd, true);
      } else {
        ComboDrop(hwnd);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd && (w & MK_LBUTTON)) editfield::Drag(hwnd, point);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL: {
      // Whole notches only: -240 gives -2, which moves a closed box from item 3 to 5 or scrolls an
      // open list down 6 rows. Less than a notch does nothing.
      const int notches = static_cast<int16_t>(HIWORD(w)) / 120;
      if (c.dropped && c.list) {
        listscroll::SetTop(c.list, c.list->ctl.topIndex - notches * 3);
      } else if (notches != 0 && ItemCount(hwnd) > 0) {
        // A closed box steps through its items, a notch an item.
        const int to = std::clamp(c.cursel - notches, 0, ItemCount(hwnd) - 1);
        if (to != c.cursel) {
          ComboSetSelection(hwnd, to);
          Notify(hwnd, CBN_SELCHANGE);
        }
      }
      return 0;
    }
    case WM_SETFOCUS:
      if (ComboEditable(hwnd)) editfield::SelectAll(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Leaving the box closes the list as a cancel before the parent hears of the lost focus.
      // Either handler may destroy the box, hence the test that follows.
      ComboClose(hwnd, false);
      if (!IsWindow(hwnd)) return 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    default:
      return Common(hwnd, message, w, l);
  }
}

// The row of the dropped list under a point of its client area; -1 outside the rows (or on its bar).
int DroppedRowAt(HWND list, POINT p) {
  // The popup holds no items, so counts and heights come from the box, while topIndex is the
  // popup's own.
  HWND combo = list->ctl.combo;
  RECT client;
  GetClientRect(list, client);
  if (p.x < 0 || p.x >= client.right - listscroll::BarWidth(list) || p.y < 0 || p.y >= client.bottom)
    return -1;
  int top = 0;
  for (int i = list->ctl.topIndex; i < ItemCount(combo); ++i) {
    const int h = ItemHeight(combo, i);
    // Testing the lower edge is enough: the point is known to be at or below 0, and earlier rows
    // have been ruled out.
    if (p.y < top + h) return i;
    top += h;
  }
  return -1;
}

// The dropped list of a combo box: the combo box keeps the items and the keyboard; the list shows
// them from its first row (topIndex), marks the row under the mouse (its cursel) and takes the mouse
// while it shows.
LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  HWND combo = hwnd->ctl.combo;
  const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  switch (message) {
    case LB_GETCOUNT:
      // List box queries sent to the popup are answered from the box's items. IsWindow guards the
      // case that the box is already gone.
      return IsWindow(combo) ? static_cast<LRESULT>(combo->ctl.items.size()) : 0;
    case LB_GETTEXT:
      return IsWindow(combo) ? SendMessage(combo, CB_GETLBTEXT, w, l) : LB_ERR;
    case LB_GETTEXTLEN:
      return IsWindow(combo) ? SendMessage(combo, CB_GETLBTEXTLEN, w, l) : LB_ERR;
    case LB_GETITEMHEIGHT:
      return IsWindow(combo) ? SendMessage(combo, CB_GETITEMHEIGHT, w, l) : LB_ERR;
    case LB_GETCURSEL:
      return hwnd->ctl.cursel;
    case LB_GETTOPINDEX:
      return hwnd->ctl.topIndex;
    default:
      break;
  }
  // The mouse handling below applies only while the list is open; a hidden or orphaned one behaves
  // like a plain window.
  if (!IsWindow(combo) || !combo->ctl.dropped) return Common(hwnd, message, w, l);
  switch (message) {
    case WM_MOUSEMOVE: {
      // While the scroll bar is being dragged, the rows passing under the mouse must not be
      // highlighted.
      if (listscroll::Drag(hwnd, point)) return 0;
      const int row = DroppedRowAt(hwnd, point);
      if (row >= 0 && row != hwnd->ctl.cursel) {
        // Hovering changes only the popup's highlight; the box keeps its selection and text until
        // ComboPick.
        hwnd->ctl.cursel = row;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (InClient(hwnd, l)) {
        // A press inside only offers itself to the scroll bar. The item is chosen on release, so
        // the user can still slide to another row.
        listscroll::Press(hwnd, point);
        return 0;
      }
      // Outside: a click on the combo box closes the list as its button does; anywhere else it
      // leaves the selection as it was. The click itself goes no further.
      POINT screen = point;
      // The capture brings in clicks from anywhere, in the popup's client coordinates. They are
      // converted to screen coordinates to compare with the box's window rectangle.
      ClientToScreen(hwnd, screen);
      RECT box;
      GetWindowRect(combo, box);
      const bool onBox =
          screen.x >= box.left && screen.x < box.right && screen.y >= box.top && screen.y < box.bottom;
      ComboClose(combo, onBox);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (listscroll::Release(hwnd)) {
        // After a drag of the bar the popup takes the capture again; without it a click outside
        // would no longer close the list.
        if (combo->ctl.dropped) SetCapture(hwnd);
        return 0;
      }
      // Released over an item (after a click in the list or a drag from the box): that item.
      const int row = DroppedRowAt(hwnd, point);
      // A release outside the rows chooses nothing and leaves the list open.
      if (row >= 0) ComboPick(combo, row);
      return 0;
    }
    case WM_MOUSEWHEEL:
      listscroll::SetTop(hwnd, hwnd->ctl.topIndex - static_cast<int16_t>(HIWORD(w)) * 3 / 120);
      return 0;
    case WM_CAPTURECHANGED: {
      // Another window took the mouse: the list goes as when clicked outside.
      HWND to = reinterpret_cast<HWND>(l);
      // A null window means the capture was merely released, which happens in normal use and must
      // not close the list.
      if (to && to != hwnd) ComboClose(combo, false);
      return 0;
    }
    default:
      return Common(hwnd, message, w, l);
  }
}

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto& c = hwnd->ctl;
  switch (message) {
    case PBM_SETRANGE: {
      // The old limits are returned as two 16-bit halves, lower in the low word; PBM_SETRANGE32
      // takes full integers and returns 0.
      LRESULT old = static_cast<LRESULT>(MAKELONG(c.lower, c.upper));
      c.lower = LOWORD(static_cast<uintptr_t>(l));
      c.upper = HIWORD(static_cast<uintptr_t>(l));
      // The position is pulled into the new range. Using the larger of both limits keeps the clamp
      // valid when they are reversed: for 10 and 5 the position becomes 10.
      c.pos = std::clamp(c.pos, c.lower, std::max(c.lower, c.upper));
      return old;
    }
    case PBM_SETRANGE32:
      c.lower = static_cast<int>(static_cast<intptr_t>(w));
      c.upper = static_cast<int>(l);
      c.pos = std::clamp(c.pos, c.lower, std::max(c.lower, c.upper));
      return 0;
    case PBM_GETRANGE:
      if (l) {
        auto* range = reinterpret_cast<int*>(l);
        range[0] = c.lower;
        range[1] = c.upper;
      }
      // Without a struct to fill, wParam chooses which limit is returned: nonzero the lower, zero
      // the upper.
      return w ? c.lower : c.upper;
    case PBM_SETPOS: {
      int old = c.pos;
      // Values outside the range stop at its ends: 150 in a range of 0 to 100 is stored as 100.
      // The previous position is returned.
      c.pos = std::clamp(static_cast<int>(static_cast<intptr_t>(w)), c.lower, std::max(c.lower, c.upper));
      return old;
    }
    case PBM_DELTAPOS: {
      int old = c.pos;
      c.pos =
          std::clamp(c.pos + static_cast<int>(static_cast<intptr_t>(w)), c.lower, std::max(c.lower, c.upper));
      return old;
    }
    case PBM_GETPOS:
      return c.pos;
    default:
      return Common(hwnd, message, w, l);
  }
}

}  // namespace

LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  // Gives code outside this unit a way to Common, which is local to it, and serves classes that
  // are not in the table.
  return Common(hwnd, message, w, l);
}

ClassProc ClassProcFor(const std::string& className, std::string& canonical) {
  struct Entry {
    const char* name;
    ClassProc proc;
  };
  static const Entry kClasses[] = {
      {"#32770", DialogProc},
      {"Edit", EditProc},
      {"Button", ButtonProc},
      {"Static", StaticProc},
      {"ListBox", ListBoxProc},
      {"ComboBox", ComboProc},
      {"ComboLBox", ComboListProc},
      {"msctls_progress32", ProgressProc},
      {"SysListView32", ListViewProc},
      {"msctls_updown32", SpinProc},
      {"msctls_trackbar32", TrackbarProc},
  };
  // Names match without regard to ASCII case, and canonical returns the table's spelling: "BUTTON"
  // becomes "Button". Code here compares className exactly, so windows must carry that spelling.
  std::string key = os::AsciiLower(className);
  for (const Entry& e : kClasses)
    if (os::AsciiLower(e.name) == key) {
      canonical = e.name;
      return e.proc;
    }
  // An unknown class is not an error: it keeps its name as given and gets the default behaviour.
  canonical = className;
  return DefaultProc;
}

void CreateControlParts(HWND hwnd) {
  if (hwnd->className == "msctls_updown32") AttachSpinBuddy(hwnd);
  if (hwnd->className == "ComboBox") {
    // The combo box keeps its created height as the height of its dropped list.
    int itemHeight = ItemHeight(hwnd, -1);
    // The closed box is one row plus 6 pixels high, and the rest of the requested height goes to
    // the list. Created 200 high with rows of 15, the box shrinks to 21 and droppedHeight becomes
    // 179.
    int field = itemHeight + 6;
    hwnd->ctl.droppedHeight = std::max(hwnd->rect.Height() - field, itemHeight);
    hwnd->rect.bottom = hwnd->rect.top + field;
    // The list is a popup without a parent, so the dialog's edges do not clip it. It has no
    // WS_VISIBLE and stays hidden until ComboDrop shows it.
    HWND list = CreateWindowEx(0, "ComboLBox", "", WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, 0, 0, nullptr, 0);
    list->owner = GetTopLevel(hwnd);
    // The two windows point at each other: the popup finds its items through combo, and the box
    // opens and updates the popup through list.
    list->ctl.combo = hwnd;
    hwnd->ctl.list = list;
  }
}

}  // namespace ui
