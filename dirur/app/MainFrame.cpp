/*
 * Builds the main window with its bars, view area and output pane, and routes commands, messages
 * and selected elements between them. WindowProc lets HandleFrameMessage answer first and then
 * dispatches to the handlers here. ExecuteCommand runs a command and UpdateCommand finds its state
 * for menus and buttons; both ask the registered commands before the help and CAD objects. A
 * selected element reaches OnShowElementView, which picks a view entry and shows it through the
 * viewArea callbacks. The work bench setup and the frame extensions run inside CreateFrame, so
 * they must be registered before it.
 */
#include "MainFrame.h"

#include "App.h"
#include "Bars.h"
#include "FrameCommands.h"
#include "GridCtrl.h"
#include "MainView.h"
#include "MarvekLib.h"
#include "ModuleTabWnd.h"
#include "OutputPane.h"
#include "ProjektView.h"
#include "Shell.h"
#include "SmallViews.h"
#include "WorkBenchSetup.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/Projekt.h"
#include "groundwork/VisualManager.h"
#include "os/Module.h"
#include "ui/Gdi.h"
#include "ui/Menu.h"
#include "ui/Popup.h"
#include "ui/ResourcePictures.h"
#include "ui/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace dirur {

// Registers factories under the class names that ShowViewClass is called with. A factory returns
// null if the window cannot be created, and its small rectangle is only a starting size.
void RegisterMainViewClass() {
  RegisterViewClass("CMainView", [](ui::CWnd* parent, DWORD, UINT id) -> std::unique_ptr<ui::CWnd> {
    auto view = std::make_unique<CMainView>();
    if (!view->Create(RECT{0, 0, 10, 10}, parent, id)) return nullptr;
    // Must follow Create, because the initial update works on an existing window.
    view->OnInitialUpdate();
    return view;
  });
  RegisterViewClass("CNoView", [](ui::CWnd* parent, DWORD, UINT id) -> std::unique_ptr<ui::CWnd> {
    auto view = std::make_unique<CNoView>();
    if (!view->Create(RECT{0, 0, 10, 10}, parent, id)) return nullptr;
    return view;
  });
}

