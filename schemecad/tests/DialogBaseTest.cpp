/*
 * Checks how the shared dialog base stores window positions, assigns help contexts and treats
 * Escape, mouse and wheel input. Dialogs are built from a template made in memory and put under
 * recording windows that note the messages reaching them. One fixture starts the application with
 * its registry key; a second one adds a part window, a pane and a dialog nested in that order.
 * Input messages are made by hand and passed to the pre-translation, and the outcome is read from
 * the recorders, the focus and the message queue.
 */
#include "App.h"
#include "AppStartGuard.h"
#include "DialogServices.h"
#include "ModelessDialog.h"
#include "ModulePaths.h"
#include "RegUtil.h"
#include "SchemeFixture.h"
#include "ui/App.h"
#include "ui/DialogBuilder.h"
#include "ui/WindowQuery.h"

#include <vector>

using namespace schemetest;

namespace {

// A label (200), a button (201), an edit (202) and an editable combo box (203), and beside them a
// sunken white frame (204), a sunken etched frame (205) and a plain etched frame (206), in dialog
// units of 2 x 2 pixels.
std::vector<uint8_t> DialogBaseTestTemplate(ui::DWORD style) {
  ui::DialogTemplate dialog;
  dialog.style = style;
  dialog.cx = 150;
  dialog.cy = 100;
  const struct {
    const char* cls;
    ui::DWORD style;
    short x, y;
  } items[] = {{"Static", ui::SS_LEFT, 10, 5},
               {"Button", 0, 10, 20},
               {"Edit", 0, 10, 35},
               {"ComboBox", ui::CBS_DROPDOWN, 10, 50},
               {"Static", ui::SS_WHITEFRAME | ui::SS_SUNKEN, 80, 5},
               {"Static", ui::SS_ETCHEDFRAME | ui::SS_SUNKEN, 80, 20},
               {"Static", ui::SS_ETCHEDFRAME, 80, 35}};
  // Ids follow the order of the table above, and the tests address controls by these numbers, so a
  // new control belongs at the end.
  int id = 200;
  for (const auto& it : items) {
    ui::DialogItemTemplate item;
    item.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | it.style;
    item.x = it.x;
    item.y = it.y;
    // Every control is 60 x 10 units, which is 120 x 20 pixels. Rows start 15 units apart and the
    // columns at 10 and 80, so no two controls overlap and empty dialog area remains between them.
    item.cx = 60;
    item.cy = 10;
    item.id = id++;
    item.className = it.cls;
    // Reads the id assigned just above, not the counter, which has already moved on.
    item.title = item.id == 200 ? "Länge:" : "";
    dialog.items.push_back(item);
  }
  return ui::BuildDialogTemplate(dialog);
}

constexpr ui::DWORD kDialogBasePopup = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_THICKFRAME | ui::WS_VISIBLE;

// A window that records what reaches it: its pre-translation and its commands.
class DialogBaseRecorder : public ui::CWnd {
 public:
  // Visible in every case, since hit tests and focus need windows that are shown. False means that
  // no window was created.
  bool Make(const char* title, ui::DWORD style, ui::CWnd* parent, ui::RECT r = ui::RECT{0, 0, 900, 700}) {
    return CreateEx(0, "Frame", title, style | ui::WS_VISIBLE, r, parent, 0) != 0;
  }
  // Only notes the message; returning FALSE lets it go on as if the recorder were not there.
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override {
    pretranslated.push_back(msg->message);
    return ui::FALSE;
  }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // The low word of wParam is the command id, so a cancel appears in the list as IDCANCEL.
    if (message == ui::WM_COMMAND) commands.push_back(ui::LOWORD(wParam));
    return ui::CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<ui::UINT> pretranslated;
  std::vector<ui::UINT> commands;
};

// The messages waiting in the queue, by window, taken out.
std::vector<std::pair<ui::HWND, ui::UINT>> DialogBaseTakeQueue() {
  // Used in two ways: before a case it throws away leftovers, and after it the returned list is
  // exactly what that case queued.
  std::vector<std::pair<ui::HWND, ui::UINT>> taken;
  ui::MSG msg;
  while (ui::PeekMessage(msg, ui::TRUE)) taken.emplace_back(msg.hwnd, msg.message);
  return taken;
}

ui::MSG DialogBaseMouse(ui::HWND over, ui::UINT message) {
  ui::MSG msg;
  msg.hwnd = over;
  msg.message = message;
  // A button or move message carries client coordinates, so (4, 4) lies just inside the upper left
  // corner of whichever window is passed.
  msg.lParam = ui::MAKELPARAM(4, 4);
  return msg;
}

// Escape pressed in a field, through the message loop's pre-translation.
void DialogBaseEscape(ui::HWND field) {
  // Goes through ProcessMessage instead of calling the dialog directly, so the dialog has to be
  // found from the field that got the key.
  ui::MSG escape;
  escape.hwnd = field;
  escape.message = ui::WM_KEYDOWN;
  escape.wParam = ui::VK_ESCAPE;
  ui::ProcessMessage(escape);
}

class SchemeDialogBase : public SchemeTest {
 protected:
  void SetUp() override {
    // The order counts: the start guard and the module path come first, then the application
    // object is made and registered, and onAppStart runs last, when the registry key has been set.
    SchemeTest::SetUp();
    started_.emplace();
    getModulePaths().initFromPath(dir_ / "Programs/Cad/Schema/SchemeCad_2k3x32.so");
    app_ = std::make_unique<CApp>(nullptr);
    setSchemeApp(app_.get());
    CRegUtil::setRegistryKey("Firma", "Programm");
    app_->onAppStart();
  }
  void TearDown() override {
    // The global pointer is cleared before the object it points to is destroyed, so nothing can
    // reach a dead application in between.
    setSchemeApp(nullptr);
    app_.reset();
    started_.reset();
    SchemeTest::TearDown();
  }
  // Joined without a separator, so registryKey() has to end with one.
  std::string Section() const { return app_->registryKey() + "Dialogs"; }
  std::optional<AppStartGuard> started_;
  std::unique_ptr<CApp> app_;
};

TEST_F(SchemeDialogBase, PositionsAreKeptUnderTheModuleKeyExceptForAMinimisedWindow) {
  // A stored place has to exist before the dialog opens, for RestoreWndPos to find one.
  os::RegCreateKey(os::HKEY_CURRENT_USER, Section());
  os::RegSetValue(os::HKEY_CURRENT_USER, Section(), "DlgTest_WndPos",
                  os::RegValue::Text("top=100, bottom=400, left=50, right=650"));
  for (bool minimised : {false, true}) {
    SCOPED_TRACE(minimised);
    ui::CDialogUtils dialog(3000);
    useSchemeDialogServices(dialog, "DlgTest");
    EXPECT_EQ(dialog.keyText, "Software\\Firma\\Programm\\Settings\\SchemeCad12\\Dialogs");
    ASSERT_TRUE(dialog.CreateIndirect(DialogBaseTestTemplate(kDialogBasePopup)));
    // True because a place was stored; the 300 x 200 passed here is then not used.
    EXPECT_TRUE(dialog.RestoreWndPos(0, 300, 200));
    ui::RECT window;
    dialog.GetWindowRect(&window);
    // The text lists top, bottom, left, right, while RECT takes left, top, right, bottom: 50, 100,
    // 650, 400.
    EXPECT_EQ(window, (ui::RECT{50, 100, 650, 400}));
    // MoveWindow takes a width and a height, so the edges become 60 + 600 = 660 and 110 + 300 =
    // 410, which the normal pass expects in the registry.
    dialog.MoveWindow(60, 110, 600, 300);
    // Just the style bit is set; the window keeps its moved rectangle, so the stored text tells
    // whether the bit was respected.
    if (minimised)
      ui::SetWindowLong(dialog.m_hWnd, ui::GWL_STYLE,
                        static_cast<ui::LONG>(dialog.GetStyle() | ui::WS_MINIMIZE));
    // Closing writes the position, so the registry is read after this.
    dialog.DestroyWindow();
    auto stored = os::RegGetValue(os::HKEY_CURRENT_USER, Section(), "DlgTest_WndPos");
    ASSERT_TRUE(stored);
    // A minimised window leaves the place stored before.
    EXPECT_EQ(stored->text, minimised ? "top=100, bottom=400, left=50, right=650"
                                      : "top=110, bottom=410, left=60, right=660");
    // The first pass has overwritten the value; it is put back so that the minimised pass starts
    // from the known place.
    os::RegSetValue(os::HKEY_CURRENT_USER, Section(), "DlgTest_WndPos",
                    os::RegValue::Text("top=100, bottom=400, left=50, right=650"));
  }
}

TEST_F(SchemeDialogBase, ANeverStoredDialogOpensCentredWithTheSizeGiven) {
  DialogBaseRecorder frame;
  ASSERT_TRUE(frame.Make("Dirur", ui::WS_OVERLAPPED, nullptr, ui::RECT{100, 100, 900, 700}));
  ui::CDialogUtils dialog(3000, &frame);
  useSchemeDialogServices(dialog, "DlgNie");
  ASSERT_TRUE(dialog.CreateIndirect(DialogBaseTestTemplate(kDialogBasePopup), &frame));
  // False says that nothing was stored, and the size given here is used instead.
  EXPECT_FALSE(dialog.RestoreWndPos(0, 300, 200));
  ui::RECT window;
  dialog.GetWindowRect(&window);
  // The frame spans 100 to 900 by 100 to 700 with its centre at (500, 400). A 300 x 200 window
  // around it runs from 350 to 650 and from 300 to 500.
  EXPECT_EQ(window, (ui::RECT{350, 300, 650, 500}));
  dialog.DestroyWindow();
  EXPECT_TRUE(os::RegGetValue(os::HKEY_CURRENT_USER, Section(), "DlgNie_WndPos"));  // stored on closing
  frame.DestroyWindow();
}

TEST_F(SchemeDialogBase, TheModuleTableGivesTheDialogAndItsControlsTheirHelpContexts) {
  CModelessDialog dialog(3086);
  ASSERT_TRUE(dialog.CreateIndirect(DialogBaseTestTemplate(kDialogBasePopup)));
  // The dialog keeps its resource id in the window's user data.
  EXPECT_EQ(ui::GetWindowLong(dialog.m_hWnd, ui::GWL_USERDATA), 3086);
  // The high word is the context of the dialog and the low word the control id, 0 for the dialog
  // itself. Control 200 therefore gets 3110 * 65536 + 200 = 203817160.
  EXPECT_EQ(dialog.GetWindowContextHelpId(), 3110u * 65536u);
  for (int id = 200; id <= 203; ++id)
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(dialog.m_hWnd, id)), 3110u * 65536u + id) << id;
  EXPECT_EQ(dialog.SendMessage(ui::WM_HELP), 0);
  dialog.DestroyWindow();
}

