/*
 * Sets up the workbench pane with its tabs, connects it to the main frame through callbacks, and
 * serves the frame's messages and numbered commands that concern it. CreateWorkBench must run
 * before StartWorkBench, which works on the tabs it added. Navigation from the library ends in
 * command 1740 of HandleWorkBenchCommand. An exception caught by RunGuarded leads to a crash copy
 * and a posted message; HandleFrameMessage then records the code in the profile and closes the
 * frame, and the next StartWorkBench finds the code and shows the recovery tab.
 */
#include "WorkBenchSetup.h"

#include "App.h"
#include "MainFrame.h"
#include "ModuleTabWnd.h"
#include "ProjectDoc.h"
#include "Shell.h"
#include "WorkBenchBar.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/MessageBox.h"
#include "ui/App.h"

#include <cstdio>

namespace dirur {

namespace {
constexpr int kWorkBenchWidth = 200;
constexpr UINT kContextHelpId = 0x6E0000;

void AddTab(const std::string& caption, const char* viewClass, gw::CElement* root, uint32_t key, bool start,
            int32_t visibility) {
  auto info = std::make_unique<CWorkBenchTabInfo>();
  info->caption = caption;
  // A null viewClass becomes an empty string, since std::string must not be built from a null
  // pointer. The tree tabs pass null and give a root instead.
  info->viewClass = viewClass ? viewClass : "";
  info->root = root;
  info->key = key;
  info->startFlag = start;
  info->visibility = visibility;
  GetWorkBench().AddTab(std::move(info));
}
}  // namespace

bool CreateWorkBench(CMainFrame& frame) {
  CWorkBenchBar& bench = GetWorkBench();
  // Any earlier pane is removed first, so the function can be called again. If CreatePane fails it
  // returns false with no tabs added and the frame not bound.
  bench.DestroyPane();
  bench.SetCaptionFollowsTab(true);
  if (!bench.CreatePane(&frame, Tr("Berechnungsauswahl"), RECT{0, 0, kWorkBenchWidth, 800},
                        CWorkBenchBar::kPaneId))
    return false;
  ui::SetWindowContextHelpId(bench.m_hWnd, kContextHelpId);
  gw::CProjekt& projekt = gw::GetProjekt();
  // The library's default visibility of a tree tab: shown.
  constexpr int32_t kLibraryDefault = 1;
  AddTab(Tr("Startseite"), "CWorkBenchPaneMU", nullptr, 0, true, -1);
  AddTab(Tr("Projektdaten"), nullptr, &projekt.Root(gw::CProjekt::kBuilding), 1, true, kLibraryDefault);
  // Shares its root with the tab before it; only the keys, 1 and 4, tell the two apart.
  AddTab(Tr("Gebäudestruktur"), nullptr, &projekt.Root(gw::CProjekt::kBuilding), 4, false, kLibraryDefault);
  AddTab(Tr("Strangansicht"), nullptr, &projekt.Root(gw::CProjekt::kRiser), 8, false, kLibraryDefault);
  AddTab(Tr("Stammtabellen"), nullptr, &projekt.Root(gw::CProjekt::kMasterTables), 4096, false, -1);
  // Added with visibility 0. StartWorkBench and ToggleRecoveryTab later find it by its key 8192,
  // so the number must stay the same in all these places.
  AddTab(Tr("Wiederherstellung"), nullptr, &projekt.Root(gw::CProjekt::kRecovery), 8192, false, 0);
  bench.SetWindowText("");
  BindWorkBench(frame);
  return true;
}

// Fills the frame's callbacks with lambdas that refer to the bench object itself. They remain
// usable after this function returns, for as long as that object lives.
void BindWorkBench(CMainFrame& frame) {
  CWorkBenchBar& bench = GetWorkBench();
  CFrameWorkBench& calls = frame.workBench;
  calls.window = &bench;
  calls.selectElement = [&bench](gw::CElement* element, int viewKind) {
    bench.SelectElement(element, viewKind);
  };
  calls.showModuleOverview = [&bench] { bench.ShowModuleOverview(); };
  calls.refreshActiveTree = [&bench] { bench.RefreshActiveTree(); };
  // The WPARAM carries a pointer to the item, and that pointer is passed on as it is; addTab below
  // passes a copy of its record instead.
  calls.addModuleItem = [&bench](WPARAM item) {
    if (item) bench.AddModuleItem(reinterpret_cast<CWbModuleItem*>(item));
  };
  // The sender keeps its record; the bar keeps a copy of what it describes.
  calls.addTab = [&bench](WPARAM tab) {
    const auto* info = reinterpret_cast<const CWorkBenchTabInfo*>(tab);
    if (!info) return;
    auto copy = std::make_unique<CWorkBenchTabInfo>();
    // Copied field by field, so a field added to CWorkBenchTabInfo reaches the bar only if it is
    // added here too.
    copy->caption = info->caption;
    copy->viewClass = info->viewClass;
    copy->root = info->root;
    copy->iconIndex = info->iconIndex;
    copy->key = info->key;
    copy->visibility = info->visibility;
    copy->startFlag = info->startFlag;
    bench.AddTab(std::move(copy));
  };
  calls.currentModule = [&bench]() -> uint32_t {
    const CWbModuleItem* item = bench.CurrentModule();
    // 0 stands for no current module.
    return item ? item->moduleId : 0;
  };
  calls.activateTab = [&bench](int tab) { bench.ActivateTab(tab); };
  BindFrameCalls(frame);
}

// Returns the width taken at the left edge, or 0 when the pane is missing or hidden, so the caller
// can place the rest beside it.
int LayoutWorkBench(CMainFrame&, int top, int bottom) {
  CWorkBenchBar& bench = GetWorkBench();
  if (!bench.m_hWnd || !bench.IsWindowVisible()) return 0;
  // The height is kept from going negative: top 80 and bottom 60 give 0, not -20.
  ui::MoveWindow(bench.m_hWnd, 0, top, kWorkBenchWidth, std::max(0, bottom - top));
  return kWorkBenchWidth;
}

// The item is built on the first call and kept for the rest of the run, so its address stays
// valid. Its captions and its element come from the language and project in effect at that first
// call.
CWbModuleItem& MasterDataModuleItem() {
  static CWbModuleItem item = [] {
    CWbModuleItem i;
    i.caption = Tr("Stammdaten") + "\n" + Tr("Baustoffe/Variablen");
    i.shortName = Tr("Stammdaten");
    i.moduleId = 65696;
    i.element = &gw::GetProjekt().Root(gw::CProjekt::kMasterTables);
    return i;
  }();
  return item;
}

bool IsRecoveryTabCommandEnabled() {
  return gw::CountRecoveryElements() > 0;
}

bool IsRecoveryTabChecked() {
  return GetWorkBench().IsTabVisible(8192);
}

namespace {

// Hides the tab only when it is both visible and active. A visible tab behind another one is
// brought to the front instead, so it can take two uses of the command to hide it.
void ToggleRecoveryTab() {
  CWorkBenchBar& bench = GetWorkBench();
  const int index = bench.FindTab(8192);
  if (index >= 0 && bench.GetActiveTab() == index && bench.IsTabVisible(8192)) {
    bench.ChangeTabVisibility(8192, false);
  } else {
    bench.ChangeTabVisibility(8192, true);
    // The index is looked up again after the change of visibility instead of reusing the earlier
    // one, which may be negative.
    bench.ActivateTab(bench.FindTab(8192));
  }
}

std::string ProgramErrorText(uint32_t address, uint32_t code) {
  char middle[128];
  // The format itself is translated, so each translation must keep both %08X fields, address
  // first. Address 0x401000 with code 5 gives 0x00401000-(0x00000005). Longer texts are cut at 127
  // characters.
  std::snprintf(middle, sizeof middle, Tr("Adr-(Exc)  0x%08X-(0x%08X).\n").c_str(), address, code);
  return Tr("In der Werkraum ist ein unerwarteter Programmfehler aufgetreten.\nDas Programm wird jetzt "
            "beendet.\n\nHinweis für den Support:\n") +
         middle + Tr("Das Projekt wurde automatisch gesichert");
}

}  // namespace

// Writes the project to a fixed file in the recovery folder. The profile entries follow only after
// the file was written, so a failed attempt leaves them as they were. Without an application
// object the copy still counts as stored.
bool StoreCrashCopy() {
  std::string text;
  if (!gw::GetProjekt().StoreToText(text)) return false;
  const std::string path = gw::GetRecoveryFolder() + "ExceptionBackup.pro";
  if (!gw::WriteProjectCopy(path, text, gw::GetProjectPath())) return false;
  if (ui::CWinApp* app = ui::AfxGetApp()) {
    app->WriteProfileString("Settings", "ExceptionBackup", path);
    app->WriteProfileString("Settings", "ExceptionBackupProject", gw::GetProjectPath());
  }
  return true;
}

// Runs the handler and returns true if it finished. A C++ exception of any type ends here: the
// project is copied, the error message is posted and the result is false.
bool RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (...) {
  }
  StoreCrashCopy();
  // Posted, not sent, so the caller can finish before the error box appears. The address is not
  // known here and is passed as 0.
  if (ui::CWnd* main = ui::AfxGetMainWnd(); main && main->m_hWnd)
    ui::PostMessage(main->m_hWnd, kMsgProgramError, 0, static_cast<LPARAM>(kProgramErrorCode));
  return false;
}