namespace {
// Layout and PreviewArea both place things by these heights, so a change here keeps the two in
// step.
constexpr int kMenuHeight = 20;
constexpr int kStatusHeight = 22;
constexpr int kPaneHeight = 180;
constexpr UINT kTabWindowId = 0xE900;  // the view area's id
constexpr WPARAM kSizeMaximized = 2;

// A static inside a function is built on first use, so a hook can be set even while other static
// objects are still being constructed.
CMainFrame::WorkBenchSetup& WorkBenchSetupHook() {
  static CMainFrame::WorkBenchSetup setup;
  return setup;
}

std::vector<std::function<void(CMainFrame&)>>& Extensions() {
  static std::vector<std::function<void(CMainFrame&)>> extensions;
  return extensions;
}

// The grid object of a window (its exact class), or null.
CMvkGridCtrl* AsGrid(ui::HWND hwnd) {
  ui::CWnd* object = hwnd ? ui::CWnd::FromHandlePermanent(hwnd) : nullptr;
  // The exact type test is what makes the static_cast valid; a class derived from the grid gives
  // null.
  return object && typeid(*object) == typeid(CMvkGridCtrl) ? static_cast<CMvkGridCtrl*>(object) : nullptr;
}

struct FindId {
  int id;
  ui::HWND found;
};

// EnumChildWindows also visits nested children, so a control inside a sub-window is found, which
// GetDlgItem would not do. The search struct travels through the LPARAM, and returning FALSE stops
// at the first hit.
ui::HWND FindDescendant(ui::HWND parent, int id) {
  FindId search{id, nullptr};
  ui::EnumChildWindows(
      parent,
      [](ui::HWND hwnd, ui::LPARAM l) -> ui::BOOL {
        auto* s = reinterpret_cast<FindId*>(l);
        if (ui::GetDlgCtrlID(hwnd) != s->id) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<ui::LPARAM>(&search));
  return search.found;
}

}  // namespace

// There is one setup, so a second call replaces the first, while extensions add up and run in the
// order they were added.
void CMainFrame::SetWorkBenchSetup(WorkBenchSetup setup) {
  WorkBenchSetupHook() = std::move(setup);
}

void CMainFrame::AddFrameExtension(std::function<void(CMainFrame&)> extension) {
  Extensions().push_back(std::move(extension));
}

// Affects only frames created afterwards; one that already exists has run its hooks.
void CMainFrame::ResetFrameHooks() {
  WorkBenchSetupHook() = {};
  Extensions().clear();
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  // The window goes while the bars and tabs still exist, because the messages of its destruction
  // reach WindowProc, which uses them.
  if (m_hWnd) DestroyWindow();
  ClearHistory();
  if (newMenu_) {
    // The tool bar is shared and outlives the frame, so it must let go of the sub-menu before the
    // menu is destroyed.
    gw::GetLibraryToolBar().SetDropDown(57600, nullptr);
    ui::DestroyMenu(newMenu_);
  }
}

bool CMainFrame::CreateToolBar() {
  toolBar_ = std::make_unique<gw::CToolBarWnd>();
  if (!toolBar_->Create(this)) return false;
  ui::SetWindowContextHelpId(toolBar_->m_hWnd, kToolBarHelpId);
  // The buttons follow the rules of the menu items.
  toolBar_->updateCommand = [this](UINT id, bool& enabled, bool& checked) {
    CFrameCmdUI cmdUI;
    cmdUI.id = id;
    // False tells the bar that nobody has a rule for the id, which is not the same as disabled.
    if (!UpdateCommand(cmdUI)) return false;
    enabled = cmdUI.enabled && !cmdUI.removed;
    checked = cmdUI.check != 0;
    return true;
  };
  toolBar_->toolTipText = [this](UINT id) { return CommandToolTip(id); };
  // The button under the mouse explains itself in the status bar.
  toolBar_->hotCommand = [this](UINT id) {
    // Id 0 means that no button is under the mouse, and the idle message comes back.
    const std::string prompt = id ? CommandPrompt(id) : std::string();
    ShowMessageString(AFX_IDS_IDLEMESSAGE, prompt.empty() ? nullptr : prompt.c_str());
  };
  return true;
}

std::string CMainFrame::CommandPrompt(UINT id) const {
  if (const gw::CModuleCommand* c = moduleCommands_.Find(id)) return CModuleCommands::Prompt(c->text);
  std::string text;
  os::LoadString(getLanguageResourceHandle(), id, text);
  return CModuleCommands::Prompt(text);
}

std::string CMainFrame::CommandToolTip(UINT id) const {
  if (const gw::CModuleCommand* c = moduleCommands_.Find(id)) return CModuleCommands::ToolTip(c->text);
  std::string text;
  // A tip is the part after the line break, so a string without one falls through to the menu
  // text.
  if (os::LoadString(getLanguageResourceHandle(), id, text) && text.find('\n') != std::string::npos)
    return CModuleCommands::ToolTip(text);
  // Without a string of its own, a button's tip is its menu item's text.
  text.clear();
  if (menu_) ui::GetMenuString(menu_->GetHMenu(), id, text, ui::MF_BYCOMMAND);
  // "&Speichern unter...\tCtrl+S" loses the shortcut, then the ampersand, then the dots, and
  // "Speichern unter" is left.
  text = text.substr(0, text.find('\t'));
  std::erase(text, '&');
  while (text.ends_with('.')) text.pop_back();
  return text;
}

void CMainFrame::UpdateModuleCommands() {
  const std::string viewClass = tabs_ ? tabs_->CurrentViewClass() : std::string();
  const gw::CModuleEntry* entry = tabs_ ? tabs_->SelectedEntry() : nullptr;
  const int module = entry ? static_cast<int>(entry->id) : 0;
  // Read before Update, which may change it; the menu bar is rebuilt only if the module in the
  // menu differs afterwards.
  const int menuBefore = moduleCommands_.MenuModule();
  if (!moduleCommands_.Update(gw::GetLibraryToolBar(), menu_ ? menu_->GetHMenu() : nullptr, viewClass,
                              module))
    return;
  if (menu_ && moduleCommands_.MenuModule() != menuBefore) menu_->RebuildFromMenu();
  if (toolBar_ && toolBar_->m_hWnd) toolBar_->Invalidate(FALSE);
}

// Each step that fails returns false and leaves what was built so far to the destructor. Messages
// arrive from CreateEx on, when most members are still null, which is why Layout, UpdateCommand
// and the message handlers test them. The document may be null and is not owned.
bool CMainFrame::CreateFrame(const std::string& title, CMarvekZYDoc* document) {
  document_ = document;
  appTitle_ = title;
  if (!CreateEx(0, "MarvekFrame", title, ui::WS_OVERLAPPEDWINDOW | ui::WS_CLIPCHILDREN | ui::WS_VISIBLE,
                RECT{0, 0, 1280, 800}, nullptr, 0))
    return false;
  // The caption bar draws the title; nothing is dropped on the frame's edge.
  ModifyStyle(ui::WS_CAPTION, 0);
  ModifyStyleEx(ui::WS_EX_CLIENTEDGE | ui::WS_EX_ACCEPTFILES, 0);
  caption_ = std::make_unique<gw::CCaptionBar>();
  if (!caption_->Create(this, kCaptionBarId)) return false;
  ui::SetWindowContextHelpId(caption_->m_hWnd, kCaptionBarHelpId);
  caption_->SetTitle(title);
  menu_ = std::make_unique<CBqMenuBar>();
  // The third menu (CAD) is kept off the bar while the CAD mode is off.
  menu_->CreateFromMenu(this, ui::LoadMenu(getLanguageResourceHandle(), kMenuId), gw::GetCadMode() ? -1 : 2);
  accelerators_ = ui::LoadAccelerators(getLanguageResourceHandle(), kMenuId);
  if (menu_->m_hWnd) ui::SetWindowContextHelpId(menu_->m_hWnd, kMenuBarHelpId);
  if (!CreateToolBar()) return false;
  // The status bar must exist before the first ShowMessageString, which returns silently without
  // it.
  status_ = std::make_unique<CmarvekSBar>();
  status_->Create(this);
  static const UINT indicators[] = {0, CmarvekSBar::kAboutPane};
  status_->SetIndicators(indicators, 2);
  ShowMessageString(AFX_IDS_IDLEMESSAGE, nullptr);
  images_.Create(16, 16);
  // A missing picture resource is no failure: the list stays empty and the frame is still created.
  if (gfx::Bitmap pictures;
      ui::LoadBitmap(getLanguageResourceHandle(), kCommandImagesId, pictures, gfx::RGB(255, 255, 255)))
    images_.Add(std::move(pictures));
  CMainView::s_blank = true;
  tabs_ = std::make_unique<CModuleTabWnd>();
  if (!tabs_->Create(this, RECT{0, 0, 10, 10}, kTabWindowId)) return false;
  ui::SetWindowContextHelpId(tabs_->m_hWnd, kTabWindowHelpId);
  tabs_->history = [this](const gw::CAusgabePageHelper& place) { AddHistory(place); };
  // The shell gets a bare pointer, which OnClose takes back before the window is destroyed.
  GetShell().moduleTabWindow = tabs_.get();
  // The entries handed to the tabs belong to moduleEntries_, so the pointers stay good after this
  // call.
  viewArea.buildTabs = [this](const std::vector<const gw::CViewParam*>& list) {
    std::vector<gw::CModuleEntry*> entries;
    for (const gw::CViewParam* param : list)
      if (param) entries.push_back(ModuleEntryFor(*param));
    tabs_->SetModuleTabs(entries);
  };
  viewArea.showEntry = [this](const gw::CViewParam& param, gw::CElement* element) {
    gw::CModuleEntry* entry = ModuleEntryFor(param);
    // The module's view of the element: the sub-view the element last showed, else the module's first
    // view of its kind (its pages are one entry, whatever entry of it was chosen).
    if (!entry->elementSubViews.empty() && gw::GetElementSubView(element, entry->id) < 0)
      tabs_->SetSubTabIndex(0);
    tabs_->SelectModule(entry, element);
    // The preset sub-tab is meant for this one selection; -1 takes it back so that it does not
    // affect the next.
    tabs_->SetSubTabIndex(-1);
    // Whether the switch worked is read back from the tabs. False makes OnShowElementView put the
    // previous current element back.
    if (tabs_->SelectedEntry() != entry || tabs_->CurrentElement() != element) return false;
    const std::string& shown = tabs_->CurrentViewClass();
    // A disabled view counts as shown, since the tabs did go to the module asked for.
    return shown == entry->viewClass || shown == "CDisabledView" ||
           std::any_of(entry->elementSubViews.begin(), entry->elementSubViews.end(),
                       [&](const gw::CSubView& view) { return view.viewClass == shown; });
  };
  viewArea.showNoView = [this](gw::CElement* element) {
    tabs_->ShowViewClass("CNoView", element);
    return tabs_->CurrentViewClass() == "CNoView";
  };
  if (!CreateWorkBench(*this)) return false;
  CreateOutputPane();
  // The work bench has its place here; its failure fails the frame.
  if (WorkBenchSetupHook() && !WorkBenchSetupHook()(*this)) return false;
  Layout();
  tabs_->ShowViewClass("CMainView", nullptr);
  // Built after the tabs and the pane, which the context's callbacks look up through the frame.
  help_ = std::make_unique<CHelpCommands>(FrameContextFor(this));
  cad_ = std::make_unique<CCadCommands>(FrameContextFor(this));
  // These two use cad_ without a test, so they are set only once it exists.
  cadShutdown = [this] { cad_->OnFrameClose(); };
  cadDesktopActive = [this] { cad_->OnActivateApp(true); };
  RegisterFrameCommands();
  RegisterDocumentCommands(*this);
  // Extensions come last: RegisterCommand overwrites, so an extension can replace one of the
  // frame's own commands.
  for (const auto& extension : Extensions()) extension(*this);
  SetTimer(kAutoSaveTimer, kAutoSaveMs, nullptr);
  OnUpdateFrameTitle();
  return true;
}

// A second call does nothing. If the pane cannot be created, the pointer is cleared and the frame
// goes on without one, as CreateFrame does not look at the result.
void CMainFrame::CreateOutputPane() {
  if (pane_) return;
  pane_ = std::make_unique<COutputPane>();
  if (!pane_->Create(this)) {
    pane_.reset();
    return;
  }
  if (m_hWnd) Layout();
}

void CMainFrame::ShowMessageString(UINT id, const char* text) {
  if (!status_ || !status_->m_hWnd) return;
  // A command's prompt is its string's first line (the tip follows after '\n'); none is idle. A
  // command disabled for a reason shows the reason instead.
  std::string prompt = text ? text : "";
  // A given text wins over the id; only without one is the command's state asked for a reason.
  if (!text && id != AFX_IDS_IDLEMESSAGE) {
    CFrameCmdUI state;
    state.id = id;
    if (UpdateCommand(state) && !state.enabled && !state.reason.empty()) {
      prompt = state.reason;
    } else {
      os::LoadString(getLanguageResourceHandle(), id, prompt);
      prompt = prompt.substr(0, prompt.find('\n'));
    }
  }
  // An empty prompt, whether passed in or missing from the resources, ends as the ready text.
  status_->SetPaneText(0, prompt.empty() ? Tr("Bereit") : prompt);
}

void CMainFrame::OnUpdateFrameTitle() {
  if (!m_hWnd) return;
  const std::string document = document_ ? document_->GetTitle() : std::string();
  const std::string text = document.empty() ? appTitle_ : document + " - " + appTitle_;
  // Comparing first avoids sending WM_SETTEXT, and redrawing the caption, for an unchanged title.
  if (GetWindowText() != text) SetWindowText(text);  // WM_SETTEXT hands it to the caption bar
}

// Places the bars from the top down and the status bar and pane from the bottom up; the work bench
// then takes its share on the left and the tabs get the rest. With a client height of 800 and a
// visible pane, bottom goes from 778 to 598. Hidden menu, tool bar and pane take no room, so
// whoever shows or hides one has to call this again.
void CMainFrame::Layout() {
  RECT client;
  ui::GetClientRect(m_hWnd, client);
  const int width = client.right, height = client.bottom;
  int top = 0;
  if (caption_ && caption_->m_hWnd) {
    ui::MoveWindow(caption_->m_hWnd, 0, 0, width, caption_->Height());
    top = caption_->Height();
  }
  if (menu_ && menu_->m_hWnd && menu_->IsWindowVisible()) {
    ui::MoveWindow(menu_->m_hWnd, 0, top, width, kMenuHeight);
    top += kMenuHeight;
  }
  if (toolBar_ && toolBar_->m_hWnd && toolBar_->IsWindowVisible()) {
    ui::MoveWindow(toolBar_->m_hWnd, 0, top, width, gw::CToolBarWnd::kHeight);
    top += gw::CToolBarWnd::kHeight;
  }
  if (status_ && status_->m_hWnd)
    ui::MoveWindow(status_->m_hWnd, 0, height - kStatusHeight, width, kStatusHeight);
  int bottom = height - kStatusHeight;
  if (pane_ && pane_->m_hWnd && pane_->IsWindowVisible()) {
    ui::MoveWindow(pane_->m_hWnd, 0, bottom - kPaneHeight, width, kPaneHeight);
    bottom -= kPaneHeight;
  }
  // The work bench returns the x position where the tabs begin.
  const int left = LayoutWorkBench(*this, top, bottom);
  // The limits at 0 keep the width and height from turning negative in a very small window.
  if (tabs_ && tabs_->m_hWnd)
    ui::MoveWindow(tabs_->m_hWnd, left, top, std::max(0, width - left), std::max(0, bottom - top));
  // The print preview is not part of the stacking above, so it is moved separately after each
  // layout.
  if (CMainView* list = CMainView::s_mainView)
    if (ui::CWnd* preview = list->Preview()) {
      const RECT area = PreviewArea();
      preview->MoveWindow(&area);
    }
}

// Leaves out the tool bar, the work bench and the pane, so the preview covers them. The last limit
// keeps the bottom from rising above the top in a low window.
RECT CMainFrame::PreviewArea() const {
  RECT client;
  ui::GetClientRect(m_hWnd, client);
  int top = 0;
  if (caption_ && caption_->m_hWnd) top = caption_->Height();
  if (menu_ && menu_->m_hWnd && menu_->IsWindowVisible()) top += kMenuHeight;
  const int bottom = status_ && status_->m_hWnd ? client.bottom - kStatusHeight : client.bottom;
  return RECT{0, top, client.right, std::max(top, bottom)};
}

// ---- commands

void CMainFrame::RegisterCommand(UINT id, CFrameCommand command) {
  // A later registration for the same id replaces the earlier one, its update rule included.
  commands_[id] = std::move(command);
}

// True also when no hook is set. False means the open form still holds input that could not be
// taken, and the caller should stop.
bool CMainFrame::TakeOver() {
  return !GetShell().takeFormData || GetShell().takeFormData();
}

// Form data is taken over first, so a command works on what the user just typed. Then the handlers
// are asked in turn, and the first to answer ends the search: registered commands, help, CAD,
// application, and last the shown view.
bool CMainFrame::ExecuteCommand(UINT id) {
  if (!TakeOver()) return false;
  auto it = commands_.find(id);
  // An entry with only an update rule falls through, so a command can be given a state here and
  // still run elsewhere.
  if (it != commands_.end() && it->second.run) {
    it->second.run();
    return true;
  }
  if (help_ && help_->OnCommand(id)) return true;
  if (cad_ && cad_->OnCommand(id)) return true;
  CMarvekZYApp* app = GetApp();
  if (app && app->OnCmdMsg(id, 0, nullptr)) return true;
  // The shown view's own commands (a module's view).
  ui::CWnd* view = tabs_ ? tabs_->GetActiveView() : nullptr;
  return view && view->m_hWnd && view->OnCmdMsg(id, 0);
}

ui::BOOL CMainFrame::OnCmdMsg(UINT id, int) {
  // A program error in a command (its take-over included) is caught by the guarded section. The
  // command was offered to the application too: nothing goes there again.
  RunGuarded([&] { ExecuteCommand(id); });
  return ui::TRUE;
}

ui::BOOL CMainFrame::IsCommandEnabled(UINT id) {
  CFrameCmdUI cmdUI;
  cmdUI.id = id;
  // A command without a rule counts as enabled; otherwise commands that only the view knows would
  // be blocked.
  return !UpdateCommand(cmdUI) || (cmdUI.enabled && !cmdUI.removed);
}

// Fills in the state and returns true as soon as one source has a rule for the id. Menu items,
// tool buttons, the status text and IsCommandEnabled all go through here, so they agree about a
// command.
bool CMainFrame::UpdateCommand(CFrameCmdUI& cmdUI) {
  auto it = commands_.find(cmdUI.id);
  if (it != commands_.end() && it->second.update) {
    it->second.update(cmdUI);
    return true;
  }
  // A module's command is the shown view's: enabled while that view answers it.
  if (moduleCommands_.Find(cmdUI.id)) {
    ui::CWnd* view = tabs_ ? tabs_->GetActiveView() : nullptr;
    // All the parts are needed: a command of a module that is not shown stays disabled even if the
    // present view would answer its id.
    cmdUI.Enable(moduleCommands_.IsShown(cmdUI.id) && view && view->m_hWnd &&
                 view->IsCommandEnabled(cmdUI.id));
    return true;
  }
  bool enabled = true, checked = false;
  if (help_ && help_->OnUpdate(cmdUI.id, enabled, cmdUI.reason)) {
    cmdUI.Enable(enabled);
    return true;
  }
  if (cad_ && cad_->OnUpdate(cmdUI.id, enabled, checked)) {
    cmdUI.Enable(enabled);
    cmdUI.SetCheck(checked ? 1 : 0);
    return true;
  }
  // The application's auto-save commands: the interval in force carries the check mark ("Aus" too).
  const auto autoSave = std::find_if(std::begin(kAutoSaveCommands), std::end(kAutoSaveCommands),
                                     [&](const CAutoSaveCommand& c) { return c.id == cmdUI.id; });
  if (CMarvekZYApp* app = GetApp(); app && autoSave != std::end(kAutoSaveCommands)) {
    cmdUI.Enable(true);
    cmdUI.SetCheck(app->IsAutoSaveChecked(cmdUI.id) ? 1 : 0);
    return true;
  }
  return false;
}

void CMainFrame::OnInitMenuPopup(ui::HMENU popup) {
  if (!popup) return;
  // These sub-menus go before the items are counted, so the loop does not run over positions that
  // have vanished.
  if (!gw::GetProjectState().StructureEditing()) ui::RemoveSubMenusStartingWith(popup, {12106, 12105});
  // Runs backwards because removing an item shifts the ones after it; going forwards would skip
  // the next item.
  for (int i = ui::GetMenuItemCount(popup) - 1; i >= 0; --i) {
    // A sub-menu's items are brought up to date with its menu (the auto-save intervals, say).
    if (ui::HMENU sub = ui::GetSubMenu(popup, i)) {
      OnInitMenuPopup(sub);
      continue;
    }
    CFrameCmdUI cmdUI;
    cmdUI.id = ui::GetMenuItemID(popup, i);
    // Id 0 is a separator, and an item without a rule keeps the state it has.
    if (cmdUI.id == 0 || !UpdateCommand(cmdUI)) continue;
    if (cmdUI.removed) {
      ui::RemoveMenu(popup, static_cast<UINT>(i), ui::MF_BYPOSITION);
      continue;
    }
    ui::EnableMenuItem(popup, static_cast<UINT>(i), ui::MF_BYPOSITION | (cmdUI.enabled ? 0 : ui::MF_GRAYED));
    ui::CheckMenuItem(popup, static_cast<UINT>(i), ui::MF_BYPOSITION | (cmdUI.check ? ui::MF_CHECKED : 0));
  }
}

// ---- tool bar, styles, background, placement, full screen

ui::CImageList CMainFrame::LoadStrip(UINT id, ui::COLORREF transparent) {
  ui::CImageList strip(gw::CLibraryToolBar::kImageSize, gw::CLibraryToolBar::kImageSize);
  if (gfx::Bitmap bitmap; ui::LoadBitmap(getLanguageResourceHandle(), id, bitmap, transparent))
    strip.Add(std::move(bitmap));
  return strip;
}

// Can run again, for instance after the CAD mode changes: it takes out the frame's earlier block
// and builds it anew. The order of the steps matters, because ownButtons_ records positions in a
// bar that others add to as well.
void CMainFrame::BuildToolBar() {
  CLangResourceScope scope;
  constexpr ui::COLORREF kGrey = gfx::RGB(192, 192, 192);
  std::map<UINT, ui::CImageList> strips;
  for (UINT id : {kStripFile, kStripPrint, kStripEdit, kStripProject, kStripNavigate})
    strips.emplace(id, LoadStrip(id, kGrey));
  gw::CLibraryToolBar& bar = gw::GetLibraryToolBar();
  // The registered module commands close the bar: out first, so the frame's block keeps its place.
  moduleCommands_.Remove(bar);
  // The modules' buttons (0x5A0) are in the bar already: only the frame's own block is replaced.
  bar.RemoveButtons(ownButtons_.first, ownButtons_.second);
  ownButtons_.first = bar.Buttons().size();
  auto add = [&](UINT strip, int image, UINT command) {
    bar.AddButton(&strips[strip], image, command, true);
  };
  auto separator = [&] { bar.AddButton(nullptr, 0, 0, false); };
  add(kStripFile, 0, 57600), add(kStripFile, 1, 57601), add(kStripFile, 2, 57603), separator();
  add(kStripFile, 3, 57643), add(kStripFile, 4, 57644), separator();
  add(kStripEdit, 0, 57635), add(kStripEdit, 1, 57634), add(kStripEdit, 2, 57637), separator();
  add(kStripPrint, 0, 57607), add(kStripPrint, 1, 57609), separator();
  add(kStripNavigate, 1, kCmdBack), add(kStripNavigate, 2, kCmdForward), separator();
  add(kStripProject, 1, 12107), add(kStripProject, 2, 12139), add(kStripProject, 4, 12137);
  add(kStripProject, 5, 12208);
  if (gw::GetCadMode()) {
    separator();
    add(kStripProject, 7, 12109), add(kStripProject, 8, 30201), add(kStripProject, 9, 30203);
    add(kStripProject, 14, 30209), add(kStripProject, 17, 12141), separator();
    add(kStripProject, 12, 12110), add(kStripProject, 13, 30210), separator();
    add(kStripProject, 15, 30211), add(kStripProject, 16, 12140), add(kStripProject, 10, 30200), separator();
    add(kStripProject, 18, 12142);
  }
  separator();
  add(kStripProject, 0, 57664);
  // Start and count of the block are what the next call removes. With 4 buttons there before and
  // 27 now, the pair is 4 and 23.
  ownButtons_.second = bar.Buttons().size() - ownButtons_.first;
  // Pictures of commands that have no button, for the menus.
  const ui::CImageList& project = strips[kStripProject];
  const ui::CImageList& navigate = strips[kStripNavigate];
  bar.AddCommandImage(30238, project, 24), bar.AddCommandImage(30237, project, 23);
  bar.AddCommandImage(32857, project, 25);
  bar.AddCommandImage(30216, navigate, 3), bar.AddCommandImage(30217, navigate, 4);
  // Commands 1430 to 1435 get the pictures 5 to 10 of the strip.
  for (int i = 0; i <= 5; ++i) bar.AddCommandImage(1430 + static_cast<UINT>(i), navigate, 5 + i);
  const ui::CImageList activation = LoadStrip(kStripActivation, gfx::RGB(255, 0, 255));
  for (int i = 0; i < 3; ++i) bar.AddCommandImage(ID_ACTIVATION_ON + static_cast<UINT>(i), activation, i);
  // The new-project button drops down the first sub-menu of menu 129 when the language module has it.
  if (newMenu_) ui::DestroyMenu(newMenu_);
  newMenu_ = ui::LoadMenu(getLanguageResourceHandle(), kNewMenuId);
  if (ui::HMENU first = newMenu_ ? ui::GetSubMenu(newMenu_, 0) : nullptr) bar.SetDropDown(57600, first);
  moduleCommands_.Build(bar);
  UpdateModuleCommands();
  // UpdateModuleCommands returns early when nothing changed, so the bar is refreshed here in any
  // case.
  if (toolBar_) {
    toolBar_->UpdateButtons();
    toolBar_->Invalidate(FALSE);
  }
  Layout();
}

// Looks from the second top menu on for the first one whose last item is a sub-menu, and puts the
// style names at its front. Three names take positions 0 to 2 and the ids from kCmdFirstStyle on;
// older items move behind them. Returns false if no menu ends that way.
bool CMainFrame::BuildStyleMenu(ui::HMENU menuBar, const std::vector<std::string>& styleNames) {
  for (int i = 1; i < ui::GetMenuItemCount(menuBar); ++i) {
    ui::HMENU menu = ui::GetSubMenu(menuBar, i);
    const int count = ui::GetMenuItemCount(menu);
    // The count is -1 when the entry has no sub-menu, so this also skips a null menu.
    if (count <= 0) continue;
    ui::HMENU target = ui::GetSubMenu(menu, count - 1);
    if (!target) continue;
    const std::size_t n = std::min<std::size_t>(styleNames.size(), kMaxStyles);
    for (std::size_t k = 0; k < n; ++k)
      ui::InsertMenu(target, static_cast<UINT>(k), ui::MF_BYPOSITION | ui::MF_STRING,
                     kCmdFirstStyle + static_cast<UINT>(k), styleNames[k]);
    return true;
  }
  return false;
}

void CMainFrame::ChooseStyle(UINT command) {
  CMarvekZYApp* app = GetApp();
  if (!app || command < kCmdFirstStyle || command >= kCmdFirstStyle + kMaxStyles) return;
  // The distance from the first id is the index into styleFiles, so the names given to
  // BuildStyleMenu must be in the same order.
  const std::size_t index = command - kCmdFirstStyle;
  if (index >= app->styleFiles.size()) return;
  app->styleName = app->styleFiles[index];
  gw::CVisualManager::GetInstance().LoadStyle(gw::GetSupportFolder() + "Styles/" + app->styleName);
  ui::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Bars of 30, 20 and 28 at scale 1.5 give 78 + 36 = 114. The cast drops fractions of a pixel.
int CMainFrame::BackgroundHeight(int captionBar, int menuBar, int toolBar, double scale) {
  return captionBar + menuBar + toolBar + static_cast<int>(24.0 * scale);
}

// A bar without a window counts as 0, but a hidden one still counts with its full height.
int CMainFrame::BackgroundHeight() const {
  auto height = [](const ui::CWnd* bar) {
    if (!bar || !bar->m_hWnd) return 0;
    RECT r;
    ui::GetWindowRect(bar->m_hWnd, r);
    return static_cast<int>(r.bottom - r.top);
  };
  return BackgroundHeight(height(caption_.get()), height(menu_.get()), height(toolBar_.get()), displayScale);
}

// Draws nothing itself: it stores the size of the band and asks for a repaint, and OnPaint does
// the drawing.
void CMainFrame::DrawBackground(int width) {
  // Only the library's visual manager knows the band; without it the frame draws nothing.
  if (!gw::CVisualManager::HasInstance()) return;
  background_ = SIZE{width, BackgroundHeight()};
  ui::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CMainFrame::OnPaint(ui::CDC* dc) {
  if (!dc || !dc->gfx() || background_.cx <= 0 || !gw::CVisualManager::HasInstance()) return;
  gw::CVisualManager::GetInstance().DrawFrameBackground(*dc->gfx(), background_.cx, background_.cy);
}

void CMainFrame::OnSettingChange() {
  // The layer has no caption font of its own: the system's caption font is its stock interface font.
  const ui::HFONT standard = ui::GetStockFont(gfx::DEFAULT_GUI_FONT);
  if (!caption_ || !caption_->m_hWnd || !standard) return;
  caption_->SetCaptionHeight(ui::GetSystemMetrics(ui::SM_CYCAPTION));
  gfx::LOGFONT font;
  ui::GetObject(standard, font);
  // A negative height asks for a character height of 16 without the internal leading, and 700 is
  // the weight of bold.
  font.lfHeight = -16;
  font.lfWeight = 700;
  caption_->SetCaptionFont(font);
  // The caption may be higher now, so everything below it has to move.
  Layout();
}

// Fits the maximised window to the work area of the monitor it is on, since without a standard
// caption the default size could cover the task bar.
void CMainFrame::OnGetMinMaxInfo(ui::MINMAXINFO& info) {
  RECT window;
  ui::GetWindowRect(m_hWnd, window);
  // A minimised window lies far off at negative coordinates, so the last good centre is kept to
  // find its monitor.
  if (window.top >= 0)
    lastCentre_ = POINT{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
  ui::MONITORINFO monitor{};
  if (ui::GetMonitorInfo(ui::MonitorFromPoint(lastCentre_, ui::MONITOR_DEFAULTTONEAREST), monitor)) {
    // The borders are added so that they fall outside and the client fills the work area. For a
    // work area of 1920 by 1040 at the origin and borders of 8, the size becomes 1936 by 1056 and
    // the position -8, -8.
    RECT grown = monitor.rcWork;
    ui::AdjustWindowRectEx(grown, GetStyle(), FALSE, GetExStyle());
    info.ptMaxSize = POINT{grown.right - grown.left, grown.bottom - grown.top};
    // Windows expects this position relative to the monitor's own corner, so the corner is
    // subtracted for screens away from the origin.
    info.ptMaxPosition = POINT{grown.left - monitor.rcMonitor.left, grown.top - monitor.rcMonitor.top};
    return;
  }
  // No monitor information: the primary work area as it is.
  ui::MONITORINFO primary{};
  ui::GetMonitorInfo(ui::MonitorFromPoint(POINT{0, 0}, ui::MONITOR_DEFAULTTOPRIMARY), primary);
  info.ptMaxSize =
      POINT{primary.rcWork.right - primary.rcWork.left, primary.rcWork.bottom - primary.rcWork.top};
  info.ptMaxPosition = POINT{primary.rcWork.left, primary.rcWork.top};
}

void CMainFrame::ToggleFullScreen() {
  if (fullScreen_.IsFullScreen()) {
    fullScreen_.RestoreState();
    if (workBench.window && workBench.window->m_hWnd) workBench.window->ShowWindow(ui::SW_SHOW);
    if (pane_ && pane_->m_hWnd) pane_->ShowWindow(ui::SW_SHOW);
    if (toolBar_ && toolBar_->m_hWnd) toolBar_->ShowWindow(ui::SW_SHOW);
  } else {
    // Bars without a window are left out, and the caption bar is not among those handed over.
    std::vector<ui::HWND> bars;
    for (ui::CWnd* bar :
         {static_cast<ui::CWnd*>(menu_.get()), static_cast<ui::CWnd*>(toolBar_.get()),
          static_cast<ui::CWnd*>(status_.get()), static_cast<ui::CWnd*>(pane_.get()), workBench.window})
      if (bar && bar->m_hWnd) bars.push_back(bar->m_hWnd);
    fullScreen_.ShowFullScreen(m_hWnd, bars);
  }
  // Needed in both directions, because Layout gives room only to the bars that are visible now.
  Layout();
}

// ---- history

void CMainFrame::AddHistory(const gw::CAusgabePageHelper& place) {
  // Replaying an entry selects an element, which reports a place again; recording it would cut off
  // the way forward.
  if (replaying_) return;
  // Entries ahead of the position were undone by going back: a new place drops them.
  for (int i = 0; i < position_ && !history_.empty(); ++i) {
    // With A, B, C, D and position 2 the user sees B; a new place E drops D and C, which leaves A,
    // B, E and position 0.
    gw::DestroyPageHelper(std::move(history_.back()));
    history_.pop_back();
  }
  position_ = 0;
  // The history keeps its own copy, as the place belongs to the caller.
  gw::PageHelperPtr entry = gw::NewPageHelper();
  *entry = place;
  history_.push_back(std::move(entry));
}

void CMainFrame::ClearHistory() {
  for (auto& entry : history_) gw::DestroyPageHelper(std::move(entry));
  history_.clear();
  position_ = 0;
}

// Position 0 is the newest entry and larger numbers lie further back: with 4 entries, a step of +1
// from 0 leads to index 2. Places whose element no longer exists are skipped in the same
// direction.
bool CMainFrame::GoHistory(int step) {
  const int count = HistoryCount();
  for (int position = position_ + step; position >= 0 && position < count; position += step) {
    const gw::CAusgabePageHelper& entry = *history_[static_cast<size_t>(count - position - 1)];
    if (entry.kind < 0 && !gw::FindProjectElement(entry.elementId)) continue;
    position_ = position;
    GoToHistoryEntry(entry);
    return true;
  }
  return false;  // no place left that way: the position stays
}

void CMainFrame::GoBack() {
  if (TakeOver()) GoHistory(+1);
}

void CMainFrame::GoForward() {
  GoHistory(-1);
}

void CMainFrame::GoToHistoryEntry(const gw::CAusgabePageHelper& entry) {
  if (entry.kind >= 0) return;  // no page object in this program
  gw::CElement* element = gw::FindProjectElement(entry.elementId);
  if (!element) return;
  gw::CProjectState& state = gw::GetProjectState();
  // Must be matched by the decrement at the end, so every early return has to stay above this
  // line.
  ++state.updateNesting;
  replaying_ = true;
  // Set before the selection, which is what builds the view with this sub-tab.
  if (tabs_) tabs_->SetSubTabIndex(entry.subViewIndex);
  if (workBench.selectElement) workBench.selectElement(element, entry.moduleId);
  replaying_ = false;
  // The view is read only now, because the selection may have replaced it.
  if (ui::CWnd* view = ActiveView(); view && entry.controlId) {
    ui::HWND control = FindDescendant(view->m_hWnd, entry.controlId);
    // A grid's cell editor was remembered by its own id: the cell goes to its grid.
    CMvkGridCtrl* grid = AsGrid(control);
    if (!grid && control && entry.gridColumn >= 0 && entry.gridRow >= 0)
      grid = AsGrid(ui::GetParent(control));
    if (grid) {
      if (entry.gridColumn >= 0 && entry.gridRow >= 0) grid->SetCurCell(entry.gridColumn, entry.gridRow);
    } else if (control) {
      ui::SetFocus(control);
    }
  }
  --state.updateNesting;
}

// ---- messages

ui::CWnd* CMainFrame::ActiveView() const {
  return tabs_ ? tabs_->GetActiveView() : nullptr;
}

void CMainFrame::ShowActiveViewData() {
  if (ui::CWnd* view = ActiveView()) view->UpdateData(FALSE);
}

LRESULT CMainFrame::OnShowElement(WPARAM id, LPARAM viewKind) {
  gw::CElement* current = GetShell().currentElement;
  // The element already shown is not selected again, so a selection that reports back here does
  // not go round in circles.
  if (current && current->id == static_cast<int>(id)) return 1;
  if (gw::CElement* element = gw::FindProjectElement(static_cast<int>(id))) {
    // An id that finds no element leads to the module overview below, not to an error.
    if (workBench.selectElement) workBench.selectElement(element, static_cast<int>(viewKind));
  } else if (workBench.showModuleOverview) {
    workBench.showModuleOverview();
  }
  return 1;
}

// Keeps one entry for each pair of module and element type and refills it on every call. Its
// address stays the same, so showEntry can compare it with the tabs' selected entry.
gw::CModuleEntry* CMainFrame::ModuleEntryFor(const gw::CViewParam& param) {
  std::unique_ptr<gw::CModuleEntry>& slot = moduleEntries_[{param.moduleId, param.elementType}];
  if (!slot) {
    slot = std::make_unique<gw::CModuleEntry>();
    slot->id = param.moduleId;
  }
  gw::CModuleEntry& entry = *slot;
  entry.caption = workBench.moduleCaption ? workBench.moduleCaption(param.moduleId) : std::string();
  if (entry.caption.empty())
    entry.caption = param.moduleId == kProjectDataModule ? Tr("Projektdaten") : param.viewClass;
  // The module's views of this element type are its per-element sub-views (the sub-tabs).
  std::vector<gw::CSubView> views;
  // A class entered twice (by the module and from its page records) is one view.
  for (const std::string& viewClass : gw::ModuleViewClasses(param.moduleId, param.elementType)) {
    // The search through the page records does not stop at a hit, so the last matching record
    // gives the caption.
    gw::CSubView& view = views.emplace_back();
    view.viewClass = viewClass;
    view.id = param.moduleId;
    for (const gw::CViewPageRecord& page : gw::Registrations().viewPages)
      if (static_cast<uint32_t>(page.module) == param.moduleId && page.kind == param.elementType &&
          page.viewClass == viewClass)
        view.caption = page.caption;
  }
  // Must come before the move below, which empties the list.
  entry.viewClass = views.empty() ? param.viewClass : views.front().viewClass;
  // A single view needs no sub-tabs; the list is also cleared so that views from an earlier call
  // do not stay behind.
  if (views.size() > 1)
    entry.elementSubViews = std::move(views);
  else
    entry.elementSubViews.clear();
  return &entry;
}

// Chooses the module view for an element. The current module is kept if it has a view for this
// element type, else module 0x10 or 0x100A0 is taken, else the one with the lowest id. If nothing
// can be shown, the previous current element is put back.
LRESULT CMainFrame::OnShowElementView(gw::CElement* element) {
  gw::CElement* remembered = GetShell().currentElement;
  auto restore = [&] {
    GetShell().currentElement = remembered;
    gw::SetCurrentElement(remembered);
  };
  gw::NotifyElement(element, -451, 0, 0);
  gw::ElementShown(3, element, 0);
  std::vector<const gw::CViewParam*> inOrder;
  if (element)
    for (const gw::CViewParam& entry : gw::ViewParamTable())
      if (entry.elementType == element->kind && entry.allowed && gw::IsModuleOnForProject(entry.moduleId))
        inOrder.push_back(&entry);
  // The tabs keep the table's order, while the fallbacks need the order of the ids; the stable
  // sort leaves entries of the same module as they were.
  std::vector<const gw::CViewParam*> sorted = inOrder;
  std::stable_sort(sorted.begin(), sorted.end(), [](const gw::CViewParam* a, const gw::CViewParam* b) {
    return a->moduleId < b->moduleId;
  });
  const uint32_t module = workBench.currentModule ? workBench.currentModule() : 0;
  const gw::CViewParam* chosen = nullptr;
  // No break here, so the last entry of the current module wins.
  for (const gw::CViewParam* entry : inOrder)
    if (entry->moduleId == module) chosen = entry;
  if (viewArea.buildTabs) viewArea.buildTabs(inOrder);
  // The list is sorted, so 0x10 is taken before 0x100A0 if both are there.
  if (!chosen)
    for (const gw::CViewParam* entry : sorted)
      if (entry->moduleId == 0x100A0 || entry->moduleId == 0x10) {
        chosen = entry;
        break;
      }
  if (!chosen && !sorted.empty()) chosen = sorted.front();
  // Reached only with no usable entry at all; beyond this point element is not null and sorted is
  // not empty, which the code below relies on.
  if (!chosen) {
    if (!viewArea.showNoView || !viewArea.showNoView(element)) restore();
    return 0;
  }
  if (!viewArea.showEntry || !viewArea.showEntry(*chosen, element)) {
    restore();
    return 0;
  }
  const bool stateQuery = gw::ElementStateQuery() && gw::ElementStateQuery()(element);
  const bool modeQuery = gw::ModeQuery() && gw::ModeQuery()(0x8000000, 0);
  // The refresh is limited to an element other than the remembered one, shown in a view that is
  // not the first of the sorted list, coming from one of three modules.
  if (!stateQuery && chosen != sorted.front() && element != remembered && element->kind == 0 && !modeQuery &&
      (module == 0x40 || module == 0x50 || module == 0x20)) {
    gw::RefreshLibrary(0);
    ShowActiveViewData();
  }
  return 0;
}

LRESULT CMainFrame::OnGoTo(gw::CAusgabePageHelper* place, LPARAM lParam) {
  if (!place) return 0;
  if (tabs_) tabs_->SetSubTabIndex(place->subViewIndex);
  // An id of 0 stands for the module itself, so its root element is selected.
  gw::CElement* element = place->elementId
                              ? gw::FindProjectElement(place->elementId)
                              : (workBench.moduleRoot ? workBench.moduleRoot(place->moduleId) : nullptr);
  if (!element) return 0;
  if (workBench.selectElement) workBench.selectElement(element, place->moduleId);
  ui::CWnd* view = ActiveView();
  if (view && place->controlId) {
    if (ui::CWnd* control = view->GetDlgItem(place->controlId)) {
      control->SetFocus();
      // 0 and -1 select the whole text of an edit field, and the next message scrolls the caret
      // into sight.
      control->SendMessage(ui::EM_SETSEL, 0, static_cast<LPARAM>(-1));
      control->SendMessage(ui::EM_SCROLLCARET, 0, 0);
    }
  }
  // The view gets the place after the control has the focus, so it can refine the position.
  // SendMessage returns only when it is done, so the pointer need not live longer.
  if (view) view->SendMessage(kMsgGoTo, reinterpret_cast<WPARAM>(place), lParam);
  return 0;
}

LRESULT CMainFrame::OnAddImage(const CBitmapRecord* record) {
  // The count before adding is the index of the new picture: with 12 pictures in the list the
  // answer is 12. The same number comes back if the record could not be turned into a bitmap.
  const int before = images_.GetImageCount();
  gfx::Bitmap bitmap;
  if (record && ui::DibBytesToBitmap(record->dib, bitmap, gfx::RGB(255, 255, 255)))
    images_.Add(std::move(bitmap));
  return before;
}

void CMainFrame::OnDropFiles(ui::HDROP drop) {
  SetForegroundWindow();
  std::string file;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = ui::DragQueryFile(drop, 0xFFFFFFFFu, file);
  for (UINT i = 0; i < count; ++i)
    if (ui::DragQueryFile(drop, i, file) != 0 && openFile) openFile(file);
  // Frees the drop data, so it must come after the last query, even when no file was opened.
  ui::DragFinish(drop);
}

// Closing can stop at several points: the print preview takes the request for itself, a running
// calculation postpones it, and a form or the user can refuse. Nothing is destroyed until
// queryClose has agreed, so everything before that has to be reversible.
void CMainFrame::OnClose() {
  if (closePrintPreview && closePrintPreview()) return;
  // A calculation on its way finishes first: the question and the closing come after it.
  if (gw::IsCalculationRunning()) {
    // The timer checks until the calculation is over and then posts WM_CLOSE, so this method
    // starts again from the top.
    SetTimer(kCloseAfterCalculationTimer, kCloseAfterCalculationMs, nullptr);
    return;
  }
  if (ActiveView() && !TakeOver()) return;
  // Must be read before the views are cleared below, or there would be nothing to return to.
  const CShownPlace shown = ShownPlace();
  // A program error while the frame winds down must not keep it open.
  gw::EnterGuard();
  if (cadShutdown) cadShutdown();
  if (workBench.showModuleOverview) workBench.showModuleOverview();
  if (tabs_) tabs_->ShowViewClass("CNoView", nullptr);
  gw::LeaveGuard();
  if (queryClose && !queryClose()) {
    // The user kept the program open: what he saw shows again, not the empty view of the closing.
    ShowPlace(shown);
    return;
  }
  KillTimer(kAutoSaveTimer);
  if (fullScreen_.IsFullScreen()) fullScreen_.RestoreState();
  // Only this frame's own tabs are taken out; another frame may have entered itself since.
  if (GetShell().moduleTabWindow == tabs_.get()) GetShell().moduleTabWindow = nullptr;
  DestroyWindow();
  ui::PostQuitMessage(0);
}

CMainFrame::CShownPlace CMainFrame::ShownPlace() const {
  CShownPlace place;
  if (!tabs_) return place;
  place.element = tabs_->CurrentElement();
  place.module = tabs_->GetCurrentModuleId();
  place.viewClass = tabs_->CurrentViewClass();
  return place;
}

// Tries the tree selection first, then the module's view directly, and at last a view without an
// element.
void CMainFrame::ShowPlace(const CShownPlace& place) {
  if (!tabs_) return;
  // The element was kept as a bare pointer, so the project is asked whether it still has it before
  // it is used.
  if (place.element && place.module && gw::IsProjectElement(place.element)) {
    // The element selected in its tree again; when that shows another module, the module's view.
    if (workBench.selectElement) workBench.selectElement(place.element, static_cast<int>(place.module));
    if (tabs_->CurrentElement() == place.element && tabs_->GetCurrentModuleId() == place.module) return;
    std::vector<const gw::CViewParam*> kinds;
    const gw::CViewParam* wanted = nullptr;
    for (const gw::CViewParam& param : gw::ViewParamTable())
      if (param.elementType == place.element->kind && param.allowed) {
        kinds.push_back(&param);
        // The first allowed entry of the module is taken here.
        if (param.moduleId == place.module && !wanted) wanted = &param;
      }
    if (wanted && viewArea.buildTabs && viewArea.showEntry) {
      viewArea.buildTabs(kinds);
      if (viewArea.showEntry(*wanted, place.element)) return;
    }
  }
  // A place in a module that could not be restored, and an empty one, both lead to the main view,
  // so the frame does not come back with a blank area.
  const bool module = place.module != 0 || place.viewClass.empty() || place.viewClass == "CNoView";
  tabs_->ShowViewClass(module ? "CMainView" : place.viewClass, nullptr);
}

BOOL CMainFrame::PreTranslateMessage(ui::MSG* msg) {
  if (msg && msg->message == ui::WM_KEYDOWN && msg->wParam == ui::VK_ESCAPE && IsFullScreen()) {
    // Posted so that full screen is left only after this message has been dealt with.
    PostMessage(ui::WM_COMMAND, kCmdLeaveFullScreen, 0);
    return TRUE;
  }
  // The menu bar from the keyboard: Alt with a menu's underlined letter, or F10 for the first menu.
  if (msg && menu_ && menu_->m_hWnd && menu_->IsWindowVisible()) {
    // -1 means the key belongs to no menu, since 0 is already the first one.
    int item = -1;
    if (msg->message == ui::WM_SYSKEYDOWN) item = menu_->ItemOfKey(static_cast<UINT>(msg->wParam));
    if ((msg->message == ui::WM_KEYDOWN || msg->message == ui::WM_SYSKEYDOWN) && msg->wParam == ui::VK_F10 &&
        !menu_->Items().empty())
      item = 0;
    if (item >= 0) {
      menu_->OpenItem(item);
      return TRUE;
    }
  }
  // The application sees the message before the frame's accelerators, so a key it takes starts no
  // command here.
  if (CMarvekZYApp* app = GetApp(); app && app->PreTranslateMessage(msg)) return TRUE;
  if (TranslateFrameAccelerator(msg)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

BOOL CMainFrame::TranslateFrameAccelerator(ui::MSG* msg) {
  return msg && accelerators_ && ui::TranslateAccelerator(m_hWnd, accelerators_, msg);
}

// A case that returns has dealt with the message; one that breaks lets the base class see it too.
// New cases must choose deliberately, as sizing, activation and destruction still need the base
// class.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT handled = 0; HandleFrameMessage(*this, message, wParam, lParam, handled)) return handled;
  switch (message) {
    case ui::WM_SIZE:
      // The low word of lParam is the new client width.
      DrawBackground(ui::LOWORD(lParam));
      if (caption_ && caption_->m_hWnd) caption_->SetMaximised(wParam == kSizeMaximized);
      Layout();
      break;
    case ui::WM_SETTINGCHANGE: {
      OnSettingChange();
      RECT client;
      ui::GetClientRect(m_hWnd, client);
      DrawBackground(client.right - client.left);
      break;
    }
    case ui::WM_ACTIVATE:
      if (caption_ && caption_->m_hWnd) caption_->SetActive(ui::LOWORD(wParam) != 0);
      break;
    case ui::WM_SETTEXT: {
      // The base class stores the text first, so GetWindowText below already returns the new
      // title.
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      if (caption_ && caption_->m_hWnd) caption_->SetTitle(GetWindowText());
      return result;
    }
    case ui::WM_TIMER:
      // The application is given the interval in seconds, while the timer runs in milliseconds.
      if (wParam == kAutoSaveTimer) {
        // A hidden or minimised frame does not advance the auto-save count.
        if (CMarvekZYApp* app = GetApp(); app && IsWindowVisible())
          app->AutoSaveTick(static_cast<int>(kAutoSaveMs / 1000));
        return 0;
      }
      if (wParam == kCloseAfterCalculationTimer) {
        // While the calculation still runs the timer stays on and asks again at its next tick.
        if (!gw::IsCalculationRunning()) {
          KillTimer(kCloseAfterCalculationTimer);
          PostMessage(ui::WM_CLOSE, 0, 0);
        }
        return 0;
      }
      break;
    case ui::WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case CHelpCommands::kMsgNavigate:
      return help_ ? help_->OnNavigate(reinterpret_cast<const char*>(lParam)) : 0;
    case ui::WM_INITMENUPOPUP:
      OnInitMenuPopup(reinterpret_cast<ui::HMENU>(wParam));
      return 0;
    case ui::WM_GETMINMAXINFO:
      if (lParam) OnGetMinMaxInfo(*reinterpret_cast<ui::MINMAXINFO*>(lParam));
      return 0;
    case ui::WM_DROPFILES:
      OnDropFiles(reinterpret_cast<ui::HDROP>(wParam));
      return 0;
    case WM_SETMESSAGESTRING:
      ShowMessageString(static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
      return 0;
    case ui::WM_MENUSELECT:
      // The highlighted menu item's prompt; a closed menu (no menu handle) or a sub-menu item leaves
      // the idle message.
      ShowMessageString(lParam && !(ui::HIWORD(wParam) & ui::MF_POPUP) && ui::LOWORD(wParam)
                            ? ui::LOWORD(wParam)
                            : AFX_IDS_IDLEMESSAGE,
                        nullptr);
      return 0;
    case ui::WM_ERASEBKGND:
      // Claims the background as erased, so Windows does not fill it before each paint and cause
      // flicker.
      return 1;
    case kMsgShowElement:
      return OnShowElement(wParam, lParam);
    case kMsgRefreshTree:
      if (workBench.refreshActiveTree) workBench.refreshActiveTree();
      return 0;
    case kMsgShowElementView:
      return OnShowElementView(reinterpret_cast<gw::CElement*>(wParam));
    case kMsgRefreshTabs:
      if (tabs_ && tabs_->m_hWnd) tabs_->SendMessage(message, wParam, lParam);
      return 0;
    case kMsgAddModuleButton:
      if (workBench.addModuleItem) workBench.addModuleItem(wParam);
      return 0;
    case kMsgImageList:
      // The caller gets the address of the frame's own list, which is good only as long as the
      // frame lives.
      return reinterpret_cast<LRESULT>(&images_);
    case kMsgAddImage:
      return OnAddImage(reinterpret_cast<const CBitmapRecord*>(wParam));
    case kMsgAddTab:
      if (workBench.addTab) workBench.addTab(wParam);
      return 0;
    case kMsgUnused:
    case kMsgCadShow:
      return 0;
    case kMsgAddToolButton: {
      const auto* request = reinterpret_cast<const CToolBarRequest*>(wParam);
      if (!request) return 0;
      // The same request goes to the shared tool bar or to the tabs' command buttons, depending on
      // the library handler; the request for showing a button below must follow the same choice.
      if (gw::GetProjectState().settings.libraryHandler) {
        gw::GetLibraryToolBar().AddButton(request->strip, request->image, request->command,
                                          request->shown != 0);
        if (toolBar_ && toolBar_->m_hWnd) toolBar_->Invalidate(FALSE);
      } else if (tabs_)
        tabs_->AddCommandButton(request->strip, request->image, request->command, request->shown != 0);
      return 0;
    }
    case kMsgToolBarRequest:
      if (gw::GetProjectState().settings.libraryHandler)
        gw::GetLibraryToolBar().Request(wParam, lParam != 0);
      else if (tabs_)
        tabs_->ShowCommandButton(static_cast<UINT>(wParam), lParam != 0);
      return 0;
    case kMsgGoTo:
      return OnGoTo(reinterpret_cast<gw::CAusgabePageHelper*>(wParam), lParam);
    case kMsgClearView:
      if (tabs_) tabs_->ShowViewClass("CNoView", nullptr);
      return 0;
    case ui::WM_CLOSE:
      OnClose();
      return 0;
    case ui::WM_ACTIVATEAPP:
      s_appActive = wParam != 0;
      if (wParam) {
        // Only activation is passed on to the view; losing it changes just s_appActive.
        if (ui::CWnd* view = ActiveView()) view->SendMessage(message, wParam, lParam);
        if (cadDesktopActive) cadDesktopActive();
      }
      break;
    case ui::WM_DESTROY:
      if (workBench.setBusy) workBench.setBusy(1);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace dirur
