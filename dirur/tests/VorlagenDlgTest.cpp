#include "DesktopFixture.h"
#include "VorlagenDlg.h"
#include "ui/Host.h"

namespace dirur::test {
namespace {

class VorlagenDlgTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    CVorlagenDlg::s_firstRun = true;
  }
  void TearDown() override {
    CVorlagenDlg::s_firstRun = true;
    DesktopTest::TearDown();
  }
};

TEST_F(VorlagenDlgTest, FirstNewProjectTakesTheStandardSilentlyLaterOnesAsk) {
  WriteTemplate("Standard.pro", nullptr);
  WriteTemplate("Altbau.pro", "Heizung Altbau");
  {
    ui::ScriptedHost host;
    EXPECT_EQ(TakeNewProjectTemplate(), TemplatesDir() + "Standard.pro");
    EXPECT_TRUE(host.modalCaptions.empty());
    EXPECT_FALSE(CVorlagenDlg::s_firstRun);
  }
  ui::ScriptedHost host;
  std::vector<std::string> listed;
  std::string selected;
  host.Then([&](ui::HWND modal) {
    auto* dialog = static_cast<CVorlagenDlg*>(ui::CWnd::FromHandlePermanent(modal));
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->List().GetCount(); ++i) listed.push_back(dialog->List().GetText(i));
    selected = dialog->List().GetText(dialog->List().GetCurSel());
    dialog->EndDialog(ui::IDOK);
  });
  EXPECT_EQ(TakeNewProjectTemplate(), TemplatesDir() + "Standard.pro");
  ASSERT_EQ(host.modalCaptions.size(), 1u);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Heizung Altbau", "Standard"}));
  EXPECT_EQ(selected, "Standard");
}

TEST_F(VorlagenDlgTest, ChoosingAnotherEntryAndCancelling) {
  WriteTemplate("Standard.pro", nullptr);
  WriteTemplate("Altbau.pro", "Heizung Altbau");
  WriteTemplate("Leer.pro", "Unbenannt");  // listed by title
  CVorlagenDlg::s_firstRun = false;
  ui::ScriptedHost host;
  std::vector<std::string> listed;
  host.Then([&](ui::HWND modal) {
    auto* dialog = static_cast<CVorlagenDlg*>(ui::CWnd::FromHandlePermanent(modal));
    for (int i = 0; i < dialog->List().GetCount(); ++i) listed.push_back(dialog->List().GetText(i));
    int altbau = -1;
    for (int i = 0; i < dialog->List().GetCount(); ++i)
      if (dialog->List().GetText(i) == "Heizung Altbau") altbau = i;
    dialog->List().SetCurSel(altbau);
    dialog->SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(CVorlagenDlg::kList, ui::LBN_SELCHANGE),
                        reinterpret_cast<ui::LPARAM>(dialog->List().m_hWnd));
    dialog->SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(CVorlagenDlg::kList, 2),
                        reinterpret_cast<ui::LPARAM>(dialog->List().m_hWnd));
  });
  EXPECT_EQ(TakeNewProjectTemplate(), TemplatesDir() + "Altbau.pro");
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Heizung Altbau", "Leer", "Standard"}));
  // Cancelled: no template.
  host.Then([](ui::HWND modal) {
    ui::CWnd::FromHandlePermanent(modal)->SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
  });
  EXPECT_EQ(TakeNewProjectTemplate(), "");
}

TEST_F(VorlagenDlgTest, OneTemplateOrNoneEndsAtOnceWithoutPath) {
  for (bool one : {false, true}) {
    SCOPED_TRACE(one);
    if (one) {
      WriteTemplate("Standard.pro", nullptr);
    }
    ui::ScriptedHost host;
    EXPECT_EQ(TakeNewProjectTemplate(), "");
    EXPECT_TRUE(host.modalCaptions.empty());
    EXPECT_TRUE(CVorlagenDlg::s_firstRun);
  }
}

TEST_F(VorlagenDlgTest, PendingPathIsTakenOnceWithoutDialog) {
  WriteTemplate("Standard.pro", nullptr);
  WriteTemplate("Altbau.pro", "Heizung Altbau");
  GetDesktopShell().pendingTemplatePath = "/t/Altbau.pro";
  ui::ScriptedHost host;
  EXPECT_EQ(TakeNewProjectTemplate(), "/t/Altbau.pro");
  EXPECT_TRUE(GetDesktopShell().pendingTemplatePath.empty());
  EXPECT_TRUE(host.modalCaptions.empty());
  EXPECT_TRUE(CVorlagenDlg::s_firstRun);
}

TEST_F(VorlagenDlgTest, SeveralTemplatesWithoutStandardOnFirstRunWaitForTheUser) {
  WriteTemplate("A.pro", "Eins");
  WriteTemplate("B.pro", "Zwei");
  ui::ScriptedHost host;
  int selection = 0;
  host.Then([&](ui::HWND modal) {
    selection = static_cast<CVorlagenDlg*>(ui::CWnd::FromHandlePermanent(modal))->List().GetCurSel();
  });
  EXPECT_EQ(TakeNewProjectTemplate(), "");  // the user did nothing: cancelled
  EXPECT_EQ(selection, -1);
  EXPECT_FALSE(CVorlagenDlg::s_firstRun);
}

}  // namespace
}  // namespace dirur::test
