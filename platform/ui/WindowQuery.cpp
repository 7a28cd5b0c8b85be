#include "ui/WindowQuery.h"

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

void CToolTipCtrl::AddTool(HWND hwnd, std::string_view text) {
  DelTool(hwnd);
  tools_.push_back({hwnd, std::string(text)});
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
    if (t.hwnd == shown_) return t.text;
  return tools_.empty() ? std::string() : tools_.back().text;
}

}  // namespace ui
