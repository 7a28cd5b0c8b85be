/*
 * Edits the resistance of a shut-off valve, given either as zeta (mode 0) or as kv (mode 1). The
 * dialog changes the values it is given by reference, so editHzShutOffValve passes a copy and
 * takes it over only on OK. DoDataExchange moves values and mode, and updateEnabling then opens
 * the field that belongs to the mode. A small calculator can derive kv from flow and pressure
 * loss.
 */
#include "HzAbsperrventilDlg.h"

#include "HzValveDialogSupport.h"
#include "HzValveParts.h"
#include "NumberExchange.h"
#include "ui/App.h"
#include "ui/Dialog.h"

void CCalcDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kFlow, flow);
  DDX_BFText(dx, kLoss, loss);
}

CAbsperrventilDlg::CAbsperrventilDlg(heating::Absperrventil& valve, heating::HzAbsperrWerte& values,
                                     ui::CWnd* parent)
    : CDllDialog(IDD, parent), valve_(valve), values_(values) {}

void CAbsperrventilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    if (hzIsChecked(this, kZetaMode)) values_.valueMode = 0;
    if (hzIsChecked(this, kKvMode)) values_.valueMode = 1;
  } else {
    hzSetCheck(this, kZetaMode, values_.valueMode == 0);
    hzSetCheck(this, kKvMode, values_.valueMode == 1);
  }
  // Attached only if the template has the button; OnInitDialog therefore checks the handle before
  // setting the bitmap.
  if (ui::GetDlgItem(m_hWnd, kCalculator)) ui::DDX_Control(dx, kCalculator, calculator_);
  DDX_BFText(dx, kZeta, values_.zeta);
  DDX_BFText(dx, kKv, values_.kv);
}

void CAbsperrventilDlg::updateEnabling() {
  enableDlgItem(this, kZeta, values_.valueMode == 0);
  enableDlgItem(this, kKv, values_.valueMode == 1);
}

ui::BOOL CAbsperrventilDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(heating::hzDialogTitle(valve_.getDisplayName()));
  UpdateData(ui::FALSE);
  if (calculator_.m_hWnd) calculator_.SetBitmapId(kCalculatorBitmap, nullptr, 0);
  // Mode and calculator can be changed only for the user's own fittings.
  const bool own = valve_.armaturen.IsUser();
  for (int id : {int{kZetaMode}, int{kKvMode}, int{kCalculator}}) enableDlgItem(this, id, own);
  UpdateData(ui::FALSE);
  updateEnabling();
  return ui::TRUE;
}

void CAbsperrventilDlg::runCalculator() {
  if (!valve_.calcValues) return;
  // Fetches what was typed so far; otherwise the later UpdateData would overwrite it with older
  // values.
  UpdateData(ui::TRUE);
  CCalcDlg calculator(this);
  calculator.flow = static_cast<float>(valve_.volumeFlow());
  if (calculator.DoModal() != ui::IDOK) return;
  // OK switches to kv even without a loss; kv then stays as it was, since it can be derived only
  // from a loss above 0.
  values_.valueMode = 1;
  if (calculator.loss > 0) values_.kv = heating::hzKvFromLoss(calculator.flow, calculator.loss);
  UpdateData(ui::FALSE);
  updateEnabling();
}

ui::LRESULT CAbsperrventilDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    const int id = ui::LOWORD(wParam);
    if (id == kZetaMode || id == kKvMode) {
      // The base class goes first, then the new button state is read, because updateEnabling
      // depends on valueMode.
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      UpdateData(ui::TRUE);
      updateEnabling();
      return result;
    }
    if (id == kCalculator) {
      runCalculator();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editHzShutOffValve(heating::Absperrventil& valve, heating::HzAbsperrWerte& values, ui::CWnd* parent) {
  heating::HzAbsperrWerte edited = values;
  CAbsperrventilDlg dialog(valve, edited, parent ? parent : ui::AfxGetMainWnd());
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) values = edited;
  return result;
}
