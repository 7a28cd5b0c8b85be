/*
 * Drives the pipe-table dialog through exports bound by ordinal and checks what the user's actions
 * leave in the tables. SetUp constructs the tables, sets the folder, loads and marks them
 * unchanged, so an edit seen later comes from the test itself. Each test sets options or
 * callbacks, then calls show(), whose scripted step acts on the open dialog and has to close it.
 * The reference keys and their text function belong to the library and not to the tables, so
 * TearDown resets them for the next test.
 */
#include "../../os/tests/TestSupport.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "pipetables/PipeTablesDialog.h"
#include "pipetables/PipeTablesExports.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dialog's callback is a plain function pointer and cannot carry a test's own state, so the
// calls are collected in this static list. Whoever reads it has to empty it afterwards.
std::vector<int>& PipeTablesDialogTestMarks() {
  static std::vector<int> marks;
  return marks;
}
void PipeTablesDialogTestMark(int on) {
  PipeTablesDialogTestMarks().push_back(on);
}

// The text function handed to the dialog. It also has to answer for the empty key, which stands
// for no reference table.
std::string PipeTablesDialogTestText(const std::string& key) {
  return key.empty() ? "<keine>" : "Tabelle " + key;
}

// The pipe-table dialog as a module reaches it: by ordinal, on a rigid series of three dimensions and a
// flexible one of two.
class PipeTablesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(os::WriteFileAtomic(dir_.path() + "/Reihen.rtb",
                                    "[ROHRTABELLE]\nVERSION:1\n"
                                    "[REIHE]\nWERKSTOFF:CU\nREIHE:CU1\nNAME:Kupfer\nDIM:12x1:10:12:1\n"
                                    "DIM:15x1:12:15:1\nDIM:18x1:15:18:1\n[ENDE_REIHE]\n"
                                    "[REIHE]\nWERKSTOFF:MV\nREIHE:MV1\nNAME:Verbund\nART:FLEXIBEL\n"
                                    "DIM:16x2:12:16:2\nDIM:20x2:15:20:2\n[ENDE_REIHE]\n"
                                    "[ENDE_ROHRTABELLE]\n"));
    library_ = os::GetModuleHandle("PipeTables.so");
    ASSERT_TRUE(library_);
    tables_ = reinterpret_cast<pt::CPipeTables* (*)(void*)>(bind(3))(memory_);
    reinterpret_cast<void (*)(pt::CPipeTables*, const char*)>(bind(147))(tables_, dir_.path().c_str());
    reinterpret_cast<void (*)(pt::CPipeTables*, const char*)>(bind(156))(tables_, "");
    // Without this the load could show up as a change, and changed() would say nothing about the
    // dialog.
    reinterpret_cast<void (*)(pt::CPipeTables*)>(bind(94))(tables_);
  }
  void TearDown() override {
    // Both settings outlive the tables; left in place, they would offer reference tables in a test
    // that expects none.
    reinterpret_cast<void (*)(const std::vector<std::string>*)>(bind(205))(nullptr);
    reinterpret_cast<void (*)(pt::RefTableTextFn)>(bind(206))(nullptr);
    reinterpret_cast<void (*)(pt::CPipeTables*)>(bind(13))(tables_);
  }
  void* bind(unsigned ordinal) {
    void* f = os::GetProcAddressByOrdinal(library_, ordinal);
    EXPECT_TRUE(f) << ordinal;
    return f;
  }
  // The script is queued before the dialog opens, as the call returns only after the dialog has
  // closed. The answer is 1 for OK and 0 for a cancel.
  int show(const std::function<void(ui::HWND)>& user) {
    ui::ScriptedHost host;
    host.Then(user);
    return reinterpret_cast<int (*)(pt::CPipeTables*, ui::CWnd*)>(bind(120))(tables_, nullptr);
  }
  int changed() { return reinterpret_cast<int (*)(pt::CPipeTables*)>(bind(201))(tables_); }
  // Setting a selection by message does not notify the dialog, as a real click would. The tests
  // therefore send the WM_COMMAND themselves, with the control's id in the low word and the
  // notification code in the high word.
  static void notify(ui::HWND dialog, int id, int code) {
    ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, code),
                    reinterpret_cast<ui::LPARAM>(ui::GetDlgItem(dialog, id)));
  }
  // Serves for messages without parameters that answer a number, be it a count or the selected
  // index.
  static int count(ui::HWND dialog, int id, ui::UINT message) {
    return static_cast<int>(ui::SendMessage(ui::GetDlgItem(dialog, id), message, 0, 0));
  }

  ostest::TempDir dir_{"mvkpipetablesdialog"};
  os::HMODULE library_ = nullptr;
  alignas(pt::CPipeTables) unsigned char memory_[sizeof(pt::CPipeTables)];
  pt::CPipeTables* tables_ = nullptr;
};

