#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"
#include "ui/Gdi.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class CWnd;
class CMenu;

// ---- Windows by handle. A handle stays valid until DestroyWindow; IsWindow tells whether it is.

// Creates a window of a class: "Edit", "Button", "Static", "ComboBox", "ListBox",
// "msctls_progress32", "SysListView32", "#32770" (dialog) or any other name (a plain window). The
// rectangle is in the parent's client coordinates, or on the screen for a window without parent.
UI_API HWND CreateWindowEx(DWORD exStyle, std::string_view className, std::string_view text, DWORD style,
                           int x, int y, int cx, int cy, HWND parent, int id);
UI_API BOOL DestroyWindow(HWND hwnd);
UI_API BOOL IsWindow(HWND hwnd);

UI_API LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues a message for the message loop; FALSE for a window that does not exist.
UI_API BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The behaviour of the window's class (what a CWnd's Default reaches).
UI_API LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

UI_API HWND GetParent(HWND hwnd);
UI_API HWND SetParent(HWND hwnd, HWND parent);
UI_API HWND GetWindow(HWND hwnd, UINT relation);
UI_API HWND GetDlgItem(HWND dialog, int id);
UI_API int GetDlgCtrlID(HWND hwnd);
UI_API HWND GetTopLevel(HWND hwnd);
UI_API std::string GetClassName(HWND hwnd);
// Visits every descendant, depth first; stops when the callback returns FALSE.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
UI_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// Top-level windows in creation order.
UI_API std::vector<HWND> TopLevelWindows();

UI_API std::string GetWindowText(HWND hwnd);
UI_API BOOL SetWindowText(HWND hwnd, std::string_view text);
UI_API LONG GetWindowLong(HWND hwnd, int index);
UI_API LONG SetWindowLong(HWND hwnd, int index, LONG value);
UI_API DWORD GetWindowContextHelpId(HWND hwnd);
UI_API BOOL SetWindowContextHelpId(HWND hwnd, DWORD id);

UI_API BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns whether it was disabled before
UI_API BOOL IsWindowEnabled(HWND hwnd);
UI_API BOOL ShowWindow(HWND hwnd, int command);  // returns whether it was visible before
UI_API BOOL IsWindowVisible(HWND hwnd);          // the window and all its parents
UI_API HWND SetFocus(HWND hwnd);
UI_API HWND GetFocus();
UI_API HWND SetCapture(HWND hwnd);
UI_API BOOL ReleaseCapture();
UI_API HWND GetCapture();
UI_API BOOL SetForegroundWindow(HWND hwnd);
UI_API HWND GetForegroundWindow();
UI_API HWND GetActiveWindow();

UI_API BOOL GetWindowRect(HWND hwnd, RECT& rect);  // screen coordinates
UI_API BOOL GetClientRect(HWND hwnd, RECT& rect);  // (0, 0, width, height)
UI_API BOOL ClientToScreen(HWND hwnd, POINT& point);
UI_API BOOL ScreenToClient(HWND hwnd, POINT& point);
UI_API BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint = TRUE);
UI_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
UI_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
UI_API BOOL UpdateWindow(HWND hwnd);

// Timers run on the process clock (os::GetTickCount64): the message loop posts WM_TIMER when one is due.
UI_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
UI_API BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- The message loop.
UI_API BOOL PeekMessage(MSG& msg, BOOL remove);
// Pre-translation (CWnd::PreTranslateMessage from the target up to its top-level window), then
// dispatch to the target.
UI_API void ProcessMessage(MSG& msg);
UI_API LRESULT DispatchMessage(const MSG& msg);
// Posts due timers, then processes queued messages until the queue is empty. Returns how many were
// processed.
UI_API int PumpMessages();
// Takes a press of the key from the queue (its key-down, the character it made and its release),
// for a long step that watches for that one key and leaves other input queued; false when there is
// none.
UI_API BOOL TakeKeyPress(UINT vk);
// Default keyboard handling of a dialog: Tab, Enter (default button), Escape (IDCANCEL).
UI_API BOOL IsDialogMessage(HWND dialog, MSG& msg);
UI_API POINT GetMessagePos();  // the point of the message being processed
// Keyboard state as the processed key messages left it: the high bit (negative) while a key is down.
// VK_CONTROL and VK_SHIFT are down while either of their left and right keys is.
UI_API short GetKeyState(int vk);
UI_API void SetKeyState(int vk, bool down);
UI_API BOOL GetCursorPos(POINT& point);
UI_API BOOL SetCursorPos(int x, int y);

// ---- Menus (the window menu of a window with WS_SYSMENU: Move, Close).
UI_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
UI_API int GetMenuItemCount(HMENU menu);
UI_API UINT GetMenuItemID(HMENU menu, int position);
UI_API std::string GetMenuString(HMENU menu, int position);
UI_API BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
UI_API BOOL AppendMenu(HMENU menu, UINT flags, UINT id, std::string_view text);
// A new popup inserted before the item at a position (appended past the end); the menu owns it and
// RemoveMenu of its item ends it. Null without a menu.
UI_API HMENU InsertPopup(HMENU menu, UINT position, std::string_view text);

// ---- Screen: fixed values (one 1920 x 1080 monitor at 96 dpi unless a test sets others).
UI_API int GetSystemMetrics(int index);
UI_API COLORREF GetSysColor(int index);
// Replaces the monitors (the first is the primary) and the screen resolution; empty restores the default.
UI_API void SetMonitors(const std::vector<RECT>& monitors);
UI_API void SetScreenDpi(int dpi);
UI_API int GetScreenDpi();
UI_API HMONITOR MonitorFromRect(const RECT& rect, DWORD flags);
UI_API HMONITOR MonitorFromPoint(POINT point, DWORD flags);
UI_API HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
UI_API BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO& info);
UI_API HWND GetDesktopWindow();

