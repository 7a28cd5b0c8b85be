/*
 * Shows an inlet's temperatures and flow values together with its link to an outlet, and lets the
 * user dissolve that link. editHzInlet copies the values in, runs the dialog and takes the
 * editable ones back after OK. On opening, the stored handle is read and checkLink turns it into a
 * status text, a marker arrow and, for a usable link, linkedOutlet. OnOK has changed temperatures
 * confirmed, whereas dissolveLink writes to inlet and outlet at once and closes the dialog itself.
 */
#include "HzStrangeingangDlg.h"

#include "EntityUtil.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzConnectionSearch.h"
#include "HzDialogExchange.h"
#include "HzDialogServices.h"
#include "HzKessel.h"
#include "HzNetModel.h"
#include "HzStammdaten.h"
#include "HzStrangausgangDlg.h"
#include "HzSubsystem12.h"
#include "NetCapture.h"
#include "PfeilEinstellung.h"
#include "PtrChain.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "ui/App.h"

#include <memory>

CHeizungsstrangeingangDlg::CHeizungsstrangeingangDlg(ui::CWnd* parent, ui::UINT templateId)
    : CDllDialog(templateId, parent), templateId(templateId) {}

void CHeizungsstrangeingangDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Text(dx, kSupply, supplyTemperature);
  ui::DDX_Text(dx, kReturn, returnTemperature);
  ui::DDX_Text(dx, kPressure, pressureText);
  ui::DDX_Text(dx, kMassFlow, massFlowText);
  ui::DDX_Text(dx, kHeatFlow, heatFlowText);
  ui::DDX_Text(dx, kOutletName, outletName);
  // The test counts bytes, while the cut goes through hzTextUnits and back from UTF-16. An umlaut
  // takes two bytes in UTF-8 but one unit in UTF-16, so a name with umlauts can enter this branch
  // although its count of units is within the limit.
  if (outletName.size() > heating::Heizungsstrangeingang::kOutletNameMax)
    outletName =
        os::Utf16ToUtf8(heating::hzTextUnits(outletName, heating::Heizungsstrangeingang::kOutletNameMax));
  if (templateId == IDD) ui::DDX_Text(dx, kComment, comment);
  ui::DDX_Text(dx, kWaterContent, waterContent);
  // The link's state is shown, never taken back.
  if (GetDlgItem(kStatus) && GetDlgItemText(kStatus) != status) SetDlgItemText(kStatus, status);
}

void CHeizungsstrangeingangDlg::showArrowAt(const mvkBasePoint3d& point) {
  arrowPoint = point;
  mvkPfeilEinstellung::getInstance()->showArrowMarker(point, 0.0, -1);
}

// The state of the link: its status text, the outlet it reaches and the arrow at that outlet.
void CHeizungsstrangeingangDlg::checkLink() {
  using heating::mvkNetBauteil;
  if (linkHandle.empty()) return;
  if (!isValidHandle(linkHandle)) {
    status = heating::hzLang("Fehler: Strangausgang nicht in dieser Zeichnung.");
    return;
  }
  // Without a captured net the outlet is looked up by its handle just to place the arrow.
  // linkValid and linkedOutlet are not set here, so dissolveLink has to find the outlet by handle
  // again.
  if (!getHzNetErfassung()) {
    status = heating::hzFormatLang("Netz ist noch nicht erfaßt. Anbindung an: %s", linkHandle.c_str());
    heating::hzWithStrandEnd(linkHandle, heating::kHzStrangausgang, [&](mvkNetBauteil& outlet) {
      showArrowAt(outlet.getCenter());
      arrowShown = true;
    });
    return;
  }
  mvkNetBauteil* found = heating::hzCapturedStrandEnd(linkHandle);
  if (!found) return;
  if (found->typeCode != heating::kHzStrangausgang) {
    status = heating::hzLang("Fehler: Anbindebauteil ist kein Strangausgang.");
    return;
  }
  PtrChain group;
  // Gathers what is connected to this inlet. An outlet found in that group is reported as an
  // error, and the link does not become valid.
  heating::collectConnected(inlet, group);
  if (group.Contains(found)) {
    status = heating::hzLang("Fehler: Strangausgang ist im gleichen Teilnetz.");
  } else if (found->neighbours[0] && inlet->neighbours[0]) {
    linkValid = true;
    linkedOutlet = found;
    showArrowAt(found->getCenter());
    arrowShown = true;
  }
}

ui::BOOL CHeizungsstrangeingangDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (!inlet) return ui::TRUE;
  SetWindowText(hzDialogTitle(inlet->getDisplayName()));
  outletName = inlet->getOutletName();
  linkHandle.clear();
  inlet->accessValue(77, &linkHandle, 0);
  linkedOutlet = nullptr;
  checkLink();
  if (linkHandle.empty() && !getHzNetContainer()) {
    setDlgItemReadOnly(this, kSupply, true);
    setDlgItemReadOnly(this, kReturn, true);
  }
  // Kept for OnOK, which asks for confirmation if either temperature differs from these.
  initialSupply = supplyTemperature;
  initialReturn = returnTemperature;
  // Brings the outlet name and link state, obtained after the base class set up the dialog, into
  // the fields.
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CHeizungsstrangeingangDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  if ((supplyTemperature != initialSupply || returnTemperature != initialReturn) && getHzNetContainer()) {
    HzDialogServices* services = getHzDialogServices();
    CHeizungConfig* config = getHeizungConfig();
    // Missing services count as a refusal. A refusal restores both temperatures, but the dialog
    // still closes with IDOK below, so the other edits are kept.
    if (services && services->runTemperaturDialog(this) == 1) {
      if (config) {
        // The choice is read after the temperature dialog has returned, since it is passed through
        // the configuration. A calculation state above 1 falls back to 1; a lower one stays.
        temperatureOption = config->temperatureChoice;
        if (config->calcState > 1) config->calcState = 1;
      }
    } else {
      supplyTemperature = initialSupply;
      returnTemperature = initialReturn;
      UpdateData(ui::FALSE);
    }
  }
  EndDialog(ui::IDOK);
}

void CHeizungsstrangeingangDlg::dissolveLink() {
  using heating::mvkNetBauteil;
  std::string handle;
  if (!inlet || !inlet->accessValue(77, &handle, 0)) return;
  if (!handle.empty() &&
      hzUi().message(heating::hzLang("Wollen Sie die bestehende Anbindung wirklich trennen?"),
                     os::MB_OKCANCEL | os::MB_ICONQUESTION) == ui::IDOK) {
    linkChanged = true;
    inlet->unlinkPending = 1;
    inlet->unlinkOutlet();
    std::string none;
    inlet->accessValue(78, &none, 0);
    inlet->accessValue(75, &none, 0);
    inlet->writeToEntity();
    const auto clearOutlet = [&](mvkNetBauteil& outlet) {
      outlet.accessValue(78, &none, 0);
      outlet.accessValue(75, &none, 0);
      outlet.writeToEntity();
      showArrowAt(outlet.getCenter());
      arrowShown = false;
    };
    // If checkLink found no usable link there is no pointer, so the outlet is looked up by the
    // handle that was copied before the inlet was unlinked.
    if (linkedOutlet)
      clearOutlet(*linkedOutlet);
    else
      heating::hzWithStrandEnd(handle, heating::kHzStrangausgang, clearOutlet);
    status.clear();
    linkValid = false;
    linkedOutlet = nullptr;
    UpdateData(ui::FALSE);
    // Ends with IDOK without passing through OnOK, so the temperature question is not asked and
    // editHzInlet still hands linkChanged back.
    EndDialog(ui::IDOK);
  }
  outletName.clear();
  UpdateData(ui::FALSE);
}

ui::LRESULT CHeizungsstrangeingangDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (id == kUnlink && code == ui::BN_CLICKED) {
      dissolveLink();
      return 0;
    }
    // Refilling the fields can raise this notification again; refreshing_ sends a nested one to
    // the base class instead of starting another refill.
    if (id == kOutletName && code == ui::EN_CHANGE && !refreshing_) {
      refreshing_ = true;
      if (UpdateData(ui::TRUE)) hzOutletRefill(*this, kOutletName);
      refreshing_ = false;
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editHzInlet(heating::Heizungsstrangeingang& inlet, heating::HzInletDialogValues& values,
                ui::CWnd* parent) {
  CHeizungsstrangeingangDlg dialog(parent ? parent : ui::AfxGetMainWnd(),
                                   static_cast<ui::UINT>(values.templateId));
  dialog.inlet = &inlet;
  dialog.supplyTemperature = values.supplyTemperature;
  dialog.returnTemperature = values.returnTemperature;
  dialog.pressureText = values.pressureText;
  dialog.massFlowText = values.massFlowText;
  dialog.heatFlowText = values.heatFlowText;
  dialog.waterContent = values.waterContent;
  dialog.temperatureOption = values.temperatureOption;
  dialog.comment = values.comment;
  const int result = static_cast<int>(dialog.DoModal());
  // Another result leaves values untouched. The pressure, mass flow and heat flow texts are there
  // for display and are not copied back.
  if (result == ui::IDOK) {
    values.supplyTemperature = dialog.supplyTemperature;
    values.returnTemperature = dialog.returnTemperature;
    values.waterContent = dialog.waterContent;
    values.temperatureOption = dialog.temperatureOption;
    values.comment = dialog.comment;
    values.linkChanged = dialog.linkChanged;
  }
  return result;
}
