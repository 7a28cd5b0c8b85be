/*
 * Tests file dialogs with and without a panel of the program's own, using an answerer function in
 * place of the user. DoModal calls the answerer, which may select files and then supplies a path
 * and a button. On OK the dialog completes the path and offers it to OnFileNameOK, and a refusal
 * leads to another call of the answerer. PanelDialog logs these callbacks so that their order can
 * be compared.
 */
#include "ui/FileDialog.h"

#include "DialogTemplateWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// A child template: a static line (10) and a check box (11).
std::vector<uint8_t> PanelTemplate() {
  DialogTemplateWriter t(WS_CHILD | WS_VISIBLE, 200, 40, "");
  t.Item(SS_LEFT, 10, 0x82, 5, 2, 100, 10, "");
  t.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 11, 0x80, 5, 16, 100, 10, "");
  return t.Bytes();
}

// A file dialog with a panel that shows the selected name and refuses names while told to.
class PanelDialog : public CFileDialog {
 public:
  explicit PanelDialog(bool withPanel) : CFileDialog(TRUE, "dat", {}, OFN_HIDEREADONLY, "Daten|*.dat||") {
    m_title = "Daten laden";
    // Without these settings there is no panel window, and OnInitDialog is never called.
    if (withPanel) {
      SetTemplate(4711);
      indirect_ = PanelTemplate();
    }
  }
  BOOL OnInitDialog() override {
    ++inits;
    // Fills the static line before any file is selected, so it is the first text the answerer
    // finds there.
    SetDlgItemText(10, "keine Auswahl");
    return CFileDialog::OnInitDialog();
  }
  void OnFileNameChange() override {
    changes.push_back(GetPathName());
    SetDlgItemText(10, GetPathName());
  }
  BOOL OnFileNameOK() override {
    accepted.push_back(GetPathName());
    // A nonzero result refuses the name. With refusals at 2 the first two names are turned down
    // and the third is taken.
    return refusals-- > 0;
  }
  int inits = 0;
  int refusals = 0;
  std::vector<std::string> changes;
  std::vector<std::string> accepted;
};

class FileDialogPanel : public ::testing::Test {
 protected:
  // The answerer outlives a single dialog and may hold references to a test's locals, so it is
  // removed after every test.
  void TearDown() override { SetFileDialogAnswerer({}); }
};

TEST_F(FileDialogPanel, PanelSeesSelectionAndIsAskedBeforeTheNameIsTaken) {
  PanelDialog dialog(true);
  HWND panel = nullptr;
  std::vector<std::string> shown;
  int calls = 0;
  SetFileDialogAnswerer([&](CFileDialog& d, std::string& path) {
    ++calls;
    panel = d.m_hWnd;
    EXPECT_TRUE(IsWindow(panel));
    CWnd* frame = d.GetParent();
    EXPECT_NE(frame, nullptr);
    EXPECT_EQ(frame ? frame->GetWindowText() : std::string(), "Daten laden");
    EXPECT_TRUE(IsWindowVisible(d.GetDlgItem(11)->m_hWnd));
    shown.push_back(d.GetDlgItemText(10));
    d.SelectFile("/tmp/a.dat");
    shown.push_back(d.GetDlgItemText(10));
    // "/tmp/b" is completed to "/tmp/b.dat" and refused, which causes the second call. The static
    // line still shows that name then, hence the third entry in shown.
    path = calls == 1 ? "/tmp/b" : "/tmp/c.dat";
    return IDOK;
  });
  dialog.refusals = 1;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(calls, 2) << "a refused name leaves the dialog open";
  EXPECT_EQ(dialog.inits, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"keine Auswahl", "/tmp/a.dat", "/tmp/b.dat", "/tmp/a.dat"}));
  // The default extension completes a typed name, and the accepted name counts as a selection.
  EXPECT_EQ(dialog.changes,
            (std::vector<std::string>{"/tmp/a.dat", "/tmp/b.dat", "/tmp/a.dat", "/tmp/c.dat"}));
  EXPECT_EQ(dialog.accepted, (std::vector<std::string>{"/tmp/b.dat", "/tmp/c.dat"}));
  EXPECT_EQ(dialog.GetPathName(), "/tmp/c.dat");
  EXPECT_FALSE(IsWindow(panel)) << "the panel goes with the dialog";
}

TEST_F(FileDialogPanel, CancelAndNoUserLeaveNoPath) {
  for (bool withPanel : {false, true}) {
    for (bool user : {false, true}) {
      PanelDialog dialog(withPanel);
      if (user)
        SetFileDialogAnswerer([](CFileDialog& d, std::string& path) {
          d.SelectFile("/tmp/x.dat");
          path = "/tmp/x.dat";
          return IDCANCEL;
        });
      else
        SetFileDialogAnswerer({});
      EXPECT_EQ(dialog.DoModal(), IDCANCEL);
      EXPECT_EQ(dialog.GetPathName(), "");
      EXPECT_TRUE(dialog.accepted.empty());
      EXPECT_EQ(dialog.inits, withPanel ? 1 : 0) << "the panel is set up even when the user leaves at once";
    }
  }
}

// EndDialog called by the panel outranks the answer. The answerer returns the opposite button and
// another path, so either one taking effect would show. With IDOK the selected file is the result,
// and OnFileNameOK is not asked.
TEST_F(FileDialogPanel, PanelEndingTheDialogDecidesTheResult) {
  for (int ending : {IDOK, IDCANCEL}) {
    PanelDialog dialog(true);
    int calls = 0;
    SetFileDialogAnswerer([&](CFileDialog& d, std::string& path) {
      ++calls;
      // The name field belongs to the surrounding frame, the panel's parent. It shows the file
      // name without its folder.
      HWND name = GetDlgItem(GetParent(d.m_hWnd), edt1);
      EXPECT_TRUE(IsWindow(name));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(GetParent(d.m_hWnd), chx1))) << "hidden read-only box";
      d.SelectFile("/tmp/sub/e.dat");
      EXPECT_EQ(GetWindowText(name), "e.dat");
      static_cast<PanelDialog&>(d).EndDialog(ending);
      // What the user answers after the panel closed the dialog does not count.
      path = "/tmp/other.dat";
      return ending == IDOK ? IDCANCEL : IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), ending);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(dialog.accepted.empty());
    EXPECT_EQ(dialog.GetPathName(), ending == IDOK ? "/tmp/sub/e.dat" : "");
  }
}

TEST_F(FileDialogPanel, PlainDialogAsksTheProgramToo) {
  PanelDialog dialog(false);
  dialog.refusals = 2;
  int calls = 0;
  SetFileDialogAnswerer([&](const CFileDialog& d, std::string& path) {
    EXPECT_EQ(d.m_filter, "Daten|*.dat||");
    // Each call offers a new name. With two refusals n1 and n2 are turned down and n3 is accepted,
    // each completed with the default extension.
    path = "/tmp/n" + std::to_string(++calls);
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.accepted, (std::vector<std::string>{"/tmp/n1.dat", "/tmp/n2.dat", "/tmp/n3.dat"}));
  EXPECT_EQ(dialog.GetPathName(), "/tmp/n3.dat");
  EXPECT_EQ(dialog.inits, 0);
}

}  // namespace
}  // namespace ui
