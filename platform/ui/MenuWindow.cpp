#include "ui/MenuWindow.h"

#include "WindowImpl.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {
namespace {

constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 8;
constexpr int kTextLeft = 24;
constexpr int kTextRight = 24;
constexpr int kAcceleratorGap = 24;

// What an item shows: its text with the mnemonic marks (the drawing drops them), and the accelerator
// after a tab.
struct Label {
  std::string text;
  std::string accelerator;
  char mnemonic = 0;
};

Label LabelOf(const std::string& raw) {
  Label label;
  size_t tab = raw.find('\t');
  label.text = raw.substr(0, tab);
  if (tab != std::string::npos) label.accelerator = raw.substr(tab + 1);
  const std::string& text = label.text;
  for (size_t i = 0; i + 1 < text.size() && !label.mnemonic; ++i) {
    if (text[i] != '&') continue;
    ++i;
    if (text[i] != '&') label.mnemonic = static_cast<char>(std::toupper(text[i]));
  }
  return label;
}

// The width the item's text takes on the screen, without its mnemonic marks.
int LabelWidth(CDC& dc, const std::string& text) {
  RECT r{0, 0, 0, 0};
  dc.DrawText(text, &r, gfx::DT_SINGLELINE | gfx::DT_CALCRECT);
  return r.Width();
}

class MenuWindow : public CWnd {
 public:
  MenuWindow(HMENU menu, MenuWindow* parent) : menu_(menu), parent_(parent) {}
  ~MenuWindow() override { CloseSub(); }
  bool done = false;
  UINT chosen = 0;

  // The window goes at once; the object lives on to the end of the menu, as its handler may be running.
  void CloseSub() {
    if (!sub_) return;
    sub_->CloseSub();
    sub_->DestroyWindow();
    Root()->closed_.push_back(std::move(sub_));
  }

  SIZE Measure() {
    auto image = gfx::DC::CreateImage(1, 1);
    CDC dc(image.get());
    dc.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
    int text = 0, accelerator = 0, height = 0;
    for (const Menu::Item& item : menu_->items) {
      height += Height(item);
      if (item.flags & MF_OWNERDRAW) {
        text =
            std::max<int>(text, static_cast<int>(MeasureOwnerDrawn(item).itemWidth) - kTextLeft - kTextRight);
        continue;
      }
      Label label = LabelOf(item.text);
      text = std::max<int>(text, LabelWidth(dc, label.text));
      if (!label.accelerator.empty())
        accelerator = std::max<int>(accelerator, dc.GetTextExtent(label.accelerator).cx + kAcceleratorGap);
    }
    return {kTextLeft + text + accelerator + kTextRight + 2, height + 2};
  }

