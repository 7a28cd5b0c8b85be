/*
 * Exercises the layout, keyboard, modified-state, tooltip, help and placement features of
 * CDialogUtils on dialogs built in memory. LayoutDialog and FieldsDialog fill a DialogTemplate,
 * create the window from it and leave it open without a modal loop, so the tests send messages or
 * call methods directly and look at the outcome at once. The layout records its controls while the
 * dialog is being created, which makes the opening rectangles the reference for later resizing.
 * Whatever influences creation, such as EnableLayout or SetServices, therefore comes before Make,
 * and the tests destroy their windows at the end.
 */
#include "gfx/DC.h"
#include "ui/DialogBuilder.h"
#include "ui/DialogUtils.h"
#include "ui/Panes.h"
#include "ui/WindowQuery.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace ui::test {
namespace {

using ui::RECT;

// A resizable dialog of 400 x 300 client pixels (dialog units are 2 x 2 pixels without a font) with
// four controls, given in pixels.
class LayoutDialog : public CDialogUtils {
 public:
  // The layout is switched on before there is a window, so that it is in place when creation
  // records the controls. The template id is 0 because the template comes from memory.
  LayoutDialog() : CDialogUtils(0, nullptr) { EnableLayout(); }
  bool Make(ui::DWORD style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_THICKFRAME, ui::CWnd* parent = nullptr) {
    return MakeWith(std::vector<RECT>(std::begin(kControls), std::end(kControls)), style, parent);
  }
  // Edits at the pixel rectangles given (even numbers), ids from 100.
  bool MakeWith(const std::vector<RECT>& controls,
                ui::DWORD style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_THICKFRAME,
                ui::CWnd* parent = nullptr) {
    ui::DialogTemplate dialog;
    dialog.style = style;
    // 200 x 150 units at 2 x 2 pixels make the client area 400 x 300. The default styles lack
    // DS_SETFONT, which keeps that unit size.
    dialog.cx = 200;
    dialog.cy = 150;
    for (const RECT& r : controls) {
      ui::DialogItemTemplate item;
      item.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
      // Pixels are halved into dialog units, so 390 becomes 195 and is restored exactly. An odd
      // value would lose a pixel, hence the rule of even numbers.
      item.x = static_cast<short>(r.left / 2);
      item.y = static_cast<short>(r.top / 2);
      item.cx = static_cast<short>((r.right - r.left) / 2);
      item.cy = static_cast<short>((r.bottom - r.top) / 2);
      // Control i gets id 100 + i, which ControlRect and the tests use to find it again.
      item.id = 100 + static_cast<int>(dialog.items.size());
      item.className = "Edit";
      dialog.items.push_back(item);
    }
    return CreateIndirect(ui::BuildDialogTemplate(dialog), parent) != 0;
  }
  // Returns the rectangle in client pixels, the same coordinates the controls were given in.
  // GetWindowRect answers in screen coordinates, so both corners are converted.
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
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Window size less client size is the share of the border and caption, which is added to the
    // wanted client size. If the window is 10 wider than its client area, a width of 500 asks for
    // 510. The top-left corner stays in place.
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

// Resizes from 400 x 300 to 500 x 400 and back. The first control is 10 from the right and 200
// from the left, so it moves with the right side: 200 to 390 becomes 300 to 490. The second is
// close to all four sides and stretches. The fourth has 150 on either side, and this tie goes to
// the right without stretching.
TEST(DialogLayout, ControlsFollowTheNearerSidesAndComeBackExactly) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.Make());
  CDialogLayout* layout = dialog.GetLayout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->MinimumWidth(), 400);
  EXPECT_EQ(layout->MinimumHeight(), 300);
  using L = CDialogLayout;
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
  // The sizes before were 450 x 400, 620 x 570 and 401 x 351. The opening size must restore each
  // rectangle to the pixel, so an error that adds up from one resize to the next would show here.
  dialog.SizeClient(400, 300);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.ControlRect(i), LayoutDialog::kControls[i]) << i;
  // An anchor set afterwards replaces the default: growing with the dialog.
  layout->AddAnchor(100, CDialogLayout::kGrow);
  dialog.SizeClient(430, 320);
  // The dialog is 30 wider and 20 higher than it opened. The top-left corner stays and the far
  // corner moves from 390, 120 to 420, 140.
  EXPECT_EQ(dialog.ControlRect(0), (RECT{200, 100, 420, 140}));
  dialog.DestroyWindow();
}

