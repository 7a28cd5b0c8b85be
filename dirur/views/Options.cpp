/*
 * Implements the settings dialogs: a property sheet whose online update page holds the proxy
 * settings, and two dialogs for colours. The page loads its members from the registry and the
 * secret store, moves them to and from the controls in DoDataExchange, and writes them back in
 * OnApply. CKonfiguration builds its pages by looking up option page names in a map of factories.
 * COptColorDlg edits its own copy of the grid colours and stores it on OK, while CColorPropertyDlg
 * writes changes straight into the live colour cells, so cancelling it has to load the style
 * again.
 */
#include "Options.h"

#include "Desktop.h"
#include "GridCtrl.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "fetchwell/LibraryFilesManager.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Services.h"
#include "groundwork/VisualStyle.h"
#include "os/Registry.h"
#include "os/SecretStore.h"
#include "ui/Panes.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <charconv>

namespace dirur {

using namespace ui;

void SplitSystemProxy(const std::string& text, std::string& address, std::string& port) {
  std::string proxy = text;
  std::replace(proxy.begin(), proxy.end(), ',', '.');
  std::size_t colon = proxy.rfind(':');
  // A colon at position 0 does not split: ":8080" stays whole in the address and the port is
  // emptied, so a port is not returned with an empty address.
  if (colon != std::string::npos && colon >= 1) {
    address = proxy.substr(0, colon);
    port = proxy.substr(colon + 1);
  } else {
    address = proxy;
    port.clear();
  }
}

// ---- CConfigOnlineUpdate

CConfigOnlineUpdate::CConfigOnlineUpdate() : CMFCPropertyPage(kTemplate) {}

// The order matters: first the members are filled, then UpdateData(FALSE) shows them, and only
// then do the handlers run. Each handler starts with UpdateData(TRUE) and would otherwise read the
// still unfilled controls over the loaded values.
BOOL CConfigOnlineUpdate::OnInitDialog() {
  CMFCPropertyPage::OnInitDialog();
  onlineMode = static_cast<int>(gw::GetRegDword(kDownloadmanKey, "ONLINEMODE", 0));
  useSystem = static_cast<int>(gw::GetRegDword(kConnectivityKey, "USEIESETTINGS", 1));
  useProxy = static_cast<int>(gw::GetRegDword(kConnectivityKey, "USEPROXY", 0));
  address = gw::GetRegString(kConnectivityKey, "PROXYADRESSE", "");
  port = gw::GetRegString(kConnectivityKey, "PROXYPORT", "");
  user = gw::GetRegString(kConnectivityKey, "PROXYUSER", "");
  password = os::GetSecretStore().Lookup(fetchwell::kProxySecretName).value_or(std::string());
  SplitSystemProxy(gw::GetRegString(kInternetSettingsKey, "ProxyServer", ""), systemAddress, systemPort);
  std::string enable = gw::GetRegString(kInternetSettingsKey, "ProxyEnable", "0");
  int flag = 0;
  // Text that does not start with a number leaves flag at 0, so the system proxy then counts as
  // switched off.
  std::from_chars(enable.data(), enable.data() + enable.size(), flag);
  systemProxyEnabled = flag;
  UpdateData(FALSE);
  OnOnlineMode();
  OnUseProxy();
  OnNoCredentials();
  // Comes last because each handler sets the enabled state of some of the same controls: with the
  // system settings ticked, its disabling has to override what the earlier calls enabled.
  OnUseSystemSettings();
  // The high word of the help id is the page's 4033, the low word the control's id. The page
  // itself gets 264306688, and a control with id 10 gets 264306698.
  SetWindowContextHelpId(4033u * 65536u);
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
    child->SetWindowContextHelpId(4033u * 65536u + static_cast<DWORD>(child->GetDlgCtrlID()));
  return TRUE;
}

// The four check boxes are exchanged first because the branches below depend on their fresh
// values, when saving as well as when loading.
void CConfigOnlineUpdate::DoDataExchange(CDataExchange* dx) {
  CMFCPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, kOnlineMode, onlineMode);
  DDX_Check(dx, kUseProxy, useProxy);
  DDX_Check(dx, kUseSystem, useSystem);
  DDX_Check(dx, kNoCredentials, noCredentials);
  // The text members are read from the controls only while the system settings are off. A save
  // with them ticked leaves address, port, user and password as they were.
  if (!useSystem) {
    DDX_Text(dx, kAddress, address);
    DDX_Text(dx, kPort, port);
    if (!noCredentials) {
      DDX_Text(dx, kUser, user);
      DDX_Text(dx, kPassword, password);
    } else if (!dx->m_bSaveAndValidate) {
      DDX_Text(dx, kUser, blankUser);
      DDX_Text(dx, kPassword, blankPassword);
    }
  } else if (!dx->m_bSaveAndValidate) {
    // The system's values are for display only. They come from their own members and are left out
    // of the save direction.
    DDX_Text(dx, kAddress, systemAddress);
    DDX_Text(dx, kPort, systemPort);
    if (noCredentials) {
      DDX_Text(dx, kUser, blankUser);
      DDX_Text(dx, kPassword, blankPassword);
    }
  }
}

