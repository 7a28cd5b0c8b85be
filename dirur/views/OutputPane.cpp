/*
 * Implements the docked output pane, a tab strip with up to four pages: log, results, remarks and
 * help. COutputPane registers itself as the output receiver of the central object, and its
 * WindowProc turns the output messages into calls on the pages. Create makes only the pages that
 * some module asks for, so the handlers test a page pointer before using it. CReittabCtrl adds
 * back and forward buttons to the strip, which act on the help page and are enabled only while
 * that page is active.
 */
#include "OutputPane.h"

#include "Shell.h"
#include "groundwork/Groundwork.h"
#include "os/MessageBox.h"

namespace dirur {

using namespace ui;

// ---- CReittabCtrl

BOOL CReittabCtrl::Create(Style style, const RECT& rect, CWnd* parent, UINT id, Location location,
                          BOOL closeButton) {
  // The base window has to exist first, since both buttons are created as its children.
  if (!CMFCTabCtrl::Create(style, rect, parent, id, location, closeButton)) return FALSE;
  CMFCButton::EnableWindowsTheming();
  back_.Create("", WS_CHILD | WS_VISIBLE, RECT{}, this, kBackButtonId);
  forward_.Create("", WS_CHILD | WS_VISIBLE, RECT{}, this, kForwardButtonId);
  back_.SetStdImage(27);
  forward_.SetStdImage(28);
  AddExtraButton(&back_);
  AddExtraButton(&forward_);
  back_.SetTooltip(Tr("@browserButton@Zurück"));
  forward_.SetTooltip(Tr("@browserButton@Vorwärts"));
  // Both start disabled; the pane enables them when the help page becomes the active tab.
  back_.EnableWindow(FALSE);
  forward_.EnableWindow(FALSE);
  return TRUE;
}

BOOL CReittabCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND from = reinterpret_cast<HWND>(lParam);
  // from is null for commands that come from a menu or an accelerator. Testing it first keeps such
  // a command from matching a button that has no window yet.
  if (from && from == back_.m_hWnd) {
    if (helpPage_) helpPage_->GoBack();
    return TRUE;
  }
  if (from && from == forward_.m_hWnd) {
    if (helpPage_) helpPage_->GoForward();
    return TRUE;
  }
  return CMFCTabCtrl::OnCommand(wParam, lParam);
}

// ---- COutputPane

COutputPane::COutputPane() {
  gw::GetCentralObject().SetOutputReceiver(this);
}

COutputPane::~COutputPane() {
  // Another pane may have taken over as receiver in the meantime, so the registration is cleared
  // only if it is still this one. It goes before the pages do, so that the central object does not
  // keep a receiver that is being taken apart.
  if (gw::GetCentralObject().GetOutputReceiver() == this) gw::GetCentralObject().SetOutputReceiver(nullptr);
  // The pages go with their windows before the tab control.
  help_.reset();
  remarks_.reset();
  results_.reset();
  log_.reset();
  tabs_.reset();
}