// Sets an anchor while its children exist but before the layout records them.
class EarlyAnchorDialog : public LayoutDialog {
 public:
  // Handles WM_INITDIALOG before the base class does, because the base's handling is what records
  // the layout. The anchor is read back into early at once, since the recording then replaces it.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_INITDIALOG) {
      GetLayout()->AddAnchor(100, CDialogLayout::kGrow);
      early = GetLayout()->GetAnchor(ui::GetDlgItem(m_hWnd, 100));
    }
    return LayoutDialog::WindowProc(message, wParam, lParam);
  }
  // Starts at a value the test does not expect, so it would notice if WM_INITDIALOG never arrived.
  int early = -1;
};

TEST(DialogLayout, AnAnchorSetBeforeTheRecordingGivesWayToTheDefault) {
  EarlyAnchorDialog dialog;
  ASSERT_TRUE(dialog.Make());
  EXPECT_EQ(dialog.early, CDialogLayout::kGrow);
  EXPECT_EQ(dialog.GetLayout()->GetAnchor(ui::GetDlgItem(dialog.m_hWnd, 100)),
            CDialogLayout::kRight | CDialogLayout::kTop);
  dialog.SizeClient(500, 400);
  // The control moved by 100 and kept its size, so the default anchor governs the resizing and not
  // only the answer of GetAnchor.
  EXPECT_EQ(dialog.ControlRect(0), (RECT{300, 100, 490, 120}));
  dialog.DestroyWindow();
}

// The opening size of 400 x 300 is the least a drag may leave. The edge being dragged gives way
// and the opposite one stays: dragging the left edge to 100 with the right at 200 leaves a width
// of 100, so the left becomes 200 - 400 = -200. At a corner both directions are corrected, each on
// its dragged side.
TEST(DialogLayout, DraggingStopsAtTheOpeningSizeOnTheDraggedEdge) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.Make());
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
    // The message carries a pointer to the proposed rectangle and the handler corrects it in
    // place. That is why r is a copy of the case's rectangle.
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
    // The image starts out in one known colour, so a pixel the grip did not touch can be told from
    // a drawn one.
    auto image = gfx::DC::CreateImage(client.right, client.bottom, ui::RGB(10, 20, 30));
    ui::CDC dc(image.get());
    // The dialog paints into the device context passed in wParam, so the strokes land in the image
    // and can be read back.
    dialog.SendMessage(ui::WM_PAINT, reinterpret_cast<ui::WPARAM>(&dc));
    // Each step of 4 pixels starts one white stroke and two grey ones on the bottom row.
    const ui::COLORREF background = ui::RGB(10, 20, 30);
    // With i at 0, 4 and 8, the white pixels lie 12, 8 and 4 columns from the right end, each
    // followed by two grey ones. Column 13 is already outside the grip. A child dialog must leave
    // all of them in the background colour.
    for (int i = 0; i <= 8; i += 4) {
      const int b = client.bottom - 1;
      EXPECT_EQ(image->GetPixel(client.right - 12 + i, b), child ? background : ui::RGB(255, 255, 255)) << i;
      EXPECT_EQ(image->GetPixel(client.right - 11 + i, b), child ? background : ui::RGB(172, 168, 153)) << i;
      EXPECT_EQ(image->GetPixel(client.right - 10 + i, b), child ? background : ui::RGB(172, 168, 153)) << i;
    }
    EXPECT_EQ(image->GetPixel(client.right - 13, client.bottom - 1), background);
    // The grip square answers as the bottom-right border, whether drawn or not.
    RECT window;
    dialog.GetWindowRect(&window);
    // Offsets from the window's bottom-right corner. The square covers -12 to -1 in both
    // directions, so -13 falls outside, and so does 0 because the right and bottom of a rectangle
    // are exclusive.
    const struct {
      int dx, dy;
      bool grip;
    } points[] = {{-1, -1, true}, {-12, -12, true}, {-13, -1, false}, {-1, -13, false}, {0, -1, false}};
    for (const auto& p : points) {
      const ui::LPARAM at = ui::MAKELPARAM(window.right + p.dx, window.bottom + p.dy);
      const ui::LRESULT hit = dialog.SendMessage(ui::WM_NCHITTEST, 0, at);
      EXPECT_EQ(hit == HTBOTTOMRIGHT, p.grip) << p.dx << "," << p.dy;
      // passOn is 0 when the layout answered the hit test itself and 1 when it left the message to
      // the further handling.
      EXPECT_EQ(dialog.GetLayout()->passOn, p.grip ? 0 : 1) << p.dx << "," << p.dy;  // else unhandled
    }
    dialog.DestroyWindow();
  }
  frame.DestroyWindow();
}

