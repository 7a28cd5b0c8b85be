#include "ui/MenuWindow.h"

#include "WindowImpl.h"
#include "ui/Wnd.h"

#include <algorithm>

namespace ui {
namespace {

constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 8;
constexpr int kTextLeft = 24;
constexpr int kTextRight = 24;
constexpr int kAcceleratorGap = 24;

// What an item shows: its text without the mnemonic marks, and the accelerator after a tab.
struct Label {
  std::string text;
  std::string accelerator;
  char mnemonic = 0;
};

Label LabelOf(const std::string& raw) {
  Label label;
  size_t tab = raw.find('\t');
  std::string text = raw.substr(0, tab);
  if (tab != std::string::npos) label.accelerator = raw.substr(tab + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && !label.mnemonic) label.mnemonic = static_cast<char>(std::toupper(text[i]));
    }
    label.text.push_back(text[i]);
  }
  return label;
}

class MenuWindow : public CWnd {
 public:
  explicit MenuWindow(HMENU menu) : menu_(menu) {}
  bool done = false;
  UINT chosen = 0;

  SIZE Measure() {
    auto image = gfx::DC::CreateImage(1, 1);
    CDC dc(image.get());
    dc.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
    int text = 0, accelerator = 0, height = 0;
    for (const Menu::Item& item : menu_->items) {
      height += Height(item);
      Label label = LabelOf(item.text);
      text = std::max<int>(text, dc.GetTextExtent(label.text).cx);
      if (!label.accelerator.empty())
        accelerator = std::max<int>(accelerator, dc.GetTextExtent(label.accelerator).cx + kAcceleratorGap);
    }
    return {kTextLeft + text + accelerator + kTextRight + 2, height + 2};
  }

  BOOL OnEraseBkgnd(CDC* dc) override {
    RECT r;
    ::ui::GetClientRect(m_hWnd, r);
    dc->FillSolidRect(&r, GetSysColor(COLOR_MENU));
    return TRUE;
  }

  void OnPaint(CDC* dc) override {
    RECT client;
    ::ui::GetClientRect(m_hWnd, client);
    dc->SetBkMode(gfx::TRANSPARENT);
    int top = 0;
    for (size_t i = 0; i < menu_->items.size(); ++i) {
      const Menu::Item& item = menu_->items[i];
      int h = Height(item);
      RECT row{0, top, client.right, top + h};
      if (item.flags & MF_SEPARATOR) {
        RECT line{4, top + h / 2, client.right - 4, top + h / 2 + 1};
        dc->FillSolidRect(&line, GetSysColor(COLOR_BTNSHADOW));
      } else {
        bool hot = static_cast<int>(i) == hot_;
        bool grayed = item.flags & (MF_GRAYED | MF_DISABLED);
        if (hot) dc->FillSolidRect(&row, GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(grayed ? GetSysColor(COLOR_GRAYTEXT)
                                : GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        if (item.flags & MF_CHECKED) {
          RECT mark{8, top + h / 2 - 3, 14, top + h / 2 + 3};
          dc->FillSolidRect(&mark, grayed ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
        }
        Label label = LabelOf(item.text);
        UINT format = gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX;
        RECT text{kTextLeft, top, client.right - kTextRight, top + h};
        dc->DrawText(label.text, &text, format);
        if (!label.accelerator.empty()) dc->DrawText(label.accelerator, &text, format | gfx::DT_RIGHT);
        if (item.flags & MF_POPUP) {
          RECT arrow{client.right - 12, top + h / 2 - 3, client.right - 9, top + h / 2 + 4};
          dc->FillSolidRect(&arrow, GetSysColor(COLOR_BTNTEXT));
        }
      }
      top += h;
    }
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    POINT p{static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
            static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)))};
    switch (message) {
      case WM_MOUSEMOVE:
        hot_ = ItemAt(p);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        if (ItemAt(p) < 0 && !Inside(p)) Finish(0);  // a click outside dismisses the menu
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        if (int i = ItemAt(p); i >= 0) Choose(i);
        return 0;
      case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) Finish(0);
        if (wParam == VK_DOWN || wParam == VK_UP) Step(wParam == VK_DOWN ? 1 : -1);
        if (wParam == VK_RETURN && hot_ >= 0) Choose(hot_);
        return 0;
      case WM_CHAR:
        for (size_t i = 0; i < menu_->items.size(); ++i)
          if (LabelOf(menu_->items[i].text).mnemonic == std::toupper(static_cast<int>(wParam)) &&
              Selectable(i))
            Choose(static_cast<int>(i));
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }

 private:
  static int Height(const Menu::Item& item) {
    return item.flags & MF_SEPARATOR ? kSeparatorHeight : kItemHeight;
  }
  bool Selectable(size_t i) const {
    UINT flags = menu_->items[i].flags;
    return !(flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP));
  }
  bool Inside(POINT p) const {
    RECT r;
    ::ui::GetClientRect(m_hWnd, r);
    return p.x >= 0 && p.y >= 0 && p.x < r.right && p.y < r.bottom;
  }
  int ItemAt(POINT p) const {
    if (!Inside(p)) return -1;
    int top = 0;
    for (size_t i = 0; i < menu_->items.size(); ++i) {
      int h = Height(menu_->items[i]);
      if (p.y >= top && p.y < top + h) return Selectable(i) ? static_cast<int>(i) : -1;
      top += h;
    }
    return -1;
  }
  void Step(int direction) {
    int count = static_cast<int>(menu_->items.size());
    for (int n = 1; n <= count; ++n) {
      int i = ((hot_ < 0 ? (direction > 0 ? -1 : 0) : hot_) + direction * n + count * 2) % count;
      if (Selectable(static_cast<size_t>(i))) {
        hot_ = i;
        return;
      }
    }
  }
  void Choose(int i) { Finish(menu_->items[static_cast<size_t>(i)].id); }
  void Finish(UINT id) {
    chosen = id;
    done = true;
  }

  HMENU menu_;
  int hot_ = -1;
};

}  // namespace

UINT TrackMenuWindow(const PopupMenuRequest& request) {
  if (!request.menu || request.menu->items.empty()) return 0;
  HWND owner = IsWindow(request.owner) ? GetTopLevel(request.owner) : nullptr;
  MenuWindow window(request.menu);
  SIZE size = window.Measure();
  // Kept on the screen: shifted left or up where it would stick out.
  int x = std::min<int>(request.point.x, GetSystemMetrics(SM_CXSCREEN) - size.cx);
  int y = std::min<int>(request.point.y, GetSystemMetrics(SM_CYSCREEN) - size.cy);
  if (!window.CreateEx(
          WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER,
          RECT{std::max(x, 0), std::max(y, 0), std::max(x, 0) + size.cx, std::max(y, 0) + size.cy},
          owner ? CWnd::FromHandle(owner) : nullptr, 0))
    return 0;
  HWND previousFocus = GetFocus();
  ShowWindow(window, SW_SHOWNA);
  SetFocus(window);
  SetCapture(window);
  while (!window.done && IsWindow(window)) {
    MSG msg;
    if (PeekMessage(msg, TRUE)) {
      ProcessMessage(msg);
      continue;
    }
    if (!GetHost().ModalIdle(window)) break;
  }
  if (GetCapture() == window.m_hWnd) ReleaseCapture();
  UINT chosen = window.done ? window.chosen : 0;
  window.DestroyWindow();
  if (IsWindow(previousFocus)) SetFocus(previousFocus);
  return chosen;
}

}  // namespace ui
