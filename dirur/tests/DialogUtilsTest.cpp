/*
 * Builds small dialogs in memory and checks how their controls follow a new size, how far a drag
 * may shrink them, how the size grip is painted and hit, and what Enter and commands do.
 * LayoutDialog turns its pixel table into a template and Make creates the window, so Make has to
 * succeed before a test sends messages or measures. SizeClient and ControlRect then work as input
 * and output: one sets the client area, the other reads a control back in the same client pixels
 * as the table.
 */
#include "DialogUtils.h"
#include "gfx/DC.h"
#include "ui/DialogBuilder.h"
#include "ui/Panes.h"

#include <gtest/gtest.h>

namespace dirur::test {
namespace {

using ui::RECT;

// A resizable dialog of 400 x 300 client pixels (dialog units are 2 x 2 pixels without a font) with
// four controls, given in pixels.
class LayoutDialog : public CDialogUtils {
 public:
  // The layout is switched on before a window exists, so GetLayout already answers while
  // WM_INITDIALOG is being handled.
  LayoutDialog() : CDialogUtils(0, nullptr) { EnableLayout(); }
  bool Make(ui::DWORD style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_THICKFRAME, ui::CWnd* parent = nullptr) {
    ui::DialogTemplate dialog;
    dialog.style = style;
    dialog.cx = 200;
    dialog.cy = 150;
    for (const RECT& r : kControls) {
      ui::DialogItemTemplate item;
      item.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
      // Halving turns pixels into dialog units. Positions and sizes in kControls must stay even:
      // {200, 100, 390, 120} becomes x 100, y 50, cx 95, cy 10 and comes back exactly, while an
      // odd value would lose a pixel.
      item.x = static_cast<short>(r.left / 2);
      item.y = static_cast<short>(r.top / 2);
      item.cx = static_cast<short>((r.right - r.left) / 2);
      item.cy = static_cast<short>((r.bottom - r.top) / 2);
      // Taken before the push_back, so the ids run from 100 in the order of kControls and
      // ControlRect(i) finds entry i.
      item.id = 100 + static_cast<int>(dialog.items.size());
      item.className = "Edit";
      dialog.items.push_back(item);
    }
    return CreateIndirect(ui::BuildDialogTemplate(dialog), parent) != 0;
  }
  // The window rectangle is in screen coordinates. Both corners are mapped to the client area, so
  // the result compares directly with kControls wherever the dialog stands.
  RECT ControlRect(int index) const {
    RECT r;
    ui::GetWindowRect(ui::GetDlgItem(m_hWnd, 100 + index), r);
    ui::POINT a{r.left, r.top}, b{r.right, r.bottom};
    ui::ScreenToClient(m_hWnd, a);
    ui::ScreenToClient(m_hWnd, b);
    return RECT{a.x, a.y, b.x, b.y};
  }
  // Makes the client area width x height.
  void SizeClient(int width, int height) {
    // MoveWindow takes the outer size, so the difference between window and client, which is the
    // border and caption, is added to the wanted client size. The top left corner stays put.
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    MoveWindow(window.left, window.top, width + (window.right - window.left) - client.right,
               height + (window.bottom - window.top) - client.bottom);
  }

