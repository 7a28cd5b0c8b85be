#pragma once

#include "RegionImpl.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class CDC;

using ClassProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct ListItem {
  std::string text;
  uintptr_t data = 0;
  int height = 0;
  UINT state = 0;                       // list control item state
  int image = 0;                        // list control item image
  std::vector<std::string> subItems{};  // list control texts of columns 1 and on
  bool selected = false;                // list box item of a multiple-selection list
  std::shared_ptr<void> owned{};        // item data the item owns (SetOwnedItemData)
};

struct ListViewData;  // ListView.cpp

// What the standard controls keep; each class uses its part.
struct ControlState {
  // edit (and the field of an editable combo box): anchor and caret, the field scrolled sideways
  int selStart = 0;
  int selEnd = 0;
  int scrollX = 0;
  bool modified = false;
  size_t limit = 0;
  // button
  int check = 0;
  bool pushed = false;
  // static
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;  // button image
  // list box, combo box, list control
  std::vector<ListItem> items;
  int cursel = -1;
  int itemHeight = 0;  // 0 until measured
  int topIndex = 0;    // the first item shown
  int barDrag = -1;    // while the scroll bar's thumb is dragged: the grip's offset in it
  bool dropped = false;
  HWND list = nullptr;   // drop-down list of a combo box
  HWND combo = nullptr;  // the combo box of a drop-down list
  int droppedHeight = 0;
  // list box: tab stops in dialog units (none: every 32)
  std::vector<int> tabStops;
  std::string search;                      // list and combo boxes: what was typed to find an item
  uint64_t searchAt = 0;                   // and when
  std::shared_ptr<ListViewData> listView;  // columns, image lists, selection mark
  // progress bar
  int lower = 0;
  int upper = 100;
  int pos = 0;
  int ticFrequency = 1;  // trackbar
  // up-down control (range and position above); an edit: the up-down whose buddy it is
  HWND buddy = nullptr;
  HWND spin = nullptr;
  // dialog
  int defId = IDOK;
};

struct Window {
  std::string className;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  RECT rect;  // parent's client coordinates, or screen for a top-level window
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;
  CWnd* wnd = nullptr;              // attached object
  std::unique_ptr<CWnd> temporary;  // wrapper handed out by FromHandle
  HFONT font = nullptr;
  DWORD helpId = 0;
  LONG userData = 0;  // GWL_USERDATA
  std::unique_ptr<Menu> sysMenu;
  HICON icons[2] = {nullptr, nullptr};
  ControlState ctl;
  ClassProc proc = nullptr;
  UINT frameworkFlags = 0;         // WF_... (WindowQuery.h)
  std::unique_ptr<Region> region;  // the window's shape (SetWindowRgn), window co-ordinates
  COLORREF layerKey = 0;           // layered windows (SetLayeredWindowAttributes)
  BYTE layerAlpha = 255;
  DWORD layerFlags = 0;
  bool customFrame = false;  // the window answered WM_NCCALCSIZE with a frame of its own
  RECT frameInsets;
  bool repaint = true;     // top-level windows: something in it changed since a screen last drew it
  bool redrawOff = false;  // WM_SETREDRAW FALSE: its changes mark nothing until redrawing is on again
};

struct Menu {
  struct Item {
    Item(UINT itemFlags = 0, UINT itemId = 0, std::string itemText = {})
        : flags(itemFlags), id(itemId), text(std::move(itemText)) {}
    UINT flags;
    UINT id;
    std::string text;
    std::unique_ptr<Menu> popup;  // with MF_POPUP
    uintptr_t data = 0;           // the item's data (an owner-drawn item's)
  };
  std::vector<Item> items;
  CMenu* object = nullptr;  // the CMenu that made the menu: it measures and draws owner-drawn items
};

// Class behaviour, Controls.cpp.
ClassProc ClassProcFor(const std::string& className, std::string& canonicalName);
// Classes registered by libraries (Popup.cpp); null for none.
ClassProc RegisteredClassProc(const std::string& className);
LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The list view, ListView.cpp.
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void CreateControlParts(HWND hwnd);
// The up-down control, SpinButton.cpp.
LRESULT SpinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void AttachSpinBuddy(HWND spin);
LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The frame around the client area: the window's own (WM_NCCALCSIZE) or its style's.
RECT NonClientInsets(const Window* w);
RECT StyleInsets(const Window* w);
// Keyboard hooks (Hooks.cpp): true when a hook dropped the key message.
bool RunKeyboardHooks(const MSG& msg);
// Mouse messages reach the tool-tip controls that subclass their window (WindowQuery.cpp).
void RelayToToolTips(const MSG& msg);
// The dialog's tab stops in order, the controls of its control-parent children included.
std::vector<HWND> DialogTabStops(HWND dialog);
// The control's group: its siblings from the one marked WS_GROUP at or before it up to the next mark.
std::vector<HWND> DialogGroup(HWND control);
// The window's font, else the stock interface font (Paint.cpp).
HFONT FontOf(HWND hwnd);
// The dotted frame that shows which control has the keyboard (Paint.cpp).
void DrawFocusFrame(CDC& dc, const RECT& r);
// Something in the window changed: its top-level window is to be drawn anew (Repaint.cpp). Nothing
// is marked while windows are painted (their paint messages change nothing).
void MarkRepaint(HWND hwnd);
// Messages that only ask or paint: they mark nothing.
bool IsQuietMessage(UINT message);
// The earliest due time (process clock) of a timer of at most horizonMs whose first WM_TIMER has not
// come yet; false when there is none (Window.cpp).
bool FirstTickDue(UINT horizonMs, uint64_t& due);
struct PaintPass {
  PaintPass();
  ~PaintPass();
  PaintPass(const PaintPass&) = delete;
  PaintPass& operator=(const PaintPass&) = delete;
};

}  // namespace ui