  // Shows the menu with its top left at the point (or aligned to it by the TPM_*ALIGN flags), kept on
  // the screen; a sub-menu that would stick out on the right opens on the left of its parent (at
  // leftX) instead.
  bool Open(POINT at, HWND owner, int leftX, UINT align = 0) {
    SIZE size = Measure();
    if (align & TPM_RIGHTALIGN)
      at.x -= size.cx;
    else if (align & TPM_CENTERALIGN)
      at.x -= size.cx / 2;
    if (align & TPM_BOTTOMALIGN)
      at.y -= size.cy;
    else if (align & TPM_VCENTERALIGN)
      at.y -= size.cy / 2;
    int x = at.x;
    if (x + size.cx > GetSystemMetrics(SM_CXSCREEN)) x = parent_ ? leftX - size.cx : x;
    x = std::max(std::min<int>(x, GetSystemMetrics(SM_CXSCREEN) - size.cx), 0);
    int y = std::max(std::min<int>(at.y, GetSystemMetrics(SM_CYSCREEN) - size.cy), 0);
    if (!CreateEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, RECT{x, y, x + size.cx, y + size.cy},
                  owner ? CWnd::FromHandle(owner) : nullptr, 0))
      return false;
    ::ui::ShowWindow(m_hWnd, SW_SHOWNA);
    return true;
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
      } else if ((item.flags & MF_OWNERDRAW) && menu_->object) {
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_MENU;
        draw.itemID = item.id;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = (static_cast<int>(i) == hot_ ? ODS_SELECTED : 0) |
                         (item.flags & (MF_GRAYED | MF_DISABLED) ? ODS_GRAYED : 0) |
                         (item.flags & MF_CHECKED ? ODS_CHECKED : 0);
        draw.hwndItem = m_hWnd;
        draw.hDC = dc;
        draw.rcItem = row;
        draw.itemData = item.data;
        menu_->object->DrawItem(&draw);
      } else {
        bool hot = static_cast<int>(i) == hot_;
        bool grayed = item.flags & (MF_GRAYED | MF_DISABLED);
        if (hot) dc->FillSolidRect(&row, GetSysColor(COLOR_HIGHLIGHT));
        COLORREF ink =
            grayed ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        dc->SetTextColor(ink);
        if (item.flags & MF_CHECKED) {
          RECT mark{8, top + h / 2 - 3, 14, top + h / 2 + 3};
          dc->FillSolidRect(&mark, grayed ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
        }
        Label label = LabelOf(item.text);
        UINT format = gfx::DT_SINGLELINE | gfx::DT_VCENTER;
        RECT text{kTextLeft, top, client.right - kTextRight, top + h};
        dc->DrawText(label.text, &text, format);
        if (!label.accelerator.empty())
          dc->DrawText(label.accelerator, &text, format | gfx::DT_RIGHT | gfx::DT_NOPREFIX);
        if (item.flags & MF_POPUP) {
          // A small triangle pointing right, one column at a time (7, 5, 3 and 1 pixels high).
          for (int k = 0; k < 4; ++k) {
            RECT column{client.right - 12 + k, top + h / 2 - 3 + k, client.right - 11 + k,
                        top + h / 2 + 4 - k};
            dc->FillSolidRect(&column, ink);
          }
        }
      }
      top += h;
    }
  }

  // Input may reach any window of the cascade (the capture is the first one's); the first one handles
  // it for all of them, the mouse in screen coordinates, the keys in the innermost open menu.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    POINT p{static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
            static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)))};
    switch (message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        ::ui::ClientToScreen(m_hWnd, p);
        Root()->Mouse(message, p);
        return 0;
      case WM_KEYDOWN:
        Root()->Innermost()->Key(static_cast<UINT>(wParam));
        return 0;
      case WM_CHAR:
        Root()->Innermost()->Mnemonic(static_cast<int>(wParam));
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }

 private:
  // An owner-drawn item's size as its menu object gives it (the usual height when it gives none).
  MEASUREITEMSTRUCT MeasureOwnerDrawn(const Menu::Item& item) const {
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_MENU;
    measure.itemID = item.id;
    measure.itemData = item.data;
    if (menu_->object) menu_->object->MeasureItem(&measure);
    if (measure.itemHeight == 0) measure.itemHeight = kItemHeight;
    return measure;
  }
  int Height(const Menu::Item& item) const {
    if (item.flags & MF_SEPARATOR) return kSeparatorHeight;
    if (item.flags & MF_OWNERDRAW) return static_cast<int>(MeasureOwnerDrawn(item).itemHeight);
    return kItemHeight;
  }
  MenuWindow* Root() { return parent_ ? parent_->Root() : this; }
  MenuWindow* Innermost() { return sub_ ? sub_->Innermost() : this; }
  // Items the user can reach: not separators, not grayed (an item with a sub-menu too).
  bool Enterable(size_t i) const {
    return !(menu_->items[i].flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
  }
  bool HasSub(int i) const {
    return i >= 0 && (menu_->items[static_cast<size_t>(i)].flags & MF_POPUP) &&
           menu_->items[static_cast<size_t>(i)].popup;
  }
  bool Contains(POINT screen) const {
    RECT r;
    ::ui::GetWindowRect(m_hWnd, r);
    return screen.x >= r.left && screen.y >= r.top && screen.x < r.right && screen.y < r.bottom;
  }
  int ItemAt(POINT client) const {
    int top = 0;
    for (size_t i = 0; i < menu_->items.size(); ++i) {
      int h = Height(menu_->items[i]);
      if (client.y >= top && client.y < top + h) return Enterable(i) ? static_cast<int>(i) : -1;
      top += h;
    }
    return -1;
  }
  // The innermost menu window of the cascade under the screen point.
  MenuWindow* Under(POINT screen) {
    MenuWindow* inner = sub_ ? sub_->Under(screen) : nullptr;
    return inner ? inner : Contains(screen) ? this : nullptr;
  }

  void Mouse(UINT message, POINT screen) {
    MenuWindow* under = Under(screen);
    if (!under) {
      if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) Finish(0);  // a click outside
      if (message == WM_MOUSEMOVE) Innermost()->SetHot(-1);
      return;
    }
    POINT client = screen;
    ::ui::ScreenToClient(under->m_hWnd, client);
    int i = under->ItemAt(client);
    if (message == WM_MOUSEMOVE) {
      under->SetHot(i);
      if (i < 0) under->Prompt(under->AnyItemAt(client));
      if (under->HasSub(i)) under->OpenSub(false);
    } else if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && i >= 0) {
      under->SetHot(i);
      under->Enter(false);
    }
  }

  void Key(UINT vk) {
    switch (vk) {
      case VK_ESCAPE:
        if (parent_)
          parent_->CloseSub();
        else
          Finish(0);
        break;
      case VK_DOWN:
      case VK_UP:
        Step(vk == VK_DOWN ? 1 : -1);
        break;
      case VK_RIGHT:
        if (HasSub(hot_))
          OpenSub(true);
        else
          Root()->Sideways(1);
        break;
      case VK_LEFT:
        if (parent_)
          parent_->CloseSub();
        else
          Sideways(-1);
        break;
      case VK_RETURN:
        if (hot_ >= 0) Enter(true);
        break;
      default:
        break;
    }
  }
  void Mnemonic(int c) {
    for (size_t i = 0; i < menu_->items.size(); ++i)
      if (LabelOf(menu_->items[i].text).mnemonic == std::toupper(c) && Enterable(i)) {
        SetHot(static_cast<int>(i));
        Enter(true);
        return;
      }
  }

  void SetHot(int i) {
    if (i == hot_) {
      Prompt(i);  // back from a grayed item's prompt
      return;
    }
    hot_ = i;
    if (!HasSub(i)) CloseSub();
    Invalidate();
    Prompt(i);
  }
  // The owner learns of the item under the mouse or the keys (its prompt for the status bar; a
  // grayed one's too, which says why), unless the menu was opened without notifications.
  void Prompt(int i) {
    if (i == prompted_) return;
    prompted_ = i;
    HWND owner = OwnerWindow();
    if (!owner || i < 0 || !Root()->notify) return;
    const Menu::Item& item = menu_->items[static_cast<size_t>(i)];
    const UINT flags = item.flags | (HasSub(i) ? MF_POPUP : 0);
    ::ui::SendMessage(owner, WM_MENUSELECT,
                      MAKEWPARAM(HasSub(i) ? i : static_cast<int>(item.id), static_cast<int>(flags & 0xFFFF)),
                      reinterpret_cast<LPARAM>(menu_));
  }
  // The item at a point, grayed ones included (not separators); -1 for none.
  int AnyItemAt(POINT client) const {
    int top = 0;
    for (size_t k = 0; k < menu_->items.size(); ++k) {
      int h = Height(menu_->items[k]);
      if (client.y >= top && client.y < top + h)
        return menu_->items[k].flags & MF_SEPARATOR ? -1 : static_cast<int>(k);
      top += h;
    }
    return -1;
  }
  void Step(int direction) {
    int count = static_cast<int>(menu_->items.size());
    for (int n = 1; n <= count; ++n) {
      int i = ((hot_ < 0 ? (direction > 0 ? -1 : 0) : hot_) + direction * n + count * 2) % count;
      if (Enterable(static_cast<size_t>(i))) {
        SetHot(i);
        return;
      }
    }
  }
  // The hot item: its sub-menu opens (with its first item hot when the keys opened it), any other item
  // is the choice.
  void Enter(bool byKeys) {
    if (HasSub(hot_))
      OpenSub(byKeys);
    else
      Root()->Finish(menu_->items[static_cast<size_t>(hot_)].id);
  }
  // The hot item's sub-menu beside it.
  void OpenSub(bool selectFirst) {
    HMENU menu = menu_->items[static_cast<size_t>(hot_)].popup.get();
    if (!sub_ || sub_->menu_ != menu) {
      CloseSub();
      RECT window;
      ::ui::GetWindowRect(m_hWnd, window);
      int top = 0;
      for (int i = 0; i < hot_; ++i) top += Height(menu_->items[static_cast<size_t>(i)]);
      auto sub = std::make_unique<MenuWindow>(menu, this);
      if (menu->items.empty() ||
          !sub->Open(POINT{window.right - 2, window.top + top}, OwnerWindow(), window.left))
        return;
      sub_ = std::move(sub);
    }
    if (selectFirst && sub_->hot_ < 0) sub_->Step(1);
  }
  HWND OwnerWindow() const { return ::ui::GetWindow(m_hWnd, GW_OWNER); }
  void Finish(UINT id) {
    chosen = id;
    done = true;
  }
  // A menu bar's menu ends for its neighbour; any other menu stays.
  void Sideways(int direction) {
    if (!sideStep) return;
    *sideStep = direction;
    Finish(0);
  }

 public:
  int* sideStep = nullptr;  // the first one's: the request's
  bool notify = true;       // the first one's: WM_MENUSELECT to the owner

 private:
  HMENU menu_;
  MenuWindow* parent_;
  std::unique_ptr<MenuWindow> sub_;
  std::vector<std::unique_ptr<MenuWindow>> closed_;  // in the first one: sub-menus closed meanwhile
  int hot_ = -1;
  int prompted_ = -1;
};

}  // namespace

UINT TrackMenuWindow(const PopupMenuRequest& request) {
  if (!request.menu || request.menu->items.empty()) return 0;
  HWND owner = IsWindow(request.owner) ? GetTopLevel(request.owner) : nullptr;
  MenuWindow window(request.menu, nullptr);
  if (request.sideStep) *request.sideStep = 0;
  window.sideStep = request.sideStep;
  window.notify = !(request.flags & TPM_NONOTIFY);
  if (!window.Open(request.point, owner, request.point.x, request.flags)) return 0;
  HWND previousFocus = GetFocus();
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
  // The menu closed: 0xFFFF and no menu handle, as the owner knows it.
  if (owner && window.notify) SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0xFFFF, 0xFFFF), 0);
  UINT chosen = window.done ? window.chosen : 0;
  window.CloseSub();
  window.DestroyWindow();
  if (IsWindow(previousFocus)) SetFocus(previousFocus);
  return chosen;
}

}  // namespace ui
