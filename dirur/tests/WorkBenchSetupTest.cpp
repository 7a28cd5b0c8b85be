#include "AppFixture.h"
#include "MainFrame.h"
#include "ModuleTabWnd.h"
#include "ProjektView.h"
#include "WorkBenchBar.h"
#include "WorkBenchSetup.h"
#include "groundwork/ElementTreeCtrl.h"
#include "groundwork/Modules.h"
#include "groundwork/PrintObject.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace dirur::test {
namespace {

class WorkBenchSetupTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    WriteScrambled(dir.File("Support/data.ppx"), kOneEdition);
    app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    gw::CProject& building = gw::GetCentralObject().Project();
    building.AddElement(0, 1, 4500, "Haus");
    building.AddElement(1, 2, 4501, "EG");
  }
  void TearDown() override {
    app->ExitInstance();
    app.reset();
    // The cases' view parameters would otherwise decide the next case's views.
    gw::ClearViewParams();
    unsetenv("XDG_DATA_HOME");
    AppTest::TearDown();
  }
  BOOL Command(UINT id, int code, void* extra) { return app->OnCmdMsg(id, code, extra); }
  // A desktop module 0x200 with a view of the project's root, as the program registers a loaded one:
  // with the library, in the view table and as the work bench's module item.
  void AddModule(gw::CElement& root) {
    gw::GetCentralObject().RegisterModule(gw::CModuleItem{0x200, "Modul", "CDisabledView"});
    gw::AddViewParam(gw::CViewParam{root.kind, 0, 0x200, "CDisabledView", true, false});
    gw::SwitchModuleForProject(0x200, true);
    module.caption = "Modul\nRechnung";
    module.shortName = "Modul";
    module.moduleId = 0x200;
    module.element = &root;
    bench.AddModuleItem(&module);
  }
  CWbModuleItem module;
  std::unique_ptr<CMarvekZYApp> app;
  CWorkBenchBar& bench = GetWorkBench();
};

TEST_F(WorkBenchSetupTest, FrameHoldsTheWorkBenchWithItsSixTabs) {
  ASSERT_TRUE(bench.m_hWnd);
  EXPECT_EQ(ui::GetParent(bench.m_hWnd), app->MainFrame()->m_hWnd);
  EXPECT_EQ(ui::GetDlgCtrlID(bench.m_hWnd), 110);
  EXPECT_EQ(ui::GetWindowContextHelpId(bench.m_hWnd), 0x6E0000u);
  EXPECT_EQ(bench.GetWindowText(), "");
  EXPECT_TRUE(bench.GetCaptionFollowsTab());
  std::vector<std::pair<std::string, uint32_t>> tabs;
  for (auto& t : bench.Tabs()) tabs.push_back({t->caption, t->key});
  EXPECT_EQ(tabs, (std::vector<std::pair<std::string, uint32_t>>{{"Startseite", 0},
                                                                 {"Projektdaten", 1},
                                                                 {"Gebäudestruktur", 4},
                                                                 {"Strangansicht", 8},
                                                                 {"Stammtabellen", 4096},
                                                                 {"Wiederherstellung", 8192}}));
  EXPECT_EQ(bench.Tabs()[0]->viewClass, "CWorkBenchPaneMU");
  EXPECT_EQ(bench.Tabs()[2]->viewClass, "CWorkBenchTreeView");
  EXPECT_EQ(bench.Tabs()[5]->root, &gw::GetProjekt().Root(gw::CProjekt::kRecovery));
  // After start-up: the overview active, the recovery tab hidden, the project-data tab asked for twice.
  EXPECT_EQ(bench.GetActiveTab(), 0);
  EXPECT_FALSE(bench.IsTabVisible(8192));
  EXPECT_TRUE(bench.IsTabVisible(4096));
  EXPECT_EQ(bench.Tabs()[1]->visibility, 2);
  EXPECT_EQ(bench.VisibleTabCount(), 5u);
  // The master-data entry: fixed, switched on, no switch of its own in the overview.
  ASSERT_EQ(bench.Buttons().size(), 1u);
  EXPECT_EQ(bench.Buttons()[0]->item, &MasterDataModuleItem());
  EXPECT_EQ(MasterDataModuleItem().caption, "Stammdaten\nBaustoffe/Variablen");
  EXPECT_EQ(MasterDataModuleItem().moduleId, 65696u);
  EXPECT_TRUE(MasterDataModuleItem().flags & 1);
  EXPECT_FALSE(bench.Buttons()[0]->visible);
}

