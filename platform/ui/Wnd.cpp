/*
 * Ties C++ window objects to window handles and turns their method calls into calls of the ui
 * window functions. The window record points to its attached object through wnd and the object
 * holds the handle in m_hWnd; Attach, Detach and the destructor change both sides together. A
 * handle without an attached object gets a wrapper stored in its own window record. Messages enter
 * at WindowProc, which picks a virtual handler or falls back to DefWindowProc. Commands run from
 * OnCommand to OnCmdMsg and, from a window without a parent, on to the application object.
 */
#include "WindowImpl.h"

#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/FrameSupport.h"

#include <algorithm>

namespace ui {

CWnd::CWnd() = default;

// A temporary wrapper does not own its window and leaves it alone. An attached object takes its
// window down with it.
CWnd::~CWnd() {
  if (temporary_) return;
  if (IsWindow(m_hWnd) && m_hWnd->wnd == this) {
    // The object goes first: its window goes with it.
    HWND hwnd = m_hWnd;
    // Both links are cut before the window is destroyed, so a lookup by handle made during the
    // destruction cannot return this half-destroyed object.
    hwnd->wnd = nullptr;
    m_hWnd = nullptr;
    ui::DestroyWindow(hwnd);
  }
}

// The wrapper is made on the first request and kept in the window record, so later lookups return
// the same pointer and callers must not delete it. It sets m_hWnd directly instead of calling
// Attach: wnd stays null, FromHandlePermanent does not see the wrapper, and a real object can
// still be attached later. The handle is dereferenced unchecked, so the caller tests it first.
CWnd* MakeTemporary(HWND hwnd) {
  if (!hwnd->temporary) {
    hwnd->temporary = std::make_unique<CWnd>();
    hwnd->temporary->m_hWnd = hwnd;
    hwnd->temporary->temporary_ = true;
  }
  return hwnd->temporary.get();
}

// An attached object wins over a wrapper made earlier, so a pointer obtained before Attach can
// differ from one obtained after it.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  return hwnd->wnd ? hwnd->wnd : MakeTemporary(hwnd);
}

// Gives null for a window that has no attached object, even if a temporary wrapper exists for it.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  return IsWindow(hwnd) ? hwnd->wnd : nullptr;
}

// Keeps the pairing one to one: it refuses a dead handle, an object that already has a window and
// a window that already has an object.
BOOL CWnd::Attach(HWND hwnd) {
  if (!IsWindow(hwnd) || m_hWnd || hwnd->wnd) return FALSE;
  m_hWnd = hwnd;
  hwnd->wnd = this;
  return TRUE;
}

// The window lives on and the caller gets its handle. The back link is cleared only if it points
// here, so detaching a wrapper does not unbind the window's real object.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (IsWindow(hwnd) && hwnd->wnd == this) hwnd->wnd = nullptr;
  m_hWnd = nullptr;
  return hwnd;
}

// Fails as Attach does: when the id yields no window, or when the control already has an object.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  return Attach(ui::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

// Creates the window hidden, attaches it, then shows it, so the object is in place before the
// window first appears. Messages sent while CreateWindowEx runs come before Attach and do not find
// this object through the handle.
BOOL CWnd::CreateEx(DWORD exStyle, std::string_view className, std::string_view text, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id) {
  if (m_hWnd) return FALSE;
  HWND hwnd =
      ui::CreateWindowEx(exStyle, className, text, style & ~WS_VISIBLE, rect.left, rect.top, rect.Width(),
                         rect.Height(), parent ? parent->m_hWnd : nullptr, static_cast<int>(id));
  if (!hwnd) return FALSE;
  Attach(hwnd);
  if (style & WS_VISIBLE) ui::ShowWindow(hwnd, SW_SHOWNA);
  return TRUE;
}

// Does not clear m_hWnd itself; WindowProc does that on WM_NCDESTROY. The object may free itself
// there, so no member is touched after the call.
BOOL CWnd::DestroyWindow() {
  if (!IsWindow(m_hWnd)) return FALSE;
  return ui::DestroyWindow(m_hWnd);
}