// The desktop's part window with a pane in it, and a dialog inside the pane.
class SchemeModeless : public SchemeDialogBase {
 protected:
  // Parents first, since each window is created inside the one before it. All recorders share the
  // window class "Frame", so the title "DesktopPartWnd" is what sets this part window apart from
  // the plain holder used in the test of floating dialogs.
  void SetUp() override {
    SchemeDialogBase::SetUp();
    ASSERT_TRUE(part_.Make("DesktopPartWnd", ui::WS_OVERLAPPED, nullptr));
    ASSERT_TRUE(pane_.Make("Bereich", ui::WS_CHILD, &part_, ui::RECT{0, 0, 800, 600}));
    ASSERT_TRUE(dialog_.CreateIndirect(DialogBaseTestTemplate(ui::WS_CHILD | ui::WS_VISIBLE), &pane_));
  }
  void TearDown() override {
    // Children go before their parents, and the queue is emptied last so that messages from
    // closing do not reach the next test.
    dialog_.DestroyWindow();
    pane_.DestroyWindow();
    part_.DestroyWindow();
    DialogBaseTakeQueue();
    SchemeDialogBase::TearDown();
  }
  ui::HWND Item(int id) const { return ui::GetDlgItem(dialog_.m_hWnd, id); }
  DialogBaseRecorder part_, pane_;
  CModelessDialog dialog_{3000};
};