  static constexpr RECT kControls[] = {
      {200, 100, 390, 120},  // 10 from the right, 200 from the left
      {10, 10, 390, 290},    // 10 from every side
      {10, 260, 80, 290},    // bottom left
      {150, 10, 250, 30},    // top, in the middle
  };
};

TEST(DialogLayout, ControlsFollowTheNearerSidesAndComeBackExactly) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.Make());
  CDialogLayout* layout = dialog.GetLayout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->MinimumWidth(), 400);
  EXPECT_EQ(layout->MinimumHeight(), 300);
  using L = CDialogLayout;
  // The first control is 10 from the right and 200 from the left, so it moves with the right side.
  // The second is 10 from both and stretches. The fourth is 150 from both, yet it is expected to
  // follow the right side alone and keep its width of 100.
  struct Case {
    int flags;
    RECT grown;  // after 100 pixels more in both directions
  } cases[] = {
      {L::kRight | L::kTop, {300, 100, 490, 120}},
      {L::kLeft | L::kRight | L::kTop | L::kBottom, {10, 10, 490, 390}},
      {L::kLeft | L::kBottom, {10, 360, 80, 390}},
      {L::kRight | L::kTop, {250, 10, 350, 30}},
  };
  dialog.SizeClient(500, 400);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout->GetAnchor(ui::GetDlgItem(dialog.m_hWnd, 100 + i)), cases[i].flags);
    EXPECT_EQ(dialog.ControlRect(i), cases[i].grown);
  }
  // Back and forth several times: every control is where it opened.
  for (int size : {450, 620, 401}) dialog.SizeClient(size, size - 50);
  // The sizes before this were 450 x 400, 620 x 570 and 401 x 351. Comparing to the pixel catches
  // rounding errors that would add up from one resize to the next.
  dialog.SizeClient(400, 300);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.ControlRect(i), LayoutDialog::kControls[i]) << i;
  // An anchor set afterwards replaces the default: growing with the dialog.
  layout->AddAnchor(100, CDialogLayout::kGrow);
  // 30 more in width and 20 more in height move only the right and bottom edges: 390 becomes 420
  // and 120 becomes 140.
  dialog.SizeClient(430, 320);
  EXPECT_EQ(dialog.ControlRect(0), (RECT{200, 100, 420, 140}));
  dialog.DestroyWindow();
}

// Sets an anchor while its children exist but before the layout records them.
class EarlyAnchorDialog : public LayoutDialog {
 public:
  // Runs ahead of the base class, whose handling of WM_INITDIALOG replaces the anchor. The value
  // is read back at once because it is gone when Make returns.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_INITDIALOG) {
      GetLayout()->AddAnchor(100, CDialogLayout::kGrow);
      early = GetLayout()->GetAnchor(ui::GetDlgItem(m_hWnd, 100));
    }
    return LayoutDialog::WindowProc(message, wParam, lParam);
  }
  int early = -1;
};

TEST(DialogLayout, AnAnchorSetBeforeTheRecordingGivesWayToTheDefault) {
  EarlyAnchorDialog dialog;
  ASSERT_TRUE(dialog.Make());
  EXPECT_EQ(dialog.early, CDialogLayout::kGrow);
  EXPECT_EQ(dialog.GetLayout()->GetAnchor(ui::GetDlgItem(dialog.m_hWnd, 100)),
            CDialogLayout::kRight | CDialogLayout::kTop);
  // With kGrow still in force the control would be {200, 100, 490, 220}; moving right at its old
  // size proves that the default anchor is used and not merely reported.
  dialog.SizeClient(500, 400);
  EXPECT_EQ(dialog.ControlRect(0), (RECT{300, 100, 490, 120}));
  dialog.DestroyWindow();
}

TEST(DialogLayout, DraggingStopsAtTheOpeningSizeOnTheDraggedEdge) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.Make());
  // The limit is 400 x 300 and the edge opposite the dragged one stays fixed. Dragging the left
  // edge to a width of 100 gives left = 200 - 400 = -200; dragging the bottom left corner to 100 x
  // 50 also gives bottom = 100 + 300 = 400.
  struct Case {
    ui::WPARAM edge;
    RECT dragged, kept;
  } cases[] = {
      {WMSZ_RIGHT, {100, 100, 200, 500}, {100, 100, 500, 500}},
      {WMSZ_LEFT, {100, 100, 200, 500}, {-200, 100, 200, 500}},
      {WMSZ_BOTTOMLEFT, {100, 100, 200, 150}, {-200, 100, 200, 400}},
      {WMSZ_TOPLEFT, {100, 100, 200, 150}, {-200, -150, 200, 150}},
      {WMSZ_TOP, {100, 100, 600, 150}, {100, -150, 600, 150}},
      {WMSZ_BOTTOM, {100, 100, 600, 600}, {100, 100, 600, 600}},  // large enough: untouched
  };
  for (const Case& c : cases) {
    RECT r = c.dragged;
    // WM_SIZING passes the proposed rectangle by address and the handler corrects it in place, so
    // each case works on a copy.
    dialog.SendMessage(ui::WM_SIZING, c.edge, reinterpret_cast<ui::LPARAM>(&r));
    EXPECT_EQ(r, c.kept) << c.edge;
  }
  dialog.DestroyWindow();
}

