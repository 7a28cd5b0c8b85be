#include "App.h"
#include "Bars.h"
#include "Desktop.h"
#include "MainFrame.h"
#include "MarvekLib.h"
#include "ModuleTabWnd.h"
#include "Shell.h"
#include "UserStandardsManagerDlg.h"
#include "WorkBenchBar.h"
#include "WorkBenchSetup.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/Projekt.h"
#include "os/Module.h"
#include "os/Process.h"
#include "ui/Menu.h"

namespace dirur {

namespace {

constexpr uint32_t kProgramCallsStructureTab = 4;  // the work bench's "Gebäudestruktur"

CModuleTabWnd* ProgramCallsTabs() {
  return dynamic_cast<CModuleTabWnd*>(GetShell().moduleTabWindow);
}

// The element's tree, filled anew when the element is not in it yet (it was just made).
gw::CElementTreeCtrl* ProgramCallsTreeShowing(gw::CElement* element) {
  CWorkBenchBar& bench = GetWorkBench();
  gw::CElementTreeCtrl* tree = element ? bench.GetTreeOf(element) : nullptr;
  if (tree && tree->FindItem(element) < 0) bench.RefreshAllTrees();
  return tree;
}

// The language a code names, in that language.
std::string ProgramCallsLanguageName(const std::string& code) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"DE", "Deutsch"},    {"EN", "English"}, {"FR", "Français"}, {"IT", "Italiano"},
      {"NL", "Nederlands"}, {"PL", "Polski"},  {"CS", "Čeština"},  {"ES", "Español"},
  };
  for (const auto& [known, name] : kNames)
    if (code == known) return name;
  return code;
}

// The sub-menu whose first item is the first language command, anywhere below the menu.
ui::HMENU ProgramCallsLanguagePopup(ui::HMENU menu) {
  for (int i = 0; menu && i < ui::GetMenuItemCount(menu); ++i) {
    ui::HMENU sub = ui::GetSubMenu(menu, i);
    if (!sub) continue;
    if (ui::GetMenuItemCount(sub) > 0 && ui::GetMenuItemID(sub, 0) == CMarvekZYApp::kCmdLanguageFirst)
      return sub;
    if (ui::HMENU found = ProgramCallsLanguagePopup(sub)) return found;
  }
  return nullptr;
}

std::string ProgramCallsUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

std::vector<std::string> InstalledLanguageCodes() {
  std::vector<std::string> codes = getInstalledLanguages(os::GetModuleFileName(getOwnModuleHandle()));
  for (std::string& code : codes) code = ProgramCallsUpper(code);
  if (codes.size() > CMarvekZYApp::kCmdLanguageLast - CMarvekZYApp::kCmdLanguageFirst + 1)
    codes.resize(CMarvekZYApp::kCmdLanguageLast - CMarvekZYApp::kCmdLanguageFirst + 1);
  return codes;
}

bool BuildLanguageMenu(ui::HMENU menuBar, const std::vector<std::string>& codes) {
  ui::HMENU popup = ProgramCallsLanguagePopup(menuBar);
  if (!popup || codes.empty()) return false;
  while (ui::GetMenuItemCount(popup) > 0) ui::RemoveMenu(popup, 0, ui::MF_BYPOSITION);
  for (std::size_t i = 0; i < codes.size(); ++i)
    ui::InsertMenu(popup, static_cast<UINT>(i), ui::MF_BYPOSITION | ui::MF_STRING,
                   CMarvekZYApp::kCmdLanguageFirst + static_cast<UINT>(i),
                   ProgramCallsLanguageName(codes[i]));
  return true;
}

