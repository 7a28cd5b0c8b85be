/*
 * Runs the main frame with the connections the program itself makes between frame, work bench and
 * library, and checks that calls arrive at the other end. The tests send menu command ids through
 * ExecuteCommand or call the connected functions directly, then read the result from the work
 * bench, the selection or the menus. Work bench and shell are global and outlast a test, so the
 * fixture clears them around each one.
 */
#include "AppFixture.h"
#include "Bars.h"
#include "Desktop.h"
#include "MainFrame.h"
#include "ModuleTabWnd.h"
#include "Shell.h"
#include "WorkBenchBar.h"
#include "WorkBenchSetup.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/Projekt.h"
#include "os/Process.h"
#include "ui/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dirur::test {
namespace {

// The frame as the program makes it: nothing set by the test.
class ProgramCallsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Emptied before app and frame are made, so a call found set later was set by them and not
    // left by an earlier test.
    GetShell() = CShell{};
    RegisterMainViewClass();
    app = MakeApp();
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->CreateFrame("Dirur", nullptr));
  }
  void TearDown() override {
    // The frame goes before the app, the reverse of SetUp, and the global state is cleared only
    // when neither is left to use it.
    frame.reset();
    app.reset();
    GetWorkBench().Reset();
    GetShell() = CShell{};
    AppTest::TearDown();
  }
  // Declared before the frame, so that the implicit destruction of the members also ends the frame
  // first.
  std::unique_ptr<CMarvekZYApp> app;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(ProgramCallsTest, EveryCallOfFrameViewsAndLibraryIsSet) {
  CModuleTabWnd* tabs = frame->TabWindow();
  ASSERT_TRUE(tabs);
  const std::pair<const char*, bool> calls[] = {
      {"selectModule", static_cast<bool>(frame->workBench.selectModule)},
      {"moduleRoot", static_cast<bool>(frame->workBench.moduleRoot)},
      {"setBusy", static_cast<bool>(frame->workBench.setBusy)},
      {"userStandardsDialog", static_cast<bool>(frame->userStandardsDialog)},
      {"takeFormData", static_cast<bool>(GetShell().takeFormData)},
      {"repaintWorkBench", static_cast<bool>(GetDesktopShell().repaintWorkBench)},
      {"startProgram", static_cast<bool>(GetDesktopShell().startProgram)},
      {"reselect", static_cast<bool>(tabs->reselect)},
      {"clearTreeSelection", static_cast<bool>(tabs->clearTreeSelection)},
      {"bringForward", static_cast<bool>(gw::GetViewRequests().bringForward)},
      {"showInTree", static_cast<bool>(gw::GetViewRequests().showInTree)},
      {"activationWindow", static_cast<bool>(gw::GetRefreshHooks().activationWindow)},
  };
  // EXPECT instead of ASSERT lets one run name every call that is not set.
  for (const auto& [name, set] : calls) EXPECT_TRUE(set) << name;
  // The main window takes dropped files; without a form the data take-over succeeds.
  EXPECT_TRUE(frame->GetExStyle() & ui::WS_EX_ACCEPTFILES);
  EXPECT_TRUE(GetShell().takeFormData());
}

// "Gebäudestruktur bearbeiten" (32812) brings the structure tab forward with the project's first
// building selected; the element operation (30209) brings the selected element back into its tree.
TEST_F(ProgramCallsTest, StructureAndElementOperationsShowTheirElements) {
  CWorkBenchBar& bench = GetWorkBench();
  bench.UpdateVisibleTabCount();
  gw::CProject& project = gw::GetCentralObject().Project();
  // The first argument is the parent's number: the storey names 7, which the house was given. The
  // garage is a second building, so the test can tell the first one from just any.
  gw::CElement* house = project.AddElement(0, 7, 4500, "Haus");
  gw::CElement* storey = project.AddElement(7, 8, 4501, "EG");
  project.AddElement(0, 9, 4500, "Garage");
  // Comes after the elements are added, so that the trees have items for them when the commands
  // and SelectItemOf look for one.
  bench.RefreshAllTrees();
  frame->ExecuteCommand(32812);
  // The 4 identifies the structure tab and is not its position; FindTab turns it into the index
  // that GetActiveTab returns.
  EXPECT_EQ(bench.GetActiveTab(), bench.FindTab(4));
  EXPECT_EQ(bench.GetActiveTree()->GetSelectedElement(), house);
  EXPECT_EQ(gw::GetSelectedElement(), house);  // the library's selection follows the tree's
  bench.GetActiveTree()->SelectItemOf(storey);
  // The overview is tab 0. Going there first means that a different tab afterwards can only come
  // from the command.
  bench.ShowModuleOverview();
  frame->ExecuteCommand(30209);
  EXPECT_NE(bench.GetActiveTab(), 0);
  EXPECT_EQ(bench.GetActiveTree()->GetSelectedElement(), storey);
  // Without its tab the structure command changes nothing.
  bench.ChangeTabVisibility(4, false);
  bench.UpdateVisibleTabCount();
  // Starts from the overview again: had the command brought any tab forward, the index would no
  // longer be 0.
  bench.ShowModuleOverview();
  frame->ExecuteCommand(32812);
  EXPECT_EQ(bench.GetActiveTab(), 0);
}

