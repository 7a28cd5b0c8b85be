#include "gfx/DC.h"
#include "ui/Gdi.h"
#include "ui/Paint.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

bool HasInk(const gfx::Bitmap& image, const RECT& r, COLORREF background) {
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (image.GetPixel(x, y) != background) return true;
  return false;
}

// A window that erases nothing itself: its content must still be painted.
class NoErase : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

TEST(Paint, WindowAndChildrenDrawIntoAnImage) {
  CWnd top;
  top.CreateEx(0, "#32770", "Bild", WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, RECT{0, 0, 300, 200},
               nullptr, 0);
  CreateWindowEx(0, "Static", "Text", WS_CHILD | WS_VISIBLE, 10, 10, 100, 16, top.m_hWnd, 1);
  HWND check =
      CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 20, 16, top.m_hWnd, 2);
  CreateWindowEx(0, "Static", "Versteckt", WS_CHILD, 10, 70, 100, 16, top.m_hWnd, 3);
  NoErase button;
  button.CreateEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, RECT{150, 100, 230, 123}, &top, IDOK);
  SendMessage(check, BM_SETCHECK, 1);
  std::string path = ::testing::TempDir() + "ui-paint.png";
  ASSERT_TRUE(PaintWindowToPng(top.m_hWnd, path));
  gfx::Bitmap image;
  ASSERT_TRUE(image.LoadFile(path));
  EXPECT_EQ(image.Width(), 300);
  EXPECT_EQ(image.Height(), 200);
  int x0 = 3, y0 = 3 + GetSystemMetrics(SM_CYCAPTION);  // the client area inside frame and caption
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_TRUE(HasInk(image, RECT{x0 + 10, y0 + 10, x0 + 110, y0 + 26}, face));
  EXPECT_FALSE(HasInk(image, RECT{x0 + 10, y0 + 70, x0 + 110, y0 + 86}, face));  // hidden child
  // The check mark sits in the middle of the box.
  EXPECT_EQ(image.GetPixel(x0 + 10 + 6, y0 + 40 + 8), RGB(51, 51, 51));
  SendMessage(check, BM_SETCHECK, 0);
  ASSERT_TRUE(PaintWindowToPng(top.m_hWnd, path));
  ASSERT_TRUE(image.LoadFile(path));
  EXPECT_NE(image.GetPixel(x0 + 10 + 6, y0 + 40 + 8), RGB(51, 51, 51));
  // The push button's face and caption are drawn although it erased nothing.
  EXPECT_EQ(image.GetPixel(x0 + 152, y0 + 102), RGB(225, 225, 225));
  EXPECT_TRUE(HasInk(image, RECT{x0 + 170, y0 + 105, x0 + 210, y0 + 118}, RGB(225, 225, 225)));
}

// A radio button is round: its box's corners keep the face, its ring and, when chosen, its dot are
// drawn; a check box is square.
TEST(Paint, RadioButtonsAreRoundAndCheckBoxesSquare) {
  CWnd top;
  top.CreateEx(0, "#32770", "Bild", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
  const DWORD kinds[] = {BS_AUTORADIOBUTTON, BS_RADIOBUTTON, BS_AUTOCHECKBOX};
  std::vector<HWND> buttons;
  for (int i = 0; i < 3; ++i)
    buttons.push_back(CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | kinds[i], 10 + 40 * i, 10, 20,
                                     13, top.m_hWnd, 10 + i));
  for (HWND button : buttons) SendMessage(button, BM_SETCHECK, 1);
  const std::string path = ::testing::TempDir() + "ui-radio.png";
  ASSERT_TRUE(PaintWindowToPng(top.m_hWnd, path));
  gfx::Bitmap image;
  ASSERT_TRUE(image.LoadFile(path));
  const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = RGB(51, 51, 51);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int x = 10 + 40 * i, y = 10;
    const bool radio = i < 2;
    EXPECT_EQ(image.GetPixel(x, y) == face, radio);  // the corner
    EXPECT_EQ(image.GetPixel(x + 6, y), ink);        // the top of the ring or the frame
    EXPECT_EQ(image.GetPixel(x + 6, y + 6), ink);    // the dot or the mark
    EXPECT_EQ(image.GetPixel(x + 6, y + 3), radio ? GetSysColor(COLOR_WINDOW) : ink);
  }
  top.DestroyWindow();
}

// A window that fills its client area red: what lies under its children shows where they draw nothing.
class RedPaint : public CWnd {
 public:
  void OnPaint(CDC* dc) override {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 0, 0));
  }
};

