/*
 * Runs a Win32-like window system inside the process: window tree, focus, capture, message queue,
 * timers, dialog keys, menus and monitors. One shared Manager owns the windows and handles are
 * plain pointers to them, which is why handles are looked up with Live. Posted input and due
 * timers wait in the queue; PumpMessages takes them out through PeekMessage, ProcessMessage routes
 * and filters them, and SendMessage calls the attached object or the class procedure. Handlers may
 * destroy windows or move the focus, so state is often written before a message is sent and tested
 * again afterwards.
 */
#include "WindowImpl.h"
#include "ui/Panes.h"

#include "os/Clock.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Screen.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_set>

namespace ui {
namespace {

// The window manager: every live window, in creation order for the top-level list.
struct Manager {
  // Owns the windows. Growing the vector moves only the unique_ptrs, so an HWND keeps its address
  // until DestroyWindow erases the entry.
  std::vector<std::unique_ptr<Window>> windows;
  // The same windows as a set of addresses, so that a handle can be tested without following the
  // pointer.
  std::unordered_set<const Window*> live;
  // Focus, capture and foreground are not owned; DestroyWindow clears them and their getters test
  // them with Live as well.
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND foreground = nullptr;
  std::deque<MSG> queue;
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    // Milliseconds on the GetTickCount64 clock at which the next WM_TIMER may be posted.
    uint64_t due;
    bool ticked = false;  // its first WM_TIMER was posted
  };
  std::vector<Timer> timers;
  // Current pointer position; PostMessage stamps it into each message it queues.
  POINT cursor;
  // Position belonging to the message in progress, which can differ from the cursor by the time it
  // is handled.
  POINT messagePos;
  // The first entry is the primary monitor. Empty means the single default one from Monitors().
  std::vector<RECT> monitors;
  int dpi = 96;
};

Manager& M() {
  // Built on the first call, so other static objects can use the manager whatever the order of
  // their initialisation.
  static Manager manager;
  return manager;
}

const std::vector<RECT>& Monitors() {
  // The fallback keeps the result from ever being empty; callers take front() without a test.
  static const std::vector<RECT> kDefault = {RECT{0, 0, 1920, 1080}};
  return M().monitors.empty() ? kDefault : M().monitors;
}

bool Live(const Window* w) {
  // Only compares the address and never reads through it, so a handle to a destroyed window can be
  // passed in.
  return w && M().live.count(w) != 0;
}

POINT ClientOrigin(const Window* w) {
  RECT r;
  // GetWindowRect calls back here for the parent, so the two climb the tree together until a
  // window without parent. A parent at (100, 100) with insets 4 and 27 has its client origin at
  // (104, 127); a child at (10, 10) then lies at (114, 137) on the screen.
  GetWindowRect(const_cast<HWND>(w), r);
  RECT in = NonClientInsets(w);
  return {r.left + in.left, r.top + in.top};
}

}  // namespace

// ---- creation and destruction

HWND CreateWindowEx(DWORD exStyle, std::string_view className, std::string_view text, DWORD style, int x,
                    int y, int cx, int cy, HWND parent, int id) {
  // A null parent is allowed, but a destroyed one makes the creation fail.
  if (parent && !Live(parent)) return nullptr;
  auto w = std::make_unique<Window>();
  // The class name is passed along with the window's own className, which the registered lookup
  // below reads; a registered procedure is used only where the first lookup gave the default one.
  w->proc = ClassProcFor(std::string(className), w->className);
  if (w->proc == DefaultProc)
    if (ClassProc registered = RegisteredClassProc(w->className)) w->proc = registered;
  w->text = std::string(text);
  w->style = style;
  w->exStyle = exStyle;
  w->id = id;
  // Negative sizes become 0, so right and bottom never lie before left and top.
  w->rect = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
  if (parent && (style & WS_CHILD)) {
    w->parent = parent;
  } else {
    // Without WS_CHILD the given parent becomes the owner, raised to its top-level window so that
    // an owner is never a child.
    w->owner = parent ? GetTopLevel(parent) : nullptr;
  }
  HWND hwnd = w.get();
  // Must come before CreateControlParts and WM_CREATE: SendMessage drops whatever is sent to a
  // window that is not in this set.
  M().live.insert(hwnd);
  M().windows.push_back(std::move(w));
  if (hwnd->parent) hwnd->parent->children.push_back(hwnd);
  CreateControlParts(hwnd);
  SendMessage(hwnd, WM_CREATE, 0, 0);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  // A second call for the same handle ends here, so a window reached twice during the teardown
  // does no harm.
  if (!Live(hwnd)) return FALSE;
  // Owned top-level windows go first, then the children, then the window itself.
  for (auto& other : M().windows)
    if (other->owner == hwnd) other->owner = nullptr;
  // Copied because each child's DestroyWindow erases that child from hwnd->children while the loop
  // runs.
  std::vector<HWND> children = hwnd->children;
  for (HWND child : children) DestroyWindow(child);
  if (hwnd->ctl.list) DestroyWindow(hwnd->ctl.list);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  // The WM_DESTROY handler may itself have destroyed the window; the nested call has then done the
  // rest and hwnd must not be touched.
  if (!Live(hwnd)) return TRUE;
  Manager& m = M();
  if (m.focus == hwnd) m.focus = nullptr;
  if (m.capture == hwnd) m.capture = nullptr;
  if (m.foreground == hwnd) m.foreground = nullptr;
  // Timers and queued messages hold the raw handle, so they have to go before the memory does.
  std::erase_if(m.timers, [&](const Manager::Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(m.queue, [&](const MSG& msg) { return msg.hwnd == hwnd; });
  if (hwnd->parent) {
    MarkRepaint(hwnd->parent);
    std::erase(hwnd->parent->children, hwnd);
  }
  // The last message: an attached object detaches on it and may free itself (CWnd::PostNcDestroy).
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // Objects still attached lose their handle here, as it would otherwise point to freed memory.
  if (hwnd->wnd) hwnd->wnd->m_hWnd = nullptr;
  if (hwnd->temporary) hwnd->temporary->m_hWnd = nullptr;
  // Leaves the set only after WM_NCDESTROY, which SendMessage would not deliver otherwise. The
  // erase below then frees the window.
  m.live.erase(hwnd);
  std::erase_if(m.windows, [&](const std::unique_ptr<Window>& w) { return w.get() == hwnd; });
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return Live(hwnd) ? TRUE : FALSE;
}

// ---- messages

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs the handler at once, past the queue. An attached object sees the message first through
  // its WindowProc; without one it goes straight to the default handling. Messages that count as
  // quiet leave the repaint mark alone, the others set it before the handler runs.
  if (!Live(hwnd)) return 0;
  if (!IsQuietMessage(message)) MarkRepaint(hwnd);
  if (hwnd->wnd) return hwnd->wnd->WindowProc(message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is accepted: such a message is queued without a target, and mouse input gets its
  // window later in RouteMouseInput.
  if (hwnd && !Live(hwnd)) return FALSE;
  M().queue.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(os::GetTickCount()), M().cursor});
  return TRUE;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // End of the line for messages an attached object passes on. WM_SETREDRAW is answered here for
  // all classes; the rest goes to the class procedure stored at creation.
  if (!Live(hwnd)) return 0;
  if (message == WM_SETREDRAW) {
    // Switching on again marks the window: what changed meanwhile is drawn by the next repaint.
    hwnd->redrawOff = wParam == 0;
    if (wParam) MarkRepaint(hwnd);
    return 0;
  }
  return hwnd->proc(hwnd, message, wParam, lParam);
}

