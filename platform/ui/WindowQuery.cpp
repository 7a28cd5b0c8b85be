/*
 * Finds the window under a screen point, hands out ids for named messages, keeps per-window flag
 * bits, and drives tool tips. A mouse message goes from RelayToToolTips to RelayEvent of each
 * control that subclasses its window; RelayEvent picks a tool and calls Show, which starts a
 * timer, and the timer message makes WindowProc open the tip. Pop and CloseTipWindow undo this at
 * any stage. The controls to relay to sit in one shared list of plain pointers, which a control
 * joins when it adds a subclassing tool and leaves in its destructor.
 */
#include "ui/WindowQuery.h"

#include "WindowImpl.h"
#include "ui/Panes.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace ui {

// Names that differ only in case share one id. Entries are never removed, so the table's size
// gives the next unused id: the first name gets 0xC000, the second 0xC001. An empty name, or a new
// one once 0xFFFF is taken, yields 0.
UINT RegisterWindowMessage(std::string_view name) {
  static std::mutex lock;
  static std::map<std::string, UINT> table;
  if (name.empty()) return 0;
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::lock_guard<std::mutex> guard(lock);
  auto it = table.find(key);
  if (it != table.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(table.size());
  if (id > 0xFFFF) return 0;
  table.emplace(key, id);
  return id;
}

// The right and bottom edges lie outside: a rectangle from 0,0 to 10,10 holds 9,9 but not 10,9,
// and an empty one holds nothing.
BOOL PtInRect(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

namespace {
// Visible windows only; a window's rectangle on the screen holds the point.
bool Holds(HWND hwnd, POINT screen) {
  if (!IsWindow(hwnd) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE)) return false;
  RECT r{};
  // The shape is kept in window co-ordinates, hence the shift by the window's corner.
  return GetWindowRect(hwnd, r) && PtInRect(r, screen) &&
         WindowShapeHolds(hwnd, POINT{screen.x - r.left, screen.y - r.top});
}

// A child that answers the hit test as see-through (a label, a frame) leaves the point to the
// children beneath it and to its parent.
bool SeeThrough(HWND hwnd, POINT screen) {
  return SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT;
}

// Expects that the caller has already found the point inside hwnd, and returns hwnd itself when no
// child takes it.
HWND Deepest(HWND hwnd, POINT screen) {
  // Later children lie on top of earlier ones.
  std::vector<HWND> children;
  // The handles are gathered first because the hit test below runs window code, which may change
  // the sibling chain during the walk.
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Holds(*it, screen) && !SeeThrough(*it, screen)) return Deepest(*it, screen);
  return hwnd;
}
}  // namespace

// The desktop window lies beneath every other top-level window, whenever it was made.
HWND WindowFromPoint(POINT screen) {
  std::vector<HWND> tops = TopLevelWindows();
  HWND desktop = nullptr;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (!Holds(*it, screen)) continue;
    // Only remembered here, so that windows earlier in the list still get their turn.
    if (GetClassName(*it) == "#32769") {
      desktop = *it;
      continue;
    }
    return Deepest(*it, screen);
  }
  return desktop ? Deepest(desktop, screen) : nullptr;
}

// Direct children only, bottom to top, with see-through ones included. The result is empty when
// the point cannot be converted.
std::vector<HWND> ChildWindowsAtPoint(HWND parent, POINT client) {
  std::vector<HWND> result;
  POINT screen = client;
  if (!ClientToScreen(parent, screen)) return result;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (Holds(c, screen)) result.push_back(c);
  return result;
}

UINT GetFrameworkFlags(HWND hwnd) {
  return IsWindow(hwnd) ? hwnd->frameworkFlags : 0;
}

// Bits are removed before others are added, so a bit named in both ends up set.
void ModifyFrameworkFlags(HWND hwnd, UINT remove, UINT add) {
  if (IsWindow(hwnd)) hwnd->frameworkFlags = (hwnd->frameworkFlags & ~remove) | add;
}

void EnableToolTips(HWND hwnd, BOOL enable) {
  ModifyFrameworkFlags(hwnd, enable ? 0 : WF_TOOLTIPS, enable ? WF_TOOLTIPS : 0);
}

void EnableTrackingToolTips(HWND hwnd, BOOL enable) {
  ModifyFrameworkFlags(hwnd, enable ? 0 : WF_TRACKINGTOOLTIPS, enable ? WF_TRACKINGTOOLTIPS : 0);
}

