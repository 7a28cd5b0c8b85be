/*
 * Drives real button windows and judges them by their state, by the clicks their parent receives
 * and by the pixels they paint. Painting is checked by rendering the parent window to a PNG and
 * counting the pixels of one exact colour, so each test picks colours that the rest of the window
 * does not show. Time comes from a fixed clock, and timers fire when the test advances it and
 * pumps the messages.
 */
#include "../../os/tests/TestSupport.h"
#include "gfx/Image.h"
#include "os/Clock.h"
#include "skinkit/DesktopButton.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DesktopButton, BitmapIdIsKeptAndAMissingBitmapLeavesTheText) {
  ui::CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "Parent", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0));
  CDesktopButton button;
  ASSERT_TRUE(
      button.Create("Automatisch", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{10, 10, 110, 40}, &parent, 30063));
  struct Case {
    ui::UINT id;
    ui::UINT flags;
  } cases[] = {{26132, 0xF00}, {1, 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(button.SetBitmapId(c.id, nullptr, c.flags));  // no resources loaded
    // The id and flags are kept even though the load failed, so a caller can still ask what was
    // requested.
    EXPECT_EQ(button.GetBitmapId(), c.id);
    EXPECT_EQ(button.GetBitmapFlags(), c.flags);
    EXPECT_FALSE(button.HasBitmap());
    EXPECT_EQ(button.GetWindowText(), "Automatisch");
  }
  parent.DestroyWindow();
}

// A button that watches the mouse releases before the skin's button handles them.
class ReleaseWatchingButton : public CDesktopButton {
 public:
  int releases = 0;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // The button handles the message first and the release is counted afterwards, so the parent
    // has already had its click when the count goes up.
    ui::LRESULT result = CDesktopButton::WindowProc(message, wParam, lParam);
    if (message == ui::WM_LBUTTONUP) ++releases;
    return result;
  }
};

class ClickCountingParent : public ui::CWnd {
 public:
  int clicks = 0;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override {
    // The low word of wParam is the control id and the high word the notification. The id 55555
    // fits because the low word reaches 65535; clicks of other controls, such as an OK button, are
    // not counted.
    if (ui::LOWORD(wParam) == 55555 && ui::HIWORD(wParam) == ui::BN_CLICKED) ++clicks;
    return ui::CWnd::OnCommand(wParam, lParam);
  }
};

TEST(DesktopButton, ADerivedWindowProcSeesTheMessagesAndTheButtonStillClicks) {
  ClickCountingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "Parent", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0));
  ReleaseWatchingButton button;
  ASSERT_TRUE(button.Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{10, 10, 40, 40}, &parent, 55555));
  button.SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(5, 5));
  // Pressing alone is no release. The click comes with the button-up message, at a point inside
  // the 30 by 30 client area.
  EXPECT_EQ(button.releases, 0);
  button.SendMessage(ui::WM_LBUTTONUP, 0, ui::MAKELPARAM(5, 5));
  EXPECT_EQ(button.releases, 1);
  EXPECT_EQ(parent.clicks, 1);
  parent.DestroyWindow();
}

// Pixels of one colour in the picture of a window.
int DesktopButtonPixels(ui::HWND window, gfx::COLORREF colour) {
  ostest::TempDir dir("skinkit");
  const std::string png = dir.path() + "/button.png";
  gfx::Bitmap picture;
  if (!ui::PaintWindowToPng(window, png) || !gfx::LoadImageFile(png, picture)) return -1;
  int n = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) n += picture.GetPixel(x, y) == colour;
  return n;
}

TEST(DesktopButton, ABitmapFileIsShownAndAnEmptyOrUnreadableNameShowsNone) {
  ostest::TempDir dir("skinkit");
  ASSERT_TRUE(gfx::SaveBmpFile(gfx::Bitmap(10, 8, gfx::RGB(0, 0, 255)), dir.path() + "/Ventil.BMP"));
  // The file starts with the BMP signature but has no valid header after it, so it exists and
  // still fails to load, unlike the missing file in the last case.
  ostest::Touch(dir.path() + "/Kaputt.bmp", "BM nothing");
  ui::CWnd parent;
  ASSERT_TRUE(
      parent.CreateEx(0, "Parent", "", ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT{0, 0, 60, 60}, nullptr, 0));
  CDesktopButton button;
  ASSERT_TRUE(button.Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{0, 0, 40, 40}, &parent, 5000));
  const struct {
    std::string file;
    bool ok;
    // A 10 by 8 picture drawn unscaled gives 80 blue pixels. The good file comes again after the
    // broken one to show that a failure does not stick, and the cases after it show that the old
    // picture goes away.
    int blue;
  } cases[] = {{dir.path() + "/Ventil.BMP", true, 80},
               {dir.path() + "/Kaputt.bmp", false, 0},
               {dir.path() + "/Ventil.BMP", true, 80},
               {"", true, 0},
               {dir.path() + "/Fehlt.bmp", false, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(button.SetBitmapFile(c.file, 3840), c.ok) << c.file;
    EXPECT_EQ(button.GetBitmapFile(), c.file);
    EXPECT_EQ(button.GetBitmapFlags(), 3840u);
    EXPECT_EQ(DesktopButtonPixels(parent.m_hWnd, gfx::RGB(0, 0, 255)), c.blue) << c.file;
  }
  parent.DestroyWindow();
}