// ---- relations

HWND GetParent(HWND hwnd) {
  if (!Live(hwnd)) return nullptr;
  // A child reports its parent and a top-level window its owner, so the result alone does not tell
  // which relation it is.
  return hwnd->parent ? hwnd->parent : hwnd->owner;
}

HWND SetParent(HWND hwnd, HWND parent) {
  if (!Live(hwnd) || (parent && !Live(parent)) || parent == hwnd) return nullptr;
  HWND old = GetParent(hwnd);
  // WS_CHILD decides which link changes. The rectangle is kept as it is, and as it counts from the
  // parent's client area, a child can land elsewhere on the screen. The new parent lists it last.
  if (hwnd->style & WS_CHILD) {
    if (hwnd->parent) std::erase(hwnd->parent->children, hwnd);
    hwnd->parent = parent;
    if (parent) parent->children.push_back(hwnd);
  } else {
    hwnd->owner = parent;
  }
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  if (!Live(hwnd)) return nullptr;
  switch (relation) {
    case GW_CHILD:
      return hwnd->children.empty() ? nullptr : hwnd->children.front();
    case GW_OWNER:
      return hwnd->owner;
    case GW_HWNDNEXT:
    case GW_HWNDPREV:
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
      // Siblings are children of the same parent, or all windows without a parent for a top-level
      // one. Lists are appended to, so a newly created window comes last. For A, B, C the next
      // after B is C, and the next after C is null.
      std::vector<HWND> siblings = hwnd->parent ? hwnd->parent->children : TopLevelWindows();
      auto it = std::find(siblings.begin(), siblings.end(), hwnd);
      if (it == siblings.end()) return nullptr;
      if (relation == GW_HWNDFIRST) return siblings.front();
      if (relation == GW_HWNDLAST) return siblings.back();
      if (relation == GW_HWNDNEXT) return it + 1 == siblings.end() ? nullptr : *(it + 1);
      return it == siblings.begin() ? nullptr : *(it - 1);
    }
    default:
      return nullptr;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  if (!Live(dialog)) return nullptr;
  // Looks at direct children only; with duplicate ids the first in the list wins.
  for (HWND child : dialog->children)
    if (child->id == id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  return Live(hwnd) ? hwnd->id : 0;
}

HWND GetTopLevel(HWND hwnd) {
  // Follows parent links only. An owned window is its own top level, since its owner is not
  // climbed to.
  if (!Live(hwnd)) return nullptr;
  while (hwnd->parent) hwnd = hwnd->parent;
  return hwnd;
}

std::string GetClassName(HWND hwnd) {
  return Live(hwnd) ? hwnd->className : std::string();
}

namespace {
BOOL EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  // A copy, since the callback may create or destroy windows. Each child is reported before its
  // own children, and Live is asked again before and after the call. FALSE from the callback
  // unwinds all levels at once.
  std::vector<HWND> children = parent->children;
  for (HWND child : children) {
    if (!Live(child)) continue;
    if (!proc(child, lParam)) return FALSE;
    if (Live(child) && !EnumChildren(child, proc, lParam)) return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!Live(parent) || !proc) return FALSE;
  // The result is dropped on purpose of the interface: a callback that stops early still counts as
  // a successful call.
  EnumChildren(parent, proc, lParam);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> result;
  // Follows creation order and includes owned windows, as only the parent link is tested.
  for (auto& w : M().windows)
    if (!w->parent) result.push_back(w.get());
  return result;
}

// ---- texts and longs

std::string GetWindowText(HWND hwnd) {
  if (!Live(hwnd)) return {};
  LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  // One byte more than the length leaves room for the closing null. For "abc" the length is 3, the
  // buffer 4, and the 3 copied characters give the final size.
  std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  LRESULT copied = SendMessage(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The answer comes from a handler and may be anything, so it is held between 0 and the buffer
  // size.
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(text.size()))));
  return text;
}