namespace {
// The controls that subclass tool windows, for the message loop's relay.
std::vector<CToolTipCtrl*>& Subclassers() {
  static std::vector<CToolTipCtrl*> controls;
  return controls;
}

// A tool that is a window is matched by that window, a rectangle tool by the window that holds it.
bool Subclasses(const CToolTipCtrl& control, HWND hwnd) {
  return std::any_of(control.Tools().begin(), control.Tools().end(), [&](const CToolTipCtrl::Tool& t) {
    return (t.flags & TTF_SUBCLASS) && (t.flags & TTF_IDISHWND ? t.hwnd : t.holder) == hwnd;
  });
}
}  // namespace

void RelayToToolTips(const MSG& msg) {
  if (!msg.hwnd) return;
  // Relaying sends messages that can add or destroy controls, so the loop walks a copy and looks
  // each pointer up in the live list before using it.
  std::vector<CToolTipCtrl*> controls = Subclassers();
  for (CToolTipCtrl* control : controls) {
    auto& live = Subclassers();
    if (std::find(live.begin(), live.end(), control) == live.end()) continue;  // gone meanwhile
    if (Subclasses(*control, msg.hwnd)) control->RelayEvent(msg);
  }
}

CToolTipCtrl::~CToolTipCtrl() {
  std::erase(Subclassers(), this);
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  if (m_hWnd) return FALSE;
  // The tip control is owned by the top-level window, while owner_ keeps the parent itself, which
  // callback requests name as their sender.
  CWnd* owner = parent ? CWnd::FromHandle(GetTopLevel(parent->GetSafeHwnd())) : nullptr;
  if (!CreateEx(WS_EX_TOOLWINDOW, "tooltips_class32", "", WS_POPUP | style, RECT{}, owner, 0)) return FALSE;
  owner_ = parent ? parent->GetSafeHwnd() : nullptr;
  return TRUE;
}

BOOL CToolTipCtrl::AddTool(const TOOLINFO& info) {
  HWND window = info.uFlags & TTF_IDISHWND ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
  if (!m_hWnd || !IsWindow(window)) return FALSE;
  Tool tool;
  tool.hwnd = window;
  tool.text = info.lpszText;
  tool.flags = info.uFlags;
  tool.holder = info.hwnd;
  tool.rect = info.rect;
  // A window is one tool, so a new entry replaces the old. Rectangle tools may share a window and
  // are simply added.
  if (info.uFlags & TTF_IDISHWND) DelTool(window);
  tools_.push_back(std::move(tool));
  if ((info.uFlags & TTF_SUBCLASS) &&
      std::find(Subclassers().begin(), Subclassers().end(), this) == Subclassers().end())
    Subclassers().push_back(this);
  return TRUE;
}

int CToolTipCtrl::GetDelayTime(DWORD which) const {
  return which >= 1 && which <= 3 ? delays_[which] : 0;
}

void CToolTipCtrl::SetDelayTime(DWORD which, int ms) {
  if (which >= 1 && which <= 3) delays_[which] = std::max(ms, 0);
}

LRESULT CToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TTM_WINDOWFROMPOINT)
    return lParam ? reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<const POINT*>(lParam))) : 0;
  if (message == WM_TIMER && wParam == kShowTimer) {
    // A window timer repeats until killed, and the tip is to open once per wait.
    KillTimer(kShowTimer);
    OpenTipWindow();
    return 0;
  }
  if (message == WM_DESTROY) CloseTipWindow();
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CToolTipCtrl::UpdateTipText(std::string_view text, HWND hwnd) {
  auto tool = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.hwnd == hwnd; });
  if (tool == tools_.end()) return FALSE;
  tool->text = std::string(text);
  // A tip up with the old text goes; the next move over the tool brings the new one.
  if (tipTool_ == hwnd && !tool->callback && tipText_ != tool->text) CloseTipWindow();
  return TRUE;
}

void CToolTipCtrl::RemoveAll() {
  tools_.clear();
  shown_ = nullptr;
  Pop();
}

void CToolTipCtrl::AddTool(HWND hwnd, std::string_view text) {
  DelTool(hwnd);
  Tool tool;
  tool.hwnd = hwnd;
  tool.text = std::string(text);
  tools_.push_back(std::move(tool));
}

void CToolTipCtrl::AddCallbackTool(HWND hwnd) {
  DelTool(hwnd);
  Tool tool;
  tool.hwnd = hwnd;
  tool.callback = true;
  tools_.push_back(std::move(tool));
}

