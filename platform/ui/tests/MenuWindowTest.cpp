#include "gfx/DC.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/MenuWindow.h"
#include "ui/Paint.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace ui {
namespace {

// A menu template: items as (flags, id, text), a sub-menu's items after its own, each level ended by
// MF_END on its last item.
std::vector<uint8_t> MenuTemplate(const std::vector<std::tuple<UINT, UINT, std::string>>& items) {
  std::vector<uint8_t> bytes = {0, 0, 0, 0};
  auto word = [&](UINT v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (const auto& [flags, id, text] : items) {
    word(flags);
    if (!(flags & MF_POPUP)) word(id);
    for (char c : text) word(static_cast<unsigned char>(c));
    word(0);
  }
  return bytes;
}

constexpr int kItem = 22;  // height of an item

// The open menu windows, the first one first.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> out;
  for (HWND w : TopLevelWindows())
    if (GetClassName(w) == "#32768" && IsWindowVisible(w)) out.push_back(w);
  return out;
}

TEST(MenuWindow, SubMenusOpenBesideTheirItemAndGiveTheirCommands) {
  CWnd owner;
  owner.CreateEx(0, "Frame", "Tabelle", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 600, 400},
                 nullptr, 0);
  HMENU menu = LoadMenuIndirect(MenuTemplate({
      {MF_STRING, 101, "&Kopieren"},
      {MF_POPUP, 0, "&Ansicht"},
      {MF_STRING, 201, "&Liste"},
      {MF_GRAYED, 203, "K&acheln"},
      {MF_END, 202, "&Details"},
      {MF_END, 103, "&Entfernen"},
  }));
  ASSERT_TRUE(menu);
  using Step = std::function<void()>;
  auto key = [](UINT vk) -> Step { return [vk] { PressKey(vk); }; };
  auto type = [](const char* text) -> Step { return [text] { TypeText(text); }; };
  auto move = [](size_t level, int item) -> Step {
    return [=] {
      ASSERT_GT(MenuWindows().size(), level);
      PostMessage(MenuWindows()[level], WM_MOUSEMOVE, 0, MAKELPARAM(20, item * kItem + kItem / 2));
    };
  };
  auto click = [](size_t level, int item) -> Step {
    return [=] {
      ASSERT_GT(MenuWindows().size(), level);
      ClickAt(MenuWindows()[level], POINT{20, item * kItem + kItem / 2});
    };
  };
  auto open = [](size_t count) -> Step { return [count] { EXPECT_EQ(MenuWindows().size(), count); }; };
  // The sub-menu lies at the right edge of its item, its first item level with it.
  Step beside = [] {
    std::vector<HWND> menus = MenuWindows();
    ASSERT_EQ(menus.size(), 2u);
    RECT first, sub;
    GetWindowRect(menus[0], first);
    GetWindowRect(menus[1], sub);
    EXPECT_NEAR(sub.left, first.right, 3);
    EXPECT_EQ(sub.top, first.top + kItem);
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    UINT chosen;
  };
  const Case cases[] = {
      {"keys",
       {key(VK_DOWN), key(VK_DOWN), open(1), key(VK_RIGHT), open(2), key(VK_DOWN), key(VK_RETURN)},
       202},
      {"Left closes",
       {key(VK_DOWN), key(VK_DOWN), key(VK_RIGHT), key(VK_LEFT), open(1), key(VK_DOWN), key(VK_RETURN)},
       103},
      {"hover", {move(0, 1), open(2), beside, click(1, 0)}, 201},
      {"hover away", {move(0, 1), open(2), move(0, 0), open(1), click(0, 0)}, 101},
      {"click, Escape", {click(0, 1), open(2), key(VK_ESCAPE), open(1), key(VK_DOWN), key(VK_RETURN)}, 103},
      {"grayed", {move(0, 1), click(1, 1), open(2), key(VK_ESCAPE), key(VK_ESCAPE)}, 0},
      {"mnemonics", {type("a"), open(2), type("d")}, 202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host;
    for (const Step& step : c.steps) host.Then([step](HWND) { step(); });
    EXPECT_EQ(TrackMenuWindow(PopupMenuRequest{owner.m_hWnd, menu, POINT{100, 80}, 0}), c.chosen);
    EXPECT_TRUE(MenuWindows().empty());
  }
  // A menu bar's menu: Left and Right leave it for its neighbour, unless Right opens a sub-menu;
  // Left in a sub-menu only closes that.
  struct SideCase {
    const char* what;
    std::vector<Step> steps;
    int sideStep;
  };
  const SideCase sideCases[] = {
      {"Right", {key(VK_RIGHT)}, 1},
      {"Left", {key(VK_DOWN), key(VK_LEFT)}, -1},
      {"Right in the sub-menu", {key(VK_DOWN), key(VK_DOWN), key(VK_RIGHT), open(2), key(VK_RIGHT)}, 1},
      {"Left closes the sub-menu first",
       {key(VK_DOWN), key(VK_DOWN), key(VK_RIGHT), key(VK_LEFT), open(1), key(VK_LEFT)},
       -1},
      {"Escape", {key(VK_ESCAPE)}, 0},
  };
  for (const SideCase& c : sideCases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host;
    for (const Step& step : c.steps) host.Then([step](HWND) { step(); });
    int sideStep = 7;
    EXPECT_EQ(TrackMenuWindow(PopupMenuRequest{owner.m_hWnd, menu, POINT{100, 80}, 0, &sideStep}), 0u);
    EXPECT_EQ(sideStep, c.sideStep);
    EXPECT_TRUE(MenuWindows().empty());
  }
  DestroyMenu(menu);
  owner.DestroyWindow();
}

// The owner learns which item is highlighted (the status bar's prompt) and when the menu closes;
// a menu opened without notifications tells nothing. (A grayed item under the mouse is told too:
// DirurOnScreenItems reads its reason in the status bar.)
TEST(MenuWindow, TheOwnerIsToldOfTheHighlightedItemUnlessTheMenuNotifiesNot) {
  struct Owner : CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_MENUSELECT) selects.push_back({LOWORD(wParam), HIWORD(wParam), lParam != 0});
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::tuple<UINT, UINT, bool>> selects;  // id (a sub-menu's position), flags, menu given
  } owner;
  owner.CreateEx(0, "Frame", "Tabelle", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 600, 400},
                 nullptr, 0);
  HMENU menu = LoadMenuIndirect(MenuTemplate({
      {MF_STRING, 101, "&Kopieren"},
      {MF_POPUP, 0, "&Ansicht"},
      {MF_END, 201, "&Liste"},
      {MF_END | MF_GRAYED, 103, "&Entfernen"},
  }));
  ASSERT_TRUE(menu);
  for (UINT flags : {0u, static_cast<UINT>(TPM_NONOTIFY)}) {
    SCOPED_TRACE(flags);
    owner.selects.clear();
    ScriptedHost host;
    host.Then([](HWND) { PressKey(VK_DOWN); });
    host.Then([](HWND) { PressKey(VK_DOWN); });
    host.Then([](HWND) { PressKey(VK_ESCAPE); });
    EXPECT_EQ(TrackMenuWindow(PopupMenuRequest{owner.m_hWnd, menu, POINT{100, 80}, flags}), 0u);
    using Select = std::tuple<UINT, UINT, bool>;
    const std::vector<Select> expected =
        flags ? std::vector<Select>{}
              : std::vector<Select>{{101u, MF_STRING, true}, {1u, MF_POPUP, true}, {0xFFFFu, 0xFFFFu, false}};
    EXPECT_EQ(owner.selects, expected);
  }
  DestroyMenu(menu);
  owner.DestroyWindow();
}

