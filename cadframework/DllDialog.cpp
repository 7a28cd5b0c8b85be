/*
 * Gives module dialogs a shared base in which the template id doubles as the help id, and adds
 * helpers that change single controls. The constructor stores the id, and the arrival of
 * WM_INITDIALOG passes it on to the window and its children. The control helpers do nothing if the
 * dialog, its window or the control is missing.
 */
#include "DllDialog.h"

#include "MarvekLib.h"
#include "ModuleShell.h"
#include "WndUtil.h"
#include "os/ResourceState.h"
#include "ui/App.h"
#include "ui/Wnd.h"

CDllDialog::CDllDialog(ui::UINT templateId, ui::CWnd* parent) : CDialog(templateId, parent) {
  m_nIDHelp = templateId;
}

ui::LRESULT CDllDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // F1 in a module dialog shows no help by this route.
  if (message == ui::WM_HELP) return 0;
  if (message == ui::WM_INITDIALOG) {
    // Runs before CDialog handles the message, so the help ids are in place when the base class
    // initialises the dialog.
    ui::SetWindowLong(m_hWnd, ui::GWL_USERDATA, static_cast<ui::LONG>(m_nIDHelp));
    if (const auto& table = getModuleShell().setDialogHelpContext) table(this);
    SetChildsHelpIds(this, static_cast<int>(m_nIDHelp));
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CDllDialog::ShowProgramHelp() {
  ui::CWnd* main = ui::AfxGetMainWnd();
  // The handle comparison keeps the command from going to this dialog when it is itself the main
  // window.
  if (main && main->m_hWnd && main->m_hWnd != m_hWnd) main->SendMessage(ui::WM_COMMAND, ui::IDHELP, 0);
}

intptr_t CDllDialog::DoModal() {
  // Must stay a named local: it then lives until the modal loop has returned, not just until the
  // dialog is created.
  CLangResourceScope resources;
  return CDialog::DoModal();
}

namespace {

ui::HWND control(ui::CWnd* dialog, int id) {
  if (!dialog || !dialog->m_hWnd) return nullptr;
  return ui::GetDlgItem(dialog->m_hWnd, id);
}

}  // namespace

void showDlgItem(ui::CWnd* dialog, int id, bool show) {
  if (ui::HWND item = control(dialog, id)) ui::ShowWindow(item, show ? ui::SW_SHOWNORMAL : ui::SW_HIDE);
}

void enableDlgItem(ui::CWnd* dialog, int id, bool enable) {
  if (ui::HWND item = control(dialog, id)) ui::EnableWindow(item, enable ? 1 : 0);
}

void setDlgItemReadOnly(ui::CWnd* dialog, int id, bool readOnly) {
  if (ui::HWND item = control(dialog, id)) ui::SendMessage(item, ui::EM_SETREADONLY, readOnly ? 1 : 0, 0);
}
