/*
 * Lets the user edit the marker's size, delay and showAndZoom in a modal dialog. editArrowSettings
 * loads the shared settings, copies them into the dialog and takes them back only after OK. OnOK
 * also stores the values itself, with the drawing-first scope, before the dialog closes.
 */
#include "PfeilDlg.h"

#include "MarvekVars.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

#include <cstdio>

namespace {

// A whole number within a range, as the dialog's check demands; the dialog stays open otherwise.
void pfeilMinMaxInt(ui::CDataExchange* dx, int value, int lower, int upper) {
  // Nothing is checked while the fields are being filled. Both limits are allowed: for 5 to 50,
  // the value 50 passes and 51 fails.
  if (!dx->m_bSaveAndValidate || (value >= lower && value <= upper)) return;
  char text[96];
  std::snprintf(text, sizeof text, "Geben Sie eine ganze Zahl zwischen %d und %d ein.", lower, upper);
  mvkMessageBox(text, os::MB_ICONEXCLAMATION);
  dx->Fail();
}

}  // namespace

void CPfeilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // The exchange runs on every UpdateData, so a control already attached must not be attached
  // again.
  if (!sizeSpin.m_hWnd) ui::DDX_Control(dx, 1388, sizeSpin);
  if (!delaySpin.m_hWnd) ui::DDX_Control(dx, 1389, delaySpin);
  ui::DDX_Text(dx, 1093, delay);
  pfeilMinMaxInt(dx, delay, 0, 100);
  ui::DDX_Text(dx, 21162, size);
  pfeilMinMaxInt(dx, size, 5, 50);
  ui::DDX_Check(dx, 1498, showAndZoom);
}

ui::BOOL CPfeilDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  sizeSpin.SetRange(5, 50);
  delaySpin.SetRange(0, 50);
  // Too large stored values fall back to 20 before UpdateData shows them.
  if (delay > 100) delay = 20;
  if (size > 50) size = 20;
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CPfeilDlg::OnOK() {
  // A failed range check ends here, with nothing stored and the dialog still open.
  if (!UpdateData(ui::TRUE)) return;
  if (MARVEKVARS* vars = getMarvekVars()) {
    vars->setInt("PFEILGROESSE", &size, kVarsDrawingFirst);
    vars->setInt("PFEILDELAY", &delay, kVarsDrawingFirst);
    vars->setInt("SHOWANDZOOM", &showAndZoom, kVarsDrawingFirst);
  }
  EndDialog(ui::IDOK);
}

void editArrowSettings(ui::CWnd* parent) {
  mvkPfeilEinstellung* settings = mvkPfeilEinstellung::getInstance();
  settings->load();
  CPfeilDlg dialog(parent);
  dialog.delay = settings->delay;
  dialog.size = settings->size;
  dialog.showAndZoom = settings->showAndZoom;
  if (dialog.DoModal() != ui::IDOK) return;
  settings->delay = dialog.delay;
  settings->size = dialog.size;
  settings->showAndZoom = dialog.showAndZoom;
  settings->save();
}