// Return moves the focus from 100 to 101 only in the first case, where the flag is set and the
// edit lacks ES_WANTRETURN. In the other two the dialog ends, although its template holds four
// edits and no button.
TEST(DialogUtils, EnterInAModalDialogMovesOnOnlyWhenAskedAndTheFieldTakesNoReturn) {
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
    // The message is built by hand and given straight to PreTranslateMessage, so its return value
    // can be checked without a message loop.
    ui::MSG msg;
    msg.hwnd = first;
    msg.message = ui::WM_KEYDOWN;
    msg.wParam = ui::VK_RETURN;
    const ui::BOOL consumed = dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(ui::GetFocus() == ui::GetDlgItem(dialog.m_hWnd, 101), c.moves) << c.flag << c.wantReturn;
    // Otherwise Return goes to the dialog manager, which presses the default button (OK).
    EXPECT_EQ(dialog.IsEnded(), !c.moves) << c.flag << c.wantReturn;
    if (c.moves) {
      EXPECT_TRUE(consumed);
    }
    dialog.DestroyWindow();
  }
}

TEST(DialogUtils, RoutedCommandsAreRemembered) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.Make());
  // 4711 belongs to none of the controls, since the id is recorded from the command itself. The
  // low word carries the id and the high word the notification code.
  dialog.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(4711, ui::BN_CLICKED));
  EXPECT_EQ(dialog.lastCommand, 4711u);
  dialog.DestroyWindow();
}

// Gaps of 10 and 8 count as close to both sides, so the first control widens by 100. Gaps of 30
// and 20 do not: the third control keeps its width of 350 and follows the right side, the nearer
// one.
TEST(DialogLayout, ControlsFollowTheGapsToTheEdges) {
  using L = CDialogLayout;
  const struct {
    RECT opened;
    int flags;
    RECT grown;  // 100 pixels wider, 60 higher
  } cases[] = {
      {{10, 100, 392, 120}, L::kLeft | L::kRight | L::kTop, {10, 100, 492, 120}},  // 10 and 8 from the sides
      {{330, 260, 390, 290}, L::kRight | L::kBottom, {430, 320, 490, 350}},        // bottom-right corner
      {{30, 40, 380, 60}, L::kRight | L::kTop, {130, 40, 480, 60}},                // 30 and 20: sideways only
  };
  std::vector<RECT> controls;
  for (const auto& c : cases) controls.push_back(c.opened);
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.MakeWith(controls));
  dialog.SizeClient(500, 360);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dialog.GetLayout()->GetAnchor(ui::GetDlgItem(dialog.m_hWnd, 100 + i)), cases[i].flags);
    EXPECT_EQ(dialog.ControlRect(i), cases[i].grown);
    // GetItemRect has to agree with the rectangle worked out from screen coordinates, so it too
    // answers in client pixels.
    EXPECT_EQ(dialog.GetItemRect(100 + i), cases[i].grown);
  }
  dialog.DestroyWindow();
}