// A sub-menu's item carries an arrow pointing right: a triangle narrowing from its base to its tip,
// not a bar of even height.
TEST(MenuWindow, ASubMenuItemShowsAnArrowPointingRight) {
  CWnd owner;
  owner.CreateEx(0, "Frame", "Tabelle", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 600, 400},
                 nullptr, 0);
  HMENU menu = LoadMenuIndirect(MenuTemplate({
      {MF_POPUP, 0, "&Darstellung"},
      {MF_END, 201, "&Liste"},
      {MF_END, 101, "&Kopieren"},
  }));
  ASSERT_TRUE(menu);
  std::vector<int> heights;  // dark pixels of each column near the item's right edge
  ScriptedHost host;
  host.Then([&](HWND) {
    ASSERT_EQ(MenuWindows().size(), 1u);
    HWND window = MenuWindows()[0];
    RECT r;
    GetWindowRect(window, r);
    auto dc = gfx::DC::CreateImage(r.right - r.left, r.bottom - r.top, RGB(255, 255, 255));
    PaintWindow(window, *dc);
    RECT client;
    GetClientRect(window, client);
    POINT origin{0, 0};
    ClientToScreen(window, origin);
    const int dx = origin.x - r.left, dy = origin.y - r.top;
    const COLORREF background = dc->GetPixel(dx + client.right - 20, dy + kItem / 2);
    for (int x = client.right - 16; x < client.right - 4; ++x) {
      int dark = 0;
      for (int y = 0; y < kItem; ++y)
        if (dc->GetPixel(dx + x, dy + y) != background) ++dark;
      if (dark) heights.push_back(dark);
    }
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(TrackMenuWindow(PopupMenuRequest{owner.m_hWnd, menu, POINT{100, 80}, 0}), 0u);
  ASSERT_GE(heights.size(), 2u);
  for (std::size_t i = 1; i < heights.size(); ++i) EXPECT_LT(heights[i], heights[i - 1]) << i;
  EXPECT_EQ(heights.back(), 1);
  DestroyMenu(menu);
  owner.DestroyWindow();
}

// A menu that measures and draws its owner-drawn items itself.
class SwatchMenu : public CMenu {
 public:
  void MeasureItem(MEASUREITEMSTRUCT* item) override {
    item->itemWidth = 200;
    item->itemHeight = 30 + static_cast<UINT>(item->itemData);
  }
  void DrawItem(DRAWITEMSTRUCT* item) override {
    drawn.push_back({item->itemID, item->itemState, item->rcItem});
    item->hDC->FillSolidRect(&item->rcItem, gfx::RGB(255, 0, 255));
  }
  struct Drawn {
    UINT id, state;
    RECT rect;
  };
  std::vector<Drawn> drawn;
};

TEST(MenuWindow, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuAndTheMenuIsAligned) {
  CWnd owner;
  owner.CreateEx(0, "Frame", "Tabelle", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 600, 400},
                 nullptr, 0);
  SwatchMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_OWNERDRAW, 11, "");
  menu.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 12, "");
  ASSERT_TRUE(SetMenuItemData(menu.m_hMenu, 12, MF_BYCOMMAND, 10));
  EXPECT_EQ(GetMenuItemData(menu.m_hMenu, 12, MF_BYCOMMAND), 10u);
  RECT placed{};
  ScriptedHost host;
  host.Then([&](HWND) {
    ASSERT_EQ(MenuWindows().size(), 1u);
    GetWindowRect(MenuWindows()[0], placed);
    auto image = gfx::DC::CreateImage(placed.Width(), placed.Height());
    PaintWindow(MenuWindows()[0], *image);
    PressKey(VK_DOWN);
  });
  host.Then([&](HWND) {
    auto image = gfx::DC::CreateImage(placed.Width(), placed.Height());
    PaintWindow(MenuWindows()[0], *image);
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(TrackMenuWindow(PopupMenuRequest{owner.m_hWnd, menu.m_hMenu, POINT{300, 200},
                                             TPM_CENTERALIGN | TPM_VCENTERALIGN}),
            0u);
  // Two items of 30 and 40 pixels, 200 wide, in a frame of one pixel: centred on the point.
  EXPECT_EQ(placed.Height(), 72);
  EXPECT_EQ((placed.left + placed.right) / 2, 300);
  EXPECT_EQ((placed.top + placed.bottom) / 2, 200);
  // Each picture draws both items; after Down the first one is hot.
  ASSERT_EQ(menu.drawn.size(), 4u);
  EXPECT_EQ(menu.drawn[1].id, 12u);
  EXPECT_EQ(menu.drawn[1].state, ODS_CHECKED);
  EXPECT_EQ(menu.drawn[1].rect.top, 30);
  EXPECT_EQ(menu.drawn[0].state, 0u);
  EXPECT_EQ(menu.drawn[2].state, ODS_SELECTED);
  owner.DestroyWindow();
}

}  // namespace
}  // namespace ui
