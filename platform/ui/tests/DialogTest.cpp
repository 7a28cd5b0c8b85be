/*
 * Checks the template parser and modal dialogs with in-memory templates and a scripted user. Modal
 * tests queue steps with host.Then before they call DoModal, and the steps run in order while the
 * dialog is open. What must be seen on the living window is therefore checked inside a step, and
 * results are checked after DoModal returns. Many steps capture locals by reference, so those
 * locals must stay alive until the run ends.
 */
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include "DialogTemplateWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ui {
namespace {

// A dialog with an edit (100) and OK/Cancel buttons.
std::vector<uint8_t> TwoFieldTemplate() {
  // The order of the items is the tab order the tests count on: 100, IDOK, IDCANCEL. The edit
  // comes first and so gets the initial focus.
  DialogTemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 160, 60, "Zahl");
  t.Item(WS_TABSTOP, 100, 0x81, 5, 5, 60, 14, "5");
  t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 0x80, 5, 23, 60, 14, "OK");
  t.Item(WS_TABSTOP, IDCANCEL, 0x80, 5, 41, 60, 14, "Abbrechen");
  return t.Bytes();
}

class NumberDialog : public CDialog {
 public:
  int value = 0;
  int exchanges = 0;
  void DoDataExchange(CDataExchange* dx) override {
    // Counts loads and saves alike, so a run that is cancelled without a save leaves 1.
    ++exchanges;
    DDX_Text(dx, 100, value);
  }
};

TEST(DialogTemplate, ParsesItemsAndRefusesDamage) {
  std::vector<uint8_t> bytes = TwoFieldTemplate();
  DialogTemplate t;
  ASSERT_TRUE(ParseDialogTemplate(bytes, t));
  EXPECT_EQ(t.title, "Zahl");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.face, "MS Shell Dlg");
  ASSERT_EQ(t.items.size(), 3u);
  EXPECT_EQ(t.items[0].className, "Edit");
  EXPECT_EQ(t.items[1].className, "Button");
  EXPECT_EQ(t.items[2].title, "Abbrechen");
  // Every shorter prefix is damaged, and so is an item count the bytes cannot hold.
  for (size_t n = 0; n < bytes.size() - 1; ++n)
    EXPECT_FALSE(ParseDialogTemplate(std::span<const uint8_t>(bytes.data(), n), t)) << n;
  // Bytes 8 and 9 of the header hold the item count, after two 4-byte style fields. They now claim
  // 65535 items where three follow.
  std::vector<uint8_t> many = bytes;
  many[8] = 0xFF;
  many[9] = 0xFF;
  EXPECT_FALSE(ParseDialogTemplate(many, t));
  // A predefined class is written as the word 0xFFFF followed by its atom, low byte first, which
  // is the pattern searched for. Stopping at the first match leaves the other items intact.
  std::vector<uint8_t> badAtom = bytes;
  // The first item's class atom (0x81) becomes an unknown one.
  for (size_t i = 0; i + 3 < badAtom.size(); ++i)
    if (badAtom[i] == 0xFF && badAtom[i + 1] == 0xFF && badAtom[i + 2] == 0x81) {
      badAtom[i + 2] = 0x99;
      break;
    }
  EXPECT_FALSE(ParseDialogTemplate(badAtom, t));
}