// Combines the wishes of all modules before creating anything. If no module wants a page, it
// returns FALSE without a window, and one module's wish is enough for a page to be made.
BOOL COutputPane::Create(CWnd* parentFrame) {
  bool wantLog = false, wantResults = false, wantRemarks = false, wantHelp = false;
  const gw::CGroundwork& central = gw::GetCentralObject();
  for (gw::POSITION pos = central.GetHeadPosition(); pos;) {
    const gw::CModuleItem* item = central.GetNext(pos);
    wantLog |= item->wantsLog;
    wantResults |= item->wantsResults;
    wantRemarks |= item->wantsRemarks;
    wantHelp |= item->wantsHelp;
  }
  if (!wantLog && !wantResults && !wantRemarks && !wantHelp) return FALSE;
  if (!CDockablePane::Create("Output", parentFrame, RECT{0, 0, 150, 150}, FALSE, kPaneId,
                             WS_CHILD | WS_VISIBLE, AFX_CBRS_REGULAR_TABS, AFX_CBRS_FLOAT | AFX_CBRS_RESIZE))
    return FALSE;
  // The pane's tab strip.
  tabs_ = std::make_unique<CReittabCtrl>();
  RECT client;
  GetClientRect(&client);
  if (!tabs_->Create(CMFCTabCtrl::STYLE_3D, client, this, kTabCtrlId, CMFCTabCtrl::LOCATION_BOTTOM, FALSE)) {
    tabs_.reset();
    // The pane window already exists at this point, so it is destroyed again to avoid leaving an
    // empty pane behind a FALSE result.
    DestroyWindow();
    return FALSE;
  }
  tabs_->EnableTabLabelWrapping(TRUE);
  tabs_->ModifyTabStyle(CMFCTabCtrl::STYLE_FLAT);
  tabs_->SetWindowContextHelpId(kTabCtrlId << 16);

  EnableDocking(CBRS_ALIGN_ANY);
  DockToFrame(CBRS_ALIGN_BOTTOM);

  // Pages are numbered in the order they are added, and the log comes first, so it has index 0
  // whenever it exists. Command 4 relies on that when it activates tab 0.
  auto addPage = [&](CWnd& page, const char* title, UINT id) {
    page.SetWindowContextHelpId(id << 16);
    tabs_->AddTab(&page, Tr(title), static_cast<UINT>(-1), FALSE);
  };
  if (wantLog) {
    log_ = std::make_unique<CProtokollView>();
    log_->Create(Tr("Protokoll"), RECT{}, tabs_.get(), kLogPageId);
    addPage(*log_, "Protokoll", kLogPageId);
  }
  if (wantResults) {
    results_ = std::make_unique<CErgebnissView>();
    results_->Create(Tr("Ergebnisse"), RECT{}, tabs_.get(), kResultsPageId);
    addPage(*results_, "Ergebnisse", kResultsPageId);
  }
  if (wantRemarks) {
    remarks_ = std::make_unique<CBemerkungView>();
    remarks_->Create(Tr("Bemerkungen"), RECT{}, tabs_.get(), kRemarksPageId);
    addPage(*remarks_, "Bemerkungen", kRemarksPageId);
  }
  if (wantHelp) {
    help_ = std::make_unique<CHtmlView>();
    help_->Create("", Tr("Hilfe"), WS_CHILD | WS_VISIBLE, RECT{}, tabs_.get(), kHelpPageId);
    addPage(*help_, "Hilfe", kHelpPageId);
    // The strip keeps this pointer for its back and forward buttons; ownership stays with help_.
    tabs_->SetHelpPage(help_.get());
  }
  return TRUE;
}

void COutputPane::ShowElementRemark(gw::CElement* element, int moduleId) {
  if (remarks_) remarks_->ShowElement(element, moduleId);
}

// While the pane can float and has its strip, the strip's own areas are returned, converted from
// its client coordinates to the screen. Otherwise the base class answers.
void COutputPane::GetTabArea(RECT& top, RECT& bottom) const {
  if (CanFloat() && tabs_) {
    tabs_->GetTabArea(top, bottom);
    for (RECT* r : {&top, &bottom}) {
      // An empty rectangle marks a side without tabs and is left untouched, so it is not shifted
      // to a screen position.
      if (r->IsEmpty()) continue;
      tabs_->ClientToScreen(r);
    }
    return;
  }
  CBaseTabbedPane::GetTabArea(top, bottom);
}

// Loads a results file into the table of the results page and scrolls to the top. If loading
// fails, a message names the resolved path.
void COutputPane::OpenResultsFile(const gw::CResultsFileArg& file) {
  if (!results_) return;
  gw::CResultsTable& table = results_->PrepareTable();
  std::string path = gw::ResolvePath(file.fileName);
  if (table.Load(path)) {
    table.ClearSelection();
    table.SetValue(file.value);
    table.Reset();
    results_->UpdateScrollBars();
    results_->VertBar().SetScrollPos(0);
    results_->Invalidate(FALSE);
  } else {
    std::string text = Tr("Datei: %s kann nicht geöffnet werden");
    std::size_t at = text.find("%s");
    // The placeholder is replaced as plain text, so percent signs in the path do no harm, and a
    // translation without "%s" is shown unchanged.
    if (at != std::string::npos) text.replace(at, 2, path);
    os::AfxMessageBox(text, os::MB_OK);
  }
  if (!help_) Invalidate(FALSE);
}

