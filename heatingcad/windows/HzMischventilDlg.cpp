/*
 * Runs the modal editor for a mixing valve's temperatures, flows, authority and kv value.
 * DoDataExchange moves the fields between the controls and a values record held by reference, and
 * WindowProc recalculates the primary flow when a return or supply field loses the focus. The mode
 * decides which of authority and kv may be typed. OnOK tests the input in stages and closes the
 * dialog when the last stage passes. editHzMixingValve gives the dialog a copy of the values, so
 * the caller's record changes only on IDOK.
 */
#include "HzMischventilDlg.h"

#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "HzValveDialogSupport.h"
#include "HzValveParts.h"
#include "NumberExchange.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"

#include <cstdio>

CMischventilDlg::CMischventilDlg(heating::Mischventil& valve, heating::HzMischventilWerte& values,
                                 ui::CWnd* parent)
    : CDllDialog(IDD, parent), valve_(valve), values_(values) {}

void CMischventilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Text(dx, kPrimaryFlow, values_.primaryFlow);
  ui::DDX_Text(dx, kPrimaryReturn, values_.primaryReturn);
  ui::DDX_Text(dx, kPrimarySupply, values_.primarySupply);
  ui::DDX_Text(dx, kSecondaryFlow, values_.secondaryFlow);
  ui::DDX_Text(dx, kSecondaryReturn, values_.secondaryReturn);
  ui::DDX_Text(dx, kSecondarySupply, values_.secondarySupply);
  DDX_BFText(dx, kAuthority, values_.authority);
  DDX_BFText(dx, kKv, values_.kv);
  ui::DDX_Text(dx, kValveLoss, values_.valveLoss);
  ui::DDX_Text(dx, kVariableDp, values_.variableDp);
  // The two buttons are read separately, so if neither is checked the mode keeps its earlier
  // value.
  if (dx->m_bSaveAndValidate) {
    if (hzIsChecked(this, kAuthorityMode)) values_.mode = 0;
    if (hzIsChecked(this, kKvMode)) values_.mode = 1;
  } else {
    hzSetCheck(this, kAuthorityMode, values_.mode == 0);
    hzSetCheck(this, kKvMode, values_.mode == 1);
  }
}

// Keeps one of the two fields typeable: mode 1 opens kv and locks authority, any other mode does
// the reverse. It works from values_.mode, so the mode must be up to date before the call.
void CMischventilDlg::showMode() {
  const bool kvGiven = values_.mode == 1;
  setDlgItemReadOnly(this, kAuthority, kvGiven);
  setDlgItemReadOnly(this, kKv, !kvGiven);
}

ui::BOOL CMischventilDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // Without a net container the secondary temperatures are read-only. OnOK tests the container
  // again before it opens the temperature dialog.
  if (!getHzNetContainer()) {
    setDlgItemReadOnly(this, kSecondarySupply, true);
    setDlgItemReadOnly(this, kSecondaryReturn, true);
  }
  // The rounding and the primary flow come before UpdateData, so the first display already shows
  // the derived values.
  values_.kv = heating::hzRoundTo(values_.kv, 2);
  heating::hzMixingPrimaryFlow(values_);
  showMode();
  UpdateData(ui::FALSE);
  // Starting point for OnOK, which detects a changed secondary temperature against it and falls
  // back to it.
  initialSupply_ = values_.secondarySupply;
  initialReturn_ = values_.secondaryReturn;
  return ui::TRUE;
}

void CMischventilDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // A nonzero result is the id of the field to correct and gets the focus; zero means the
  // temperatures pass.
  if (const int focus = heating::hzMixingImplausible(values_)) {
    hzUi().message(heating::hzLang("Temperaturangaben sind nicht plausibel."),
                   os::MB_OK | os::MB_ICONINFORMATION);
    hzFocusAndSelect(this, focus);
    return;
  }
  // Changed secondary temperatures in a net need the temperature dialog to return 1. Any other
  // result, or missing services, puts the starting temperatures back, and OnOK then goes on with
  // them instead of stopping.
  if ((values_.secondarySupply != initialSupply_ || values_.secondaryReturn != initialReturn_) &&
      getHzNetContainer()) {
    HzDialogServices* services = getHzDialogServices();
    CHeizungConfig* config = getHeizungConfig();
    if (services && services->runTemperaturDialog(this) == 1) {
      if (config) {
        valve_.temperatureOption = config->temperatureChoice;
        // Lowers the state but does not raise it: 3 becomes 1, while 0 and 1 stay.
        if (config->calcState > 1) config->calcState = 1;
      }
    } else {
      values_.secondarySupply = initialSupply_;
      values_.secondaryReturn = initialReturn_;
      UpdateData(ui::FALSE);
    }
  }
  // Authority is tested only in mode 0, where it is the typed quantity.
  if (values_.mode == 0 && !heating::hzMixingAuthorityAccepted(values_.authority)) {
    ui::MessageBeep(os::MB_ICONEXCLAMATION);
    hzFocusAndSelect(this, kAuthority);
    return;
  }
  if (CHeizungConfig* config = getHeizungConfig(); config && config->calcState > 1) config->calcState = 1;
  EndDialog(ui::IDOK);
}

ui::LRESULT CMischventilDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message != ui::WM_COMMAND) return CDllDialog::WindowProc(message, wParam, lParam);
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (id == kChoose && code == ui::BN_CLICKED) {
    hzUi().message(heating::hzLang("Auswahl folgt..."), os::MB_OK | os::MB_ICONINFORMATION);
    return 0;
  }
  if (code == ui::EN_KILLFOCUS &&
      (id == kPrimaryReturn || id == kPrimarySupply || id == kSecondaryReturn || id == kSecondarySupply)) {
    // The base class handles the notification first. If the transfer then fails, the calculation
    // is skipped.
    const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
    if (!UpdateData(ui::TRUE)) return result;
    heating::hzMixingPrimaryFlow(values_);
    // A primary field refreshes the whole dialog. A secondary field rewrites just the primary
    // flow, with two decimals, so 0.5 appears as 0.50.
    if (id == kPrimaryReturn || id == kPrimarySupply) {
      UpdateData(ui::FALSE);
    } else {
      char text[48];
      std::snprintf(text, sizeof text, "%.2f", values_.primaryFlow);
      SetDlgItemText(kPrimaryFlow, text);
    }
    return result;
  }
  if ((id == kAuthorityMode || id == kKvMode) && code == ui::BN_CLICKED) {
    const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
    // Reads the newly checked button into the mode before showMode uses it; the focus then goes to
    // the field that has become typeable.
    UpdateData(ui::TRUE);
    showMode();
    if (ui::CWnd* field = GetDlgItem(values_.mode == 1 ? kKv : kAuthority)) GotoDlgCtrl(field);
    return result;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editHzMixingValve(heating::Mischventil& valve, heating::HzMischventilWerte& values, ui::CWnd* parent) {
  heating::HzMischventilWerte edited = values;
  CMischventilDlg dialog(valve, edited, parent ? parent : ui::AfxGetMainWnd());
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) values = edited;
  return result;
}