TEST_F(WorkBenchSetupTest, InternalCommandsReachTheWorkBench) {
  CWbModuleItem item{
      "Heizlast\nBerechnung", 0x200, &gw::GetProjekt().Root(gw::CProjekt::kBuilding), 0, "Heizlast", nullptr};
  bench.AddModuleItem(&item);
  int on = 1;
  EXPECT_EQ(Command(1730, 0x200, &on), TRUE);
  EXPECT_EQ(Command(1730, 0x200, &on), FALSE);
  EXPECT_EQ(Command(1730, 0x200, nullptr), TRUE);
  gw::CElement* floor = gw::GetCentralObject().Project().Find(2);
  CWorkBenchRequest request{floor, nullptr};
  EXPECT_EQ(Command(1735, 0, &request), TRUE);
  ASSERT_NE(request.tree, nullptr);
  EXPECT_EQ(request.tree->rootElement, &gw::GetProjekt().Root(gw::CProjekt::kBuilding));
  request.tree->DeleteAllItems();
  CWorkBenchRequest fill{&gw::GetProjekt().Root(gw::CProjekt::kBuilding), request.tree};
  EXPECT_EQ(Command(1736, 0, &fill), TRUE);
  EXPECT_GE(request.tree->FindItem(floor), 0);
  EXPECT_EQ(Command(1734, 0, &request), TRUE);
  EXPECT_EQ(request.tree->GetSelectedElement(), floor);
  // A selection request by element key selects the element in its tree (the floor has a view of its
  // own; else the project data above it would be selected).
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x200, {}, true, false});
  request.tree->ClearSelection();
  CSelectionRequestRecord record;
  record.pagePosition = -1;
  record.elementKey = 2;
  record.moduleId = 0x200;
  EXPECT_EQ(Command(1740, 0, &record), FALSE);
  EXPECT_EQ(bench.GetSelectedElement(), floor);
  EXPECT_EQ(GetShell().currentModule, 0x200);
  // Without element and without a current module: the overview.
  record.elementKey = 0;
  EXPECT_EQ(Command(1740, 0, &record), FALSE);
  EXPECT_EQ(bench.GetActiveTab(), 0);
}

// The "Projektdaten" tab over a module's view of the project root brings the project data, as a
// module's tab brings the module's view.
TEST_F(WorkBenchSetupTest, TheProjectDataTabReplacesAModulesView) {
  gw::CElement& root = gw::GetProjekt().Root(gw::CProjekt::kBuilding);
  AddModule(root);
  CMainFrame* frame = app->MainFrame();
  CModuleTabWnd* tabs = frame->TabWindow();
  // The module's view of the root, the module the work bench's current one, as its tab makes it.
  bench.SelectElement(&root, 0x200);
  ASSERT_EQ(tabs->CurrentViewClass(), "CDisabledView");
  const CModuleTabButton* tab = nullptr;
  for (const auto& t : tabs->Tabs())
    if (t->id == kProjectDataModule) tab = t.get();
  ASSERT_NE(tab, nullptr);
  const RECT r = tab->rect;
  const LPARAM at = ui::MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  tabs->SendMessage(ui::WM_MOUSEMOVE, 0, at);
  tabs->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at);
  tabs->SendMessage(ui::WM_LBUTTONUP, 0, at);
  EXPECT_EQ(tabs->CurrentViewClass(), kProjektViewClass);
  EXPECT_EQ(GetShell().currentModule, static_cast<int>(kProjectDataModule));
}

