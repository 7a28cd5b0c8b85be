#include "ui/WindowQuery.h"

#include "WindowImpl.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace ui {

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

BOOL PtInRect(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

namespace {
// Visible windows only; a window's rectangle on the screen holds the point.
bool Holds(HWND hwnd, POINT screen) {
  if (!IsWindow(hwnd) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE)) return false;
  RECT r{};
  return GetWindowRect(hwnd, r) && PtInRect(r, screen);
}

HWND Deepest(HWND hwnd, POINT screen) {
  // Later children lie on top of earlier ones.
  std::vector<HWND> children;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Holds(*it, screen)) return Deepest(*it, screen);
  return hwnd;
}
}  // namespace

HWND WindowFromPoint(POINT screen) {
  std::vector<HWND> tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (Holds(*it, screen)) return Deepest(*it, screen);
  return nullptr;
}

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

void ModifyFrameworkFlags(HWND hwnd, UINT remove, UINT add) {
  if (IsWindow(hwnd)) hwnd->frameworkFlags = (hwnd->frameworkFlags & ~remove) | add;
}

void EnableToolTips(HWND hwnd, BOOL enable) {
  ModifyFrameworkFlags(hwnd, enable ? 0 : WF_TOOLTIPS, enable ? WF_TOOLTIPS : 0);
}

void EnableTrackingToolTips(HWND hwnd, BOOL enable) {
  ModifyFrameworkFlags(hwnd, enable ? 0 : WF_TRACKINGTOOLTIPS, enable ? WF_TRACKINGTOOLTIPS : 0);
}

void CToolTipCtrl::AddTool(HWND hwnd, std::string_view text) {
  DelTool(hwnd);
  tools_.push_back({hwnd, std::string(text), false});
}

void CToolTipCtrl::AddCallbackTool(HWND hwnd) {
  DelTool(hwnd);
  tools_.push_back({hwnd, std::string(), true});
}

void CToolTipCtrl::RelayEvent(const MSG& msg) {
  constexpr UINT kMouseLeave = 0x02A3, kNcMouseLeave = 0x02A2;
  switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
      auto tool =
          std::find_if(tools_.begin(), tools_.end(), [&](const Tool& t) { return t.hwnd == msg.hwnd; });
      if (tool == tools_.end() || !IsWindow(msg.hwnd)) {
        Pop();
        return;
      }
      if (!tool->callback) {
        Show(msg.hwnd);
        return;
      }
      NMTTDISPINFO info;
      info.hdr.hwndFrom = owner_;
      info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(msg.hwnd));
      info.hdr.code = TTN_NEEDTEXT;
      if (msg.message == WM_MOUSEMOVE) {
        info.pt = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      } else {
        info.pt = msg.pt;
        ScreenToClient(msg.hwnd, info.pt);
      }
      HWND hwnd = msg.hwnd;
      SendMessage(hwnd, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
      if (info.text.empty()) {
        Pop();
        return;
      }
      callbackText_ = info.text;
      Show(hwnd);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case 0x0207:  // WM_MBUTTONDOWN
    case 0x00A1:  // WM_NCLBUTTONDOWN
    case 0x00A4:  // WM_NCRBUTTONDOWN
    case 0x00A7:  // WM_NCMBUTTONDOWN
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case kMouseLeave:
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
    visible_ = false;
  }
}

void CToolTipCtrl::Show(HWND hwnd) {
  shown_ = hwnd;
  visible_ = true;
}

std::string CToolTipCtrl::GetText() const {
  for (const Tool& t : tools_)
    if (t.hwnd == shown_) return t.callback ? callbackText_ : t.text;
  return tools_.empty() ? std::string() : tools_.back().text;
}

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