// Creates a control after the layout was recorded. Widening the dialog by 50 leaves it alone, as
// the layout does not know it yet.
TEST(DialogLayout, AControlMadeLaterStaysUntilTheLayoutIsCapturedAgain) {
  LayoutDialog dialog;
  ASSERT_TRUE(dialog.MakeWith({{10, 10, 100, 30}}));
  ui::HWND late =
      ui::CreateWindowEx(0, "Edit", "", ui::WS_CHILD | ui::WS_VISIBLE, 300, 260, 80, 30, dialog.m_hWnd, 150);
  ASSERT_NE(late, nullptr);
  dialog.SizeClient(450, 300);
  EXPECT_EQ(dialog.GetItemRect(150), (RECT{300, 260, 380, 290}));
  dialog.GetLayout()->Capture();  // measured from the current size now
  dialog.SizeClient(470, 320);
  // At the capture the client area was 450 x 300, which puts the control 70 from the right and 10
  // from the bottom. It is anchored to those sides and moves by the 20 pixels gained in each
  // direction.
  EXPECT_EQ(dialog.GetItemRect(150), (RECT{320, 280, 400, 310}));
  dialog.DestroyWindow();
}

// A dialog with an edit (100), a second edit (101), a button (102) and an editable combo box (103);
// the first edit's text is its member.
class FieldsDialog : public CDialogUtils {
 public:
  // The id does not select a template here, as Make builds one in memory. It is still what the
  // help lookup is asked with.
  explicit FieldsDialog(ui::UINT templateId = 0) : CDialogUtils(templateId, nullptr) {}
  bool Make(ui::CWnd* parent = nullptr) {
    ui::DialogTemplate dialog;
    dialog.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_THICKFRAME;
    dialog.cx = 150;
    dialog.cy = 100;
    const struct {
      const char* cls;
      ui::DWORD style;
    } items[] = {{"Edit", 0}, {"Edit", 0}, {"Button", 0}, {"ComboBox", ui::CBS_DROPDOWN}};
    short y = 5;
    for (const auto& it : items) {
      ui::DialogItemTemplate item;
      item.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | it.style;
      item.x = 5;
      item.y = y;
      item.cx = 60;
      item.cy = 10;
      // The position in the array gives the id. This needs the loop variable to be a reference, so
      // that its address lies inside items.
      item.id = 100 + static_cast<int>(&it - items);
      item.className = it.cls;
      dialog.items.push_back(item);
      y = static_cast<short>(y + 15);
    }
    return CreateIndirect(ui::BuildDialogTemplate(dialog), parent) != 0;
  }
  void DoDataExchange(ui::CDataExchange* dx) override {
    ui::DDX_Text(dx, 100, text);
    // Goes up on loading and on saving, so tests compare it with the count noted after creation.
    ++exchanges;
  }
  std::string text;
  int exchanges = 0;
};

// Sends each character as WM_CHAR, the way typing reaches a field. The edit then marks itself as
// modified, which setting its text from the program would not do.
void DialogUtilsTestType(ui::HWND field, const char* text) {
  for (const char* c = text; *c; ++c) ui::SendMessage(field, ui::WM_CHAR, static_cast<ui::WPARAM>(*c));
}