TEST_F(SchemeModeless, InsideAPartWindowEscapeKeepsTheDialogAndFocusesItsParent) {
  ui::SetFocus(Item(202));
  DialogBaseEscape(Item(202));
  // The part window is found although it is the dialog's grandparent, with the pane in between.
  EXPECT_EQ(dialog_.GetHostPartWnd(), part_.m_hWnd);
  EXPECT_FALSE(dialog_.IsEnded());
  EXPECT_TRUE(ui::IsWindowVisible(dialog_.m_hWnd));
  // The focus goes to the direct parent, the pane, and not to the part window.
  EXPECT_EQ(ui::GetFocus(), pane_.m_hWnd);
}

TEST_F(SchemeModeless, MouseInputOnEmptyAreasGoesToThePartWindow) {
  const struct {
    int id;  // 0: the dialog itself
    bool disable;
    ui::UINT message;
    // Whether the part window is to get the message. A label and a disabled button count as empty
    // area; an enabled button and the edit field keep their input.
    bool passed;
  } cases[] = {
      {200, false, ui::WM_LBUTTONDOWN, true},
      {201, false, ui::WM_LBUTTONDOWN, false},
      {201, true, ui::WM_LBUTTONDOWN, true},
      {0, false, ui::WM_LBUTTONDOWN, true},
      {200, false, ui::WM_MOUSEMOVE, true},
      {202, false, ui::WM_MOUSEMOVE, false},
      {200, false, ui::WM_LBUTTONUP, true},
      {201, false, ui::WM_LBUTTONUP, false},
      // Sunken white and etched frames keep the mouse, though they let it through to the dialog.
      {204, false, ui::WM_LBUTTONDOWN, false},
      {205, false, ui::WM_LBUTTONDOWN, false},
      {204, false, ui::WM_MOUSEMOVE, false},
      {205, false, ui::WM_LBUTTONUP, false},
      {206, false, ui::WM_LBUTTONDOWN, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.message << " " << c.disable);
    ui::HWND over = c.id ? Item(c.id) : dialog_.m_hWnd;
    // Set anew for every case, so a disabled button does not carry over into the following ones.
    ui::EnableWindow(Item(201), !c.disable);
    part_.pretranslated.clear();
    // Emptied after the button was switched, so that the queue afterwards holds just what the
    // pre-translation put there.
    DialogBaseTakeQueue();
    ui::MSG msg = DialogBaseMouse(over, c.message);
    // The client area is 300 x 200 pixels and the lowest control ends at 60 units, or 120 pixels,
    // so this point is inside the dialog and over no control.
    if (c.id == 0) msg.lParam = ui::MAKELPARAM(250, 180);  // below the controls
    const ui::BOOL consumed = dialog_.PreTranslateMessage(&msg);
    // A button press reaches the part window through its pre-translation, while moves and releases
    // are posted to its queue; each way has its own check.
    if (c.message == ui::WM_LBUTTONDOWN) {
      EXPECT_EQ(part_.pretranslated == std::vector<ui::UINT>{ui::WM_LBUTTONDOWN}, c.passed);
    } else {
      const auto queued = DialogBaseTakeQueue();
      EXPECT_EQ(queued == (std::vector<std::pair<ui::HWND, ui::UINT>>{{part_.m_hWnd, c.message}}), c.passed);
      // A move that was passed on is consumed here, but a passed release is not, so the dialog
      // still handles that one itself.
      EXPECT_EQ(consumed != 0, c.passed && c.message == ui::WM_MOUSEMOVE);
    }
  }
  ui::EnableWindow(Item(201), ui::TRUE);
}