void CConfigOnlineUpdate::Enable(UINT id, bool enable) {
  if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(enable ? TRUE : FALSE);
}

// The first loop enables or disables by the online mode, then the two conditions take controls
// back out. Running them the other way round would let the loop enable fields that the other check
// boxes rule out.
void CConfigOnlineUpdate::OnOnlineMode() {
  UpdateData(TRUE);
  for (UINT id : {kUseProxy, kUseSystem, kAddress, kPort, kNoCredentials}) Enable(id, onlineMode != 0);
  if (useSystem) {
    Enable(kAddress, false);
    Enable(kPort, false);
  }
  if (noCredentials) {
    Enable(kUser, false);
    Enable(kPassword, false);
  }
}

// Follows the same pattern as OnOnlineMode: the proxy check box decides for the whole group first,
// then noCredentials can only take user and password away again.
void CConfigOnlineUpdate::OnUseProxy() {
  UpdateData(TRUE);
  for (UINT id : {kAddress, kPort, kUser, kPassword, kNoCredentials}) Enable(id, useProxy != 0);
  if (noCredentials) {
    Enable(kUser, false);
    Enable(kPassword, false);
  }
}

void CConfigOnlineUpdate::OnNoCredentials() {
  UpdateData(TRUE);
  Enable(kUser, !noCredentials);
  Enable(kPassword, !noCredentials);
}

void CConfigOnlineUpdate::OnUseSystemSettings() {
  // The read picks up the box just clicked, and the write then shows the set of values that
  // belongs to the new state, as DoDataExchange chooses them by useSystem.
  UpdateData(TRUE);
  UpdateData(FALSE);
  if (!useSystem) {
    Enable(kNoCredentials, true);
    Enable(kUseProxy, true);
    if (useProxy) {
      Enable(kAddress, true);
      Enable(kPort, true);
    }
    if (noCredentials) {
      Enable(kUser, false);
      Enable(kPassword, false);
    }
  } else {
    for (UINT id : {kAddress, kPort, kUser, kPassword, kNoCredentials, kUseProxy}) Enable(id, false);
    // Set in the member only; the UpdateData(FALSE) at the end ticks the box and blanks the user
    // and password fields.
    noCredentials = 1;
  }
  UpdateData(FALSE);
}

// Nothing is stored if the controls cannot be read. Otherwise the check boxes, the proxy values
// and the password are written, and the library files manager is reinitialised last, after all the
// new values are in place.
BOOL CConfigOnlineUpdate::OnApply() {
  if (!UpdateData(TRUE)) return FALSE;
  gw::SetRegDword(kDownloadmanKey, "ONLINEMODE", static_cast<uint32_t>(onlineMode));
  gw::SetRegDword(kConnectivityKey, "USEIESETTINGS", static_cast<uint32_t>(useSystem));
  if (!useSystem) {
    gw::SetRegDword(kConnectivityKey, "USEPROXY", static_cast<uint32_t>(useProxy));
    gw::SetRegString(kConnectivityKey, "PROXYADRESSE", address);
    gw::SetRegString(kConnectivityKey, "PROXYPORT", port);
    gw::SetRegString(kConnectivityKey, "PROXYUSER", user);
  } else {
    // The system's proxy is copied into the same registry values that hold a manual one, with
    // blankUser as the user name. The copy is the state read in OnInitDialog, so a system change
    // made while the page is open is not picked up.
    gw::SetRegDword(kConnectivityKey, "USEPROXY", static_cast<uint32_t>(systemProxyEnabled));
    gw::SetRegString(kConnectivityKey, "PROXYADRESSE", systemAddress);
    gw::SetRegString(kConnectivityKey, "PROXYPORT", systemPort);
    gw::SetRegString(kConnectivityKey, "PROXYUSER", blankUser);
  }
  // Not in the registry: the secret store keeps the password; a value left by an older version goes.
  os::GetSecretStore().Store(fetchwell::kProxySecretName, password);
  os::RegDeleteValue(os::HKEY_CURRENT_USER, kConnectivityKey, "PROXYPASSWORD");
  mvkLibraryFilesManager::reInit();
  return TRUE;
}

