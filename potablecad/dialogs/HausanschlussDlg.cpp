/*
 * Edits the house connection: supply pressure, its own loss, up to two pressure deductions and,
 * where it applies, a height. editHausanschluss loads the fields with pressures in the display
 * unit and supplies the function that converts them back to Pa. Clicks on the radio buttons run a
 * read and a write of all controls, which ends in UpdateStates. OnOK alone checks the supply
 * pressure, so an implausible value can stand while the user is still editing.
 */
#include "HausanschlussDlg.h"

#include "ComponentDialogs.h"
#include "Hausanschluss.h"
#include "ModuleHelpers.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

CHausanschlussDlg::CHausanschlussDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CHausanschlussDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  // Field, captions and unit of the height appear or vanish together.
  for (int id : {int{kHeight}, 21105, 21106, 30013}) showDlgItem(this, id, hasHeight);
  UpdateStates();
  return ui::TRUE;
}

void CHausanschlussDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kSupplyPressure, supplyPressure);
  DDX_BFText(dx, kZeta, zeta);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  // Without a height the hidden field is not exchanged, and the member keeps its loaded value.
  if (hasHeight) DDX_BFText(dx, kHeight, height);
  ddxRadioPair(dx, kZetaChoice, kLossChoice, lossChoice);
  ddxRadioPair(dx, kDeductionsOn, kDeductionsOff, deductionsOff);
  // The deductions are held in the display unit, so the limit of 100000 Pa must be converted too.
  // With mbar as the unit it becomes 1000.
  const float limit = convertPressure(100000.0f, -1);
  DDX_BFText(dx, kFirstDeduction, firstDeduction);
  ui::DDV_MinMaxFloat(dx, firstDeduction, 0.0f, limit);
  DDX_BFText(dx, kSecondDeduction, secondDeduction);
  ui::DDV_MinMaxFloat(dx, secondDeduction, 0.0f, limit);
  for (int id : {30042, 30046, 30048, 30043}) DDX_PressureUnitText(dx, id);
  if (!dx->m_bSaveAndValidate) UpdateStates();
}

void CHausanschlussDlg::UpdateStates() {
  enableDlgItem(this, kZeta, lossChoice == 0);
  enableDlgItem(this, kPressureLoss, lossChoice == 1);
  enableDlgItem(this, kDeductionsOff, connectionUnit);
  // deductionsOff is the index of the radio pair, so 0 means that the deductions count. Without a
  // connection unit the fields stay disabled whatever the index says.
  const bool deductions = connectionUnit && deductionsOff == 0;
  for (int id : {int{kFirstDeduction}, int{kSecondDeduction}, 30048, 30043, 30163, 30164})
    enableDlgItem(this, id, deductions);
}

void CHausanschlussDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // Compared in Pa, so the threshold does not depend on the display unit: 5 mbar is 500 Pa and is
  // refused, 20 mbar is 2000 Pa and passes.
  if (convertPressureToPa(supplyPressure, -1) < 1000.0f) {
    ui::MessageBeep(ui::MB_OK_BEEP);
    mvkMessageBox(formatLangText("Versorgungsdruck bitte in %s angeben !", getPressureUnitText(-1).c_str()),
                  os::MB_ICONINFORMATION, "");
    if (ui::CWnd* field = GetDlgItem(kSupplyPressure)) {
      GotoDlgCtrl(field);
      // The range 0 to -1 selects the whole text, so the next key typed replaces it.
      field->SendMessage(ui::EM_SETSEL, 0, static_cast<ui::LPARAM>(-1));
    }
    // Returning without EndDialog keeps the dialog open for the correction.
    return;
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CHausanschlussDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    const int id = ui::LOWORD(wParam);
    if (id == kZetaChoice || id == kLossChoice || id == kDeductionsOn || id == kDeductionsOff) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      // The read brings the new radio choice into the members, and the write then updates the
      // enabled states from them.
      if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
      return result;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editHausanschluss(Hausanschluss& connection, ui::CWnd* parent) {
  CHausanschlussDlg dialog(componentDialogParent(parent));
  dialog.title = componentDialogTitle(connection.getDisplayName());
  dialog.hasHeight = connection.heightAlongZ;
  dialog.height = connection.height;
  dialog.pressureLoss = convertPressure(connection.pressureLoss, -1);
  dialog.zeta = connection.zeta;
  dialog.supplyPressure = convertPressure(connection.supplyPressure, -1);
  dialog.lossChoice = connection.lossAsPressure ? 1 : 0;
  dialog.connectionUnit = connection.connectionUnit != 0;
  dialog.firstDeduction = convertPressure(connection.firstDeduction, -1);
  dialog.secondDeduction = convertPressure(connection.secondDeduction, -1);
  dialog.deductionsOff = connection.deductionsOff ? 1 : 0;
  return runComponentDialog(connection, dialog, [&] {
    connection.supplyPressure = convertPressureToPa(dialog.supplyPressure, -1);
    connection.pressureLoss = convertPressureToPa(dialog.pressureLoss, -1);
    connection.firstDeduction = convertPressureToPa(dialog.firstDeduction, -1);
    connection.secondDeduction = convertPressureToPa(dialog.secondDeduction, -1);
    connection.zeta = dialog.zeta;
    connection.deductionsOff = dialog.deductionsOff;
    connection.lossAsPressure = dialog.lossChoice == 1 ? 1 : 0;
    // The height goes back only under the same condition that showed its field.
    if (connection.heightAlongZ) connection.height = dialog.height;
  });
}