// Starting from the middle field 101, Return goes forward to 102 and Shift+Return back to 100. The
// dialog stays open in both cases.
TEST(DialogUtils, ReturnInAModelessDialogStepsThroughTheFields) {
  ui::CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "Rahmen", ui::WS_OVERLAPPED | ui::WS_VISIBLE, RECT{0, 0, 900, 700},
                             nullptr, 0));
  const struct {
    bool shift;
    int to;
  } cases[] = {{false, 102}, {true, 100}};
  for (const auto& c : cases) {
    FieldsDialog dialog;
    ASSERT_TRUE(dialog.Make(&frame));
    dialog.ShowWindow(ui::SW_SHOW);
    ui::HWND second = ui::GetDlgItem(dialog.m_hWnd, 101);
    ui::SetFocus(second);
    ui::SetKeyState(ui::VK_SHIFT, c.shift);
    ui::MSG msg;
    msg.hwnd = second;
    msg.message = ui::WM_KEYDOWN;
    msg.wParam = ui::VK_RETURN;
    EXPECT_TRUE(dialog.PreTranslateMessage(&msg)) << c.shift;
    // The key state is not part of the dialog, so it is reset here. Otherwise Shift would remain
    // pressed for the code that follows.
    ui::SetKeyState(ui::VK_SHIFT, false);
    EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(dialog.m_hWnd, c.to)) << c.shift;
    EXPECT_FALSE(dialog.IsEnded());
    dialog.DestroyWindow();
  }
  frame.DestroyWindow();
}

// The cases share one dialog and run in order. Each ends by clearing the mark, which gives the
// next a known start. The button still reports modified after clearing, because it has no such
// state to reset.
TEST(DialogUtils, OnlyEditsKeepAModifiedState) {
  FieldsDialog dialog;
  ASSERT_TRUE(dialog.Make());
  ui::HWND combo = ui::GetDlgItem(dialog.m_hWnd, 103);
  const struct {
    int id;
    ui::HWND typeInto;  // null: left untouched
    bool modified;
  } cases[] = {
      {100, nullptr, false}, {100, ui::GetDlgItem(dialog.m_hWnd, 100), true},
      {102, nullptr, true},                       // a button counts as modified
      {103, nullptr, false}, {103, combo, true},  // the combo box's edit field
  };
  for (const auto& c : cases) {
    if (c.typeInto) DialogUtilsTestType(c.typeInto, "7");
    EXPECT_EQ(dialog.IsItemModified(c.id) != 0, c.modified) << c.id;
    dialog.ClearItemModified(c.id);
    EXPECT_EQ(dialog.IsItemModified(c.id) != 0, c.id == 102) << c.id;
  }
  dialog.DestroyWindow();
}

TEST(DialogUtils, CommitTransfersOnlyAModifiedField) {
  FieldsDialog dialog;
  ASSERT_TRUE(dialog.Make());
  dialog.commitItem = 100;
  // Creation has already loaded the fields, so later exchanges are counted from here.
  const int opened = dialog.exchanges;
  dialog.CommitIfModified();
  EXPECT_EQ(dialog.exchanges, opened);
  DialogUtilsTestType(ui::GetDlgItem(dialog.m_hWnd, 100), "42");
  dialog.CommitIfModified();
  EXPECT_EQ(dialog.exchanges, opened + 1);
  EXPECT_EQ(dialog.text, "42");
  EXPECT_FALSE(dialog.IsItemModified(100));
  // The commit before cleared the edit's modified mark, so a second call finds nothing to
  // transfer.
  dialog.CommitIfModified();
  EXPECT_EQ(dialog.exchanges, opened + 1);
  dialog.DestroyWindow();
}