LRESULT CConfigOnlineUpdate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A click notification carries the control id in the low word of wParam and BN_CLICKED in the
  // high word. Other commands, and clicks on other controls, go to the base class.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kOnlineMode:
        OnOnlineMode();
        return 0;
      case kUseProxy:
        OnUseProxy();
        return 0;
      case kUseSystem:
        OnUseSystemSettings();
        return 0;
      case kNoCredentials:
        OnNoCredentials();
        return 0;
      default:
        break;
    }
  }
  return CMFCPropertyPage::WindowProc(message, wParam, lParam);
}

// ---- CKonfiguration

namespace {
// The map is a local static, built on the first call. A registration that runs during static
// initialisation elsewhere therefore finds it ready, whatever the order of the source files.
std::map<std::string, CKonfiguration::PageFactory>& PageClasses() {
  static std::map<std::string, CKonfiguration::PageFactory> classes{
      {"CConfigOnlineUpdate", [] { return std::make_unique<CConfigOnlineUpdate>(); }}};
  return classes;
}
constexpr UINT kCmdHelp = 57670;
}  // namespace

// A second registration under the same name replaces the earlier factory. It affects only sheets
// constructed afterwards, since the constructor is where the factories are called.
void CKonfiguration::RegisterPageClass(const std::string& name, PageFactory factory) {
  PageClasses()[name] = std::move(factory);
}

// Walks the option page names in the order GetOptionPages returns them and adds a page for each
// name that has a factory.
CKonfiguration::CKonfiguration(const std::string& caption, CWnd* parent)
    : CMFCPropertySheet(caption, parent) {
  CLangResourceScope scope;
  SetLook(PropSheetLook_List, 140);
  gw::RegisterOptionPage("CConfigOnlineUpdate", 1);
  for (const std::string& name : gw::GetOptionPages()) {
    auto it = PageClasses().find(name);
    // A name without a registered factory is passed over, so the sheet still opens with the
    // remaining pages.
    if (it == PageClasses().end()) continue;
    // owned_ keeps the page alive while the sheet is handed a plain pointer. The page object
    // itself does not move when owned_ grows, so that pointer stays valid.
    owned_.push_back(it->second());
    AddPage(owned_.back().get());
  }
}

CKonfiguration::~CKonfiguration() = default;

// The result of HelpCheck chooses the way: nonzero sends the help command to the main window, zero
// calls the shell's winHelp function. Each target is tested first, so a shell that has not set it
// simply shows no help.
void CKonfiguration::OnHelp() {
  CDesktopShell& shell = GetDesktopShell();
  if (gw::HelpCheck(0, 128) != 0) {
    if (shell.mainWindow) shell.mainWindow->SendMessage(WM_COMMAND, kCmdHelp);
  } else if (shell.winHelp) {
    shell.winHelp(0x20080, 1);
  }
}

BOOL CKonfiguration::PreTranslateMessage(ui::MSG* msg) {
  // F1 is caught before it is dispatched to the focused control, and TRUE ends its handling so
  // that it does not arrive there as well.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == ui::VK_F1) {
    OnHelp();
    return TRUE;
  }
  return CMFCPropertySheet::PreTranslateMessage(msg);
}

LRESULT CKonfiguration::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && (LOWORD(wParam) == kCmdHelp || LOWORD(wParam) == 9)) {
    OnHelp();
    return 0;
  }
  return CMFCPropertySheet::WindowProc(message, wParam, lParam);
}

// ---- COptColorDlg

COptColorDlg::COptColorDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL COptColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CMvkGridCtrl grid;  // only to reach the settings all grids share
  // FALSE reads the shared colours into the dialog's array; OnOK passes TRUE to write them back.
  grid.ColorSettings(colors, FALSE);
  return TRUE;
}

// Changes one entry of the dialog's array and repaints the samples. The shared settings stay as
// they are until OnOK, so cancelling needs no undo.
void COptColorDlg::OnChooseColor(int entry) {
  CColorDialog dialog(0, 0, this);
  if (dialog.DoModal() != IDOK) return;
  colors[entry] = static_cast<int>(dialog.GetColor());
  Invalidate();
}