TEST_F(SchemeModeless, TheWheelOverAnOpenDropDownListScrollsTheList) {
  // The list window takes part in the test only while it is dropped down.
  ui::SendMessage(Item(203), ui::CB_SHOWDROPDOWN, ui::TRUE);
  ui::COMBOBOXINFO combo;
  ASSERT_TRUE(ui::GetComboBoxInfo(Item(203), combo));
  ui::RECT list;
  ui::GetWindowRect(combo.hwndList, list);
  // With an empty rectangle the point 2 pixels above the bottom edge would not lie in the list.
  ASSERT_LT(list.top, list.bottom);
  ui::RECT label;
  ui::GetWindowRect(Item(200), label);
  const struct {
    ui::POINT at;
    bool toList;
  } cases[] = {{{list.left + 2, list.bottom - 2}, true}, {{label.left + 2, label.top + 2}, false}};
  for (const auto& c : cases) {
    DialogBaseTakeQueue();
    ui::MSG wheel;
    // Addressed to the dialog in both cases, so the position alone has to decide where the wheel
    // goes.
    wheel.hwnd = dialog_.m_hWnd;
    wheel.message = ui::WM_MOUSEWHEEL;
    // Minus 120 in the high word is one notch downwards.
    wheel.wParam = ui::MAKEWPARAM(0, static_cast<ui::WORD>(-120));
    // Wheel messages carry screen coordinates, unlike the other mouse messages, which is why the
    // points come from window rectangles.
    wheel.lParam = ui::MAKELPARAM(c.at.x, c.at.y);
    EXPECT_EQ(dialog_.PreTranslateMessage(&wheel) != 0, c.toList) << c.toList;
    const auto queued = DialogBaseTakeQueue();
    // The message has to arrive unchanged at the list window, and the queue has to stay empty when
    // the pointer is over the label.
    EXPECT_EQ(queued == (std::vector<std::pair<ui::HWND, ui::UINT>>{{combo.hwndList, ui::WM_MOUSEWHEEL}}),
              c.toList);
  }
}

