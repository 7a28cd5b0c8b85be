/*
 * Edits a pipe's length and where it comes from, and shows its insulation and roughness for
 * information. The length mode is 0 for measured, 1 for drawn and 2 for entered. Choosing one of
 * the first two fetches the length from the pipe, while typing in the length field switches to the
 * third. A flag tells typing apart from the dialog's own writes. editRohr loads the dialog and
 * stores length and mode.
 */
#include "RohrDlg.h"

#include "CadHelpers.h"
#include "ComponentDialogs.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "Rohr.h"
#include "ui/Dialog.h"

#include <cstdio>

namespace {
// The position in this table is the length mode itself, so the order must match the values stored
// in the pipe.
constexpr int kRohrDlgModes[3] = {CRohrDlg::kModeMeasured, CRohrDlg::kModeDrawn, CRohrDlg::kModeEntered};
}  // namespace

CRohrDlg::CRohrDlg(ui::CWnd* parent, Rohr* pipe) : CDllDialog(IDD, parent), pipe(pipe) {}

ui::BOOL CRohrDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (!pipe) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  std::string title = pipe->getDisplayName();
  // Turns each line break into a blank, as a title has only one line: "A\r\nB" becomes "A B".
  for (size_t at = title.find("\r\n"); at != std::string::npos; at = title.find("\r\n", at))
    title.replace(at, 2, " ");
  SetWindowText(title);
  std::string insulation;
  pipe->buildInsulationText(insulation, false);
  if (!insulation.empty()) insulation = langText("Dämmung") + ": " + insulation;
  SetDlgItemText(kInsulation, insulation);
  if (ui::CWnd* field = GetDlgItem(kLength)) {
    GotoDlgCtrl(field);
    field->SendMessage(ui::EM_SETSEL, 0, static_cast<ui::LPARAM>(-1));
  }
  // FALSE tells Windows that the focus has been set here. TRUE would move it to the default
  // control.
  return ui::FALSE;
}

void CRohrDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // Writing the length raises EN_CHANGE, which WindowProc would take for typing and answer by
  // checking the entered mode. The flag covers just this one exchange.
  showingMeasured_ = !dx->m_bSaveAndValidate;
  DDX_BFText(dx, kLength, length);
  showingMeasured_ = false;
  for (int mode = 0; mode < 3; ++mode) {
    ui::HWND button = ui::GetDlgItem(m_hWnd, kRohrDlgModes[mode]);
    if (!button) continue;
    if (dx->m_bSaveAndValidate) {
      // If no button is checked, the mode keeps its former value.
      if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED) lengthMode = mode;
    } else {
      ui::SendMessage(button, ui::BM_SETCHECK, lengthMode == mode ? ui::BST_CHECKED : 0, 0);
    }
  }
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kRoughness, roughness);
}

void CRohrDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // A length of 0 is not accepted. The field is selected and the dialog stays open.
  if (length == 0) {
    if (ui::CWnd* field = GetDlgItem(kLength)) {
      GotoDlgCtrl(field);
      field->SendMessage(ui::EM_SETSEL, 0, static_cast<ui::LPARAM>(-1));
    }
    return;
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CRohrDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (id == 9) return 0;  // help has no effect
    if ((id == kModeMeasured || id == kModeDrawn) && code == ui::BN_CLICKED && pipe) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      // Set before UpdateData, which checks the button belonging to this mode. Both modes take the
      // length from measureLength, rounded to two decimals: 12.346 gives 12.35.
      lengthMode = id == kModeMeasured ? 0 : 1;
      length = roundHalfUpF(pipe->measureLength(), 2);
      UpdateData(ui::FALSE);
      return result;
    }
    // Only the buttons change here. The member lengthMode follows at the next read, at the latest
    // in OnOK.
    if (id == kLength && code == ui::EN_CHANGE && !showingMeasured_) {
      // Typing a length makes it the entered one.
      for (int mode = 0; mode < 3; ++mode)
        if (ui::HWND button = ui::GetDlgItem(m_hWnd, kRohrDlgModes[mode]))
          ui::SendMessage(button, ui::BM_SETCHECK, mode == 2 ? ui::BST_CHECKED : 0, 0);
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editRohr(Rohr& pipe, ui::CWnd* parent) {
  pipe.getDnText();
  CRohrDlg dialog(componentDialogParent(parent), &pipe);
  char roughness[32];
  // Shown multiplied by 1000 with four decimals: 0.0000015 appears as 0.0015.
  std::snprintf(roughness, sizeof roughness, "%6.4f", pipe.dimension.roughness * 1000);
  dialog.roughness = roughness;
  dialog.lengthMode = pipe.lengthMode;
  dialog.length = roundHalfUpF(pipe.getLength(), 2);
  return runComponentDialog(pipe, dialog, [&] {
    // The shown length is stored in every mode, and lengthMode records where it came from.
    pipe.enteredLength = dialog.length;
    pipe.lengthMode = static_cast<uint16_t>(dialog.lengthMode);
  });
}