// The tooltip control comes into being with the first successful AddItemToolTip. Before that an
// update is ignored, and adding a tip for an id without a control fails and leaves no trace in the
// tool list.
TEST(DialogUtils, TooltipsSubclassTheirControlsAndUpdatesChangeOnlyTheText) {
  FieldsDialog dialog;
  ASSERT_TRUE(dialog.Make());
  dialog.UpdateItemToolTip(100, "ignored");  // no tooltip control yet
  EXPECT_EQ(dialog.GetToolTip(), nullptr);
  EXPECT_FALSE(dialog.AddItemToolTip(999, "kein Feld"));
  ASSERT_TRUE(dialog.AddItemToolTip(100, "Länge in m"));
  ASSERT_NE(dialog.GetToolTip(), nullptr);
  dialog.UpdateItemToolTip(100, "Breite in m");
  ASSERT_EQ(dialog.GetToolTip()->Tools().size(), 1u);
  // A reference into the tool list, which stays valid because no tool is added after it.
  const ui::CToolTipCtrl::Tool& tool = dialog.GetToolTip()->Tools()[0];
  EXPECT_EQ(tool.hwnd, ui::GetDlgItem(dialog.m_hWnd, 100));
  EXPECT_EQ(tool.holder, dialog.m_hWnd);
  // The first flag says that the tool is identified by its window handle. The second makes the
  // tooltip watch that window's messages itself, so the dialog need not relay them.
  EXPECT_EQ(tool.flags, ui::TTF_IDISHWND | ui::TTF_SUBCLASS);
  EXPECT_EQ(tool.text, "Breite in m");
  // The control's own mouse message shows the tip.
  dialog.ShowWindow(ui::SW_SHOW);
  ui::MSG move;
  move.hwnd = tool.hwnd;
  move.message = ui::WM_MOUSEMOVE;
  move.lParam = ui::MAKELPARAM(3, 3);
  ui::ProcessMessage(move);
  EXPECT_EQ(dialog.GetToolTip()->GetShownTool(), tool.hwnd);
  dialog.DestroyWindow();
}

// Stands in for the program's help lookup. The value is shifted into the high word, which leaves
// the low word free for a control id: control 100 gets 203816960 + 100. Any template other than
// 3086 gets 0.
unsigned DialogUtilsTestHelp(unsigned templateId) {
  return templateId == 3086 ? 3110u * 65536u : 0u;
}

TEST(DialogUtils, HelpContextsComeFromTheModuleAndHelpRequestsAreSwallowed) {
  // The dialog is handed a pointer, so the object is static and outlives it.
  static const CDialogServices services{&DialogUtilsTestHelp, nullptr, nullptr};
  FieldsDialog dialog(3086);
  dialog.SetServices(&services);
  ASSERT_TRUE(dialog.Make());
  EXPECT_EQ(ui::GetWindowLong(dialog.m_hWnd, ui::GWL_USERDATA), 3086);
  EXPECT_EQ(dialog.m_nIDHelp, 3110u * 65536u);
  EXPECT_EQ(dialog.GetWindowContextHelpId(), 3110u * 65536u);
  for (int id = 100; id <= 103; ++id)
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(dialog.m_hWnd, id)), 3110u * 65536u + id) << id;
  EXPECT_EQ(dialog.SendMessage(ui::WM_HELP), 0);
  dialog.DestroyWindow();
}

TEST(DialogUtils, ANeverStoredPositionCentresTheDialogWithTheSizeGiven) {
  ui::CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "Rahmen", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                             RECT{100, 100, 900, 700}, nullptr, 0));
  FieldsDialog dialog;
  ASSERT_TRUE(dialog.Make(&frame));
  dialog.SetWndPosKey("Software\\Test\\Dialogs", "DlgTest_WndPos");  // no store lent: nothing restored
  EXPECT_FALSE(dialog.RestoreWndPos(0, 300, 200));
  RECT window;
  dialog.GetWindowRect(&window);
  // The frame's centre is 500, 400. Half of 300 x 200 on each side gives 350 to 650 and 300 to
  // 500. RestoreWndPos thus places the dialog even though it returns false.
  EXPECT_EQ(window, (RECT{350, 300, 650, 500}));
  dialog.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
}  // namespace ui::test