TEST_F(ProgramCallsTest, ModuleCommandsChooseTheModuleWhoseButtonHasTheirId) {
  CWbModuleItem item;
  item.caption = "Heizlast\nRäume";
  item.moduleId = 905;
  item.element = &gw::GetProjekt().Root(gw::CProjekt::kBuilding);
  // The bench keeps the address and not a copy, as CurrentModule returns this very item below; the
  // item must therefore outlive its use there.
  GetWorkBench().AddModuleItem(&item);
  frame->ExecuteCommand(904);  // no button with this id: nothing changes
  EXPECT_EQ(GetWorkBench().CurrentModule(), nullptr);
  frame->ExecuteCommand(905);
  EXPECT_EQ(GetWorkBench().CurrentModule(), &item);
  // The root is looked up by module id: 905 gives the element set in the item, and 904, which no
  // item has, gives null.
  EXPECT_EQ(frame->workBench.moduleRoot(905), item.element);
  EXPECT_EQ(frame->workBench.moduleRoot(904), nullptr);
  frame->workBench.setBusy(1);
  EXPECT_EQ(GetWorkBench().m_nBusy, 1);
}

TEST_F(ProgramCallsTest, AProgramStartsWithItsArgumentAndNoShell) {
  // Records the starts instead of running anything, and its result field decides what the caller
  // is told.
  os::RecordingProgramStarter starter;
  // The path holds a space and a semicolon, at which a shell would split it; it has to arrive
  // whole as a single argument.
  EXPECT_TRUE(GetDesktopShell().startProgram("/opt/projekte/pm", "/home/a/Demo; rm -rf.pro"));
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].program, "/opt/projekte/pm");
  EXPECT_EQ(starter.starts[0].arguments, std::vector<std::string>{"/home/a/Demo; rm -rf.pro"});
  starter.result = false;
  EXPECT_FALSE(GetDesktopShell().startProgram("/fehlt", "x"));
}

// Datei ends with Beenden; Extras - Sprache offers the installed languages, the one in use checked.
TEST_F(ProgramCallsTest, TheMenusOfferBeendenAndTheInstalledLanguages) {
  ASSERT_TRUE(frame->MenuBar());
  ui::HMENU bar = frame->MenuBar()->GetHMenu();
  ui::HMENU file = ui::GetSubMenu(bar, 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(ui::GetMenuItemID(file, ui::GetMenuItemCount(file) - 1), CMarvekZYApp::kCmdAppExit);
  // The language menu is found by the command id of its first item, not by its place, so the menus
  // around it may be rearranged without breaking this test.
  ui::HMENU languages = nullptr;
  for (int i = 0; i < ui::GetMenuItemCount(bar); ++i) {
    ui::HMENU menu = ui::GetSubMenu(bar, i);
    for (int k = 0; k < ui::GetMenuItemCount(menu); ++k)
      if (ui::HMENU sub = ui::GetSubMenu(menu, k);
          sub && ui::GetMenuItemID(sub, 0) == CMarvekZYApp::kCmdLanguageFirst)
        languages = sub;
  }
  ASSERT_TRUE(languages);
  const std::vector<std::string> installed = InstalledLanguageCodes();
  // Ties the test to one installed language; another one changes this list and the item count
  // below.
  ASSERT_EQ(installed, std::vector<std::string>{"DE"});
  ASSERT_EQ(ui::GetMenuItemCount(languages), 1);
  std::string text;
  ui::GetMenuString(languages, 0, text, ui::MF_BYPOSITION);
  EXPECT_EQ(text, "Deutsch");
  // The same object serves both updates, so the second must actively set the check from 1 back to
  // 0.
  CFrameCmdUI update;
  update.id = CMarvekZYApp::kCmdLanguageFirst;
  ASSERT_TRUE(frame->UpdateCommand(update));
  EXPECT_TRUE(update.enabled);
  EXPECT_EQ(update.check, 1);
  app->uiLanguage = "EN";
  ASSERT_TRUE(frame->UpdateCommand(update));
  EXPECT_EQ(update.check, 0);
  // Choosing the language in use changes nothing: the frame stays.
  app->uiLanguage = "DE";
  frame->ExecuteCommand(CMarvekZYApp::kCmdLanguageFirst);
  EXPECT_TRUE(frame->m_hWnd);
}

}  // namespace
}  // namespace dirur::test