// Frame labels draw their outline only; the parent's drawing inside them stays.
TEST(Paint, FrameLabelsDrawOnlyTheirOutline) {
  RedPaint top;
  top.CreateEx(0, "Frame", "Rahmen", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
  const DWORD frames[] = {SS_BLACKFRAME, SS_GRAYFRAME, SS_WHITEFRAME, SS_ETCHEDFRAME};
  for (int i = 0; i < 4; ++i)
    CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | frames[i], 10 + 45 * i, 10, 40, 40, top.m_hWnd,
                   i + 1);
  CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 10, 60, 40, 30, top.m_hWnd, 9);
  auto dc = gfx::DC::CreateImage(200, 100);
  PaintWindow(top.m_hWnd, *dc);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dc->GetPixel(30 + 45 * i, 30), RGB(255, 0, 0));
    EXPECT_NE(dc->GetPixel(10 + 45 * i, 30), RGB(255, 0, 0));
  }
  EXPECT_EQ(dc->GetPixel(10, 10), RGB(0, 0, 0));
  EXPECT_NE(dc->GetPixel(30, 75), RGB(255, 0, 0));  // a rectangle label covers its place
  top.DestroyWindow();
}

TEST(Paint, AMultiLineButtonShowsItsLinesOneAboveTheOther) {
  CWnd top;
  top.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
  const struct {
    DWORD style;
    bool twoRows;
  } cases[] = {{BS_MULTILINE, true}, {0, false}};
  for (const auto& c : cases) {
    HWND button =
        CreateWindowEx(0, "Button", "Mx\n600", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 80, 80, top.m_hWnd, 1);
    std::string path = ::testing::TempDir() + "ui-paint-lines.png";
    ASSERT_TRUE(PaintWindowToPng(top.m_hWnd, path));
    gfx::Bitmap image;
    ASSERT_TRUE(image.LoadFile(path));
    // Ink above and below the middle row only when the text breaks into two lines.
    const COLORREF face = RGB(225, 225, 225);
    EXPECT_EQ(HasInk(image, RECT{5, 26, 75, 35}, face) && HasInk(image, RECT{5, 45, 75, 52}, face), c.twoRows)
        << c.style;
    DestroyWindow(button);
  }
}

// A parent that draws its owner-drawn label and counts the label's notifications.
class LabelOwner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DRAWITEM) {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      drawn.push_back(item->CtlType);
      item->hDC->FillSolidRect(&item->rcItem, RGB(200, 0, 0));
      return TRUE;
    }
    if (message == WM_COMMAND) notifications.push_back(HIWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> drawn;
  std::vector<UINT> notifications;
};

TEST(Paint, OwnerDrawnLabelsAndButtonsAreDrawnByTheirParentAndNotifyingLabelsReportClicks) {
  LabelOwner top;
  top.CreateEx(0, "Pane", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 40}, nullptr, 0);
  HWND label = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY, 10, 10, 20,
                              16, top.m_hWnd, 7);
  CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 50, 10, 20, 16, top.m_hWnd, 8);
  auto image = gfx::DC::CreateImage(100, 40, RGB(255, 255, 255));
  PaintWindow(top.m_hWnd, *image);
  EXPECT_EQ(top.drawn, (std::vector<UINT>{ODT_STATIC, ODT_BUTTON}));
  EXPECT_EQ(image->GetPixel(15, 15) & 0xFFFFFF, RGB(200, 0, 0));
  EXPECT_EQ(image->GetPixel(55, 15) & 0xFFFFFF, RGB(200, 0, 0));
  SendMessage(label, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(label, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  EXPECT_EQ(top.notifications, (std::vector<UINT>{0, 1}));  // STN_CLICKED, STN_DBLCLK
  // Without SS_NOTIFY a click tells the parent nothing.
  SetWindowLong(label, GWL_STYLE, GetWindowLong(label, GWL_STYLE) & ~SS_NOTIFY);
  SendMessage(label, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(top.notifications.size(), 2u);
}

TEST(Paint, ListItemsPutTheirTabsAtTheListsStops) {
  CWnd top;
  top.CreateEx(0, "Pane", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 30}, nullptr, 0);
  HWND list =
      CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, 0, 0, 600, 30, top.m_hWnd, 9);
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("i\ti\ti"));
  // The left edge of each column's ink, for stops in dialog units.
  auto columns = [&](std::vector<int> stops) {
    SendMessage(list, LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
    auto image = gfx::DC::CreateImage(600, 30, RGB(255, 255, 255));
    PaintWindow(list, *image);
    std::vector<int> edges;
    bool inked = false;
    for (int x = 0; x < 600; ++x) {
      bool ink = false;
      for (int y = 0; y < 30 && !ink; ++y) ink = image->GetPixel(x, y) != image->GetPixel(599, 29);
      if (ink && !inked) edges.push_back(x);
      inked = ink;
    }
    return edges;
  };
  const std::vector<int> near = columns({40, 120}), far = columns({80, 120}), every = columns({40});
  ASSERT_EQ(near.size(), 3u);
  ASSERT_EQ(far.size(), 3u);
  ASSERT_EQ(every.size(), 3u);
  const int step = near[1] - near[0];  // 40 dialog units
  EXPECT_GT(step, 40);
  EXPECT_EQ(near[2] - near[0], step * 3);
  EXPECT_EQ(far[1] - far[0], step * 2);
  EXPECT_EQ(far[2], near[2]);
  EXPECT_EQ(every[2] - every[0], step * 2) << "one stop: every 40";
}

}  // namespace
}  // namespace ui
