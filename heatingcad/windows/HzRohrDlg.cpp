/*
 * Runs the modal editor for a pipe's length and height. Each quantity has a mode: 0 by settings, 1
 * as drawn, 2 entered by hand. Choosing one of the first two buttons fetches the value from the
 * pipe, while typing into a field switches its mode to entered. The showing_ flag keeps these two
 * paths apart when the dialog itself writes the fields. editHzPipe copies the results to the
 * caller's values on IDOK.
 */
#include "HzRohrDlg.h"

#include "CadHelpers.h"
#include "ModuleStrings.h"
#include "NumberExchange.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"

namespace {

// The position in the array is the mode number, so the order must match the modes that getLength
// and getHeight take.
constexpr int kHzRohrLengthModes[3] = {CRohrDlg::kLengthBySettings, CRohrDlg::kLengthDrawn,
                                       CRohrDlg::kLengthEntered};
constexpr int kHzRohrHeightModes[3] = {CRohrDlg::kHeightBySettings, CRohrDlg::kHeightDrawn,
                                       CRohrDlg::kHeightEntered};

void hzRohrRadio(ui::CDataExchange* dx, ui::HWND dialog, const int (&ids)[3], int& mode) {
  // Buttons missing from the template are skipped. On reading, the mode keeps its value if no
  // button is checked.
  for (int i = 0; i < 3; ++i) {
    ui::HWND button = ui::GetDlgItem(dialog, ids[i]);
    if (!button) continue;
    if (dx->m_bSaveAndValidate) {
      if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED) mode = i;
    } else {
      ui::SendMessage(button, ui::BM_SETCHECK, mode == i ? ui::BST_CHECKED : 0, 0);
    }
  }
}

}  // namespace

CRohrDlg::CRohrDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

void CRohrDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // Writing an edit field sends EN_CHANGE, which WindowProc would take for typing and answer by
  // setting the mode to entered. The flag must therefore cover both number fields, and it is
  // cleared before the radio buttons are written.
  showing_ = !dx->m_bSaveAndValidate;
  DDX_BFText(dx, kHeight, height);
  DDX_BFText(dx, kLength, length);
  showing_ = false;
  hzRohrRadio(dx, m_hWnd, kHzRohrHeightModes, heightMode);
  hzRohrRadio(dx, m_hWnd, kHzRohrLengthModes, lengthMode);
  if (!dx->m_bSaveAndValidate) {
    SetDlgItemText(kAxis, axis);
    SetDlgItemText(kRoughness, roughness);
  }
}

ui::BOOL CRohrDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  std::string title = pipe ? pipe->getDisplayName() : std::string();
  // Each line break in the name becomes a single blank, so the title stays on one line.
  for (size_t at = title.find("\r\n"); at != std::string::npos; at = title.find("\r\n", at))
    title.replace(at, 2, " ");
  SetWindowText(title);
  if (pipe) {
    // The starting numbers come from the pipe according to the current modes, rounded to two
    // decimals; the caller's record supplies just the modes.
    length = roundHalfUpF(pipe->getLength(lengthMode), 2);
    height = roundHalfUpF(pipe->getHeight(heightMode), 2);
  }
  // A locked pipe can be viewed but not edited: both fields and their six mode buttons are
  // disabled.
  if (locked)
    for (int id : {int{kLength}, int{kLengthBySettings}, int{kLengthDrawn}, int{kLengthEntered}, int{kHeight},
                   int{kHeightBySettings}, int{kHeightDrawn}, int{kHeightEntered}})
      enableDlgItem(this, id, false);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CRohrDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // A zero length is refused without a message; the field gets the focus with its whole text
  // selected.
  if (length == 0) {
    if (ui::CWnd* field = GetDlgItem(kLength)) {
      GotoDlgCtrl(field);
      field->SendMessage(ui::EM_SETSEL, 0, static_cast<ui::LPARAM>(-1));
      field->SendMessage(ui::EM_SCROLLCARET, 0, 0);
    }
    return;
  }
  // A pipe cannot rise by more than its own length. The margin of 0.005 is half of the second
  // decimal and absorbs rounding: with length 2.00 a height of 2.00 passes and 2.01 is refused.
  if (height > length + 0.005f) {
    std::string text;
    mvkLoadString(text, 15221);
    mvkMessageBox(text, os::MB_ICONINFORMATION);
    return;
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CRohrDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && pipe) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    // The entered buttons are left out because they have no value to fetch; a click on them keeps
    // the number in the field.
    const bool heightButton = id == kHeightBySettings || id == kHeightDrawn;
    const bool lengthButton = id == kLengthBySettings || id == kLengthDrawn;
    if ((heightButton || lengthButton) && code == ui::BN_CLICKED) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      // Reads the new mode and the other field's typed text first. Then only the clicked quantity
      // is replaced, so the refresh does not lose the other one.
      UpdateData(ui::TRUE);
      if (heightButton)
        height = pipe->getHeight(id == kHeightBySettings ? 0 : 1);
      else
        length = pipe->getLength(id == kLengthBySettings ? 0 : 1);
      UpdateData(ui::FALSE);
      return result;
    }
    if ((id == kHeight || id == kLength) && code == ui::EN_CHANGE && !showing_) {
      // Typing a value makes it the entered one.
      const int(&ids)[3] = id == kHeight ? kHzRohrHeightModes : kHzRohrLengthModes;
      // Sets the buttons by message, which sends no BN_CLICKED, so the fetch branch above does not
      // run and overwrite the typed number. The mode member is set to 2 along with them.
      for (int mode = 0; mode < 3; ++mode)
        if (ui::HWND button = ui::GetDlgItem(m_hWnd, ids[mode]))
          ui::SendMessage(button, ui::BM_SETCHECK, mode == 2 ? ui::BST_CHECKED : 0, 0);
      (id == kHeight ? heightMode : lengthMode) = 2;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editHzPipe(heating::Rohr& pipe, heating::HzPipeDialogValues& values, ui::CWnd* parent) {
  CRohrDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  // Length and height are not passed in, since OnInitDialog takes them from the pipe.
  dialog.pipe = &pipe;
  dialog.axis = values.axis;
  dialog.heightMode = values.heightMode;
  dialog.lengthMode = values.lengthMode;
  dialog.roughness = values.roughness;
  dialog.locked = values.locked;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) {
    values.length = dialog.length;
    values.lengthMode = dialog.lengthMode;
    values.height = dialog.height;
    values.heightMode = dialog.heightMode;
  }
  return result;
}
