/*
 * Edits the temperatures and hydraulic losses of an enthalpy exchanger on a copy of its data,
 * which the caller gets back on OK. One of three loss modes decides which pair of fields accepts
 * input. After a click on a mode or on leaving a field, the entries are read and the field states
 * are set anew.
 */
#include "HzEnthalpieuebertragerDlg.h"

#include "HzDialogExchange.h"
#include "NumberExchange.h"
#include "ui/App.h"

CEnthalpieuebertragerDlg::CEnthalpieuebertragerDlg(heating::Enthalpieuebertrager& exchanger, ui::CWnd* parent)
    : CDllDialog(IDD, parent), exchanger_(exchanger) {}

void CEnthalpieuebertragerDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // The four temperature fields need consecutive identifiers, starting at kTemperature1.
  for (int i = 0; i < 4; ++i) DDX_BFText(dx, kTemperature1 + i, values.temperatures[i]);
  DDX_BFText(dx, kWa1, values.wa1);
  DDX_BFText(dx, kWa2, values.wa2);
  DDX_BFText(dx, kZeta1, values.zeta1);
  DDX_BFText(dx, kZeta2, values.zeta2);
  DDX_BFText(dx, kDp1, values.dp1);
  DDX_BFText(dx, kDp2, values.dp2);
  DDX_BFText(dx, kKv2, values.kv2);
  DDX_BFText(dx, kKv1, values.kv1);
  // The radio exchange needs an int, while the data holds 16 bits. If no button is checked, the
  // mode carried over here survives the reading pass.
  mode_ = values.lossMode;
  hzDdxRadio(dx, m_hWnd, {kModeZeta, kModePressureLoss, kModeKv}, mode_);
  values.lossMode = static_cast<uint16_t>(mode_);
}

void CEnthalpieuebertragerDlg::showStates() {
  // The numbers are positions in the button list of DoDataExchange: 0 zeta, 1 pressure loss, 2 kv.
  // Reordering that list means changing these tests too.
  const int mode = values.lossMode;
  const bool second = exchanger_.hasSecondStrand != 0;
  setDlgItemReadOnly(this, kZeta1, mode != 0);
  setDlgItemReadOnly(this, kZeta2, mode != 0);
  setDlgItemReadOnly(this, kDp1, mode != 1);
  setDlgItemReadOnly(this, kDp2, mode != 1);
  setDlgItemReadOnly(this, kKv2, mode != 2);
  setDlgItemReadOnly(this, kKv1, mode != 2);
  setDlgItemReadOnly(this, kTemperature1, true);
  setDlgItemReadOnly(this, kTemperature1 + 1, true);
  // The third and fourth temperatures accept input only with a second strand; the first two are
  // locked in either case.
  setDlgItemReadOnly(this, kTemperature1 + 2, !second);
  setDlgItemReadOnly(this, kTemperature1 + 3, !second);
  for (int id : {int{kZeta2}, int{kDp2}, int{kKv1}, int{kWa2}, 1523, 1524, 1525})
    if (ui::CWnd* control = GetDlgItem(id)) control->ShowWindow(second ? ui::SW_SHOW : ui::SW_HIDE);
}

ui::BOOL CEnthalpieuebertragerDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(hzDialogTitle(exchanger_.getDisplayName()));
  UpdateData(ui::FALSE);
  if (UpdateData(ui::TRUE)) showStates();
  return ui::TRUE;
}

ui::LRESULT CEnthalpieuebertragerDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (message != ui::WM_COMMAND) return result;
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  // Both tests are ranges, so the mode buttons, and the fields from kZeta1 to kWa2, must keep
  // identifiers that lie together.
  const bool clicked = code == ui::BN_CLICKED && id >= int{kModeZeta} && id <= int{kModeKv};
  const bool left = code == ui::EN_KILLFOCUS && id >= int{kZeta1} && id <= int{kWa2};
  if ((clicked || left) && UpdateData(ui::TRUE)) showStates();
  return result;
}

int editHzExchanger(heating::Enthalpieuebertrager& exchanger, heating::HzExchangerData& values,
                    ui::CWnd* parent) {
  CEnthalpieuebertragerDlg dialog(exchanger, parent ? parent : ui::AfxGetMainWnd());
  dialog.values = values;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) values = dialog.values;
  return result;
}
