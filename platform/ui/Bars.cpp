/*
 * Implements a status bar made of panes and a menu bar whose item list can be rearranged and kept
 * in the registry. The status bar stores only a width, style and text for each pane; GetItemRect
 * works out rectangles from the current client size on demand, and OnPaint draws from them, so no
 * stored layout can go stale. The menu bar edits a working list of strings that SaveState writes
 * as one text and LoadState replaces as a whole.
 */
#include "ui/Bars.h"

#include "os/Registry.h"
#include "ui/Gdi.h"

#include <algorithm>

namespace ui {

BOOL CMFCStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CWnd::Create("msctls_statusbar32", "", style | WS_CHILD, RECT{0, 0, 0, 0}, parent, id)) return FALSE;
  RecalcLayout();
  return TRUE;
}

BOOL CMFCStatusBar::SetIndicators(const UINT* ids, int count) {
  if (!ids || count < 0) return FALSE;
  panes_.clear();
  // Pane 0 gets width 0 because GetItemRect gives it whatever the fixed panes leave over.
  for (int i = 0; i < count; ++i)
    panes_.push_back({ids[i], i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : 0u, i == 0 ? 0 : kIndicatorWidth, {}});
  RECT client;
  GetClientRect(&client);
  OnSize(client.right, client.bottom);
  return TRUE;
}

int CMFCStatusBar::CommandToIndex(UINT id) const {
  for (std::size_t i = 0; i < panes_.size(); ++i)
    if (panes_[i].id == id) return static_cast<int>(i);
  return -1;
}

void CMFCStatusBar::SetPaneWidth(int index, int width) {
  panes_[static_cast<std::size_t>(index)].width = std::max(0, width);
  RECT client;
  GetClientRect(&client);
  OnSize(client.right, client.bottom);
}

void CMFCStatusBar::GetItemRect(int index, RECT* rect) const {
  if (!rect || index < 0 || index >= GetCount()) return;
  RECT client;
  GetClientRect(&client);
  // With a client 400 wide and panes of width 0, 60 and 60, pane 2 spans 340 to 400, pane 1 spans
  // 280 to 340 and pane 0 takes 0 to 280.
  int right = client.right;
  // Fixed panes from the right end; the stretching first pane takes the rest.
  for (int i = GetCount() - 1; i >= 0; --i) {
    const Pane& pane = panes_[static_cast<std::size_t>(i)];
    int left = i == 0 ? 0 : right - pane.width;
    if (i == index) {
      *rect = RECT{left, client.top + 2, right, client.bottom};
      return;
    }
    right = left;
  }
}

void CMFCStatusBar::RecalcLayout() {
  CWnd* parent = GetParent();
  if (!parent) return;
  RECT client;
  parent->GetClientRect(&client);
  MoveWindow(0, client.bottom - kHeight, client.right, kHeight);
}

void CMFCStatusBar::OnSize(int, int) {}

void CMFCStatusBar::SetPaneText(int index, std::string_view text) {
  // Unchanged text returns early, which spares a repaint when a caller sets the same text again
  // and again.
  if (index < 0 || index >= GetCount() || panes_[static_cast<std::size_t>(index)].text == text) return;
  panes_[static_cast<std::size_t>(index)].text = text;
  // No background erase is asked for, since OnPaint fills the whole client area itself.
  Invalidate(FALSE);
}

void CMFCStatusBar::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  RECT line{client.left, client.top, client.right, client.top + 1};
  dc->FillSolidRect(&line, GetSysColor(COLOR_BTNSHADOW));
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = panes_[static_cast<std::size_t>(i)];
    RECT r{};
    GetItemRect(i, &r);
    r.left += 2;  // the gap between panes
    // When the fixed panes need more than the client width, pane 0 ends up with its right edge at
    // or left of its left edge and is skipped.
    if (r.right <= r.left) continue;
    if (!(pane.style & SBPS_NOBORDERS)) {
      // Sunken: shadow above and left, highlight below and right.
      RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
      // The highlight sits one row above the pane's bottom: with a bottom of 22 it covers row 20,
      // and row 21 keeps the face colour.
      RECT bottom{r.left, r.bottom - 2, r.right, r.bottom - 1},
          right{r.right - 1, r.top, r.right, r.bottom - 1};
      dc->FillSolidRect(&top, GetSysColor(COLOR_BTNSHADOW));
      dc->FillSolidRect(&left, GetSysColor(COLOR_BTNSHADOW));
      dc->FillSolidRect(&bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
      dc->FillSolidRect(&right, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    // An owner-drawn pane still gets its frame above, but its text is not drawn here.
    if ((pane.style & SBT_OWNERDRAW) || pane.text.empty()) continue;
    RECT text{r.left + 4, r.top, r.right - 2, r.bottom - 1};
    dc->DrawText(pane.text, &text, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
  }
}

LRESULT CMFCStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The base class handles the new size before OnSize runs.
    LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    OnSize(LOWORD(lParam), HIWORD(lParam));
    return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CMFCMenuBar::Create(CWnd* parent, const std::vector<std::string>& items, UINT id) {
  if (!CWnd::Create("MenuBar", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, parent, id)) return FALSE;
  // Removing, moving and loading items change items_ alone; builtIn_ keeps the list given at
  // creation.
  builtIn_ = items_ = items;
  return TRUE;
}

void CMFCMenuBar::RemoveItem(int index) {
  if (index >= 0 && index < static_cast<int>(items_.size())) items_.erase(items_.begin() + index);
}

void CMFCMenuBar::MoveItem(int from, int to) {
  int n = static_cast<int>(items_.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return;
  // The item is copied before the erase destroys it. The target index refers to the finished list:
  // moving 0 to 2 in A, B, C leaves B, C after the erase and gives B, C, A. The largest allowed
  // target equals the shortened size, so it inserts at the end.
  std::string item = items_[static_cast<std::size_t>(from)];
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, item);
}

namespace {
std::string StateKey(const std::string& profile, UINT id) {
  return profile + "\\MenuBar-" + std::to_string(id);
}
}  // namespace

BOOL CMFCMenuBar::SaveState(const std::string& profile, int, UINT id) {
  std::string joined;
  // Each item is ended, not separated, by a newline, so LoadState needs no special case for the
  // last one.
  for (const std::string& item : items_) joined += item + '\n';
  return os::RegSetValue(os::HKEY_CURRENT_USER, StateKey(profile, id ? id : GetDlgCtrlID()), "Items",
                         os::RegValue::Text(joined))
             ? TRUE
             : FALSE;
}

BOOL CMFCMenuBar::LoadState(const std::string& profile, int, UINT id) {
  auto value = os::RegGetValue(os::HKEY_CURRENT_USER, StateKey(profile, id ? id : GetDlgCtrlID()), "Items");
  if (!value) return FALSE;
  std::vector<std::string> items;
  // "A\nB\n" gives A and B; text after the last newline is ignored, and text without a newline
  // gives an empty list.
  std::size_t start = 0;
  for (std::size_t end; (end = value->text.find('\n', start)) != std::string::npos; start = end + 1)
    items.push_back(value->text.substr(start, end - start));
  items_ = items;
  return TRUE;
}

}  // namespace ui