BOOL SetWindowText(HWND hwnd, std::string_view text) {
  if (!Live(hwnd)) return FALSE;
  // A string_view need not end in a null, but WM_SETTEXT passes a plain C string; the copy
  // supplies it and lives until the call returns.
  std::string copy(text);
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) ? TRUE : FALSE;
}

LONG GetWindowLong(HWND hwnd, int index) {
  // 0 stands for a dead window and an unknown index as well as for a stored 0.
  if (!Live(hwnd)) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(hwnd->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(hwnd->exStyle);
    case GWL_ID:
      return hwnd->id;
    case GWL_USERDATA:
      return hwnd->userData;
    default:
      return 0;
  }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  if (!Live(hwnd)) return 0;
  // Read before the switch so that the previous value can be returned. The new value is stored as
  // it is: no message is sent and no repaint is marked here.
  LONG old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      hwnd->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      hwnd->exStyle = static_cast<DWORD>(value);
      break;
    case GWL_ID:
      hwnd->id = value;
      break;
    case GWL_USERDATA:
      hwnd->userData = value;
      break;
    default:
      return 0;
  }
  return old;
}

DWORD GetWindowContextHelpId(HWND hwnd) {
  return Live(hwnd) ? hwnd->helpId : 0;
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD id) {
  if (!Live(hwnd)) return FALSE;
  hwnd->helpId = id;
  return TRUE;
}