TEST(DesktopButton, ANoDefaultButtonLeavesReturnToTheDialogsDefault) {
  for (int noDefault : {0, 1}) {
    ClickCountingParent dialog;
    // "#32770" is the window class of Windows dialogs, used here so that the parent is treated as
    // one.
    ASSERT_TRUE(dialog.CreateEx(0, "#32770", "", ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT{0, 0, 200, 100},
                                nullptr, 0));
    ui::CButton ok;
    ASSERT_TRUE(ok.Create("OK", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON,
                          ui::RECT{10, 60, 80, 85}, &dialog, ui::IDOK));
    CDesktopButton paging;
    ASSERT_TRUE(paging.Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP, ui::RECT{10, 10, 30, 30},
                              &dialog, 55555));
    paging.SetNoDefaultButton(noDefault);
    EXPECT_EQ(paging.GetNoDefaultButton(), noDefault);
    // A non-zero lParam means that wParam holds the window to focus. Moving the focus through the
    // dialog manager, and not directly, is what offers the button the default role.
    dialog.SendMessage(ui::WM_NEXTDLGCTL, reinterpret_cast<ui::WPARAM>(paging.m_hWnd), 1);
    EXPECT_EQ(paging.GetButtonStyle(), noDefault ? ui::BS_PUSHBUTTON : ui::BS_DEFPUSHBUTTON);
    ui::MSG enter;
    enter.hwnd = paging.m_hWnd;
    enter.message = ui::WM_KEYDOWN;
    enter.wParam = ui::VK_RETURN;
    // IsDialogMessage turns Return into a press of the current default button. The messages are
    // pumped before the clicks are counted, in case the press is posted.
    EXPECT_TRUE(ui::IsDialogMessage(dialog.m_hWnd, enter));
    ui::PumpMessages();
    // Without the flag the focused button is pressed and counted once. With it Return goes to OK,
    // whose id the parent does not count, so 0 is expected.
    EXPECT_EQ(dialog.clicks, noDefault ? 0 : 1) << noDefault;
    dialog.DestroyWindow();
  }
}

TEST(DesktopButton, AMarkIsFramedForItsTimeAndThenGoes) {
  // The clock stands still until it is advanced, which makes the end of a mark exact to the
  // millisecond.
  os::FixedClock clock(0, 1000);
  ui::CWnd parent;
  ASSERT_TRUE(
      parent.CreateEx(0, "Parent", "", ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT{0, 0, 60, 60}, nullptr, 0));
  CDesktopButton button;
  ASSERT_TRUE(button.Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{0, 0, 40, 40}, &parent, 5000));
  const gfx::COLORREF red = gfx::RGB(220, 0, 0), selection = ui::GetSysColor(ui::COLOR_HIGHLIGHT);
  const struct {
    int kind;
    ui::UINT ms;
    int mark;
  } cases[] = {{1, 5000, 1}, {0, 100, 0}, {1, 0, -1}};
  for (const auto& c : cases) {
    button.WaitForModalDialog(c.kind, c.ms);
    EXPECT_EQ(button.GetMark(), c.mark);
    // A frame two pixels wide round a 40 by 40 button covers about 300 pixels. The limit of 100
    // tells a frame from none without depending on how the pen treats the edges.
    EXPECT_EQ(DesktopButtonPixels(parent.m_hWnd, red) > 100, c.mark == 1) << c.kind;
    EXPECT_EQ(DesktopButtonPixels(parent.m_hWnd, selection) > 100, c.mark == 0) << c.kind;
    // Goes to one millisecond before the end, where the mark must still stand; the next single
    // step ends it. For 5000 ms that is 4999 and then 1. With 0 ms the clock does not move here.
    clock.Advance(c.ms > 0 ? c.ms - 1 : 0);
    ui::PumpMessages();
    EXPECT_EQ(button.GetMark(), c.mark);
    clock.Advance(1);
    ui::PumpMessages();
    EXPECT_EQ(button.GetMark(), -1);
  }
  parent.DestroyWindow();
}

// A face colour fills the button inside its edge; the picture stays on top of it.
TEST(DesktopButton, AFaceColourTintsTheButtonInsideItsEdge) {
  ui::CWnd parent;
  ASSERT_TRUE(
      parent.CreateEx(0, "Parent", "", ui::WS_POPUP | ui::WS_VISIBLE, ui::RECT{0, 0, 60, 60}, nullptr, 0));
  CDesktopButton button;
  ASSERT_TRUE(button.Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{0, 0, 40, 40}, &parent, 5000));
  const gfx::COLORREF tint = gfx::RGB(237, 243, 251);
  // The tint must not occur in the ordinary face, or the counts below would prove nothing.
  EXPECT_EQ(DesktopButtonPixels(parent.m_hWnd, tint), 0);
  button.SetFaceColour(tint);
  EXPECT_EQ(button.GetFaceColour(), std::optional(tint));
  // The fill leaves two pixels free on each side, so 40 - 2 - 2 = 36 pixels remain in each
  // direction.
  EXPECT_EQ(DesktopButtonPixels(parent.m_hWnd, tint), 36 * 36);
  // Passing no colour has to repaint the button as well, not just forget the value.
  button.SetFaceColour(std::nullopt);
  EXPECT_EQ(DesktopButtonPixels(parent.m_hWnd, tint), 0);
  parent.DestroyWindow();
}

}  // namespace
