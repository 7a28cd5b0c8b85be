/*
 * Edits the zeta values of a tee or a cross in two dialogs that share one base class. Their
 * constructors pair control ids with pointers into the dialog's own fields array, and the base
 * class exchanges, checks and locks the fields through these pairs. zetaDialogRun copies the
 * caller's values in and, after OK, back.
 */
#include "HzTStueckDlg.h"

#include "HzDialogExchange.h"
#include "NumberExchange.h"
#include "ui/App.h"
#include "ui/Dialog.h"

ui::BOOL CZetaWerteDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  UpdateData(ui::FALSE);
  for (const auto& [id, field] : controls_) setDlgItemReadOnly(this, id, !field->editable);
  return ui::TRUE;
}

void CZetaWerteDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  for (const auto& [id, field] : controls_) {
    DDX_BFText(dx, id, field->value);
    // A value outside 0 to 1000, such as 1200, fails the check when the fields are read.
    ui::DDV_MinMaxFloat(dx, field->value, 0.0f, 1000.0f);
  }
}

CTStueckDlg::CTStueckDlg(ui::CWnd* parent) : CZetaWerteDlg(IDD, parent) {
  const int ids[6] = {kBranchDividing,  kBranchCombining,  kThroughDividing,
                      kCounterDividing, kCounterCombining, kThroughCombining};
  for (size_t i = 0; i < fields.size(); ++i) controls_.emplace_back(ids[i], &fields[i]);
}

CTStueckKreuzDlg::CTStueckKreuzDlg(ui::CWnd* parent) : CZetaWerteDlg(IDD, parent) {
  // The order must match the caller's array and differs from the tee's: index 1 is the through
  // dividing value here but the branch combining value there.
  const int ids[4] = {CTStueckDlg::kBranchDividing, CTStueckDlg::kThroughDividing,
                      CTStueckDlg::kBranchCombining, CTStueckDlg::kThroughCombining};
  for (size_t i = 0; i < fields.size(); ++i) controls_.emplace_back(ids[i], &fields[i]);
}

namespace {

template <class Dialog, class Part, size_t K>
int zetaDialogRun(Part& part, std::array<heating::HzZetaField, K>& fields, ui::CWnd* parent) {
  Dialog dialog(parent ? parent : ui::AfxGetMainWnd());
  dialog.title = hzDialogTitle(part.getDisplayName());
  // Assigning the array replaces its elements in place, so the pointers in controls_ remain valid.
  // It must happen before DoModal, which shows the values.
  dialog.fields = fields;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == ui::IDOK) fields = dialog.fields;
  return result;
}

}  // namespace

int editHzTee(heating::TStueck& tee, std::array<heating::HzZetaField, 6>& fields, ui::CWnd* parent) {
  return zetaDialogRun<CTStueckDlg>(tee, fields, parent);
}

int editHzCross(heating::TStueckKreuz& cross, std::array<heating::HzZetaField, 4>& fields, ui::CWnd* parent) {
  return zetaDialogRun<CTStueckKreuzDlg>(cross, fields, parent);
}