TEST(DialogLayout, GripIsDrawnOnPopupsAndItsCornerGrabsTheBorder) {
  ui::CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "Rahmen", ui::WS_OVERLAPPED | ui::WS_VISIBLE, RECT{0, 0, 900, 700},
                             nullptr, 0));
  for (bool child : {false, true}) {
    SCOPED_TRACE(child);
    LayoutDialog dialog;
    ASSERT_TRUE(child ? dialog.Make(ui::WS_CHILD | ui::WS_VISIBLE, &frame) : dialog.Make());
    RECT client;
    dialog.GetClientRect(&client);
    // The odd background colour marks pixels that painting left alone, which is how the child case
    // shows that no grip was drawn.
    auto image = gfx::DC::CreateImage(client.right, client.bottom, ui::RGB(10, 20, 30));
    ui::CDC dc(image.get());
    dialog.SendMessage(ui::WM_PAINT, reinterpret_cast<ui::WPARAM>(&dc));
    // Two neighbouring pixels on the bottom row: the grey one belongs to a grip line and the one
    // to its left is white, so a grip shifted by one pixel fails.
    const ui::COLORREF corner = image->GetPixel(client.right - 11, client.bottom - 1);
    const ui::COLORREF white = image->GetPixel(client.right - 12, client.bottom - 1);
    EXPECT_EQ(corner, child ? ui::RGB(10, 20, 30) : ui::RGB(172, 168, 153));
    EXPECT_EQ(white, child ? ui::RGB(10, 20, 30) : ui::RGB(255, 255, 255));
    // The grip square answers as the bottom-right border, whether drawn or not.
    RECT window;
    dialog.GetWindowRect(&window);
    const struct {
      int dx, dy;
      bool grip;
    } points[] = {{-1, -1, true}, {-12, -12, true}, {-13, -1, false}, {-1, -13, false}, {0, -1, false}};
    // Offsets count from the right and bottom edges, which lie just outside the window. -1 is the
    // last pixel inside and -12 the farthest one still in the grip, so the square is 12 x 12; 0 is
    // already outside.
    for (const auto& p : points) {
      const ui::LPARAM at = ui::MAKELPARAM(window.right + p.dx, window.bottom + p.dy);
      const ui::LRESULT hit = dialog.SendMessage(ui::WM_NCHITTEST, 0, at);
      EXPECT_EQ(hit == HTBOTTOMRIGHT, p.grip) << p.dx << "," << p.dy;
    }
    dialog.DestroyWindow();
  }
  frame.DestroyWindow();
}

TEST(DialogUtils, EnterInAModalDialogMovesOnOnlyWhenAskedAndTheFieldTakesNoReturn) {
  // Focus moves only with the flag set and a field that does not want Enter for itself.
  // ES_WANTRETURN wins over the flag, as the third case shows.
  const struct {
    int flag;
    bool wantReturn;
    bool moves;
  } cases[] = {{1, false, true}, {0, false, false}, {1, true, false}};
  for (const auto& c : cases) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Make());
    dialog.ShowWindow(ui::SW_SHOW);
    dialog.enterMovesFocus = c.flag;
    ui::HWND first = ui::GetDlgItem(dialog.m_hWnd, 100);
    if (c.wantReturn)
      ui::SetWindowLong(first, ui::GWL_STYLE, ui::GetWindowLong(first, ui::GWL_STYLE) | ui::ES_WANTRETURN);
    ui::SetFocus(first);
    // The key message is built by hand and given straight to PreTranslateMessage, so no message
    // loop is needed. The field has the focus first, because the test looks for a move from
    // control 100 to control 101.
    ui::MSG msg;
    msg.hwnd = first;
    msg.message = ui::WM_KEYDOWN;
    msg.wParam = ui::VK_RETURN;
    const ui::BOOL consumed = dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(ui::GetFocus() == ui::GetDlgItem(dialog.m_hWnd, 101), c.moves) << c.flag << c.wantReturn;
    if (c.moves) {
      EXPECT_TRUE(consumed);
    }
    dialog.DestroyWindow();
  }
}

TEST(DialogUtils, RoutedCommandsAreRemembered) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.Make());
  // The id sits in the low word and the notification in the high word. 4711 is none of the
  // dialog's controls (100 to 103), so remembering a command does not depend on a matching
  // control.
  dialog.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(4711, ui::BN_CLICKED));
  EXPECT_EQ(dialog.lastCommand, 4711u);
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace dirur::test