// A case that returns has dealt with the message; one that breaks lets DefWindowProc have it as
// well. WM_COMMAND gets there only if OnCommand answers FALSE, WM_DESTROY after OnDestroy has run.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_PAINT:
      OnPaint(reinterpret_cast<CDC*>(wParam));
      return 0;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_NCDESTROY: {
      // The window is gone: the object lets go of it and may free itself.
      LRESULT result = DefWindowProc(message, wParam, lParam);
      // DefWindowProc still needs m_hWnd, so Detach follows it. PostNcDestroy comes last because
      // the object may no longer exist afterwards, which is also why result is a local.
      Detach();
      PostNcDestroy();
      return result;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
      // Owner drawing goes back to the control's own object.
      HWND child = nullptr;
      if (message == WM_DRAWITEM && lParam)
        child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
      else if (message == WM_COMPAREITEM && lParam)
        child = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
      else if (message == WM_MEASUREITEM && lParam)
        child = ui::GetDlgItem(m_hWnd, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID));
      LRESULT result = 0;
      if (CWnd* control = FromHandlePermanent(child))
        if (control->OnChildNotify(message, wParam, lParam, &result)) return result ? result : TRUE;
      break;
    }
    default:
      break;
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ui::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

// The low word of wParam is the command id, the high word the code. With lParam 0, wParam
// 0x00010065 is accelerator command 101; if IsCommandEnabled(101) says no, TRUE is returned and
// the command ends here as if handled.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Codes 0 and 1: a menu item and an accelerator; a control's notification is its own.
  if (!lParam && HIWORD(wParam) <= 1 && !IsCommandEnabled(LOWORD(wParam))) return TRUE;
  if (OnCmdMsg(LOWORD(wParam), HIWORD(wParam))) return TRUE;
  // Commands without a handler in the window go on to the application.
  if (CWinApp* app = AfxGetApp(); app && !GetParent()) return app->OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
  // Reached by a window with a parent, or when there is no application object; WindowProc then
  // passes the command to DefWindowProc.
  return FALSE;
}

BOOL CWnd::OnCmdMsg(UINT, int) {
  return FALSE;
}

BOOL CWnd::IsCommandEnabled(UINT) {
  return TRUE;
}

// FALSE makes the parent's WindowProc go on to default processing; an override returns TRUE once
// it has put its answer in the result.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
  return FALSE;
}

// WindowProc does not call DefWindowProc after OnTimer, OnEraseBkgnd or OnPaint. An override that
// skips the base version therefore drops the default handling.
void CWnd::OnTimer(UINT_PTR id) {
  DefWindowProc(WM_TIMER, id, 0);
}

BOOL CWnd::OnEraseBkgnd(CDC* dc) {
  return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
}