TEST_F(PipeTablesDialogTest, TheUserSwitchesADimensionOffAndGivesAReferenceTable) {
  // 1755 is not the gas mask, so the dimension list switches kDimensionEnabled.
  reinterpret_cast<void (*)(pt::CPipeTables*, uint32_t)>(bind(140))(tables_, 1755);
  reinterpret_cast<void (*)(pt::CPipeTables*, int)>(bind(130))(tables_, 1);
  reinterpret_cast<void (*)(pt::CPipeTables*, const char*)>(bind(139))(tables_, "CU#DIN1988#Kupfer#CU1");
  // Passes the rigid copper series as flexible default on purpose; the call has to leave MV1 in
  // place.
  reinterpret_cast<void (*)(pt::CPipeTables*, const char*)>(bind(136))(tables_, "CU#DIN1988#Kupfer#CU1");
  const std::vector<std::string> keys{"", "RefA"};
  reinterpret_cast<void (*)(const std::vector<std::string>*)>(bind(205))(&keys);
  reinterpret_cast<void (*)(pt::RefTableTextFn)>(bind(206))(&PipeTablesDialogTestText);
  EXPECT_EQ(changed(), 0) << "the defaults the dialog starts with are no edit";
  EXPECT_EQ(tables_->GetDefaultSeries(true)->seriesKey, "MV1") << "a rigid key names no flexible default";
  EXPECT_EQ(tables_->dialogOptions, 1755u);
  std::string caption;
  int opened = -1, flexibleDimensions = 0, rigidDimensions = 0, referenceTexts = 0;
  EXPECT_EQ(show([&](ui::HWND d) {
              caption = ui::GetWindowText(d);
              opened = count(d, pt::CPipeTablesDialog::kSeriesList, ui::LB_GETCURSEL);
              // Counted before the series is switched, so this is the flexible series the dialog
              // opened on.
              flexibleDimensions = count(d, pt::CPipeTablesDialog::kDimensionList, ui::LB_GETSELCOUNT);
              referenceTexts = count(d, pt::CPipeTablesDialog::kReferenceCombo, ui::CB_GETCOUNT);
              // Moves to the copper series at place 0. The dialog fills the dimension list and the
              // reference table anew once it has been notified.
              ui::SendMessage(ui::GetDlgItem(d, pt::CPipeTablesDialog::kSeriesList), ui::LB_SETCURSEL, 0, 0);
              notify(d, pt::CPipeTablesDialog::kSeriesList, ui::LBN_SELCHANGE);
              rigidDimensions = count(d, pt::CPipeTablesDialog::kDimensionList, ui::LB_GETCOUNT);
              // The first parameter switches off, the second is the entry: 15x1 at place 1.
              ui::SendMessage(ui::GetDlgItem(d, pt::CPipeTablesDialog::kDimensionList), ui::LB_SETSEL, 0, 1);
              notify(d, pt::CPipeTablesDialog::kDimensionList, ui::LBN_SELCHANGE);
              // Entry 1 is "RefA", the second of the keys set above.
              ui::SendMessage(ui::GetDlgItem(d, pt::CPipeTablesDialog::kReferenceCombo), ui::CB_SETCURSEL, 1,
                              0);
              notify(d, pt::CPipeTablesDialog::kReferenceCombo, ui::CBN_SELCHANGE);
              ui::Click(ui::GetDlgItem(d, ui::IDOK));
            }),
            1);
  EXPECT_EQ(caption, "Rohrtabellen");
  EXPECT_EQ(opened, 1);
  // Both dimensions are on straight after loading, without a call of ordinal 126.
  EXPECT_EQ(flexibleDimensions, 2);
  EXPECT_EQ(referenceTexts, 2);
  EXPECT_EQ(rigidDimensions, 3);
  EXPECT_EQ(changed(), 1);
  auto first = reinterpret_cast<pt::CPipeSeries* (*)(pt::CPipeTables*)>(bind(32));
  auto next = reinterpret_cast<pt::CPipeSeries* (*)(pt::CPipeTables*, const pt::CPipeSeries*)>(bind(101));
  pt::CPipeSeries* copper = first(tables_);
  ASSERT_TRUE(copper);
  // The chosen reference key is kept in the series' setName.
  EXPECT_EQ(copper->setName, "RefA");
  // The neighbour 12x1 must keep its bit, so that switching one dimension off is seen not to touch
  // the others.
  EXPECT_EQ(copper->FindDimension("12x1")->flags & pt::kDimensionEnabled, pt::kDimensionEnabled);
  EXPECT_EQ(copper->FindDimension("15x1")->flags & pt::kDimensionEnabled, 0u);
  pt::CPipeSeries* multilayer = next(tables_, copper);
  ASSERT_TRUE(multilayer);
  EXPECT_EQ(multilayer->seriesKey, "MV1");
  EXPECT_EQ(next(tables_, multilayer), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char* (*)(pt::CPipeTables*)>(bind(58))(tables_),
               "CU#DIN1988#Kupfer#CU1");
  EXPECT_STREQ(reinterpret_cast<const char* (*)(pt::CPipeTables*)>(bind(55))(tables_),
               "MV#DIN1988#Verbund#MV1");
  // Accepting resets the change mark; the edits themselves stay in the tables.
  reinterpret_cast<void (*)(pt::CPipeTables*)>(bind(122))(tables_);
  EXPECT_EQ(changed(), 0);
}

