/*
 * Edits the two zeta values and the installation kind of a Dose. The zeta values are edited as
 * copies in the dialog and reach the block through the callback given to runComponentDialog. The
 * kind is different: a new selection is applied to the block at once, so OnInitDialog remembers
 * the opening index and OnCancel applies it again.
 */
#include "DoseDlg.h"

#include "ComponentDialogs.h"
#include "Dose.h"
#include "DrawingData.h"
#include "ui/Dialog.h"

CDoseDlg::CDoseDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CDoseDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (box) SetWindowText(componentDialogTitle(box->getDisplayName()));
  // The UpdateData below reaches ddxZetaField, which hands these fonts to the controls, so they
  // have to exist by then.
  fonts_.create(*this);
  const auto& kinds = getEinbauarten();
  if (ui::CWnd* list = GetDlgItem(kKinds); list && !kinds.empty()) {
    for (const auto& kind : kinds)
      list->SendMessage(ui::CB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(kind->name.c_str()));
    // An index outside the list selects the first entry: with three kinds, both -1 and 3 show
    // entry 0.
    const int shown =
        box && box->kindIndex >= 0 && static_cast<size_t>(box->kindIndex) < kinds.size() ? box->kindIndex : 0;
    list->SendMessage(ui::CB_SETCURSEL, static_cast<ui::WPARAM>(shown), 0);
    openingKind_ = shown;
  }
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CDoseDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ddxZetaField(dx, fonts_, kZetaA, zetaA);
  ddxZetaField(dx, fonts_, kZetaD, zetaD);
  if (!dx->m_bSaveAndValidate) enableDlgItem(this, kReset, zetaA.isUserSet() || zetaD.isUserSet());
}

void CDoseDlg::OnCancel() {
  // The kind took effect on the block at once: the one shown at opening comes back.
  if (box && !getEinbauarten().empty()) {
    if (ui::CWnd* list = GetDlgItem(kKinds)) list->SendMessage(ui::CB_SETCURSEL, openingKind_, 0);
    box->applyInstallationKind(openingKind_);
  }
  CDllDialog::OnCancel();
}

ui::LRESULT CDoseDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::EN_KILLFOCUS && (id == kZetaA || id == kZetaD)) {
      // Writing back after a successful read refreshes the font and the reset button. If the read
      // fails, the text stays as typed.
      if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
      return 0;
    }
    if (code == ui::BN_CLICKED && id == kReset) {
      zetaA.user = -1;
      zetaD.user = -1;
      // There is no read beforehand, so text still in the fields is replaced by the effective
      // values.
      UpdateData(ui::FALSE);
      return 0;
    }
    if (code == ui::CBN_SELCHANGE && id == kKinds && box) {
      if (ui::CWnd* list = GetDlgItem(kKinds))
        box->applyInstallationKind(static_cast<int>(list->SendMessage(ui::CB_GETCURSEL, 0, 0)));
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editDose(Dose& box, ui::CWnd* parent) {
  CDoseDlg dialog(componentDialogParent(parent));
  dialog.box = &box;
  dialog.zetaA = box.zetaA;
  dialog.zetaD = box.zetaD;
  return runComponentDialog(box, dialog, [&] {
    box.zetaA = dialog.zetaA;
    box.zetaD = dialog.zetaD;
  });
}
