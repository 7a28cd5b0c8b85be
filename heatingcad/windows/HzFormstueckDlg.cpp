/*
 * Asks for one fitting's zeta in a modal dialog titled with the fitting's display name, and hands
 * the number back only after OK.
 */
#include "HzFormstueckDlg.h"

#include "NumberExchange.h"
#include "ui/App.h"
#include "ui/Dialog.h"

ui::BOOL CFormstueckDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CFormstueckDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kZeta, zeta);
}

int editHzFitting(heating::Formstueck& fitting, double& zeta, ui::CWnd* parent) {
  CFormstueckDlg dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.title = fitting.getDisplayName();
  // A CR LF pair becomes one space, so a two-line name fits the single-line title.
  for (size_t at = dialog.title.find("\r\n"); at != std::string::npos; at = dialog.title.find("\r\n", at))
    dialog.title.replace(at, 2, " ");
  dialog.zeta = zeta;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) zeta = dialog.zeta;
  return result;
}
