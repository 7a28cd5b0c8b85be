/*
 * Gives frame windows their outer size, saved placement and full-screen switching, and adds
 * helpers for dropped files and popup menus. Placements sit in one process-wide map keyed by
 * window handle, pruned when a placement is set. ShowFullScreen and RestoreState form a pair: the
 * first records the frame's rectangle and the bars it hid, the second puts them back.
 */
#include "ui/FrameSupport.h"

#include "WindowImpl.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <map>

namespace ui {

BOOL AdjustWindowRectEx(RECT& rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (style & WS_THICKFRAME) {
    const int cx = GetSystemMetrics(SM_CXFRAME), cy = GetSystemMetrics(SM_CYFRAME);
    rect.left -= cx;
    rect.right += cx;
    rect.top -= cy;
    rect.bottom += cy;
  }
  // WS_CAPTION is made of two bits, so the whole mask is compared; a plain border alone earns no
  // caption height.
  if ((style & WS_CAPTION) == WS_CAPTION) rect.top -= GetSystemMetrics(SM_CYCAPTION);
  if (menu) rect.top -= GetSystemMetrics(SM_CYMENU);
  // With this style alone, the rectangle 0,0,100,50 becomes -2,-2,102,52.
  if (exStyle & WS_EX_CLIENTEDGE) {
    rect.left -= 2;
    rect.right += 2;
    rect.top -= 2;
    rect.bottom += 2;
  }
  return TRUE;
}

namespace {
std::map<HWND, WINDOWPLACEMENT>& Placements() {
  static std::map<HWND, WINDOWPLACEMENT> placements;
  return placements;
}
}  // namespace

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT& placement) {
  if (!IsWindow(hwnd)) return FALSE;
  // Handles are reused after destruction: drop what dead windows left.
  std::erase_if(Placements(), [](const auto& entry) { return !IsWindow(entry.first); });
  const RECT& r = placement.rcNormalPosition;
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top);
  ShowWindow(hwnd, static_cast<int>(placement.showCmd));
  Placements()[hwnd] = placement;
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT& placement) {
  if (!IsWindow(hwnd)) return FALSE;
  auto it = Placements().find(hwnd);
  if (it != Placements().end()) placement = it->second;
  // The saved entry supplies the remaining fields; visibility and rectangle come from the live
  // window, which may have changed since.
  placement.showCmd = IsWindowVisible(hwnd) ? SW_SHOWNORMAL : SW_HIDE;
  RECT r;
  GetWindowRect(hwnd, r);
  placement.rcNormalPosition = r;
  return TRUE;
}

void CFullScreenImpl::ShowFullScreen(HWND frame, const std::vector<HWND>& bars) {
  // A second call while on is ignored; it would otherwise overwrite before_ with the full-screen
  // rectangle.
  if (on_ || !IsWindow(frame)) return;
  on_ = true;
  frame_ = frame;
  GetWindowRect(frame, before_);
  // ShowWindow reports whether the bar was visible, so bars that were hidden already are not
  // listed and stay hidden on restore.
  hidden_.clear();
  for (HWND bar : bars)
    if (IsWindow(bar) && ShowWindow(bar, SW_HIDE)) hidden_.push_back(bar);
  MONITORINFO info{};
  if (GetMonitorInfo(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), info)) {
    const RECT& m = info.rcMonitor;
    MoveWindow(frame, m.left, m.top, m.right - m.left, m.bottom - m.top);
  }
}

void CFullScreenImpl::RestoreState() {
  if (!on_) return;
  on_ = false;
  if (IsWindow(frame_))
    MoveWindow(frame_, before_.left, before_.top, before_.right - before_.left, before_.bottom - before_.top);
  for (HWND bar : hidden_)
    if (IsWindow(bar)) ShowWindow(bar, SW_SHOW);
  hidden_.clear();
  frame_ = nullptr;
}

UINT DragQueryFile(HDROP drop, UINT index, std::string& name) {
  if (!drop) return 0;
  // This index asks for the count. With three files it gives 3, index 2 gives the last name's
  // length, and index 3 gives 0 and leaves name alone.
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
  if (index >= drop->files.size()) return 0;
  name = drop->files[index];
  return static_cast<UINT>(name.size());
}

void DragFinish(HDROP drop) {
  if (drop) drop->finished = true;
}

HMENU AppendPopup(HMENU menu, std::string_view text) {
  if (!menu) return nullptr;
  Menu::Item item(MF_POPUP, 0, std::string(text));
  item.popup = std::make_unique<Menu>();
  item.popup->object = menu->object;  // its owner-drawn items are drawn as the parent's
  // Taken before the item is moved: the move hands over ownership but leaves the Menu at its
  // address. The parent item owns it from then on.
  HMENU sub = item.popup.get();
  menu->items.push_back(std::move(item));
  return sub;
}

int RemoveSubMenusStartingWith(HMENU menu, const std::vector<UINT>& ids) {
  if (!menu) return 0;
  const auto before = menu->items.size();
  // A popup is recognised by the id of its first entry, and empty popups stay. Erasing an item
  // destroys its popup, so handles to it become invalid.
  std::erase_if(menu->items, [&](const Menu::Item& item) {
    return item.popup && !item.popup->items.empty() &&
           std::find(ids.begin(), ids.end(), item.popup->items.front().id) != ids.end();
  });
  return static_cast<int>(before - menu->items.size());
}

}  // namespace ui