// ---- state

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (!Live(hwnd)) return FALSE;
  // The result tells whether the window was disabled before the call, not whether the call worked.
  BOOL wasDisabled = (hwnd->style & WS_DISABLED) ? TRUE : FALSE;
  // Already in the wanted state, so no WM_ENABLE is sent. Enabling a disabled window compares 1
  // with 0 and goes on.
  if (enable == !wasDisabled) return wasDisabled;
  if (enable) {
    hwnd->style &= ~WS_DISABLED;
  } else {
    hwnd->style |= WS_DISABLED;
    // A disabled window loses the focus and the capture, its own and its children's.
    for (HWND f = M().focus; f; f = f->parent)
      if (f == hwnd) {
        SetFocus(nullptr);
        break;
      }
    if (M().capture == hwnd) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  // Looks at the window's own flag only. A disabled parent is taken into account in
  // ProcessMessage, which walks up the tree for input.
  return Live(hwnd) && !(hwnd->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  if (!Live(hwnd)) return FALSE;
  BOOL wasVisible = (hwnd->style & WS_VISIBLE) ? TRUE : FALSE;
  // Every command but SW_HIDE means show; sizes such as minimised or maximised are not told apart.
  bool show = command != SW_HIDE;
  if (show == static_cast<bool>(wasVisible)) return wasVisible;
  if (show)
    hwnd->style |= WS_VISIBLE;
  else
    hwnd->style &= ~WS_VISIBLE;
  // Sent only on a real change, with the new style already set. Showing a top-level window also
  // brings it to the front, unless the command asks for no activation.
  SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (show && !hwnd->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE)
    SetForegroundWindow(hwnd);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  if (!Live(hwnd)) return FALSE;
  // One hidden ancestor hides the whole branch, though the window keeps its own WS_VISIBLE flag.
  for (HWND w = hwnd; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  Manager& m = M();
  // Null is valid and takes the focus away. A dead or disabled window is refused and the focus
  // stays where it is.
  if (hwnd && (!Live(hwnd) || !IsWindowEnabled(hwnd))) return nullptr;
  HWND old = m.focus;
  if (old == hwnd) return old;
  // Stored before the messages go out, so GetFocus already names the new window inside
  // WM_KILLFOCUS.
  m.focus = hwnd;
  if (Live(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus again or destroyed the window; WM_SETFOCUS
  // then must not follow.
  if (Live(hwnd) && m.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  return Live(M().focus) ? M().focus : nullptr;
}

HWND SetCapture(HWND hwnd) {
  HWND old = GetCapture();
  // A dead or null window ends the capture. The old holder is told after the change and only if it
  // really loses it.
  M().capture = Live(hwnd) ? hwnd : nullptr;
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = GetCapture();
  // Cleared before the message, so a handler that releases the capture again finds none and does
  // not recurse.
  M().capture = nullptr;
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return Live(M().capture) ? M().capture : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!Live(hwnd)) return FALSE;
  // The top-level window is what is remembered, even when a child is passed in. No activation
  // message is sent.
  M().foreground = GetTopLevel(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() {
  return Live(M().foreground) ? M().foreground : nullptr;
}

HWND GetActiveWindow() {
  return GetForegroundWindow();
}

// ---- geometry

BOOL GetWindowRect(HWND hwnd, RECT& rect) {
  if (!Live(hwnd)) return FALSE;
  // A child's rectangle is stored relative to its parent's client area, a top-level one in screen
  // coordinates; only the child needs the shift.
  rect = hwnd->rect;
  if (hwnd->parent) {
    POINT origin = ClientOrigin(hwnd->parent);
    rect = {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT& rect) {
  if (!Live(hwnd)) return FALSE;
  RECT in = NonClientInsets(hwnd);
  // Always starts at (0, 0). A window smaller than its frame gives 0: width 5 with borders of 4 on
  // both sides would be -3.
  rect = {0, 0, std::max(0, hwnd->rect.Width() - in.left - in.right),
          std::max(0, hwnd->rect.Height() - in.top - in.bottom)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT& point) {
  if (!Live(hwnd)) return FALSE;
  POINT origin = ClientOrigin(hwnd);
  point = {point.x + origin.x, point.y + origin.y};
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT& point) {
  if (!Live(hwnd)) return FALSE;
  POINT origin = ClientOrigin(hwnd);
  point = {point.x - origin.x, point.y - origin.y};
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL) {
  // The repaint argument is not used; messages sent by SetWindowPos mark the window where needed.
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER);
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  if (!Live(hwnd)) return FALSE;
  // Starts from the present place, so SWP_NOMOVE and SWP_NOSIZE simply leave these values alone.
  // The insert-after window is ignored, hence no change of order.
  WINDOWPOS pos{hwnd, nullptr, hwnd->rect.left, hwnd->rect.top, hwnd->rect.Width(), hwnd->rect.Height(),
                flags};
  if (!(flags & SWP_NOMOVE)) {
    pos.x = x;
    pos.y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    pos.cx = std::max(cx, 0);
    pos.cy = std::max(cy, 0);
  }
  // The handler gets a pointer to pos and may alter it. That is why moved and sized are worked out
  // afterwards, and before the old rectangle is overwritten.
  SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  bool moved = pos.x != hwnd->rect.left || pos.y != hwnd->rect.top;
  bool sized = pos.cx != hwnd->rect.Width() || pos.cy != hwnd->rect.Height();
  hwnd->rect = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  // The frame is asked for when the caller says it changed; a window with a frame of its own is asked
  // again whenever its size changes.
  if ((flags & SWP_FRAMECHANGED) || (sized && hwnd->customFrame)) {
    NCCALCSIZE_PARAMS calc;
    // The handler receives the outer rectangle and shrinks it to the client area it wants; the
    // difference on each side becomes the inset.
    calc.rgrc[0] = hwnd->rect;
    calc.lppos = &pos;
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&calc));
    if (!Live(hwnd)) return FALSE;
    const RECT& c = calc.rgrc[0];
    RECT insets{std::max(0, c.left - hwnd->rect.left), std::max(0, c.top - hwnd->rect.top),
                std::max(0, hwnd->rect.right - c.right), std::max(0, hwnd->rect.bottom - c.bottom)};
    // A frame equal to the one the style gives is not custom. A 200 by 100 window at the origin
    // answered with (4, 27, 196, 96) yields insets 4, 27, 4, 4, just what a thick frame with
    // caption has, so later sizing does not ask again.
    hwnd->customFrame = insets != StyleInsets(hwnd);
    hwnd->frameInsets = insets;
  }
  // SW_SHOWNA shows the window without making it the foreground window.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // WM_MOVE and WM_SIZE come after WM_WINDOWPOSCHANGED and only for a real change.
  if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
  if (sized) {
    RECT client;
    GetClientRect(hwnd, client);
    // WM_SIZE carries the client size without the frame, not the outer size.
    SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (!Live(hwnd)) return FALSE;
  MarkRepaint(hwnd);  // a screen draws the whole window anew
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  // Draws nothing itself; it only reports whether the window exists.
  return Live(hwnd) ? TRUE : FALSE;
}

// ---- timers and the message loop

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  if (!Live(hwnd)) return 0;
  Manager& m = M();
  // Setting the same id again replaces the timer: it starts over with the new interval and counts
  // as not yet ticked.
  std::erase_if(m.timers, [&](const Manager::Timer& t) { return t.hwnd == hwnd && t.id == id; });
  m.timers.push_back({hwnd, id, elapseMs, os::GetTickCount64() + elapseMs});
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = M().timers;
  size_t before = timers.size();
  std::erase_if(timers, [&](const Manager::Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // A tick already queued goes too, so no WM_TIMER of this id arrives after the call. The result
  // speaks only of the timer itself.
  std::erase_if(M().queue, [&](const MSG& msg) {
    return msg.hwnd == hwnd && msg.message == WM_TIMER && msg.wParam == id;
  });
  return timers.size() != before ? TRUE : FALSE;
}

bool NextTimerDue(uint64_t& due) {
  const auto& timers = M().timers;
  // Without timers, due is left untouched and must not be read.
  if (timers.empty()) return false;
  due = std::min_element(timers.begin(), timers.end(), [](const Manager::Timer& a, const Manager::Timer& b) {
          return a.due < b.due;
        })->due;
  return true;
}

bool FirstTickDue(UINT horizonMs, uint64_t& due) {
  bool any = false;
  for (const Manager::Timer& t : M().timers) {
    // Skips timers that have ticked, those with an interval beyond the horizon, and those no
    // earlier than the best so far. With horizon 500, a timer of 200 due at 1200 is chosen over
    // one of 1000 due at 1100.
    if (t.ticked || t.elapse > horizonMs || (any && t.due >= due)) continue;
    due = t.due;
    any = true;
  }
  return any;
}

namespace {
// Posts WM_TIMER for every due timer that has none queued; true when any was posted.
bool PostDueTimers() {
  Manager& m = M();
  uint64_t now = os::GetTickCount64();
  bool any = false;
  for (auto& t : m.timers) {
    if (t.due > now) continue;
    // At most one WM_TIMER per timer waits in the queue, so a slow handler does not let ticks pile
    // up.
    bool queued = std::any_of(m.queue.begin(), m.queue.end(), [&](const MSG& msg) {
      return msg.hwnd == t.hwnd && msg.message == WM_TIMER && msg.wParam == t.id;
    });
    // Counted from now, not from the missed time: interval 100, due 1000, now 1350 gives 1450 and
    // a single tick. An interval of 0 is raised to 1, else the timer would stay due within the
    // same millisecond.
    t.due = now + std::max<UINT>(t.elapse, 1);
    t.ticked = true;
    if (queued) continue;
    m.queue.push_back(MSG{t.hwnd, WM_TIMER, t.id, 0, static_cast<DWORD>(now), m.cursor});
    any = true;
  }
  return any;
}

bool IsInputMessage(UINT message) {
  // Both ranges include their ends. The keyboard range also holds WM_CHAR, the mouse range the
  // wheel.
  return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) ||
         (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// Mouse input posted without a window (the user's mouse, ui/Host.h) is given its window when it is
// taken from the queue, as the platform's input queue does: the window holding the capture, else the
// deepest window under the point; the point in that window's client area, the buttons and keys held.
// False when no window lies under the point.
bool RouteMouseInput(MSG& msg) {
  if (msg.message == WM_LBUTTONDOWN) SetKeyState(static_cast<int>(VK_LBUTTON), true);
  if (msg.message == WM_LBUTTONUP) SetKeyState(static_cast<int>(VK_LBUTTON), false);
  // The cursor follows when the message is taken, not when it was posted, so positions and button
  // state change in the order of the queue.
  SetCursorPos(msg.pt.x, msg.pt.y);
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(msg.pt);
  if (!target) return false;
  POINT client = msg.pt;
  // Converted for the window with the capture too, so coordinates may be negative or beyond its
  // client area.
  ScreenToClient(target, client);
  WPARAM keys = 0;
  if (GetKeyState(static_cast<int>(VK_LBUTTON)) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(static_cast<int>(VK_SHIFT)) < 0) keys |= MK_SHIFT;
  if (GetKeyState(static_cast<int>(VK_CONTROL)) < 0) keys |= MK_CONTROL;
  msg.hwnd = target;
  msg.wParam = keys;
  msg.lParam = MAKELPARAM(client.x, client.y);
  return true;
}
}  // namespace

BOOL PeekMessage(MSG& msg, BOOL remove) {
  Manager& m = M();
  for (;;) {
    // Timers are looked at only when nothing else waits, so posted messages go before timer ticks.
    if (m.queue.empty()) PostDueTimers();
    if (m.queue.empty()) return FALSE;
    msg = m.queue.front();
    // A mere look leaves the message in place and does not run the hooks; they would otherwise see
    // the same key twice.
    if (!remove) return TRUE;
    m.queue.pop_front();
    // A message the hooks take is gone, and the loop goes on with the next one instead of
    // reporting an empty queue.
    if (!RunKeyboardHooks(msg)) return TRUE;
  }
}

BOOL TakeKeyPress(UINT vk) {
  std::deque<MSG>& queue = M().queue;
  // Finds the first press of this key for whichever window it is meant.
  auto down = std::find_if(queue.begin(), queue.end(),
                           [&](const MSG& msg) { return msg.message == WM_KEYDOWN && msg.wParam == vk; });
  if (down == queue.end()) return FALSE;
  const HWND target = down->hwnd;
  // Erasing from a deque invalidates iterators, so the search goes on from the one returned. Only
  // a WM_CHAR directly behind the press and for the same window belongs to it.
  auto next = queue.erase(down);
  if (next != queue.end() && next->message == WM_CHAR && next->hwnd == target) next = queue.erase(next);
  // Starts behind the press, so the release of an earlier press stays queued. The release may be
  // missing while the key is still held.
  auto up = std::find_if(next, queue.end(), [&](const MSG& msg) {
    return msg.message == WM_KEYUP && msg.wParam == vk && msg.hwnd == target;
  });
  if (up != queue.end()) queue.erase(up);
  return TRUE;
}

LRESULT DispatchMessage(const MSG& msg) {
  // A message without a window has no handler and is dropped.
  if (!msg.hwnd) return 0;
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void ProcessMessage(MSG& msg) {
  Manager& m = M();
  // Key state changes before anything handles the message, so handlers asking GetKeyState see this
  // key already down or up.
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
    SetKeyState(static_cast<int>(msg.wParam), true);
  if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) SetKeyState(static_cast<int>(msg.wParam), false);
  // Mouse messages up to the middle button are routed; the wheel lies beyond this range. Nothing
  // under the point ends the processing.
  if (!msg.hwnd && msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONUP && !RouteMouseInput(msg))
    return;
  // Input for a disabled window (or one inside a disabled window) goes nowhere.
  if (IsInputMessage(msg.message)) {
    for (HWND w = msg.hwnd; w; w = w->parent)
      if (!Live(w) || (w->style & WS_DISABLED)) return;
  }
  // Saved and put back at the end, because a handler may pump messages itself and would leave the
  // inner position behind.
  POINT previous = m.messagePos;
  m.messagePos = msg.pt;
  if (IsInputMessage(msg.message) || msg.message == WM_MOUSELEAVE) RelayToToolTips(msg);
  // Also ends messages without a window, and those whose window disappeared while the tool tips
  // were served.
  if (!Live(msg.hwnd)) {
    m.messagePos = previous;
    return;
  }
  bool handled = false;
  // Offers the message to the target first and then to each parent up to the top. The first object
  // that returns true ends it, and the window never receives the message.
  for (HWND w = msg.hwnd; Live(w) && !handled; w = w->parent) {
    if (w->wnd && w->wnd->PreTranslateMessage(&msg)) handled = true;
    if (!w->parent) break;
  }
  if (!handled) DispatchMessage(msg);
  m.messagePos = previous;
}

int PumpMessages() {
  int count = 0;
  MSG msg;
  // Returns once the queue is empty and no timer is due. Messages that ProcessMessage drops are
  // counted as well.
  while (PeekMessage(msg, TRUE)) {
    ProcessMessage(msg);
    ++count;
  }
  return count;
}

POINT GetMessagePos() {
  return M().messagePos;
}

BOOL GetCursorPos(POINT& point) {
  point = M().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  M().cursor = {x, y};
  return TRUE;
}

namespace {
bool IsTabStop(HWND w) {
  return (w->style & WS_TABSTOP) && IsWindowVisible(w) && IsWindowEnabled(w);
}

void CollectTabStops(HWND parent, std::vector<HWND>& stops) {
  for (HWND child : parent->children) {
    // A visible, enabled container is replaced by the stops inside it, at its place in the order.
    // A hidden or disabled one fails both tests, so its whole branch is left out.
    if ((child->exStyle & WS_EX_CONTROLPARENT) && IsWindowVisible(child) && IsWindowEnabled(child))
      CollectTabStops(child, stops);
    else if (IsTabStop(child))
      stops.push_back(child);
  }
}

HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
  std::vector<HWND> stops = DialogTabStops(dialog);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), from);
  // A focus that is not a stop enters at the first one, or at the last one going backwards.
  // Otherwise the order wraps: for A, B, C the step after C is A.
  if (it == stops.end()) return backwards ? stops.back() : stops.front();
  if (backwards) return it == stops.begin() ? stops.back() : *(it - 1);
  return it + 1 == stops.end() ? stops.front() : *(it + 1);
}
}  // namespace

std::vector<HWND> DialogTabStops(HWND dialog) {
  std::vector<HWND> stops;
  if (Live(dialog)) CollectTabStops(dialog, stops);
  return stops;
}

std::vector<HWND> DialogGroup(HWND control) {
  if (!Live(control) || !control->parent) return {};
  const std::vector<HWND>& siblings = control->parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), control);
  if (at == siblings.end()) return {};
  // From the control marked WS_GROUP at or before it to the next one after it.
  auto first = at;
  while (first != siblings.begin() && !((*first)->style & WS_GROUP)) --first;
  // Starts one behind the control, so its own WS_GROUP does not end the group. With A and C marked
  // in A, B, C, D, the group of B is A, B and that of C is C, D.
  auto last = at + 1;
  while (last != siblings.end() && !((*last)->style & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

namespace {
// Arrow keys move the focus through the focus control's group (skipping what cannot take it); a radio
// button reached so is chosen, as a click chooses it.
void MoveInGroup(HWND dialog, HWND focus, bool back) {
  std::vector<HWND> group = DialogGroup(focus);
  auto at = std::find(group.begin(), group.end(), focus);
  if (at == group.end()) return;
  const size_t n = group.size(), from = static_cast<size_t>(at - group.begin());
  for (size_t step = 1; step < n; ++step) {
    // Going back adds n - step, which avoids a negative index: with 4 controls, from 1 and step 1
    // it is (1 + 3) % 4 = 0. Steps end at n - 1, so the search never returns to the start.
    HWND next = group[(from + (back ? n - step : step)) % n];
    const UINT code = static_cast<UINT>(SendMessage(next, WM_GETDLGCODE, 0, 0));
    // Static controls in the group, such as labels, are passed over along with hidden and disabled
    // ones.
    if (!IsWindowVisible(next) || !IsWindowEnabled(next) || (code & DLGC_STATIC)) continue;
    // The 1 says that the first parameter is a window handle, not a direction.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), 1);
    if ((code & DLGC_RADIOBUTTON) && (next->style & 0xF) == BS_AUTORADIOBUTTON)
      SendMessage(next, BM_CLICK, 0, 0);
    return;
  }
}
}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG& msg) {
  // It is enough that the message's window shares the top-level window with the dialog; it need
  // not lie inside the dialog itself.
  if (!Live(dialog) || !Live(msg.hwnd) || GetTopLevel(msg.hwnd) != GetTopLevel(dialog)) return FALSE;
  // The target states which keys it wants for itself. Where it wants one, the case below breaks
  // out and the key is dispatched normally.
  UINT code =
      static_cast<UINT>(SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)));
  if (msg.message == WM_KEYDOWN) {
    switch (msg.wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        if (HWND next = NextTabStop(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
          SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), 1);
        return TRUE;
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        HWND focus = GetFocus();
        // The id comes from the focused default push button, else from the dialog's DM_GETDEFID
        // answer if that carries DC_HASDEFID, else it stays IDOK.
        int id = IDOK;
        if (focus && (code & DLGC_DEFPUSHBUTTON)) {
          id = focus->id;
        } else {
          LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
          if (HIWORD(static_cast<uintptr_t>(def)) == DC_HASDEFID) id = LOWORD(static_cast<uintptr_t>(def));
        }
        HWND button = GetDlgItem(dialog, id);
        // A disabled button only beeps. With no button of this id the command is still sent, with
        // a null handle.
        if (button && !IsWindowEnabled(button)) {
          MessageBeep(0);
          return TRUE;
        }
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
      }
      case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) break;
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
        // If the focus is elsewhere the arrow key is used up without moving anything.
        if (GetFocus() == msg.hwnd)
          MoveInGroup(dialog, msg.hwnd, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return TRUE;
      default:
        break;
    }
  } else if (msg.message == WM_CHAR && (msg.wParam == '\r' || msg.wParam == 0x1B || msg.wParam == '\t')) {
    if (!(code & DLGC_WANTALLKEYS)) return TRUE;  // the key did its work on WM_KEYDOWN
  }
  // Whatever the dialog has no use for is delivered here, so after TRUE the caller must not
  // dispatch the message again.
  DispatchMessage(msg);
  return TRUE;
}

// ---- menus

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!Live(hwnd) || !(hwnd->style & WS_SYSMENU)) return nullptr;
  // Built on first use and kept by the window, so changes to it last. Reverting replaces the menu,
  // and pointers to the former one become invalid.
  if (!hwnd->sysMenu || revert) {
    hwnd->sysMenu = std::make_unique<Menu>();
    if (hwnd->style & WS_THICKFRAME) hwnd->sysMenu->items.push_back({MF_STRING, SC_SIZE, "&Größe ändern"});
    // Put in front, which gives move, size, close; without a thick frame the size entry is
    // missing.
    hwnd->sysMenu->items.insert(hwnd->sysMenu->items.begin(), {MF_STRING, SC_MOVE, "&Verschieben"});
    hwnd->sysMenu->items.push_back({MF_STRING, SC_CLOSE, "&Schließen\tAlt+F4"});
  }
  return hwnd->sysMenu.get();
}

int GetMenuItemCount(HMENU menu) {
  // -1 tells a missing menu from an empty one.
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  // The largest UINT marks a missing menu or a position out of range.
  if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return static_cast<UINT>(-1);
  return menu->items[static_cast<size_t>(position)].id;
}

std::string GetMenuString(HMENU menu, int position) {
  if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return {};
  return menu->items[static_cast<size_t>(position)].text;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
  if (!menu) return FALSE;
  auto& items = menu->items;
  // The same number is a position with this flag and a command id without it. By id only the first
  // match in this menu goes; popups are not searched.
  if (flags & MF_BYPOSITION) {
    if (item >= items.size()) return FALSE;
    items.erase(items.begin() + item);
    return TRUE;
  }
  auto it = std::find_if(items.begin(), items.end(), [&](const Menu::Item& i) { return i.id == item; });
  if (it == items.end()) return FALSE;
  items.erase(it);
  return TRUE;
}

HMENU InsertPopup(HMENU menu, UINT position, std::string_view text) {
  if (!menu) return nullptr;
  auto& items = menu->items;
  Menu::Item item{MF_POPUP, 0, std::string(text)};
  item.popup = std::make_unique<Menu>();
  // Taken before the item is moved. The submenu lives on the heap, so the pointer holds while the
  // item changes place; the parent menu keeps ownership.
  HMENU popup = item.popup.get();
  // A position beyond the end appends: 9 in a menu of 3 items becomes 3.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(position, items.size())),
               std::move(item));
  return popup;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, std::string_view text) {
  if (!menu) return FALSE;
  menu->items.push_back({flags, id, std::string(text)});
  return TRUE;
}

