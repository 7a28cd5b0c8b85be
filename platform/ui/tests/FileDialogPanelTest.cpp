#include "ui/FileDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// A child template in the platform's layout: a static line (10) and a check box (11).
std::vector<uint8_t> PanelTemplate() {
  std::vector<uint8_t> b;
  auto w16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto w32 = [&](uint32_t v) {
    w16(v & 0xFFFF);
    w16(v >> 16);
  };
  auto text = [&](const char* s) {
    for (; *s; ++s) w16(static_cast<unsigned char>(*s));
    w16(0);
  };
  w32(WS_CHILD | WS_VISIBLE);
  w32(0);
  w16(2);
  for (int v : {0, 0, 200, 40}) w16(static_cast<uint32_t>(v));
  w16(0);
  w16(0);
  text("");
  const struct {
    DWORD style;
    int id;
    uint32_t atom;
  } items[] = {{SS_LEFT, 10, 0x82}, {BS_AUTOCHECKBOX | WS_TABSTOP, 11, 0x80}};
  int y = 2;
  for (const auto& item : items) {
    while (b.size() % 4) b.push_back(0);
    w32(WS_CHILD | WS_VISIBLE | item.style);
    w32(0);
    for (int v : {5, y, 100, 10}) w16(static_cast<uint32_t>(v));
    y += 14;
    w16(static_cast<uint32_t>(item.id));
    w16(0xFFFF);
    w16(item.atom);
    text("");
    w16(0);
  }
  return b;
}

// A file dialog with a panel that shows the selected name and refuses names while told to.
class PanelDialog : public CFileDialog {
 public:
  explicit PanelDialog(bool withPanel) : CFileDialog(TRUE, "dat", {}, OFN_HIDEREADONLY, "Daten|*.dat||") {
    m_title = "Daten laden";
    if (withPanel) {
      SetTemplate(4711);
      indirect_ = PanelTemplate();
    }
  }
  BOOL OnInitDialog() override {
    ++inits;
    SetDlgItemText(10, "keine Auswahl");
    return CFileDialog::OnInitDialog();
  }
  void OnFileNameChange() override {
    changes.push_back(GetPathName());
    SetDlgItemText(10, GetPathName());
  }
  BOOL OnFileNameOK() override {
    accepted.push_back(GetPathName());
    return refusals-- > 0;
  }
  int inits = 0;
  int refusals = 0;
  std::vector<std::string> changes;
  std::vector<std::string> accepted;
};

class FileDialogPanel : public ::testing::Test {
 protected:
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

TEST_F(FileDialogPanel, PanelEndingTheDialogDecidesTheResult) {
  for (int ending : {IDOK, IDCANCEL}) {
    PanelDialog dialog(true);
    int calls = 0;
    SetFileDialogAnswerer([&](CFileDialog& d, std::string& path) {
      ++calls;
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
