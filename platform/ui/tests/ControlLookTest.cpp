#include "gfx/DC.h"
#include "gfx/StockIcons.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/MessageBoxWindow.h"
#include "ui/Paint.h"
#include "ui/Panes.h"
#include "ui/TreeCtrl.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ui {
namespace {

std::unique_ptr<gfx::DC> Painted(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, r);
  auto dc = gfx::DC::CreateImage(r.Width(), r.Height(), RGB(1, 2, 3));
  PaintWindow(hwnd, *dc);
  return dc;
}

// The rows and columns where a picture differs from its background.
struct Ink {
  int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
};
Ink InkOf(const gfx::DC& dc, const RECT& r, COLORREF background) {
  Ink ink;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (dc.GetPixel(x, y) != background) {
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
  return ink;
}

class ControlLook : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.CreateEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
  }
  CWnd parent;
};

TEST_F(ControlLook, SingleLineEditTextSitsInTheMiddleMultiLineTextAtTheTop) {
  struct Case {
    DWORD style;
    int height;
    bool centred;
  };
  for (const Case& c : {Case{0, 22, true}, Case{0, 30, true}, Case{ES_MULTILINE, 44, false}}) {
    SCOPED_TRACE(c.height);
    HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "Lindenweg", WS_CHILD | WS_VISIBLE | c.style, 0, 0,
                               200, c.height, parent.m_hWnd, 1);
    auto dc = Painted(edit);
    // Inside the sunken edge (2 pixels) and the frame the control draws: the text starts after the
    // platform's margin and, on one line, has its middle at the field's middle.
    Ink ink = InkOf(*dc, RECT{3, 3, 197, c.height - 3}, GetSysColor(COLOR_WINDOW));
    ASSERT_GE(ink.bottom, 0);
    EXPECT_TRUE(ink.left >= 5 && ink.left <= 7) << ink.left;
    if (c.centred)
      EXPECT_LE(std::abs((ink.top + ink.bottom + 1) - c.height), 3) << ink.top << "-" << ink.bottom;
    else
      EXPECT_LE(ink.top, 8);
    DestroyWindow(edit);
  }
}

TEST_F(ControlLook, TreeButtonsAndLinesFollowTheStyles) {
  auto lineDots = [](const gfx::DC& dc, int left, int right, int bottom) {
    int dots = 0;
    for (int y = 0; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (dc.GetPixel(x, y) == RGB(160, 160, 160)) ++dots;
    return dots;
  };
  struct Case {
    DWORD style;
    bool lines, boxes;
  };
  for (const Case& c : {Case{0, false, false}, Case{TVS_HASLINES, true, false},
                        Case{TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, true, true},
                        Case{TVS_HASBUTTONS, false, true}}) {
    SCOPED_TRACE(c.style);
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | c.style, RECT{0, 0, 200, 120}, &parent, 7));
    HTREEITEM house = tree.InsertItem("Haus", 0, 0);
    HTREEITEM cellar = tree.InsertItem("Kellergeschoss", 0, 0, house);
    tree.InsertItem("Heizraum", 0, 0, cellar);
    tree.InsertItem("Erdgeschoss", 0, 0, house);
    tree.Expand(house, TVE_EXPAND);
    auto dc = Painted(tree.m_hWnd);
    EXPECT_EQ(lineDots(*dc, 0, 2 * CTreeCtrl::kIndent, 3 * CTreeCtrl::kRowHeight) > 10, c.lines);
    // The buttons' frames: one on the house (open, "-") and one on the cellar (closed, "+").
    int frames = 0;
    for (int y = 0; y < 3 * CTreeCtrl::kRowHeight; ++y)
      for (int x = 0; x < 2 * CTreeCtrl::kIndent; ++x)
        if (dc->GetPixel(x, y) == RGB(145, 145, 145)) ++frames;
    EXPECT_EQ(frames > 40, c.boxes) << frames;
    if (c.boxes) {
      // "+" has a stem, "-" none: the pixel above the bar's middle.
      const int centre = CTreeCtrl::kIndent / 2, middle = CTreeCtrl::kRowHeight / 2;
      EXPECT_NE(dc->GetPixel(centre, middle - 2), RGB(0, 0, 0));  // house: -
      EXPECT_EQ(dc->GetPixel(centre + CTreeCtrl::kIndent, middle - 2 + CTreeCtrl::kRowHeight),
                RGB(0, 0, 0));  // +
    }
    tree.DestroyWindow();
  }
}