// ---- screen

int GetScreenDpi() {
  return M().dpi;
}

void SetScreenDpi(int dpi) {
  // Zero and negative values fall back to 96.
  M().dpi = dpi > 0 ? dpi : 96;
}

void SetMonitors(const std::vector<RECT>& monitors) {
  // The list is taken as given; an empty one brings back the default monitor.
  M().monitors = monitors;
}

int GetSystemMetrics(int index) {
  const RECT& primary = Monitors().front();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return primary.Width();
    case SM_CYSCREEN:
      return primary.Height();
    case SM_CYFULLSCREEN:
      // The 40 matches the work area in GetMonitorInfo and 23 is SM_CYCAPTION: a height of 1080
      // leaves 1017.
      return primary.Height() - 40 - 23;  // without the task bar and a caption
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 20;
    case SM_CMONITORS:
      return static_cast<int>(Monitors().size());
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
      // The smallest rectangle around all monitors. With 1920 by 1080 at the origin and a second
      // one from -1280 to 0, left is -1280 and the width 3200.
      RECT all = primary;
      for (const RECT& m : Monitors()) {
        all.left = std::min(all.left, m.left);
        all.top = std::min(all.top, m.top);
        all.right = std::max(all.right, m.right);
        all.bottom = std::max(all.bottom, m.bottom);
      }
      if (index == SM_XVIRTUALSCREEN) return all.left;
      if (index == SM_YVIRTUALSCREEN) return all.top;
      return index == SM_CXVIRTUALSCREEN ? all.Width() : all.Height();
    }
    default:
      return 0;
  }
}

