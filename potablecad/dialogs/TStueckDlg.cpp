/*
 * Runs the dialog for the loss coefficients of one tee. editTstueck copies the tee's zeta values
 * into the dialog, the user edits the copies, and a callback writes them back to the tee. The
 * constructor works out from the flow flags which of the six flow cases apply, and OnInitDialog
 * enables their markers. WindowProc stores and reloads the fields whenever one loses the focus, so
 * DoDataExchange runs in both directions during editing.
 */
#include "TStueckDlg.h"

#include "ComponentDialogs.h"
#include "Config1988.h"
#include "InlinerSystem.h"
#include "InlinerTemperaturDlg.h"
#include "NetModelHooks.h"
#include "Tstueck.h"
#include "ui/Dialog.h"

#include <algorithm>
#include <iterator>
#include <vector>

// Both tables are indexed by flow case, like zeta and markers_. The ids do not ascend, so they
// cannot be computed from the case.
const int CTStueckDlg::kFields[6] = {21221, 21093, 21096, 21097, 21095, 21094};
const int CTStueckDlg::kMarkers[6] = {30118, 30120, 30119, 30121, 30123, 30122};

CTStueckDlg::CTStueckDlg(const Tstueck* tee, ui::CWnd* parent) : CDllDialog(IDD, parent) {
  if (!tee) return;
  // The cases the flow through the tee uses, as the distribution of the loss coefficients sees it.
  const int32_t* flags = tee->flowFlags;
  std::vector<int> used;
  // Equal outer flags decide first; flags[1] counts only when they differ. Flags {1, 0, 1} give
  // counter division alone, {1, 1, 0} branch and run division.
  if (flags[0] == 1 && flags[2] == 1)
    used = {Tstueck::kCounterDivision};
  else if (flags[0] == 0 && flags[2] == 0)
    used = {Tstueck::kCounterMerging};
  else if (flags[1] == 1)
    used = {Tstueck::kBranchDivision, Tstueck::kRunDivision};
  else if (flags[1] == 0)
    used = {Tstueck::kBranchMerging, Tstueck::kRunMerging};
  else
    return;
  for (bool& marker : markers_) marker = false;
  for (int flowCase : used) markers_[flowCase] = true;
}

ui::BOOL CTStueckDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  fonts_.create(*this);
  for (int i = 0; i < Tstueck::kCaseCount; ++i) enableDlgItem(this, kMarkers[i], markers_[i]);
  // The head temperature of the pipe-in-pipe system, of the value set the results show.
  const C1988Config& config = getC1988Config();
  const bool inliner = inlinerLink && config.inlinerZirkulation;
  showDlgItem(this, kInlinerProfile, inliner);
  SetDlgItemText(
      kInlinerText,
      inliner ? formatLangText("T(kopf) = %.2f °C", inlinerLink->results(config.showDisinfection != 0).tOben)
              : std::string());
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CTStueckDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  bool userSet = false;
  for (int i = 0; i < Tstueck::kCaseCount; ++i) {
    ddxZetaField(dx, fonts_, kFields[i], zeta[i]);
    userSet = userSet || zeta[i].isUserSet();
  }
  // Set only on loading, so storing a value must be followed by a load to bring the button up to
  // date.
  if (!dx->m_bSaveAndValidate) enableDlgItem(this, kReset, userSet);
}

ui::LRESULT CTStueckDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::EN_KILLFOCUS) {
      for (int field : kFields)
        if (id == field) {
          if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
          return 0;
        }
    }
    if (code == ui::BN_CLICKED && id == kReset) {
      for (ZetaWert& value : zeta) value.user = -1;
      // Loads without storing first, so text still in the fields is overwritten.
      UpdateData(ui::FALSE);
      return 0;
    }
    if (code == ui::BN_CLICKED && id == kInlinerProfile) {
      if (inlinerLink && getC1988Config().inlinerZirkulation) showInlinerTemperaturDialog(*inlinerLink, this);
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editTstueck(Tstueck& tee, ui::CWnd* parent) {
  CTStueckDlg dialog(&tee, componentDialogParent(parent));
  dialog.title = componentDialogTitle(tee.getDisplayName());
  std::copy(std::begin(tee.zeta), std::end(tee.zeta), std::begin(dialog.zeta));
  // Must be set before the dialog runs, since OnInitDialog reads it.
  dialog.inlinerLink = tee.inlinerLink;
  const int result = runComponentDialog(
      tee, dialog, [&] { std::copy(std::begin(dialog.zeta), std::end(dialog.zeta), std::begin(tee.zeta)); });
  if (result == 1) tee.checkConnections();
  return result;
}