// A close the user does not confirm and a print leave him where he was: the module's view of the
// element, not the start page.
TEST_F(WorkBenchSetupTest, AClosingNotConfirmedAndAPrintKeepTheViewShown) {
  gw::CElement& root = gw::GetProjekt().Root(gw::CProjekt::kBuilding);
  AddModule(root);
  CMainFrame* frame = app->MainFrame();
  CModuleTabWnd* tabs = frame->TabWindow();
  int asked = 0;
  frame->queryClose = [&] { return ++asked, false; };
  gw::GetPrintObject().chooser = [] { return 0; };  // the report choice cancelled
  const std::function<void()> leaves[] = {[&] { frame->SendMessage(ui::WM_CLOSE); },
                                          [&] { frame->SendMessage(ui::WM_COMMAND, 57607); }};
  const gw::CViewParam module{root.kind, 0, 0x200, "CDisabledView", true, false};
  for (const auto& leave : leaves) {
    frame->viewArea.buildTabs({gw::getFirstproEleViewParam(root.kind, 0), &module});
    ASSERT_TRUE(frame->viewArea.showEntry(module, &root));
    ASSERT_EQ(tabs->CurrentViewClass(), "CDisabledView");
    leave();
    EXPECT_EQ(tabs->CurrentViewClass(), "CDisabledView");
    EXPECT_EQ(tabs->CurrentElement(), &root);
    EXPECT_EQ(tabs->GetCurrentModuleId(), 0x200u);
  }
  EXPECT_EQ(asked, 1);
}

// A storey a module adds, names or removes (from its scheme) shows in the tree at the next refresh
// of the project's views, not only after a save.
TEST_F(WorkBenchSetupTest, AStoreyAModuleAddsShowsInTheTreeAtOnce) {
  gw::CElement* floor = gw::GetCentralObject().Project().Find(2);
  bench.SelectElement(floor, 0x10);
  gw::CElementTreeCtrl* tree = bench.GetTreeOf(floor);
  ASSERT_NE(tree, nullptr);
  ASSERT_GE(tree->FindItem(floor), 0);
  const std::size_t items = tree->TreeItems().size();
  gw::CElement* added = gw::InsertChildAt(*floor->parent, gw::NewElement(floor->kind, ""));
  added->name = "Obergeschoss";
  gw::RefreshProjectViews();
  const int item = tree->FindItem(added);
  ASSERT_GE(item, 0);
  EXPECT_EQ(tree->TreeItems()[static_cast<std::size_t>(item)].text, "Obergeschoss");
  EXPECT_EQ(tree->GetSelectedElement(), floor);
  added->name = "Dachgeschoss";
  gw::RefreshProjectViews();
  EXPECT_EQ(tree->TreeItems()[static_cast<std::size_t>(tree->FindItem(added))].text, "Dachgeschoss");
  gw::RemoveChild(*floor->parent, added);
  gw::RefreshProjectViews();
  EXPECT_EQ(tree->TreeItems().size(), items);
}

// The frame's own calls reach the work bench: showing an element by id, the overview, hiding it
// (the view area takes its width) and full screen.
TEST_F(WorkBenchSetupTest, TheFramesCallsReachTheWorkBench) {
  CMainFrame* frame = app->MainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->workBench.window, &bench);
  gw::CElement* floor = gw::GetCentralObject().Project().Find(2);
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x10, {}, true, false});
  frame->SendMessage(CMainFrame::kMsgShowElement, 2, 0);
  EXPECT_EQ(bench.GetSelectedElement(), floor);
  frame->workBench.showModuleOverview();
  EXPECT_EQ(bench.GetActiveTab(), 0);

  ui::HWND views = ui::GetDlgItem(frame->m_hWnd, 0xE900);  // the module tab window
  ASSERT_TRUE(views);
  auto left = [&] {
    RECT r{};
    ui::GetWindowRect(views, r);
    RECT f{};
    ui::GetWindowRect(frame->m_hWnd, f);
    return r.left - f.left;
  };
  const int withBench = left();
  EXPECT_GT(withBench, 0);
  EXPECT_TRUE(frame->ExecuteCommand(32777));
  EXPECT_FALSE(bench.IsWindowVisible());
  EXPECT_LT(left(), withBench);
  EXPECT_TRUE(frame->ExecuteCommand(32777));
  EXPECT_TRUE(bench.IsWindowVisible());
  EXPECT_EQ(left(), withBench);

  frame->ToggleFullScreen();
  EXPECT_FALSE(bench.IsWindowVisible());
  frame->ToggleFullScreen();
  EXPECT_TRUE(bench.IsWindowVisible());
  EXPECT_EQ(left(), withBench);
}

