/*
 * Covers range checks during data exchange, first through a modal dialog and then by calling the
 * checks directly. A value out of range on saving brings up a message, which
 * RecordingMessageBoxHost collects, and leaves the dialog open with the focus on the field at
 * fault.
 */
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include "DialogTemplateWriter.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// An integer edit (100), a real edit (101) and OK.
std::vector<uint8_t> RangeDialogTemplate() {
  DialogTemplateWriter t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 160, 80, "Bereich");
  t.Item(WS_TABSTOP, 100, 0x81, 5, 5, 60, 14, "");
  t.Item(WS_TABSTOP, 101, 0x81, 5, 23, 60, 14, "");
  t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 0x80, 5, 41, 60, 14, "OK");
  return t.Bytes();
}

class RangeDialog : public CDialog {
 public:
  int count = 5;
  double span = 60;
  // Has no field of its own, so it keeps 0.5 and passes its check on every save.
  float factor = 0.5f;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 100, count);
    // Each check directly follows the exchange of its field, because a failure returns the focus
    // to the control exchanged last.
    DDV_MinMaxInt(dx, count, 1, 99);
    DDX_Text(dx, 101, span);
    DDV_MinMaxDouble(dx, span, 10, 10000);
    DDV_MinMaxFloat(dx, factor, 0, 1);
  }
};

TEST(DialogValidation, OutOfRangeValuesGetTheRangeMessageAndKeepTheFocus) {
  os::RecordingMessageBoxHost boxes;
  ScriptedHost host;
  RangeDialog dialog;
  ASSERT_TRUE(dialog.InitModalIndirect(RangeDialogTemplate()));
  host.Then([&](HWND modal) {
    // 0 is just below the minimum of 1. The later steps enter 99 and 10000, the upper limits,
    // which are accepted because both ends belong to the range.
    SetWindowText(GetDlgItem(modal, 100), "0");
    Click(GetDlgItem(modal, IDOK));
  });
  host.Then([&](HWND modal) {
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Geben Sie eine ganze Zahl zwischen 1 und 99 ein.");
    EXPECT_EQ(GetFocus(), GetDlgItem(modal, 100));
    SetWindowText(GetDlgItem(modal, 100), "99");
    SetWindowText(GetDlgItem(modal, 101), "5");
    Click(GetDlgItem(modal, IDOK));
  });
  host.Then([&](HWND modal) {
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "Geben Sie eine Zahl zwischen 10 und 10000 ein.");
    EXPECT_EQ(GetFocus(), GetDlgItem(modal, 101));
    SetWindowText(GetDlgItem(modal, 101), "10000");
    Click(GetDlgItem(modal, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.count, 99);
  EXPECT_EQ(dialog.span, 10000);
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

// With FALSE the exchange loads, and values far outside the range pass. With TRUE it saves, and
// 1.5 against 0 to 1 shows the message and then throws CUserException to abort the exchange.
TEST(DialogValidation, LoadingNeverChecks) {
  CWnd dialog;
  CDataExchange load(&dialog, FALSE);
  EXPECT_NO_THROW(DDV_MinMaxInt(&load, -5, 1, 2));
  EXPECT_NO_THROW(DDV_MinMaxDouble(&load, 1e300, 0, 1));
  os::RecordingMessageBoxHost boxes;
  CDataExchange save(&dialog, TRUE);
  EXPECT_THROW(DDV_MinMaxFloat(&save, 1.5f, 0, 1), CUserException);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Geben Sie eine Zahl zwischen 0 und 1 ein.");
}

}  // namespace
}  // namespace ui
