/*
 * Runs the modal editor for a pump's loss, given as zeta or as a pressure loss, and for its head.
 * The mode, 0 for zeta and 1 for pressure loss, decides which of the two fields is enabled, and
 * calculatedHead locks the head field. editHzPump copies the values into the dialog members and
 * takes them back only on IDOK.
 */
#include "HzPumpeDlg.h"

#include "HzDialogExchange.h"
#include "NumberExchange.h"
#include "ui/App.h"

void CPumpeDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  hzDdxRadio(dx, m_hWnd, {kModeZeta, kModePressureLoss}, mode);
  ui::DDX_Text(dx, kHead, headText);
  DDX_BFText(dx, kZeta, zeta);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  ui::DDX_Text(dx, kFlow, flowText);
  ui::DDX_Check(dx, kCalculatedHead, calculatedHead);
}

// Works from the mode member, so the mode must be set before the call: 0 enables zeta, any other
// value enables the pressure loss.
void CPumpeDlg::showModeStates() {
  enableDlgItem(this, kZeta, mode == 0);
  enableDlgItem(this, kPressureLoss, mode != 0);
}

ui::BOOL CPumpeDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(pump ? hzDialogTitle(pump->getDisplayName()) : std::string());
  showModeStates();
  UpdateData(ui::FALSE);
  setDlgItemReadOnly(this, kHead, calculatedHead != 0);
  return ui::TRUE;
}

ui::LRESULT CPumpeDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const int id = ui::LOWORD(wParam);
  if (message != ui::WM_COMMAND || ui::HIWORD(wParam) != ui::BN_CLICKED ||
      (id != kModeZeta && id != kModePressureLoss && id != kCalculatedHead))
    return CDllDialog::WindowProc(message, wParam, lParam);
  // The base class sees the click first, then the fields are read so that typed text is kept. If
  // reading fails, the mode and the field states stay as they were.
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (!UpdateData(ui::TRUE)) return result;
  if (id == kCalculatedHead) {
    setDlgItemReadOnly(this, kHead, calculatedHead != 0);
    return result;
  }
  // The clicked button decides the mode, and the refresh writes it back to the radio buttons.
  mode = id == kModeZeta ? 0 : 1;
  showModeStates();
  UpdateData(ui::FALSE);
  return result;
}

int editHzPump(heating::Pumpe& pump, heating::HzPumpDialogValues& values, ui::CWnd* parent) {
  CPumpeDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.pump = &pump;
  dialog.mode = values.mode;
  dialog.zeta = values.zeta;
  dialog.pressureLoss = values.pressureLoss;
  dialog.headText = values.headText;
  dialog.flowText = values.flowText;
  dialog.calculatedHead = values.calculatedHead;
  const int result = static_cast<int>(dialog.DoModal());
  // The flow text is not copied back, so for the caller it is display only.
  if (result == ui::IDOK) {
    values.mode = dialog.mode;
    values.zeta = dialog.zeta;
    values.pressureLoss = dialog.pressureLoss;
    values.headText = dialog.headText;
    values.calculatedHead = dialog.calculatedHead;
  }
  return result;
}