// The first step makes OK fail and the second makes it succeed. One modal run thus covers the
// load, a refused save that leaves the dialog open, and the save that stores 42.
TEST(Dialog, ModalRunExchangesDataAndValidates) {
  os::RecordingMessageBoxHost boxes;
  ScriptedHost host;
  NumberDialog dialog;
  dialog.value = 5;
  ASSERT_TRUE(dialog.InitModalIndirect(TwoFieldTemplate()));
  HWND edit = nullptr;
  host.Then([&](HWND modal) {
    edit = GetDlgItem(modal, 100);
    EXPECT_EQ(GetWindowText(edit), "5");
    EXPECT_EQ(GetFocus(), edit);  // the first tab stop
    // Selects the whole text, so that the typed "x1" replaces the "5" instead of being added to
    // it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    TypeText("x1");
    PressKey(VK_RETURN);  // the default button: OK
  });
  host.Then([&](HWND modal) {
    EXPECT_TRUE(IsWindow(modal));  // validation failed: the dialog stays
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, AfxLoadFrameworkString(AFX_IDP_PARSE_INT));
    EXPECT_EQ(GetFocus(), edit);
    // The spaces around the number must not stop it from being parsed as 42.
    SetWindowText(edit, " 42 ");
    Click(GetDlgItem(modal, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.value, 42);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Zahl"});
}

TEST(Dialog, EscapeCancelsAndAnAbandonedDialogEnds) {
  {
    ScriptedHost host;
    NumberDialog dialog;
    dialog.InitModalIndirect(TwoFieldTemplate());
    host.Then([](HWND) { PressKey(VK_ESCAPE); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.exchanges, 1);  // only the load
  }
  // The scripted host went out of scope with the block above. DoModal must then return by itself
  // instead of waiting for input.
  NumberDialog dialog;
  dialog.InitModalIndirect(TwoFieldTemplate());
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);  // no user at all
}

TEST(Dialog, OwnerIsDisabledDuringTheRun) {
  CWnd owner;
  owner.CreateEx(0, "Frame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
  ScriptedHost host;
  NumberDialog dialog;
  dialog.InitModalIndirect(TwoFieldTemplate(), &owner);
  // The disabled state exists only during the run, so it has to be checked from a step.
  host.Then([&](HWND) {
    EXPECT_FALSE(owner.IsWindowEnabled());
    PressKey(VK_ESCAPE);
  });
  dialog.DoModal();
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(GetForegroundWindow(), owner.m_hWnd);
}

// A modal dialog whose template leaves its place open comes up centred over its owner, as the
// framework does; one that placed itself in OnInitDialog stays where it went.
TEST(Dialog, ModalDialogIsCentredOverItsOwnerUnlessItPlacedItself) {
  // The owner spans 100 to 900 and 50 to 650, so its centre is at 500, 350. The checks below allow
  // one pixel for halving odd sizes.
  CWnd owner;
  owner.CreateEx(0, "Frame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 50, 900, 650}, nullptr, 0);
  class Placed : public NumberDialog {
   public:
    bool placeItself = false;
    BOOL OnInitDialog() override {
      NumberDialog::OnInitDialog();
      if (placeItself) SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return TRUE;
    }
  };
  for (bool placeItself : {false, true}) {
    SCOPED_TRACE(placeItself ? "placed itself" : "left to the framework");
    ScriptedHost host;
    Placed dialog;
    dialog.placeItself = placeItself;
    dialog.InitModalIndirect(TwoFieldTemplate(), &owner);
    RECT shown{};
    host.Then([&](HWND modal) {
      // Taken while the dialog is open, because its window is gone once DoModal returns.
      GetWindowRect(modal, shown);
      PressKey(VK_ESCAPE);
    });
    dialog.DoModal();
    if (placeItself) {
      EXPECT_EQ(shown.left, 20);
      EXPECT_EQ(shown.top, 30);
    } else {
      EXPECT_NEAR((shown.left + shown.right) / 2, 500, 1);
      EXPECT_NEAR((shown.top + shown.bottom) / 2, 350, 1);
    }
  }
}

TEST(Dialog, MissingOrDamagedTemplate) {
  CDialog missing(9999);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create(9999));
  EXPECT_EQ(missing.m_hWnd, nullptr);
  CDialog damaged;
  std::vector<uint8_t> bytes = TwoFieldTemplate();
  // Leaves the 18-byte fixed header and one word, so the three items it announces are cut off.
  bytes.resize(20);
  EXPECT_FALSE(damaged.InitModalIndirect(bytes));
  EXPECT_EQ(damaged.DoModal(), -1);
}

TEST(Dialog, TabMovesThroughTheTabStops) {
  ScriptedHost host;
  NumberDialog dialog;
  dialog.InitModalIndirect(TwoFieldTemplate());
  // The forward steps note the focus before their Tab: 100, IDOK, IDCANCEL, after which the third
  // Tab wraps to 100. The backward steps note it after their Shift+Tab: IDCANCEL, IDOK, 100.
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i)
    host.Then([&](HWND) {
      ids.push_back(GetDlgCtrlID(GetFocus()));
      PressKey(VK_TAB);
    });
  // Shift+Tab goes back the same way.
  for (int i = 0; i < 3; ++i)
    host.Then([&](HWND) {
      KeyDown(VK_SHIFT);
      PressKey(VK_TAB);
      KeyUp(VK_SHIFT);
      // This step reads the focus after its own key, so the pending input has to be handled first.
      PumpMessages();
      ids.push_back(GetDlgCtrlID(GetFocus()));
    });
  host.Then([](HWND) { PressKey(VK_ESCAPE); });
  dialog.DoModal();
  EXPECT_EQ(ids, (std::vector<int>{100, IDOK, IDCANCEL, IDCANCEL, IDOK, 100}));
}

// A dialog whose first tab stop is a push button (1051), OK the default; any button ends it.
class ButtonsDialog : public CDialog {
 public:
  BOOL OnCmdMsg(UINT id, int code) override {
    if (code != BN_CLICKED) return FALSE;
    // The clicked button's id becomes the result of DoModal, which tells the test which button
    // Return pressed.
    EndDialog(static_cast<int>(id));
    return TRUE;
  }
};

TEST(Dialog, ReturnPressesTheDefaultButtonUnlessTheKeysMovedItToAnother) {
  DialogTemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 160, 60, "Farben");
  // Has no WS_TABSTOP, so Tab cycles through 1051, IDOK and IDCANCEL only. Two Tabs from 1051
  // reach IDCANCEL, three wrap to 1051 and four reach IDOK.
  t.Item(0, 1079, 0x82, 5, 5, 60, 14, "");
  t.Item(WS_TABSTOP, 1051, 0x80, 70, 5, 60, 14, "Hintergrund...");
  t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 0x80, 5, 41, 60, 14, "OK");
  t.Item(WS_TABSTOP, IDCANCEL, 0x80, 70, 41, 60, 14, "Abbrechen");
  struct Case {
    std::vector<UINT> keys;
    int result;
  };
  const Case cases[] = {
      {{VK_RETURN}, IDOK},                      // the focus on the first button does not make it the default
      {{VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},  // Tab makes the button it reaches the default
      {{VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, 1051},
      {{VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, IDOK},
      {{VK_ESCAPE}, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ScriptedHost host;
    ButtonsDialog dialog;
    ASSERT_TRUE(dialog.InitModalIndirect(t.Bytes()));
    host.Then([&](HWND modal) { EXPECT_EQ(GetFocus(), GetDlgItem(modal, 1051)); });  // the first tab stop
    // One step for each key lets the dialog handle it before the next. The key is captured by
    // value because the loop variable is gone when the step runs.
    for (UINT key : c.keys) host.Then([key](HWND) { PressKey(key); });
    EXPECT_EQ(dialog.DoModal(), c.result);
  }
}

}  // namespace
}  // namespace ui