// The command number decides what argument is: a number for 1 and 3, a pointer to text for 4 and
// 5, and a pointer to a structure, list or result for the others that use it. Sender and receiver
// must agree on the type, as the casts check nothing. Commands for an absent page do nothing.
LRESULT COutputPane::OnOutputCommand(WPARAM command, LPARAM argument) {
  switch (command) {
    case 0:
      if (log_) log_->Clear();
      break;
    case 1:
      if (log_) log_->SetValue(static_cast<int32_t>(argument));
      break;
    case 2:
      if (results_) results_->SetTextList(reinterpret_cast<const std::vector<std::string>*>(argument));
      break;
    case 3:
      if (tabs_) tabs_->SetActiveTab(static_cast<int>(argument));
      break;
    case 4:
      if (tabs_) tabs_->SetActiveTab(0);
      if (log_) log_->BeginCheck(reinterpret_cast<const char*>(argument));
      break;
    case 5:
      if (log_) log_->EndCheck(reinterpret_cast<const char*>(argument));
      break;
    case 7:
      if (results_ && argument) OpenResultsFile(*reinterpret_cast<const gw::CResultsFileArg*>(argument));
      break;
    case 9:
      if (results_) results_->SetListPair(reinterpret_cast<const gw::CListPair*>(argument));
      break;
    case 10:
      if (results_) results_->SetLayout(reinterpret_cast<gw::CColumnLayout*>(argument));
      break;
    case 11:
    case 12:
    case 13:
      // The sender passes the address of a 32-bit integer that receives the count. Without a log
      // page nothing is written there, so the sender should set a starting value itself.
      if (log_ && argument) {
        int value = command == 11   ? log_->GetErrorCount()
                    : command == 12 ? log_->GetWarningCount()
                                    : log_->GetThirdCount();
        *reinterpret_cast<int32_t*>(argument) = value;
      }
      break;
    default:  // 6, 8 and everything above 13
      break;
  }
  return 0;
}

LRESULT COutputPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case gw::WM_OUTPUT_COMMAND:
      return OnOutputCommand(wParam, lParam);
    case gw::WM_OUTPUT_ADDTEXT:
      if (log_ && lParam) {
        // wParam is the kind of the text. It is counted only if AddText returns 1.
        if (log_->AddText(reinterpret_cast<const char*>(lParam)) == 1)
          log_->CountKind(static_cast<int>(wParam));
      }
      return 0;
    case gw::WM_OUTPUT_ADDENTRY: {
      // Ownership of the entry arrives with the message, so it is adopted before log_ is tested.
      // It then goes either to the log or to DestroyPageHelper, and is not leaked when there is no
      // log page.
      gw::PageHelperPtr entry = gw::AdoptPageHelper(lParam);
      if (log_)
        log_->AddEntry(std::move(entry));
      else
        gw::DestroyPageHelper(std::move(entry));
      return 0;
    }
    case AFX_WM_CHANGE_ACTIVE_TAB: {
      // True only if the help page exists and is the active one. Switching to another tab
      // therefore disables both buttons.
      bool help = help_ && tabs_ && tabs_->GetActiveWnd() == help_.get();
      tabs_->BackButton().EnableWindow(help);
      tabs_->ForwardButton().EnableWindow(help);
      return 1;
    }
    case WM_SIZE:
      // The strip fills the whole client area. A size message can arrive while the window is being
      // created, before tabs_ is set.
      if (tabs_)
        tabs_->SetWindowPos(nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      return 0;
    default:
      break;
  }
  return CBaseTabbedPane::WindowProc(message, wParam, lParam);
}

}  // namespace dirur