void CToolTipCtrl::RelayEvent(const MSG& msg) {
  constexpr UINT kNcMouseLeave = 0x02A2;
  switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
      HWND target = msg.hwnd;
      POINT screen = msg.pt;
      if (msg.message == WM_MOUSEMOVE) {
        screen = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        ui::ClientToScreen(msg.hwnd, screen);
      }
      // Kept for OpenTipWindow, which runs later from the timer and places the tip by it.
      mouse_ = screen;
      // A control with a window asks it which window lies under the mouse.
      if (m_hWnd)
        target =
            reinterpret_cast<HWND>(SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&screen)));
      auto tool = std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) {
        if (t.flags & TTF_IDISHWND) return t.hwnd == target;
        POINT client = screen;
        return t.holder == target && ui::ScreenToClient(target, client) && PtInRect(t.rect, client);
      });
      if (!target || tool == tools_.end() || !IsWindow(target)) {
        Pop();
        return;
      }
      // Copied out because the notification below runs the window's code, which may change tools_
      // and leave the iterator invalid.
      HWND hwnd = tool->hwnd;
      if (!tool->callback) {
        Show(hwnd);
        return;
      }
      NMTTDISPINFO info;
      info.hdr.hwndFrom = owner_;
      info.hdr.idFrom = static_cast<UINT_PTR>(ui::GetDlgCtrlID(hwnd));
      info.hdr.code = TTN_NEEDTEXT;
      info.pt = screen;
      ui::ScreenToClient(hwnd, info.pt);
      ui::SendMessage(hwnd, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
      if (info.text.empty()) {
        Pop();
        return;
      }
      // Must be stored before Show, which reads it through GetText.
      callbackText_ = info.text;
      Show(hwnd);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case 0x00A1:  // WM_NCLBUTTONDOWN
    case 0x00A4:  // WM_NCRBUTTONDOWN
    case 0x00A7:  // WM_NCMBUTTONDOWN
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSELEAVE:
    case kNcMouseLeave:
      Pop();
      return;
    default:
      return;
  }
}

void CToolTipCtrl::DelTool(HWND hwnd) {
  tools_.erase(std::remove_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.hwnd == hwnd; }),
               tools_.end());
  if (shown_ == hwnd) {
    shown_ = nullptr;
    Pop();
  }
}

void CToolTipCtrl::Show(HWND hwnd) {
  shown_ = hwnd;
  visible_ = true;
  if (!m_hWnd) return;
  std::string text = GetText();
  // Without this return each mouse move would restart the timer, and the tip would not open while
  // the mouse keeps moving.
  if (tipTool_ == hwnd && tipText_ == text) return;  // the same tip: still waiting or up
  // Clears tipTool_ and tipText_ too, so both are set only after it.
  CloseTipWindow();
  if (text.empty()) return;
  tipTool_ = hwnd;
  tipText_ = std::move(text);
  SetTimer(kShowTimer, static_cast<UINT>(GetDelayTime(TTDT_INITIAL)));
}

void CToolTipCtrl::Pop() {
  visible_ = false;
  CloseTipWindow();
}

HWND CToolTipCtrl::GetTipWindow() const {
  return tipWindow_ && IsWindow(tipWindow_->m_hWnd) ? tipWindow_->m_hWnd : nullptr;
}

// Below the mouse's pointer, or right below a small tool, so the pointer does not lie on the tip.
void CToolTipCtrl::OpenTipWindow() {
  // Things may have changed while the timer ran.
  if (!IsVisible() || shown_ != tipTool_ || !IsWindow(tipTool_) || tipText_.empty()) return;
  POINT at{mouse_.x, mouse_.y + 20};
  RECT tool{};
  // With the mouse at y 100, a tool ending at 110 puts the tip at 112, and one ending at 300
  // leaves it at 120.
  if (ui::GetWindowRect(tipTool_, tool)) at.y = std::min(at.y, std::max(tool.bottom, mouse_.y) + 2);
  CWnd* owner = CWnd::FromHandle(ui::GetWindow(m_hWnd, GW_OWNER));
  tipWindow_ = std::make_unique<CTipWindow>();
  if (!tipWindow_->Open(tipText_, at, owner ? owner : this)) tipWindow_.reset();
}

void CToolTipCtrl::CloseTipWindow() {
  if (IsWindow(m_hWnd)) KillTimer(kShowTimer);
  tipWindow_.reset();
  tipTool_ = nullptr;
  tipText_.clear();
}

// When shown_ matches no tool, the text of the last one added is used.
std::string CToolTipCtrl::GetText() const {
  for (const Tool& t : tools_)
    if (t.hwnd == shown_) return t.callback ? callbackText_ : t.text;
  return tools_.empty() ? std::string() : tools_.back().text;
}

// Create is not called here; while the control has no window, Show records the tool but opens no
// tip.
std::unique_ptr<CToolTipCtrl> MakeOwnToolTip(HWND window) {
  auto toolTip = std::make_unique<CToolTipCtrl>();
  toolTip->SetOwner(window);
  toolTip->AddCallbackTool(window);
  return toolTip;
}

void EndOwnToolTip(HWND window, std::unique_ptr<CToolTipCtrl>& toolTip) {
  if (GetCapture() == window) ReleaseCapture();
  toolTip.reset();
}

}  // namespace ui
