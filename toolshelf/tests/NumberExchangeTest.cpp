/*
 * Checks how numbers move between dialog controls and variables through the DDX functions, and
 * which label a unit code gives. ExchangeFixture owns a dialog with its two controls and a
 * recording message box host; Save puts a text into the edit, runs one exchange in the saving
 * direction and turns a CUserException into false. The tests then look at the variable, the text
 * left in the control, the recorded boxes and the focus.
 */
#include "NumberExchange.h"
#include "UnitLabel.h"

#include "CtrString.h"
#include "os/MessageBox.h"
#include "ui/App.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

TEST(UnitLabel, LabelsWithoutWordBook) {
  CtrString::Reset();
  struct Case {
    int code;
    const char* label;
  } cases[] = {{9040, "mbar"}, {7200, ""},    {0, ""},          {8020, " m"},
               {1370, "in³"},  {1170, "in²"}, {4040, "kcal/h"}, {4150, "kcal/(m²h)"},
               {1070, "-"},    {9999, ""}};
  for (const Case& c : cases)
    EXPECT_STREQ(mvkUnits::getUnitLabel(static_cast<mvkUnits::enUnit>(c.code)), c.label) << c.code;
}

// A dialog with one edit (100) and one combo box (200) to exchange with.
struct ExchangeFixture : ::testing::Test {
  CWnd dialog;
  HWND edit = nullptr;
  HWND combo = nullptr;
  os::RecordingMessageBoxHost boxes;
  void SetUp() override {
    dialog.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 300, 200}, nullptr, 0);
    edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_TABSTOP, 0, 0, 100, 20, dialog.m_hWnd, 100);
    combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 0, 30, 100, 100, dialog.m_hWnd, 200);
  }
  // Saves the edit's text through an exchange; false when it failed.
  template <typename F>
  bool Save(const char* text, F exchange) {
    SetWindowText(edit, text);
    CDataExchange dx(&dialog, TRUE);
    try {
      exchange(&dx);
    } catch (const CUserException&) {
      return false;
    }
    return true;
  }
};

TEST_F(ExchangeFixture, BFTextAcceptsACommaAndRejectsWhatDoesNotParse) {
  struct Case {
    const char* text;
    bool ok;
    double value;
    // Expected edit text afterwards: the first comma becomes a point even when parsing then fails,
    // so "1,2,3" stays behind as "1.2,3".
    const char* shown;
  } cases[] = {{"3,5", true, 3.5, "3.5"}, {"1,2,3", false, 0, "1.2,3"}, {" 0 ", true, 0, " 0 "},
               {"-0", false, 0, "-0"},    {"abc", false, 0, "abc"},     {"\t2.5\t", true, 2.5, "\t2.5\t"}};
  for (const Case& c : cases) {
    boxes.boxes.clear();
    // No case expects 99, so finding it again after a failure proves that the variable was left
    // alone.
    double value = 99;
    bool ok = Save(c.text, [&](CDataExchange* dx) { DDX_BFText(dx, 100, value); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(GetWindowText(edit), c.shown) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value);
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      EXPECT_DOUBLE_EQ(value, 99);
      ASSERT_EQ(boxes.boxes.size(), 1u) << c.text;
      EXPECT_EQ(boxes.boxes[0].text, AfxLoadFrameworkString(AFX_IDP_PARSE_REAL));
      EXPECT_FALSE(boxes.boxes[0].text.empty());
      EXPECT_EQ(GetFocus(), edit);  // the failing control gets the focus back
    }
  }
  // The selection survives the rewritten text.
  SetWindowText(edit, "12,75");
  SendMessage(edit, EM_SETSEL, 1, 4);
  double kept = 0;
  // Save is not used here, since it would set the text again after the selection was made. The
  // range 1 to 4 covers "2,7", and it still fits because comma and point are equally long.
  CDataExchange keep(&dialog, TRUE);
  DDX_BFText(&keep, 100, kept);
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD{1}, DWORD{4}));
  EXPECT_DOUBLE_EQ(kept, 12.75);
  float f = 0;
  EXPECT_TRUE(Save("0,25", [&](CDataExchange* dx) { DDX_BFText(dx, 100, f); }));
  EXPECT_FLOAT_EQ(f, 0.25f);
  for (double v : {0.1, 2.5}) {
    CDataExchange load(&dialog, FALSE);
    DDX_BFText(&load, 100, v);
    EXPECT_EQ(GetWindowText(edit), v == 0.1 ? "0.1" : "2.5");
  }
}

TEST_F(ExchangeFixture, TextExReadsEmptyAsZero) {
  double value = 7;
  EXPECT_TRUE(Save("1,5", [&](CDataExchange* dx) { DDX_TextEx(dx, 100, value); }));
  EXPECT_DOUBLE_EQ(value, 1.5);
  EXPECT_EQ(GetWindowText(edit), "1.5");
  // The variable holds 1.5 from the save before, so a zero here must come from the empty text.
  EXPECT_TRUE(Save("", [&](CDataExchange* dx) { DDX_TextEx(dx, 100, value); }));
  EXPECT_DOUBLE_EQ(value, 0.0);
  EXPECT_FALSE(Save("x", [&](CDataExchange* dx) { DDX_TextEx(dx, 100, value); }));
}

TEST_F(ExchangeFixture, NumericExpressionTexts) {
  // The switch is static and outlasts this test, so it is turned back at the end; the checks in
  // between are EXPECTs, which do not leave the test early.
  CNumString::Quiet(1);
  CNumString value;
  EXPECT_FALSE(Save("(1", [&](CDataExchange* dx) { DDX_NumiString(dx, 100, value); }));
  value.rewrite = 1;
  EXPECT_TRUE(Save("  2*(3+4)", [&](CDataExchange* dx) { DDX_NumiString(dx, 100, value); }));
  EXPECT_EQ(GetWindowText(edit), "14");
  EXPECT_EQ(static_cast<std::string>(value), "14");
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("12"));
  CNumString choice;
  choice = "12";
  CDataExchange load(&dialog, FALSE);
  DDX_CBNumiString(&load, 200, choice);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL), 0);
  // Save writes to the edit only, so the combo's text is set by hand; the unclosed bracket makes
  // the exchange throw.
  SetWindowText(combo, "(1");
  CDataExchange save(&dialog, TRUE);
  EXPECT_THROW(DDX_CBNumfString(&save, 200, choice), CUserException);
  CNumString::Quiet(0);
}

}  // namespace
