/*
 * Edits a boiler's temperatures, water content, comment and either zeta or pressure loss in a
 * modal dialog. editHzBoiler copies the values in and takes them back only after OK. The mode
 * decides which of the two loss fields accepts input, and WindowProc switches it when a radio
 * button is clicked.
 */
#include "HzKesselDlg.h"

#include "HzDialogExchange.h"
#include "NumberExchange.h"
#include "ui/App.h"

void CKesselDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  hzDdxRadio(dx, m_hWnd, {kModeZeta, kModePressureLoss}, mode);
  DDX_BFText(dx, kZeta, zeta);
  ui::DDX_Text(dx, kReturn, returnTemperature);
  ui::DDX_Text(dx, kSupply, supplyTemperature);
  ui::DDX_Text(dx, kWaterContent, waterContent);
  ui::DDX_Text(dx, kComment, comment);
}

void CKesselDlg::showModeStates() {
  // Mode 0 opens zeta and locks the pressure loss, any other mode the reverse, so exactly one of
  // them can be edited.
  setDlgItemReadOnly(this, kZeta, mode != 0);
  setDlgItemReadOnly(this, kPressureLoss, mode == 0);
}

ui::BOOL CKesselDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(boiler ? hzDialogTitle(boiler->getDisplayName()) : std::string());
  showModeStates();
  return ui::TRUE;
}

ui::LRESULT CKesselDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const int id = ui::LOWORD(wParam);
  if (message != ui::WM_COMMAND || ui::HIWORD(wParam) != ui::BN_CLICKED ||
      (id != kModeZeta && id != kModePressureLoss))
    return CDllDialog::WindowProc(message, wParam, lParam);
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  // Takes over what has been typed so far. The mode is then set from the clicked button, so it is
  // right even if the exchange stops at a bad number.
  UpdateData(ui::TRUE);
  mode = id == kModeZeta ? 0 : 1;
  showModeStates();
  // Puts the cursor into the field that has just been unlocked.
  if (ui::CWnd* edit = GetDlgItem(mode == 0 ? kZeta : kPressureLoss)) GotoDlgCtrl(edit);
  return result;
}

int editHzBoiler(heating::Kessel& boiler, heating::HzBoilerDialogValues& values, ui::CWnd* parent) {
  CKesselDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.boiler = &boiler;
  dialog.supplyTemperature = values.supplyTemperature;
  dialog.returnTemperature = values.returnTemperature;
  dialog.pressureLoss = values.pressureLoss;
  dialog.mode = values.mode;
  dialog.zeta = values.zeta;
  dialog.waterContent = values.waterContent;
  dialog.temperatureOption = values.temperatureOption;
  dialog.comment = values.comment;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) {
    values.supplyTemperature = dialog.supplyTemperature;
    values.returnTemperature = dialog.returnTemperature;
    values.pressureLoss = dialog.pressureLoss;
    values.mode = dialog.mode;
    values.zeta = dialog.zeta;
    values.waterContent = dialog.waterContent;
    values.temperatureOption = dialog.temperatureOption;
    values.comment = dialog.comment;
  }
  return result;
}
