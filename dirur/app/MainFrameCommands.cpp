/*
 * Binds the main frame's command ids to their actions and to the rules that enable, check or
 * remove their items. RegisterFrameCommands fills this table; short actions stand there as
 * lambdas, longer ones are methods such as OnStructureCommand and OnCheck. The actions read and
 * change the shared project state, the selected element and the building tree, and the update
 * rules read the same state, so a toggle and its check mark cannot drift apart. OnCheck and
 * OnBatchHeatingSurfaces start with TakeOver and do nothing if it fails; both refresh the active
 * view after their run.
 */
#include "AboutBox.h"
#include "App.h"
#include "MainFrame.h"
#include "MainView.h"
#include "MarvekLib.h"
#include "MaterialExport.h"
#include "ModuleTabWnd.h"
#include "Options.h"
#include "OutputPane.h"
#include "Shell.h"
#include "UserStandardsManagerDlg.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Projekt.h"
#include "groundwork/ViewDocument.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/Cursor.h"

#include <cstdio>
#include <deque>
#include <typeinfo>

namespace dirur {

namespace {

gw::CProjectState& State() {
  return gw::GetProjectState();
}

gw::CElement* Selected() {
  return gw::GetSelectedElement();
}

bool ProjectOpen(bool withView = false) {
  return gw::IsProjectOpen(withView);
}

// Null is ignored, so callers may pass the selection without testing it first, as command 12100
// does.
void ShowElement(gw::CElement* element) {
  if (!element) return;
  gw::InsertChild(element, nullptr, 0, -1);
  gw::ShowElementInView(element);
}

// Makes a new element of the kind below the parent, marked new, registered and shown.
void AddNewElement(gw::CElement* parent, std::unique_ptr<gw::CElement> child) {
  // Ownership of the element goes to InsertChild, so the later steps work with the returned
  // pointer and must not touch child again.
  gw::CElement* added = gw::InsertChild(parent, std::move(child), 0, -1);
  gw::SetElementFlags(added, gw::kElementNew);
  gw::RegisterElement(added);
  ShowElement(added);
}

}  // namespace

void CMainFrame::OnNewProject() {
  // An unset callback counts as a refusal. The call has to succeed before the new command is sent,
  // so a refusal leaves the project as it is.
  if (!viewArea.showNoView || !viewArea.showNoView(nullptr)) return;
  if (CMarvekZYApp* app = GetApp()) app->OnCmdMsg(CMarvekZYApp::kCmdNew, 0, nullptr);
  gw::RefreshProjectViews();
  if (workBench.activateTab) {
    workBench.activateTab(-1);
    workBench.activateTab(0);
  }
}

// Shows or creates the structure element for one of the ids 12100 to 12102. The conditions are
// tested again although the update rules disable the items, so a command that arrives with an
// unsuitable selection changes nothing or just shows an element that exists.
void CMainFrame::OnStructureCommand(UINT id) {
  gw::CElement* selected = Selected();
  gw::CElement& root = gw::GetProjekt().Root(gw::CProjekt::kBuilding);
  switch (id) {
    case 12100:
      if (State().buildingSections) {
        ShowElement(selected);
      } else if (gw::CElement* building = gw::FirstChildOfKind(&root, 2)) {
        // Without building sections the root's first element of kind 2 is reused, whatever is
        // selected; a new building is added just when the root has none.
        ShowElement(building);
      } else {
        AddNewElement(&root, gw::NewBuilding());
      }
      break;
    case 12101:
      if (State().secondStructure && selected && selected->kind == 3) ShowElement(selected);
      break;
    case 12102:
      // A level (kind 3) leads to its first room (kind 4), or to a new one if it has none. This
      // way is closed while the second structure is on; a selected room is shown in both cases.
      if (selected && selected->kind == 3 && !State().secondStructure) {
        if (gw::CElement* child = gw::FirstChildOfKind(selected, 4))
          ShowElement(child);
        else
          AddNewElement(selected, gw::NewElement(4, "Raum"));
      } else if (selected && selected->kind == 4) {
        ShowElement(selected);
      }
      break;
    default:
      break;
  }
}

void CMainFrame::OnSecondStructure() {
  // A reference into the project state: the assignment below changes the state itself, and the
  // later tests read it from there. Values of 2 and more cannot be switched, which matches the
  // update rule of command 12106.
  int& flag = State().secondStructure;
  if (flag >= 2) return;
  // The switch comes before RefreshLibrary and the walk over the tree, since both are to see the
  // new value: 0 becomes 1, 1 becomes 0.
  flag = flag ? 0 : 1;
  gw::RefreshLibrary(0);
  if (flag < 2) {
    gw::CElement& root = gw::GetProjekt().Root(gw::CProjekt::kBuilding);
    for (auto& building : root.children) {
      if (building->kind != 2) continue;
      for (auto& level : building->children) {
        if (level->kind != 3) continue;
        // Just rooms on the path root, kind 2, kind 3, kind 4 are reached; rooms nested elsewhere
        // keep their flags. Bit 0x100 follows the new value and the other bits stay: flags 0x003
        // are set as 0x103 when switching on, and 0x103 as 0x003 when switching off.
        for (auto& room : level->children)
          if (room->kind == 4)
            gw::SetElementFlags(room.get(), flag ? gw::GetElementFlags(room.get()) | 0x100
                                                 : gw::GetElementFlags(room.get()) & ~0x100u);
      }
    }
  }
  gw::ClearCheckLog();
  gw::ReportProjectChange();
}

// Serves three ids: 12144 runs an update, 12139 a check in extended mode, and 12107 a plain check.
void CMainFrame::OnCheck(UINT id) {
  if (!TakeOver()) return;
  gw::CCheckCounts counts;
  {
    // The block ends the wait cursor before the result is shown, so a message box does not appear
    // under it.
    ui::CWaitCursor wait;
    gw::OpenCheckRun(id == 12144 ? Tr("Projekt aktualisieren") : Tr("Projekt prüfen"));
    // Extended mode is a global switch, so it is turned off again right after this run; otherwise
    // the next plain check would inherit it.
    if (id == 12139) gw::SetExtendedMode(true);
    gw::RunCheck(id == 12144 ? gw::CheckKind::update : gw::CheckKind::check);
    if (id == 12139) gw::SetExtendedMode(false);
    // The counts are copied while the run is still open, and the copy is used for the result after
    // it is closed.
    counts = gw::ReadCheckCounts();
    gw::CloseCheckRun();
  }
  ShowActiveViewData();
  const bool nothing = counts.errors == 0 && counts.warnings == 0 && counts.hints == 0;
  if (nothing) gw::ReportNothingFound();
  ShowCheckResult(id == 12144 ? Tr("Projekt aktualisieren") : Tr("Projekt prüfen"), counts.errors,
                  counts.warnings, counts.hints);
}

// Brings the result of a check to the user, either by raising the log page or by a message box,
// never both.
void CMainFrame::ShowCheckResult(const std::string& run, int errors, int warnings, int hints) {
  // The output pane with its check log shows the messages; without one the user is told in a message.
  if (pane_ && pane_->m_hWnd && pane_->GetLogPage() && pane_->GetLogPage()->m_hWnd) {
    // Layout is needed just when the pane was hidden, because the frame's other windows must then
    // make room for it.
    if (!pane_->IsWindowVisible()) {
      pane_->ShowWindow(ui::SW_SHOW);
      Layout();
    }
    if (CReittabCtrl* tabs = pane_->GetTabCtrl())
      if (const int page = tabs->GetTabFromHwnd(pane_->GetLogPage()->m_hWnd); page >= 0)
        tabs->SetActiveTab(page);
    // Leaves even if the log page has no tab of its own; in that case the active tab stays as it
    // was.
    return;
  }
  std::string text = Tr("Es wurden keine Fehler, Warnungen oder Hinweise gefunden.");
  if (errors || warnings || hints) {
    char counts[256];
    // The translated format must keep three %d in the order errors, warnings, hints. Counts 2, 0
    // and 1 give "2 Fehler, 0 Warnungen und 1 Hinweise"; a text longer than 255 characters is cut.
    std::snprintf(counts, sizeof counts,
                  Tr("Die Prüfung ergab %d Fehler, %d Warnungen und %d Hinweise.").c_str(), errors, warnings,
                  hints);
    text = counts;
  }
  // The icon depends on errors alone: a run with warnings but no errors still gets the information
  // icon.
  os::MessageBox(m_hWnd, text, run, os::MB_OK | (errors ? os::MB_ICONEXCLAMATION : os::MB_ICONINFORMATION));
}

// Collects the elements of kind 6 below the selection that have no linked object yet and hands
// them to the batch runner in one call. The list may be empty; the runner is called even then.
void CMainFrame::OnBatchHeatingSurfaces() {
  if (!TakeOver()) return;
  gw::CElement* selected = Selected();
  if (!selected) return;
  std::vector<gw::CElement*> found;
  std::deque<gw::CElement*> queue;
  // The walk starts with the children, so the selected element itself is never part of the batch.
  // Taking from the front and adding at the back visits the tree level by level, without
  // recursion.
  for (auto& child : selected->children) queue.push_back(child.get());
  while (!queue.empty()) {
    gw::CElement* element = queue.front();
    queue.pop_front();
    if (element->kind == 6) {
      // A missing link and an empty one both mean that nothing is linked; elements that have a
      // link are left out.
      const std::string* linked = gw::GetLinkedObject(element);
      if (!linked || linked->empty()) found.push_back(element);
    }
    // Children are queued for every element, also below one of kind 6, so nested matches are found
    // too.
    for (auto& child : element->children) queue.push_back(child.get());
  }
  char caption[512];
  std::snprintf(caption, sizeof caption, "%s: %s %s", gw::GetTypeName(selected->kind).c_str(),
                gw::GetElementKindText(selected).c_str(), gw::GetElementNameText(selected).c_str());
  gw::RunBatch(found, caption);
  gw::ReportProjectChange();
  ShowActiveViewData();
}

// Opens the user standards dialog with its folders and keeps the backup folder in the user's
// registry settings between calls.
void CMainFrame::OnUserStandards() {
  CMarvekZYApp* app = GetApp();
  const std::string module = app ? app->programFile : std::string();
  const std::size_t slash = module.find_last_of("/\\");
  // Also covers a missing app: its path is then empty and has no slash. Beyond this line app is
  // therefore not null, which the section key below relies on.
  if (slash == std::string::npos) return;
  CUserStandardsRequest request;
  // The slash stays part of the folder: "C:\Prog\app.exe" becomes "C:\Prog\".
  request.programFolder = module.substr(0, slash + 1);
  request.revisionFile = gw::LocalizePath(gw::GetSupportFolder() + "revision.prdx", gw::GetUiLanguage(),
                                          gw::GetUserStandardsBase() + "User-Standards/");
  request.parent = this;
  const std::string key = app->GetSectionKey("Settings");
  // The key is created if it does not exist. If that fails, the dialog still opens, but the backup
  // folder is neither read nor stored.
  const bool open = !key.empty() && (os::RegKeyExists(os::HKEY_CURRENT_USER, key) ||
                                     os::RegCreateKey(os::HKEY_CURRENT_USER, key));
  if (open)
    if (auto value = os::RegGetValue(os::HKEY_CURRENT_USER, key, "UserStandardBackupPath"))
      request.backupFolder = value->text;
  if (userStandardsDialog) userStandardsDialog(request);
  // Written back however the dialog ended; if it left the folder alone, the value read before is
  // stored again.
  if (open)
    os::RegSetValue(os::HKEY_CURRENT_USER, key, "UserStandardBackupPath",
                    os::RegValue::Text(request.backupFolder));
}

// Puts the window back to its normal state at a fixed place, for instance when it was maximized or
// moved out of sight.
void CMainFrame::OnDefaultPosition() {
  ui::WINDOWPLACEMENT placement;
  placement.flags = ui::WPF_SETMINPOSITION;
  placement.showCmd = ui::SW_SHOWNORMAL;
  // The last two values are the right and bottom edges, not a size: the window becomes 1014 wide
  // and 758 high.
  placement.rcNormalPosition = RECT{10, 10, 1024, 768};
  placement.ptMinPosition = POINT{0, 0};
  // Moves a maximized window out by the border width, so its border lies beyond the screen edge: a
  // border of 1 gives the position -1, -1.
  placement.ptMaxPosition =
      POINT{-ui::GetSystemMetrics(ui::SM_CXBORDER), -ui::GetSystemMetrics(ui::SM_CYBORDER)};
  ui::SetWindowPlacement(m_hWnd, placement);
}

ui::CWnd* CMainFrame::ClipboardTarget() const {
  // Yields null for a focus window that has no permanent object. The null test must come before
  // typeid, which would throw on a null pointer.
  ui::CWnd* focus = ui::CWnd::FromHandlePermanent(ui::GetFocus());
  // Only the library's own tree class: windows derived from it keep their own clipboard.
  return focus && typeid(*focus) == typeid(gw::CElementTree) ? focus : nullptr;
}

// Without a matching tree in the focus the command is dropped without a message.
void CMainFrame::RouteToFocusTree(UINT id) {
  if (ui::CWnd* tree = ClipboardTarget()) tree->OnCmdMsg(id, 0);
}

// Fills the command table: each entry has an action and an update rule, which may be empty. The
// rules capture this or copies of local lambdas, so they stay valid after this method returns but
// must not outlive the frame.
void CMainFrame::RegisterFrameCommands() {
  auto enabled = [](CFrameCmdUI& c) { c.Enable(true); };
  // Removes the item if the structure cannot be edited and tells so by false; a rule that goes on
  // to enable or check the item has to return at once then.
  auto structureOnly = [](CFrameCmdUI& c) -> bool {
    if (State().StructureEditing()) return true;
    c.Remove();
    return false;
  };
  // False as well while there are no tabs, so the command that uses it stays disabled until a view
  // can be named.
  auto viewIsNotMain = [this] { return tabs_ && tabs_->CurrentViewClass() != "CMainView"; };

  RegisterCommand(57600, {[this] { OnNewProject(); }, {}});
  RegisterCommand(57601, {[] {
                            if (CMarvekZYApp* app = GetApp())
                              app->OnCmdMsg(CMarvekZYApp::kCmdOpen, 0, nullptr);
                            gw::RefreshProjectViews();
                          },
                          enabled});
  RegisterCommand(57607, {[this] {
                            // After the print the user is where he was, not on the start page.
                            const CShownPlace shown = ShownPlace();
                            if (viewArea.showNoView) viewArea.showNoView(nullptr);
                            if (CMainView* list = CMainView::s_mainView) list->OnFilePrint();
                            ShowPlace(shown);
                          },
                          {}});
  RegisterCommand(57609, {[] {
                            if (CMainView* list = CMainView::s_mainView)
                              list->SendMessage(ui::WM_COMMAND, 57609);
                          },
                          {}});
  RegisterCommand(kCmdExportMaterial, {[this] { ExportMaterialList(this); }, {}});
  for (UINT id : {57634u, 57635u, 57637u}) RegisterCommand(id, {[this, id] { RouteToFocusTree(id); }, {}});
  RegisterCommand(
      57643, {[] { gw::Undo(); }, [](CFrameCmdUI& c) { c.Enable(gw::CanUndo() && gw::IsUndoAvailable()); }});
  RegisterCommand(
      57644, {[] { gw::Redo(); }, [](CFrameCmdUI& c) { c.Enable(gw::CanRedo() && gw::IsUndoAvailable()); }});
  RegisterCommand(411, {[] {}, {}});
  for (UINT id : {412u, 413u}) RegisterCommand(id, {[] {}, enabled});
  RegisterCommand(32805, {[] {}, [](CFrameCmdUI& c) { c.Enable(ProjectOpen()); }});
  // One entry for each id from 901 to 930, both included; the id is captured by value because the
  // action runs long after the loop.
  for (UINT id = 901; id <= 930; ++id)
    RegisterCommand(id, {[this, id] {
                           if (workBench.selectModule) workBench.selectModule(id);
                         },
                         {}});
  // The batch over the heating surfaces is a module's: without it the item says so.
  RegisterCommand(1433, {[this] { OnBatchHeatingSurfaces(); },
                         [](CFrameCmdUI& c) {
                           // The missing module is named before the missing selection, since
                           // choosing an element would not help without a runner.
                           if (!gw::HasBatchRunner())
                             c.Disable(Tr("Es ist kein Modul zum Bearbeiten der Heizflächen geladen."));
                           else if (!Selected())
                             c.Disable(Tr("Wählen Sie zuerst ein Element im Projektbaum."));
                         }});
  RegisterCommand(4117, {[] {
                           if (CMarvekZYApp* app = GetApp()) app->beepAtError = app->beepAtError ? 0 : 1;
                         },
                         [](CFrameCmdUI& c) {
                           CMarvekZYApp* app = GetApp();
                           c.SetCheck(app && app->beepAtError ? 1 : 0);
                         }});
  RegisterCommand(4137, {[this] { OnUserStandards(); }, enabled});
  RegisterCommand(12099, {[] { ShowElement(&gw::GetProjekt().Root(gw::CProjekt::kBuilding)); },
                          [](CFrameCmdUI& c) { c.Enable(State().buildingSections); }});
  RegisterCommand(12100, {[this] { OnStructureCommand(12100); },
                          [=](CFrameCmdUI& c) {
                            if (!structureOnly(c)) return;
                            gw::CElement* s = Selected();
                            // Without building sections the command starts from the selected root
                            // element of kind 0, with them from a building of kind 2; other
                            // selections disable it.
                            c.Enable(s && ((s->kind == 0 && !State().buildingSections) ||
                                           (s->kind == 2 && State().buildingSections)));
                          }});
  RegisterCommand(12101, {[this] { OnStructureCommand(12101); },
                          [=](CFrameCmdUI& c) {
                            if (!structureOnly(c)) return;
                            gw::CElement* s = Selected();
                            c.Enable(State().secondStructure && s && s->kind == 3);
                          }});
  RegisterCommand(12102, {[this] { OnStructureCommand(12102); },
                          [=](CFrameCmdUI& c) {
                            if (!structureOnly(c)) return;
                            gw::CElement* s = Selected();
                            c.Enable(s && (s->kind == 4 || (s->kind == 3 && !State().secondStructure)));
                          }});
  RegisterCommand(12105, {[] {
                            // Changes what 12100 does and when it is enabled, so the library is
                            // refreshed and the old check log cleared. The rule below locks the
                            // switch from two sections on.
                            State().buildingSections = !State().buildingSections;
                            gw::RefreshLibrary(0);
                            gw::ClearCheckLog();
                          },
                          [=](CFrameCmdUI& c) {
                            if (!structureOnly(c)) return;
                            c.SetCheck(State().buildingSections ? 1 : 0);
                            c.Enable(State().sectionCount < 2);
                          }});
  RegisterCommand(12106, {[this] { OnSecondStructure(); },
                          [=](CFrameCmdUI& c) {
                            if (!structureOnly(c)) return;
                            c.SetCheck(State().secondStructure ? 1 : 0);
                            c.Enable(State().secondStructure < 2);
                          }});
  for (UINT id : {12107u, 12144u, 12139u}) RegisterCommand(id, {[this, id] { OnCheck(id); }, {}});
  RegisterCommand(12108, {[] {}, {}});
  RegisterCommand(12111, {[this] { OnDefaultPosition(); }, {}});
  // The four modes exclude each other: all rules compare the same field, so at most one item
  // carries a check mark.
  const std::pair<UINT, int> modes[] = {{12112, 3}, {12113, 2}, {12115, 1}, {12114, 0}};
  for (const auto& entry : modes) {
    const int mode = entry.second;  // a structured binding cannot be captured by every compiler
    RegisterCommand(entry.first,
                    {[mode] { State().settings.viewMode = mode; },
                     [mode](CFrameCmdUI& c) { c.SetCheck(State().settings.viewMode == mode ? 1 : 0); }});
  }
  RegisterCommand(12134, {[] { gw::RunOpenElementOperation(); },
                          [](CFrameCmdUI& c) { c.Enable(gw::CanRunOpenElementOperation()); }});
  RegisterCommand(12137, {[] {
                            if (CMarvekZYApp* app = GetApp())
                              app->OnCmdMsg(CMarvekZYApp::kCmdOptions, 0, nullptr);
                          },
                          enabled});
  // With three history entries, going back is possible at position_ 0 and 1, going forward at 1
  // and 2.
  RegisterCommand(
      kCmdBack, {[this] { GoBack(); }, [this](CFrameCmdUI& c) { c.Enable(position_ + 1 < HistoryCount()); }});
  RegisterCommand(kCmdForward,
                  {[this] { GoForward(); }, [this](CFrameCmdUI& c) { c.Enable(position_ > 0); }});
  RegisterCommand(12216, {[] {
                            uint8_t& flag = State().settings.viewDetail;
                            flag = flag ? 0 : 1;
                            // Uses the value after the switch, so the two settings are opposites:
                            // viewDetail 1 sets viewDetailInLibrary to false.
                            State().viewDetailInLibrary = !flag;
                            for (ui::CWnd* view : gw::GetCurrentDocument().GetViews())
                              view->UpdateData(FALSE);
                          },
                          [](CFrameCmdUI& c) {
                            c.Enable(true);
                            c.SetCheck(State().settings.viewDetail ? 1 : 0);
                          }});
  RegisterCommand(
      12223, {[] { gw::RunLibraryTask(); }, [](CFrameCmdUI& c) { c.Enable(!gw::IsLibraryTaskRunning()); }});
  RegisterCommand(30203, {[] { gw::EditSelectedElement(); },
                          [](CFrameCmdUI& c) {
                            ui::CWnd* focus = ui::CWnd::GetFocus();
                            // No focus gives id 0, which matches neither control, so editing is
                            // offered just while one of these two has the focus.
                            const int id = focus ? focus->GetDlgCtrlID() : 0;
                            c.Enable(ProjectOpen() && Selected() && (id == 30011 || id == 30012));
                          }});
  RegisterCommand(30209,
                  {[] { gw::RunElementOperation(Selected()); },
                   [viewIsNotMain](CFrameCmdUI& c) { c.Enable(ProjectOpen(true) && viewIsNotMain()); }});
  RegisterCommand(32777, {[this] {
                            if (ui::CWnd* bench = workBench.window; bench && bench->m_hWnd)
                              bench->ShowWindow(bench->IsWindowVisible() ? ui::SW_HIDE : ui::SW_SHOW);
                            // Runs after the window was shown or hidden, so the frame divides its
                            // space by the new state.
                            Layout();
                          },
                          [this](CFrameCmdUI& c) {
                            c.SetCheck(workBench.window && workBench.window->IsWindowVisible() ? 1 : 0);
                          }});
  RegisterCommand(32787, {[this] {
                            if (pane_ && pane_->m_hWnd)
                              pane_->ShowWindow(pane_->IsWindowVisible() ? ui::SW_HIDE : ui::SW_SHOW);
                            Layout();
                          },
                          [this](CFrameCmdUI& c) { c.SetCheck(pane_ && pane_->IsWindowVisible() ? 1 : 0); }});
  RegisterCommand(32812, {[] {
                            // Needs either content in the project or an open project; with neither
                            // the command does nothing.
                            if (!gw::GetProjekt().IsEmpty() || ProjectOpen()) gw::RunProjectOperation();
                          },
                          [=](CFrameCmdUI& c) { structureOnly(c); }});
  for (UINT id = kCmdFirstStyle; id < kCmdFirstStyle + kMaxStyles; ++id)
    RegisterCommand(id, {[this, id] { ChooseStyle(id); }, {}});
  RegisterCommand(12136, {[this] {
                            CLangResourceScope scope;  // the dialog's template is in the language module
                            COptColorDlg dialog(this);
                            dialog.DoModal();
                          },
                          {}});
  RegisterCommand(32830, {[this] {
                            // Declared before the dialog, so the language module's resources stay
                            // in effect until the dialog is destroyed.
                            CLangResourceScope scope;
                            CColorPropertyDlg dialog(this);
                            dialog.DoModal();
                          },
                          [](CFrameCmdUI& c) {
                            if (!State().offersColorProperties) c.Remove();
                          }});
  RegisterCommand(kCmdLeaveFullScreen, {[this] { ToggleFullScreen(); }, {}});
  RegisterCommand(CMarvekZYApp::kCmdAbout, {[this] { ShowAboutBox(this); }, enabled});
}

}  // namespace dirur