// The element's modules as tabs, a module's several views of it as sub-tabs; the library's navigation
// (a tab click, a check-log entry) makes the named module current and shows its view; the element
// keeps the sub-view it showed.
TEST_F(WorkBenchSetupTest, ModuleTabsOfAnElementAndTheLibrarysNavigationSwitchBetweenThem) {
  CMainFrame* frame = app->MainFrame();
  ASSERT_NE(frame, nullptr);
  for (const char* name : {"CTabA1", "CTabA2", "CTabB"})
    RegisterViewClass(name, [name](ui::CWnd* parent, DWORD style, UINT id) -> std::unique_ptr<ui::CWnd> {
      auto view = std::make_unique<ui::CWnd>();
      if (!view->CreateEx(0, name, "", style, RECT{}, parent, id)) return nullptr;
      return view;
    });
  gw::CElement* building = &gw::GetProjekt().Root(gw::CProjekt::kBuilding);
  CWbModuleItem heating{"Heizlast\nBerechnung", 0x200, building, 0, "Heizlast", nullptr};
  CWbModuleItem cooling{"Kühllast\nBerechnung", 0x300, building, 0, "Kühllast", nullptr};
  bench.AddModuleItem(&heating);
  bench.AddModuleItem(&cooling);
  int on = 1;
  Command(1730, 0x200, &on);
  Command(1730, 0x300, &on);
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x200, "CTabA1", true, false});
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x300, "CTabB", true, false});
  gw::AddViewParam(gw::CViewParam{4501, 0, 0x200, "CTabA2", true, false});

  CModuleTabWnd* tabs = frame->TabWindow();
  ASSERT_NE(tabs, nullptr);
  gw::GetCentralObject().RegisterModule(gw::CModuleItem{0x200, "Heizlast", {}, true, false, false, false});
  gw::GetCentralObject().RegisterModule(gw::CModuleItem{0x300, "Kühllast", {}, true, false, false, false});
  gw::CElement* floor = gw::GetCentralObject().Project().Find(2);
  // What the tree's selection of the element sends.
  frame->SendMessage(CMainFrame::kMsgShowElementView, reinterpret_cast<WPARAM>(floor), 0);
  std::vector<std::string> captions;
  for (const auto& tab : tabs->Tabs()) captions.push_back(tab->text);
  EXPECT_EQ(captions, (std::vector<std::string>{"Heizlast", "Kühllast"}));
  EXPECT_EQ(
      std::count_if(tabs->SubTabs().begin(), tabs->SubTabs().end(), [](const auto& b) { return !b->hidden; }),
      2);
  EXPECT_EQ(tabs->CurrentViewClass(), "CTabA1");

  gw::CAusgabePageHelper where;
  where.moduleId = 0x300;
  where.elementId = 2;
  EXPECT_TRUE(gw::GetCentralObject().Navigate(where));
  EXPECT_EQ(bench.CurrentModule(), &cooling);
  EXPECT_EQ(tabs->CurrentViewClass(), "CTabB");
  EXPECT_EQ(tabs->GetCurrentModuleId(), 0x300u);

  where.moduleId = 0x200;
  EXPECT_TRUE(gw::GetCentralObject().Navigate(where));
  EXPECT_EQ(tabs->CurrentViewClass(), "CTabA1");

  frame->workBench.showModuleOverview();
  tabs->ShowViewClass("CMainView", nullptr);
  for (const char* name : {"CTabA1", "CTabA2", "CTabB"}) RegisterViewClass(name, {});
  gw::GetCentralObject().RemoveAllModules();
}

}  // namespace
}  // namespace dirur::test