// Returns true for the messages it handles, with the reply in result; for others it returns false
// and leaves result alone.
bool HandleFrameMessage(CMainFrame& frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  CMarvekZYApp* app = GetApp();
  switch (message) {
    case kMsgAutoSaveDue: {
      static bool busy = false;
      // Ignores a further save message that arrives while one is still being worked on, for
      // instance through a nested message loop.
      if (!busy) {
        busy = true;
        if (auto* document = static_cast<CMarvekZYDoc*>(gw::GetProjekt().GetDocument()))
          RunGuarded([&] {
            // The newest copy is what the next start opens should this run end without closing.
            if (document->StoreRecoveryCopy() && app) app->MarkRecoveryCopy(document->LastRecoveryCopy());
          });
        // Also reached when storing throws, since RunGuarded catches the handler's exception;
        // otherwise automatic saving would stay blocked.
        busy = false;
      }
      result = 0;
      return true;
    }
    case kMsgProgramError: {
      const uint32_t code = static_cast<uint32_t>(lParam);
      // Written before the message box opens, so the marker is there even if the program ends
      // while the box is up. Codes above 0x7FFFFFFF become negative as int, which does no harm as
      // StartWorkBench only compares with 0.
      if (app) app->WriteProfileInt("Settings", "lastException", static_cast<int>(code));
      os::AfxMessageBox(ProgramErrorText(static_cast<uint32_t>(wParam), code),
                        os::MB_OK | os::MB_ICONINFORMATION);
      if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CNoView");
      // Posted, so the close is handled after this message has returned.
      ui::PostMessage(frame.m_hWnd, ui::WM_CLOSE, 0, 0);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

void RegisterDocumentCommands(CMainFrame& frame) {
  frame.RegisterCommand(kCmdRecoveryTab, {[] {
                                            // Tested again here because the command can arrive
                                            // without the enabled state having been brought up to
                                            // date.
                                            if (IsRecoveryTabCommandEnabled()) ToggleRecoveryTab();
                                          },
                                          [](CFrameCmdUI& c) {
                                            c.Enable(IsRecoveryTabCommandEnabled());
                                            c.SetCheck(IsRecoveryTabChecked() ? 1 : 0);
                                          }});
  frame.RegisterCommand(CMarvekZYApp::kCmdOpen, {[] {
                                                   if (CMarvekZYApp* app = GetApp()) app->OnFileOpen();
                                                   gw::RefreshProjectViews();
                                                 },
                                                 [](CFrameCmdUI& c) { c.Enable(true); }});
  for (UINT id : {57603u, 57604u, 32844u})
    frame.RegisterCommand(id, {[&frame, id] {
                                 if (CMarvekZYDoc* document = frame.GetDocument()) document->OnCmdMsg(id);
                               },
                               {}});
  frame.RegisterCommand(CWorkBenchBar::kCmdCopy, {[] { GetWorkBench().CopyElement(); }, {}});
  frame.RegisterCommand(CWorkBenchBar::kCmdPaste, {[] { GetWorkBench().PasteElement(); }, {}});
}

// The return value says whether the id is known, and answer carries the outcome. Command 1735
// without a main window, for example, returns true with answer FALSE.
bool HandleWorkBenchCommand(UINT id, int code, void* extra, BOOL& answer) {
  CWorkBenchBar& bench = GetWorkBench();
  const bool hasMain = ui::AfxGetMainWnd() != nullptr;
  // Only valid for 1734 to 1736. For 1740 extra points to a CSelectionRequestRecord, and 1730
  // merely tests it for null.
  auto* request = static_cast<CWorkBenchRequest*>(extra);
  switch (id) {
    case 1730:
      answer = hasMain ? bench.SetModuleActive(static_cast<uint32_t>(code), extra != nullptr) : FALSE;
      return true;
    case 1734:
      if (request && request->element)
        if (gw::CElementTreeCtrl* tree = bench.GetTreeOf(request->element)) {
          // An element the tree does not list yet gets one refresh of the trees before it is
          // selected.
          if (tree->FindItem(request->element) < 0) bench.RefreshAllTrees();
          tree->SelectItemOf(request->element);
        }
      answer = TRUE;
      return true;
    case 1735:
      if (!hasMain) {
        answer = FALSE;
        return true;
      }
      if (request) request->tree = bench.GetTreeForRoot(request->element);
      answer = TRUE;
      return true;
    case 1736:
      if (request) bench.FillTree(request->tree, request->element, -1, true);
      answer = TRUE;
      return true;
    case 1740: {
      // Stays FALSE on each path of this command, even after a successful selection, so callers
      // cannot read success from it.
      answer = FALSE;
      auto* record = static_cast<CSelectionRequestRecord*>(extra);
      if (!record) return true;
      gw::CElement* element =
          record->elementKey ? gw::GetCentralObject().Project().Find(record->elementKey) : nullptr;
      // A positive position selects the element if it was found, and 0 does nothing. Negative
      // values, such as the -1 sent by the navigator in StartWorkBench, go on to the module
      // selection below.
      if (record->pagePosition >= 0) {
        if (record->pagePosition > 0 && element) bench.SelectElement(element, record->viewKind);
        return true;
      }
      // Set before SelectElement, so code that runs during the selection already sees the new
      // module.
      GetShell().currentModule = static_cast<int>(record->moduleId);
      // A module tab of the element shown that the project's search does not find (its root): that
      // element.
      if (gw::CElement* shown = GetShell().currentElement;
          !element && record->place && shown && shown->id == record->elementKey &&
          gw::ModuleHandlesType(record->moduleId, shown->kind))
        element = shown;
      // As a last resort, takes the element of the button whose module id equals viewKind, not the
      // record's moduleId. If that gives none either, the overview is shown.
      if (!element)
        for (const auto& button : bench.Buttons())
          if (button->item && button->item->moduleId == static_cast<uint32_t>(record->viewKind)) {
            element = button->item->element;
            break;
          }
      if (!element) {
        bench.ShowModuleOverview();
        return true;
      }
      bench.SelectElement(element, record->viewKind);
      // The view takes 1442 as "go to a place": it gets the place as a navigation record (the library's
      // own, link included, when the request came from its navigation).
      gw::CAusgabePageHelper own;
      own.moduleId = static_cast<int>(record->moduleId);
      own.elementId = record->elementKey;
      own.controlId = record->controlId;
      // The record may be the local one above, which is valid because SendMessage returns only
      // after the view has handled it; a posted message would outlive it.
      const gw::CAusgabePageHelper* place = record->place ? record->place : &own;
      if (IModuleTabWindow* tabs = GetShell().moduleTabWindow)
        if (ui::CWnd* view = tabs->GetActiveView(); view && view->m_hWnd)
          ui::SendMessage(view->m_hWnd, 1442, reinterpret_cast<WPARAM>(place), 0);
      return true;
    }
    default:
      return false;
  }
}

// Returns true only if the previous run left an error code. A named recovery file also brings up
// the recovery tab but does not change the result.
bool CMarvekZYApp::StartWorkBench() {
  CWorkBenchBar& bench = GetWorkBench();
  // The library's navigation (a check-log entry, a module tab, a module caption) is the selection
  // request of a module's view of an element.
  gw::GetCentralObject().SetNavigator([](int moduleId, int elementId, const gw::CAusgabePageHelper& where) {
    // Record and place are used only during the call below, so pointing to the caller's object is
    // enough.
    CSelectionRequestRecord record;
    record.viewKind = moduleId;
    record.moduleId = static_cast<uint32_t>(moduleId);
    record.pagePosition = -1;
    record.elementKey = elementId;
    record.controlId = where.controlId;
    record.place = &where;
    BOOL answer = FALSE;
    HandleWorkBenchCommand(1740, 0, &record, answer);
    return true;
  });
  // Step 30: the overview and the project data shown.
  bench.ChangeTabVisibility(0, true);
  bench.ActivateTab(-1);
  bench.ActivateTab(0);
  bench.ChangeTabVisibility(1, true);
  // Step 31: the crash marker.
  const int last = GetProfileInt("Settings", "lastException", 0);
  // Cleared as soon as it is read, so one crash is reported at one start only.
  WriteProfileInt("Settings", "lastException", 0);
  bench.UpdateVisibleTabCount();
  if (last != 0 || !recoveryFile.empty()) {
    bench.ChangeTabVisibility(8192, true);
    bench.ActivateTab(bench.FindTab(8192));
  }
  return last != 0;
}

}  // namespace dirur