// Stock icons and cursors (IDI_..., IDC_...), and icons of a resource module or file.
struct Icon {
  Icon(std::string iconName = {}, int iconSize = 32) : name(std::move(iconName)), size(iconSize) {}
  std::string name;
  int size = 32;
  // Icons and cursors of a module: the picture, its mask (one byte a pixel, row by row, 1 where the
  // screen shows through) and a cursor's hot spot.
  std::shared_ptr<gfx::Bitmap> image;
  std::vector<uint8_t> mask;
  POINT hotSpot{};
};
UI_API HICON LoadIcon(uintptr_t stockId);
UI_API HCURSOR LoadCursor(uintptr_t stockId);

// Beeps go to the host; nothing sounds.
UI_API BOOL MessageBeep(UINT type);

// The combo box's parts (the drop-down list is a window of its own).
UI_API BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO& info);

// ---- CWnd: the object side of a window. A CWnd attached to a window receives its messages first
// (WindowProc); what it does not handle goes to the class behaviour (DefWindowProc).
class UI_API CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The attached object of a window, or a temporary one owned by the window.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd) { return Attach(hwnd); }
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  BOOL CreateEx(DWORD exStyle, std::string_view className, std::string_view text, DWORD style,
                const RECT& rect, CWnd* parent, UINT id);
  BOOL Create(std::string_view className, std::string_view text, DWORD style, const RECT& rect, CWnd* parent,
              UINT id) {
    return CreateEx(0, className, text, style, rect, parent, id);
  }
  virtual BOOL DestroyWindow();

  // Messages.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // A frame's shortcut keys (its accelerator table): TRUE when the key ran a command. A dialog inside
  // the frame's window asks its top-level window first, as its dialog keys would take the key.
  virtual BOOL TranslateFrameAccelerator(MSG*) { return FALSE; }
  // Command routing: a WM_COMMAND reaches OnCommand, which offers it to OnCmdMsg. A command from a
  // menu, an accelerator or posted without a control is first put to its update rule: one the rule
  // disables is dropped.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCmdMsg(UINT id, int code);
  // The command's update rule: false when it disables the command; without a rule a command is enabled.
  virtual BOOL IsCommandEnabled(UINT id);
  // Notifications a parent passes back to the control they are about (owner drawing).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void OnTimer(UINT_PTR id);
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnPaint(CDC* dc);
  virtual void OnDestroy() {}
  // After the window is gone (the object is detached): an object that owns itself frees itself here.
  virtual void PostNcDestroy() {}
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
  }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Data exchange of dialogs; a plain window has none.
  virtual BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(class CDataExchange* dx);

  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* parent);
  CWnd* GetOwner() const;
  CWnd* GetWindow(UINT relation) const;
  CWnd* GetTopLevelParent() const;
  std::string GetWindowText() const;
  void GetWindowText(std::string& text) const { text = GetWindowText(); }
  int GetWindowTextLength() const;
  void SetWindowText(std::string_view text);
  void SetDlgItemText(int id, std::string_view text);
  std::string GetDlgItemText(int id) const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ScreenToClient(POINT* point) const;
  void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
  BOOL KillTimer(UINT_PTR id);
  CMenu* GetSystemMenu(BOOL revert) const;
  DWORD GetWindowContextHelpId() const;
  BOOL SetWindowContextHelpId(DWORD id);
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  // Files dropped on the window (or a child that does not take them itself) come as WM_DROPFILES.
  void DragAcceptFiles(BOOL accept = TRUE);
  // A message box owned by this window; through os::MessageBox.
  int MessageBox(std::string_view text, std::string_view caption = {}, UINT type = 0);

 private:
  bool temporary_ = false;
  friend CWnd* MakeTemporary(HWND hwnd);
};

// A menu object over a menu handle. A menu it loaded or created is destroyed with it.
class UI_API CMenu {
 public:
  CMenu();
  virtual ~CMenu();
  // Owner-drawn items (MF_OWNERDRAW) of a menu this object made: their size, and their drawing into
  // hDC within rcItem (CtlType ODT_MENU, the item's id and data, ODS_SELECTED, ODS_GRAYED, ODS_CHECKED).
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  virtual void DrawItem(DRAWITEMSTRUCT* item);
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  // Loads a menu template (type "#4") found by the framework's resource search.
  BOOL LoadMenu(UINT id);
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  // The popup at a position; the object lives as long as this one.
  CMenu* GetSubMenu(int position) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  int GetMenuString(UINT item, std::string& text, UINT flags) const;
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) const;
  int GetMenuItemCount() const { return ui::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ui::GetMenuItemID(m_hMenu, position); }
  BOOL RemoveMenu(UINT item, UINT flags) { return ui::RemoveMenu(m_hMenu, item, flags); }
  BOOL DeleteMenu(UINT item, UINT flags) { return ui::RemoveMenu(m_hMenu, item, flags); }
  BOOL AppendMenu(UINT flags, UINT id, std::string_view text) {
    return ui::AppendMenu(m_hMenu, flags, id, text);
  }

 private:
  bool owned_ = false;
  mutable std::vector<std::unique_ptr<CMenu>> subMenus_;
};

}  // namespace ui