TEST_F(SchemeDialogBase, AFloatingDialogClosesOverTheMainWindowAndOtherwiseAsksItsHolders) {
  ui::CWinApp app;
  DialogBaseRecorder main;
  ASSERT_TRUE(main.Make("Dirur", ui::WS_OVERLAPPED, nullptr));
  // The dialog compares its surroundings with the application's main window, so this is set before
  // any dialog is opened.
  app.m_pMainWnd = &main;
  DialogBaseRecorder holder, holderPane;
  ASSERT_TRUE(holder.Make("Fenster", ui::WS_OVERLAPPED, nullptr));
  ASSERT_TRUE(holderPane.Make("Bereich", ui::WS_CHILD, &holder, ui::RECT{0, 0, 800, 600}));
  // The pass over the main window has to come first: the recorders are not cleared between passes,
  // and the second one expects exactly one IDCANCEL in each holder list.
  for (bool overMain : {true, false}) {
    SCOPED_TRACE(overMain);
    ui::CWnd* parent = overMain ? static_cast<ui::CWnd*>(&main) : &holderPane;
    CModelessDialog dialog(3000, parent);
    // Over the main window it is a pop-up; elsewhere it sits in a pane of the window that holds it.
    ASSERT_TRUE(dialog.CreateIndirect(
        DialogBaseTestTemplate(overMain ? kDialogBasePopup : ui::WS_CHILD | ui::WS_VISIBLE), parent));
    ui::SetFocus(ui::GetDlgItem(dialog.m_hWnd, 202));
    DialogBaseEscape(ui::GetDlgItem(dialog.m_hWnd, 202));
    // The lookup has been made and has found no part window, so the null below is an answer and
    // not a starting value.
    EXPECT_TRUE(dialog.IsHostLookedUp());
    EXPECT_EQ(dialog.GetHostPartWnd(), nullptr);
    // Over the main window the dialog ends itself. In the pane it stays, and the pane and the
    // window around it each receive IDCANCEL and can decide.
    EXPECT_EQ(dialog.IsEnded(), overMain);
    const std::vector<ui::UINT> cancelled{ui::IDCANCEL};
    EXPECT_EQ(holderPane.commands == cancelled, !overMain);
    EXPECT_EQ(holder.commands == cancelled, !overMain);
    EXPECT_TRUE(main.commands.empty());
    dialog.DestroyWindow();
  }
  holderPane.DestroyWindow();
  holder.DestroyWindow();
  main.DestroyWindow();
}

}  // namespace