COLORREF GetSysColor(int index) {
  // A fixed palette; an index without a case of its own gives black.
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 120, 215);
    case COLOR_BTNFACE:
    case COLOR_MENU:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    case COLOR_ACTIVECAPTION:
      return RGB(153, 180, 209);
    case COLOR_CAPTIONTEXT:
      return RGB(0, 0, 0);
    case COLOR_INFOTEXT:
      return RGB(0, 0, 0);
    default:
      return RGB(0, 0, 0);
  }
}

struct Monitor {
  // Position in Monitors(), looked up again at each use, so a handle carries no geometry of its
  // own.
  size_t index;
};

namespace {
HMONITOR MonitorAt(size_t index) {
  // Created on demand and kept, so the same index always gives the same pointer and handles can be
  // compared. The unique_ptr keeps addresses stable as the vector grows.
  static std::vector<std::unique_ptr<Monitor>> handles;
  while (handles.size() <= index) handles.push_back(std::make_unique<Monitor>(Monitor{handles.size()}));
  return handles[index].get();
}

HMONITOR Nearest(const RECT& rect, DWORD flags) {
  const auto& monitors = Monitors();
  size_t best = 0;
  long bestArea = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const RECT& m = monitors[i];
    long w = std::min(rect.right, m.right) - std::max(rect.left, m.left);
    long h = std::min(rect.bottom, m.bottom) - std::max(rect.top, m.top);
    // The largest overlap wins; with equal areas the lower index stays, as the comparison is
    // strict.
    if (w > 0 && h > 0 && w * h > bestArea) {
      bestArea = w * h;
      best = i;
    }
  }
  if (bestArea > 0) return MonitorAt(best);
  // From here on nothing overlaps, and the flag decides between null, the primary and the closest
  // monitor.
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorAt(0);
  // The nearest by distance of the centres.
  long bestDistance = -1;
  int cx = (rect.left + rect.right) / 2;
  int cy = (rect.top + rect.bottom) / 2;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const RECT& m = monitors[i];
    // Measures from the rectangle's centre to the monitor's edge, and is 0 on an axis where the
    // centre lies within the monitor. Centre (2000, 500) and a monitor 1920 wide give dx 80, dy 0
    // and d 6400; the square is enough for comparing.
    long dx = std::max({m.left - cx, 0, cx - m.right});
    long dy = std::max({m.top - cy, 0, cy - m.bottom});
    long d = dx * dx + dy * dy;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return MonitorAt(best);
}
}  // namespace