TEST_F(ControlLook, TheActiveTabJoinsItsFramedPage) {
  CMFCTabCtrl tabs;
  ASSERT_TRUE(
      tabs.Create(CMFCTabCtrl::STYLE_3D, RECT{0, 0, 300, 120}, &parent, 9, CMFCTabCtrl::LOCATION_TOP));
  CWnd pageA, pageB;
  pageA.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &tabs, 1);
  pageB.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &tabs, 2);
  tabs.AddTab(&pageA, "Projekt");
  tabs.AddTab(&pageB, "Firma");
  tabs.SetActiveTab(0);
  auto dc = Painted(tabs.m_hWnd);
  const RECT active = tabs.GetTabRect(0), other = tabs.GetTabRect(1);
  const COLORREF edge = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  const int line = CMFCTabCtrl::kStripHeight - 1;
  // Under the active tab the page's edge is open; under the other tab and beside the tabs it runs on.
  EXPECT_EQ(dc->GetPixel((active.left + active.right) / 2, line), face);
  EXPECT_EQ(dc->GetPixel((other.left + other.right) / 2, line), edge);
  EXPECT_EQ(dc->GetPixel(290, line), edge);
  // The page is framed down to the control's bottom; the other tab stands 2 pixels lower.
  EXPECT_EQ(dc->GetPixel(0, 80), edge);
  EXPECT_EQ(dc->GetPixel(299, 80), edge);
  EXPECT_EQ(dc->GetPixel(150, 119), edge);
  EXPECT_EQ(dc->GetPixel((active.left + active.right) / 2, 0), edge);
  EXPECT_NE(dc->GetPixel((other.left + other.right) / 2, 0), edge);
  EXPECT_EQ(dc->GetPixel((other.left + other.right) / 2, 2), edge);
}

TEST(StockIconLook, MessageBoxesDrawTheirIconsAsPictures) {
  // Each icon by its colour at the middle of its 32 x 32 place (and not the old letter on blue).
  struct Case {
    unsigned style;
    gfx::StockIcon icon;
  };
  const Case cases[] = {{os::MB_ICONINFORMATION, gfx::StockIcon::Information},
                        {os::MB_ICONQUESTION, gfx::StockIcon::Question},
                        {os::MB_ICONEXCLAMATION, gfx::StockIcon::Warning},
                        {os::MB_ICONHAND, gfx::StockIcon::Error}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ScriptedHost host;
    WindowMessageBoxHost boxes;
    std::unique_ptr<gfx::DC> shot;
    RECT client{};
    host.Then([&](HWND box) {
      shot = Painted(box);
      RECT window;
      GetWindowRect(box, window);
      POINT origin{0, 0};
      ClientToScreen(box, origin);
      client = {origin.x - window.left, origin.y - window.top, 0, 0};
      PressKey(VK_RETURN);
    });
    os::MessageBox(nullptr, "Text", "Titel", os::MB_OK | c.style);
    ASSERT_TRUE(shot);
    // The icon sits 12 pixels in from the client area's corner; compare with the gfx picture.
    gfx::Bitmap expected = gfx::StockIconBitmap(c.icon, 32);
    int same = 0, opaque = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        if (expected.GetAlpha(x, y) < 255) continue;
        ++opaque;
        if (shot->GetPixel(client.left + 12 + x, client.top + 12 + y) == expected.GetPixel(x, y)) ++same;
      }
    EXPECT_GT(opaque, 300);
    EXPECT_EQ(same, opaque);
  }
}

}  // namespace
}  // namespace ui