void BindFrameCalls(CMainFrame& frame) {
  CWorkBenchBar& bench = GetWorkBench();
  // The frame's calls into the work bench.
  frame.workBench.selectModule = [&bench](UINT command) {
    for (const auto& button : bench.Buttons())
      if (button->id == command) return bench.SelectModule(button.get());
  };
  frame.workBench.moduleRoot = [&bench](int viewKind) -> gw::CElement* {
    for (const auto& button : bench.Buttons())
      if (button->item && static_cast<int>(button->item->moduleId) == viewKind) return button->item->element;
    return nullptr;
  };
  frame.workBench.setBusy = [&bench](int busy) { bench.m_nBusy = busy; };
  frame.workBench.moduleCaption = [&bench](uint32_t moduleId) -> std::string {
    for (const auto& button : bench.Buttons())
      if (button->item && button->item->moduleId == moduleId) return button->item->shortName;
    return {};
  };
  frame.userStandardsDialog = [](CUserStandardsRequest& request) { return RunUserStandardsManager(request); };

  // The main window takes dropped files (the application opens them).
  frame.DragAcceptFiles(TRUE);

  // The language menu offers the installed languages (at most five), the one in use checked.
  const std::vector<std::string> languages = InstalledLanguageCodes();
  if (CBqMenuBar* bar = frame.MenuBar(); bar && BuildLanguageMenu(bar->GetHMenu(), languages))
    bar->RebuildFromMenu();
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const UINT id = CMarvekZYApp::kCmdLanguageFirst + static_cast<UINT>(i);
    const std::string code = languages[i];
    // The command itself goes on to the application, which may rebuild this frame.
    frame.RegisterCommand(id, {{}, [code](CFrameCmdUI& c) {
                                 CMarvekZYApp* app = GetApp();
                                 c.Enable(true);
                                 c.SetCheck(app && app->uiLanguage == code ? 1 : 0);
                               }});
  }

  // The module tab window asks the work bench to select its element and module again, or to clear
  // the selection when it shows no element.
  if (CModuleTabWnd* tabs = frame.TabWindow()) {
    tabs->reselect = [&bench] {
      if (gw::CElement* element = GetShell().currentElement)
        bench.SelectElement(element, GetShell().currentModule);
    };
    tabs->clearTreeSelection = [&bench] {
      if (gw::CElementTreeCtrl* tree = bench.GetActiveTree()) {
        ++bench.m_nBusy;
        tree->ClearSelection();
        --bench.m_nBusy;
      }
    };
  }

  // The views' calls: the form's data taken over before a command, the work bench repainted, a
  // program started without a shell.
  GetShell().takeFormData = [] {
    CModuleTabWnd* tabs = ProgramCallsTabs();
    return !tabs || tabs->CommitViewData(TRUE) != FALSE;
  };
  CDesktopShell& desktop = GetDesktopShell();
  desktop.repaintWorkBench = [&bench] {
    if (bench.m_hWnd) bench.Invalidate(FALSE);
  };
  desktop.startProgram = [](const std::string& program, const std::string& argument) {
    return os::StartProgram(os::ProgramStart{program, {argument}, {}});
  };

  // The library's requests: an element's tree comes forward and shows it selected; the window
  // repainted after an activation change is the work bench.
  gw::CViewRequests& views = gw::GetViewRequests();
  views.bringForward = [&bench](gw::CElement* element) {
    if (gw::CElementTreeCtrl* tree = ProgramCallsTreeShowing(element); tree && tree != bench.GetActiveTree())
      bench.ActivateTabOfTree(tree);
  };
  views.showInTree = [](gw::CElement* element) {
    if (gw::CElementTreeCtrl* tree = ProgramCallsTreeShowing(element)) tree->SelectItemOf(element);
  };
  gw::GetRefreshHooks().activationWindow = [&bench]() -> ui::CWnd* {
    return bench.m_hWnd ? &bench : nullptr;
  };

  // "Gebäudestruktur bearbeiten": the building-structure tab comes forward with the project's
  // first building selected (the structure root while there is none), whose view then shows.
  gw::SetLibraryOperation(gw::kCmdProjectOperation,
                          {[&bench](gw::CElement*) {
                             if (!bench.ActivateTabOfKey(kProgramCallsStructureTab)) return;
                             gw::CElement& root = gw::GetProjekt().Root(gw::CProjekt::kBuilding);
                             gw::CElement* building =
                                 root.children.empty() ? &root : root.children.front().get();
                             if (gw::CElementTreeCtrl* tree = ProgramCallsTreeShowing(building))
                               tree->SelectItemOf(building);
                           },
                           {}});
}

}  // namespace dirur