// The gas module's pipe-system management (mask 601) switches the gas bit and leaves drinking water's.
TEST_F(PipeTablesDialogTest, TheGasMaskSwitchesTheAvailableBit) {
  reinterpret_cast<void (*)(pt::CPipeTables*, uint32_t)>(bind(140))(tables_, pt::kDialogGasPipeSystems);
  pt::CPipeSeries* copper = reinterpret_cast<pt::CPipeSeries* (*)(pt::CPipeTables*)>(bind(32))(tables_);
  ASSERT_TRUE(copper);
  // 12x1 with the gas bit, the others with drinking water's only.
  pt::POSITION pos = copper->GetFirstDimensionPos();
  while (pt::CPipeDimension* dimension = copper->GetNextDimension(pos))
    dimension->flags = pt::kDimensionEnabled | (dimension->name == "12x1" ? pt::kDimensionAvailable : 0u);
  int shownOn = -1;
  EXPECT_EQ(show([&](ui::HWND d) {
              ui::SendMessage(ui::GetDlgItem(d, pt::CPipeTablesDialog::kSeriesList), ui::LB_SETCURSEL, 0, 0);
              notify(d, pt::CPipeTablesDialog::kSeriesList, ui::LBN_SELCHANGE);
              shownOn = count(d, pt::CPipeTablesDialog::kDimensionList, ui::LB_GETSELCOUNT);
              ui::HWND list = ui::GetDlgItem(d, pt::CPipeTablesDialog::kDimensionList);
              // Reverses the two entries: 12x1 at place 0 goes off and 15x1 at place 1 goes on. A
              // single notification covers both, so the dialog has to take over the state of the
              // whole list.
              ui::SendMessage(list, ui::LB_SETSEL, 0, 0);
              ui::SendMessage(list, ui::LB_SETSEL, 1, 1);
              notify(d, pt::CPipeTablesDialog::kDimensionList, ui::LBN_SELCHANGE);
              ui::Click(ui::GetDlgItem(d, ui::IDOK));
            }),
            1);
  EXPECT_EQ(shownOn, 1) << "only the size with the gas bit shows as on";
  // The flags are compared whole, so the test also fails if the enabled bit is lost. 12x1 had both
  // bits and keeps the enabled one; 15x1 had the enabled bit and gains the other.
  EXPECT_EQ(copper->FindDimension("12x1")->flags, pt::kDimensionEnabled);
  EXPECT_EQ(copper->FindDimension("15x1")->flags, pt::kDimensionEnabled | pt::kDimensionAvailable);
  EXPECT_EQ(changed(), 1);
}

TEST_F(PipeTablesDialogTest, WithoutTextFunctionNoReferenceTableAndCancelAnswersZero) {
  const std::vector<std::string> keys{"", "RefA"};
  reinterpret_cast<void (*)(const std::vector<std::string>*)>(bind(205))(&keys);
  // Starts as true, so the false expected below can only come from the script having run.
  bool referenceEnabled = true;
  EXPECT_EQ(show([&](ui::HWND d) {
              referenceEnabled =
                  ui::IsWindowEnabled(ui::GetDlgItem(d, pt::CPipeTablesDialog::kReferenceCombo));
              ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
            }),
            0);
  EXPECT_FALSE(referenceEnabled);
  EXPECT_EQ(changed(), 0);
}

// The caller's marking of its network: offered only with a callback, switched by the box, ended with
// the dialog.
TEST_F(PipeTablesDialogTest, TheMarkingBoxSwitchesTheCallersDrawingUntilTheDialogCloses) {
  auto setCallback = reinterpret_cast<void (*)(pt::CPipeTables*, void (*)(int))>(bind(141));
  bool offered = true;
  EXPECT_EQ(show([&](ui::HWND d) {
              offered = ui::IsWindowEnabled(ui::GetDlgItem(d, pt::CPipeTablesDialog::kMarkInDrawing));
              ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
            }),
            0);
  EXPECT_FALSE(offered);
  setCallback(tables_, &PipeTablesDialogTestMark);
  // Both ways of closing are tried, since the marking has to end with either.
  for (int close : {ui::IDCANCEL, ui::IDOK})
    show([close](ui::HWND d) {
      // Three clicks leave the box ticked after 1, 0, 1. Closing then adds the final 0, so each
      // round records four calls and the two rounds eight.
      for (int i = 0; i < 3; ++i) ui::Click(ui::GetDlgItem(d, pt::CPipeTablesDialog::kMarkInDrawing));
      ui::Click(ui::GetDlgItem(d, close));
    });
  setCallback(tables_, nullptr);
  // Copied and cleared before the check, so a failure leaves no marks behind for a later run in
  // the same process.
  const std::vector<int> marks = PipeTablesDialogTestMarks();
  PipeTablesDialogTestMarks().clear();
  EXPECT_EQ(marks, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
}

}  // namespace