HMONITOR MonitorFromRect(const RECT& rect, DWORD flags) {
  RECT r = rect;
  // An empty rectangle has no area to overlap with, so it is widened to one pixel to be found at
  // its position.
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return Nearest(r, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  return Nearest(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  // A dead window has no place; any flag but the null one then gives the primary monitor.
  if (!GetWindowRect(hwnd, r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorAt(0);
  return MonitorFromRect(r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO& info) {
  // Handles outlive a change of monitors, so an index beyond the present list fails here.
  if (!monitor || monitor->index >= Monitors().size()) return FALSE;
  info.rcMonitor = Monitors()[monitor->index];
  info.rcWork = info.rcMonitor;
  if (monitor->index == 0) info.rcWork.bottom -= 40;  // the task bar
  info.dwFlags = monitor->index == 0 ? 1 : 0;
  return TRUE;
}

HWND GetDesktopWindow() {
  static HWND desktop = nullptr;
  // Made on first use and again if it was destroyed. It is an ordinary window without a parent, so
  // TopLevelWindows lists it, and it takes its size from the primary monitor at that moment.
  if (!Live(desktop)) {
    const RECT& primary = Monitors().front();
    desktop = CreateWindowEx(0, "#32769", "", WS_VISIBLE, primary.left, primary.top, primary.Width(),
                             primary.Height(), nullptr, 0);
  }
  return desktop;
}

HICON LoadIcon(uintptr_t stockId) {
  static const Icon kIcons[] = {{"IDI_APPLICATION", 32},
                                {"IDI_HAND", 32},
                                {"IDI_QUESTION", 32},
                                {"IDI_EXCLAMATION", 32},
                                {"IDI_ASTERISK", 32}};
  if (stockId < IDI_APPLICATION || stockId > IDI_ASTERISK) return nullptr;
  // The table must stay in the order of the ids, as the distance from IDI_APPLICATION is the
  // index. The icons are static and are not to be freed.
  return &kIcons[stockId - IDI_APPLICATION];
}

HCURSOR LoadCursor(uintptr_t stockId) {
  static const Icon kArrow{"IDC_ARROW", 32};
  static const Icon kWait{"IDC_WAIT", 32};
  if (stockId == IDC_ARROW) return &kArrow;
  static const Icon kIBeam{"IDC_IBEAM", 32};
  static const Icon kNo{"IDC_NO", 32};
  if (stockId == IDC_WAIT) return &kWait;
  if (stockId == IDC_IBEAM) return &kIBeam;
  if (stockId == IDC_NO) return &kNo;
  return nullptr;
}

BOOL MessageBeep(UINT type) {
  GetHost().Beep(type);
  return TRUE;
}

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO& info) {
  // The comparison is exact, so only this spelling of the class name passes.
  if (!Live(combo) || combo->className != "ComboBox") return FALSE;
  RECT client;
  GetClientRect(combo, client);
  info.hwndCombo = combo;
  info.hwndItem = nullptr;
  info.hwndList = combo->ctl.list;
  // The button takes the 17 pixels of SM_CXVSCROLL at the right: with client width 100 it spans 83
  // to 100 and the item 0 to 83.
  info.rcButton = {client.right - 17, 0, client.right, client.bottom};
  info.rcItem = {0, 0, client.right - 17, client.bottom};
  info.stateButton = combo->ctl.dropped ? STATE_SYSTEM_PRESSED : 0;
  return TRUE;
}

RECT NonClientInsets(const Window* w) {
  // The frame set through WM_NCCALCSIZE goes before the one the style implies.
  return w->customFrame ? w->frameInsets : StyleInsets(w);
}

RECT StyleInsets(const Window* w) {
  // The first matching style decides, from the widest border to the thinnest; a client edge then
  // adds 2 to it.
  int border = 0;
  if (w->style & WS_THICKFRAME)
    border = GetSystemMetrics(SM_CXFRAME);
  else if ((w->style & WS_DLGFRAME) || (!w->parent && (w->style & DS_MODALFRAME) && w->className == "#32770"))
    border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (w->style & WS_BORDER)
    border = 1;
  if (w->exStyle & WS_EX_CLIENTEDGE) border += 2;
  // WS_CAPTION is made of two bits, so the whole mask is compared; a plain border alone must not
  // count as a caption. Thick frame and caption give 4 at the sides and 4 + 23 = 27 at the top.
  int caption = (w->style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return {border, border + caption, border, border};
}

}  // namespace ui