void CWnd::OnPaint(CDC* dc) {
  DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ui::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ui::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::UpdateData(BOOL) {
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// May return a temporary wrapper, which is a plain CWnd. Cast the result to a control class only
// if an object of that class is attached.
CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(ui::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const {
  return ui::GetDlgCtrlID(m_hWnd);
}

CWnd* CWnd::GetParent() const {
  return FromHandle(ui::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* parent) {
  return FromHandle(ui::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const {
  return FromHandle(ui::GetParent(m_hWnd));
}

CWnd* CWnd::GetWindow(UINT relation) const {
  return FromHandle(ui::GetWindow(m_hWnd, relation));
}

CWnd* CWnd::GetTopLevelParent() const {
  return FromHandle(ui::GetTopLevel(m_hWnd));
}

std::string CWnd::GetWindowText() const {
  return ui::GetWindowText(m_hWnd);
}

int CWnd::GetWindowTextLength() const {
  return static_cast<int>(SendMessage(WM_GETTEXTLENGTH));
}

void CWnd::SetWindowText(std::string_view text) {
  ui::SetWindowText(m_hWnd, text);
}

void CWnd::SetDlgItemText(int id, std::string_view text) {
  ui::SetWindowText(ui::GetDlgItem(m_hWnd, id), text);
}

std::string CWnd::GetDlgItemText(int id) const {
  return ui::GetWindowText(ui::GetDlgItem(m_hWnd, id));
}

DWORD CWnd::GetStyle() const {
  return static_cast<DWORD>(ui::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(ui::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

// Removal comes before adding, so a bit named in both ends up set. Style 0x50000000 with remove
// 0x10000000 and add 0x00800000 becomes 0x40800000. FALSE means either no change or no window.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  if (!IsWindow(m_hWnd)) return FALSE;
  DWORD style = GetStyle();
  DWORD next = (style & ~remove) | add;
  ui::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(next));
  return style != next;
}

void CWnd::DragAcceptFiles(BOOL accept) {
  if (accept)
    ModifyStyleEx(0, WS_EX_ACCEPTFILES);
  else
    ModifyStyleEx(WS_EX_ACCEPTFILES, 0);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  if (!IsWindow(m_hWnd)) return FALSE;
  DWORD style = GetExStyle();
  DWORD next = (style & ~remove) | add;
  ui::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(next));
  return style != next;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  return ui::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
  return ui::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int command) {
  return ui::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
  return ui::IsWindowVisible(m_hWnd);
}

CWnd* CWnd::SetFocus() {
  return FromHandle(ui::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
  return FromHandle(ui::GetFocus());
}

BOOL CWnd::SetForegroundWindow() {
  return ui::SetForegroundWindow(m_hWnd);
}

void CWnd::BringWindowToTop() {
  ui::SetForegroundWindow(m_hWnd);
}

// On failure the rectangle is reset, so the caller does not go on with stale coordinates.
void CWnd::GetWindowRect(RECT* rect) const {
  if (rect && !ui::GetWindowRect(m_hWnd, *rect)) *rect = {};
}

void CWnd::GetClientRect(RECT* rect) const {
  if (rect && !ui::GetClientRect(m_hWnd, *rect)) *rect = {};
}

void CWnd::ClientToScreen(POINT* point) const {
  if (point) ui::ClientToScreen(m_hWnd, *point);
}

void CWnd::ScreenToClient(POINT* point) const {
  if (point) ui::ScreenToClient(m_hWnd, *point);
}

void CWnd::ClientToScreen(RECT* rect) const {
  if (!rect) return;
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ui::ClientToScreen(m_hWnd, a);
  ui::ClientToScreen(m_hWnd, b);
  *rect = {a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(RECT* rect) const {
  if (!rect) return;
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ui::ScreenToClient(m_hWnd, a);
  ui::ScreenToClient(m_hWnd, b);
  *rect = {a.x, a.y, b.x, b.y};
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
  ui::MoveWindow(m_hWnd, x, y, cx, cy, repaint);
}

// Turns edges into a size: {10, 20, 110, 70} moves the window to 10, 20 with width 100 and height
// 50.
void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
  if (rect) ui::MoveWindow(m_hWnd, rect->left, rect->top, rect->Width(), rect->Height(), repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ui::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  if (!IsWindow(m_hWnd)) return;
  HWND over = alternateOwner ? alternateOwner->m_hWnd : ui::GetParent(m_hWnd);
  RECT area;
  if (over && !(GetStyle() & WS_CHILD) && ui::IsWindowVisible(over) &&
      !(ui::GetWindowLong(over, GWL_STYLE) & WS_MINIMIZE)) {
    ui::GetWindowRect(over, area);
  } else {
    // A hidden or minimized owner gives no useful rectangle, but it still decides which monitor's
    // work area is used.
    MONITORINFO info;
    ui::GetMonitorInfo(ui::MonitorFromWindow(over ? over : m_hWnd, MONITOR_DEFAULTTOPRIMARY), info);
    area = info.rcWork;
  }
  RECT self;
  ui::GetWindowRect(m_hWnd, self);
  // Half the difference in size goes on either side: an area 1000 wide from 0 and a window 400
  // wide give x = 300. A window wider than the area gets an x left of it, as nothing clamps the
  // result.
  int x = area.left + (area.Width() - self.Width()) / 2;
  int y = area.top + (area.Height() - self.Height()) / 2;
  // The position so far is in screen coordinates, while a child is placed in its parent's client
  // coordinates.
  if (GetStyle() & WS_CHILD) {
    POINT p{x, y};
    ui::ScreenToClient(ui::GetParent(m_hWnd), p);
    x = p.x;
    y = p.y;
  }
  ui::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::Invalidate(BOOL erase) {
  ui::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow() {
  ui::UpdateWindow(m_hWnd);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
  return ui::SetTimer(m_hWnd, id, elapseMs);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  return ui::KillTimer(m_hWnd, id);
}

// One static wrapper serves all windows. The next call that finds a menu redirects it, so use the
// result at once and do not keep or delete it.
CMenu* CWnd::GetSystemMenu(BOOL revert) const {
  HMENU menu = ui::GetSystemMenu(m_hWnd, revert);
  if (!menu) return nullptr;
  static CMenu wrapper;  // a temporary object, as the framework hands out
  wrapper.m_hMenu = menu;
  return &wrapper;
}

DWORD CWnd::GetWindowContextHelpId() const {
  return ui::GetWindowContextHelpId(m_hWnd);
}

BOOL CWnd::SetWindowContextHelpId(DWORD id) {
  return ui::SetWindowContextHelpId(m_hWnd, id);
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}

// An empty caption is replaced by the application's name.
int CWnd::MessageBox(std::string_view text, std::string_view caption, UINT type) {
  std::string title = caption.empty() ? AfxGetAppName() : std::string(caption);
  return os::MessageBox(m_hWnd, text, title, type);
}

}  // namespace ui