// Maps buttons to entries of colors: 0 to 2 are the sample backgrounds and 4 to 6 their text
// colours. Button 1057 sets entry 1 and button 1032 entry 5, which together colour sample 1081.
// Entry 3 has no button here.
BOOL COptColorDlg::OnCmdMsg(UINT id, int code) {
  static const std::pair<UINT, int> buttons[] = {{1051, 0}, {1057, 1}, {1058, 2},
                                                 {1031, 4}, {1032, 5}, {1034, 6}};
  if (code == BN_CLICKED)
    for (auto [button, entry] : buttons)
      if (id == button) {
        OnChooseColor(entry);
        return TRUE;
      }
  return CDialog::OnCmdMsg(id, code);
}

// Draws the samples onto the dialog at the places of three controls: two nested one-pixel frames,
// then the fill with a test word. A sample whose control is missing is left out.
void COptColorDlg::OnPaint(CDC* dc) {
  if (!dc) return;
  static const struct {
    UINT id;
    int back, text;
  } samples[] = {{1079, 0, 4}, {1081, 1, 5}, {1052, 2, 6}};
  for (const auto& sample : samples) {
    CWnd* control = GetDlgItem(static_cast<int>(sample.id));
    if (!control) continue;
    RECT r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    // Sunken: the upper and left edges dark, the lower and right ones light.
    auto edges = [dc](const RECT& e, COLORREF upperLeft, COLORREF lowerRight) {
      // The upper and left strips stop one pixel short, which leaves the upper right and lower
      // left corner pixels to the light strips drawn after them.
      const RECT upper{e.left, e.top, e.right - 1, e.top + 1}, left{e.left, e.top, e.left + 1, e.bottom - 1};
      const RECT lower{e.left, e.bottom - 1, e.right, e.bottom}, right{e.right - 1, e.top, e.right, e.bottom};
      dc->FillSolidRect(&upper, upperLeft);
      dc->FillSolidRect(&left, upperLeft);
      dc->FillSolidRect(&lower, lowerRight);
      dc->FillSolidRect(&right, lowerRight);
    };
    edges(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    edges(inner, RGB(0, 0, 0), GetSysColor(COLOR_BTNFACE));
    // Each frame takes one pixel per side. A control from (10,10) to (110,30) has its inner frame
    // from (11,11) to (109,29) and is filled from (12,12) to (108,28).
    RECT fill{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    dc->FillSolidRect(&fill, static_cast<COLORREF>(colors[sample.back]));
    dc->SetBkMode(gfx::TRANSPARENT);
    dc->SetTextColor(static_cast<COLORREF>(colors[sample.text]));
    dc->DrawText(Tr("Test"), &fill, gfx::DT_CENTER | gfx::DT_TOP | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
  }
}

// The only place where the edited colours reach the settings shared by the grids.
void COptColorDlg::OnOK() {
  CMvkGridCtrl grid;
  grid.ColorSettings(colors, TRUE);
  EndDialog(IDOK);
}

// ---- CColorPropertyDlg

CColorPropertyDlg::CColorPropertyDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

// Puts the property grid where the placeholder control lies and fills it with one top-level
// property per colour group. If the grid cannot be created the dialog still opens, and
// DoDataExchange then skips the missing grid.
BOOL CColorPropertyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT place{};
  if (CWnd* placeholder = GetDlgItem(kPlaceholder)) {
    placeholder->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  if (!grid_.Create(WS_CHILD | WS_VISIBLE, place, this, kGridId)) return TRUE;
  grid_.EnableDescriptionArea();
  grid_.SetVSDotNetLook();
  grid_.MarkModifiedProperties(TRUE, TRUE);
  for (gw::CVisualColorGroup& group : gw::FillColorGroups()) {
    auto top = std::make_unique<CMFCPropertyGridProperty>(group.name);
    // Each property carries the address of its colour cell as its data. OnPropertyChanged and
    // OnResetColors go through that address, so the cells must stay where they are for as long as
    // the grid lives.
    for (auto& [name, cell] : group.items)
      top->AddSubItem(std::make_unique<CMFCPropertyGridColorProperty>(name, *cell, std::string(),
                                                                      reinterpret_cast<DWORD_PTR>(cell)));
    grid_.AddProperty(std::move(top));
  }
  // Has to follow the filling, because the load direction of DoDataExchange walks the properties
  // to restore which groups are open.
  UpdateData(FALSE);
  return TRUE;
}

// Exchanges no colours, only the expanded state of each group, which is kept per user in the
// registry.
void CColorPropertyDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  if (!grid_.m_hWnd) return;
  // The value name contains the group's name: a group "Tabs" is kept under
  // "CColorPropertyDlg-Tabs-Expand". A renamed group therefore starts without a stored state.
  auto value = [](const std::string& name) { return "CColorPropertyDlg-" + name + "-Expand"; };
  if (!dx->m_bSaveAndValidate) {
    for (int i = 0; i < grid_.GetPropertyCount(); ++i) {
      CMFCPropertyGridProperty* top = grid_.GetProperty(i);
      auto stored = os::RegGetValue(os::HKEY_CURRENT_USER, kWorkspaceKey, value(top->GetName()));
      if (!stored) continue;  // nothing stored: as the style filled it
      // Both value types are accepted when reading: a DWORD counts as open unless it is 0, a text
      // unless it is empty or "0". The save below writes DWORDs.
      bool expand =
          stored->type == os::REG_DWORD ? stored->dword != 0 : (!stored->text.empty() && stored->text != "0");
      top->Expand(expand ? TRUE : FALSE);
    }
    return;
  }
  for (int i = 0; i < grid_.GetPropertyCount(); ++i) {
    CMFCPropertyGridProperty* top = grid_.GetProperty(i);
    gw::SetRegDword(kWorkspaceKey, value(top->GetName()), top->IsExpanded() ? 1 : 0);
  }
}

// Makes an edit visible at once: the new colour goes into its cell, the style is applied, the grid
// button colours are fetched and set, and the top-level windows are repainted. The cell has to be
// written before ApplyVisualColors so that the new value is there when the style is applied.
LRESULT CColorPropertyDlg::OnPropertyChanged(CMFCPropertyGridProperty* property) {
  auto* color = dynamic_cast<CMFCPropertyGridColorProperty*>(property);
  if (color && color->GetData()) *reinterpret_cast<COLORREF*>(color->GetData()) = color->GetColor();
  gw::ApplyVisualColors();
  COLORREF face = 0, shadow = 0;
  gw::GetGridButtonColors(face, shadow);
  SetGridButtonColorValues(face, shadow);
  for (HWND top : TopLevelWindows()) ui::InvalidateRect(top, nullptr, TRUE);
  return 1;
}

void CColorPropertyDlg::OnResetColors() {
  // The cells are reset first, then each property is set from its cell; the other order would show
  // the old colours again.
  gw::ResetVisualColors();
  // The grid shows what its cells hold now.
  for (int i = 0; i < grid_.GetPropertyCount(); ++i) {
    CMFCPropertyGridProperty* top = grid_.GetProperty(i);
    for (int k = 0; k < top->GetSubItemsCount(); ++k)
      if (auto* color = dynamic_cast<CMFCPropertyGridColorProperty*>(top->GetSubItem(k)))
        if (color->GetData()) color->SetColor(*reinterpret_cast<COLORREF*>(color->GetData()));
  }
  COLORREF face = 0, shadow = 0;
  gw::GetGridButtonColors(face, shadow);
  SetGridButtonColorValues(face, shadow);
  for (HWND top : TopLevelWindows()) ui::InvalidateRect(top, nullptr, TRUE);
}

void CColorPropertyDlg::OnCancel() {
  // Edits have already been written into the colour cells, so closing alone would keep them. The
  // style is loaded again before the button colours are derived from it.
  gw::LoadVisualStyle();
  // The grid's buttons drop the edits too.
  COLORREF face = 0, shadow = 0;
  gw::GetGridButtonColors(face, shadow);
  SetGridButtonColorValues(face, shadow);
  CDialog::OnCancel();
}

BOOL CColorPropertyDlg::OnCmdMsg(UINT id, int code) {
  if (id == kResetColors && code == BN_CLICKED) {
    OnResetColors();
    return TRUE;
  }
  return CDialog::OnCmdMsg(id, code);
}

LRESULT CColorPropertyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The grid reports an edit with the changed property's pointer in lParam.
  if (message == AFX_WM_PROPERTY_CHANGED)
    return OnPropertyChanged(reinterpret_cast<CMFCPropertyGridProperty*>(lParam));
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace dirur
