/*
 * Edits the two zeta values of a manifold together with the search radius for manifolds. The zetas
 * belong to the manifold being edited, whereas the radius lives in the shared configuration, so
 * changing it reaches beyond this one component. Leaving a zeta field or resetting reloads the
 * dialog, which also updates the reset button.
 */
#include "VerteilerDlg.h"

#include "ComponentDialogs.h"
#include "Config1988.h"
#include "NumberExchange.h"
#include "StoredFloat.h"
#include "Verteiler.h"
#include "ui/Dialog.h"

#include <algorithm>

CVerteilerDlg::CVerteilerDlg(Verteiler* manifold, ui::CWnd* parent)
    : CDllDialog(IDD, parent), manifold_(manifold) {}

ui::BOOL CVerteilerDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  fonts_.create(*this);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CVerteilerDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ddxZetaField(dx, fonts_, kZetaAus, zetaAus);
  ddxZetaField(dx, fonts_, kZetaEin, zetaEin);
  DDX_BFText(dx, kRadius, searchRadius);
  ui::DDV_MinMaxDouble(dx, searchRadius, 0, 10000);
  // Done on loading only; the handlers that change a zeta end with a load, so the button follows
  // them.
  if (!dx->m_bSaveAndValidate) enableDlgItem(this, kReset, zetaAus.isUserSet() || zetaEin.isUserSet());
}

ui::LRESULT CVerteilerDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::EN_KILLFOCUS && (id == kZetaAus || id == kZetaEin)) {
      // Input that fails validation is not reloaded, so the text stays for correction.
      if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
      return 0;
    }
    if (code == ui::BN_CLICKED && id == kReset) {
      zetaAus.user = -1;
      zetaEin.user = -1;
      UpdateData(ui::FALSE);
      return 0;
    }
    if (code == ui::BN_CLICKED && id == kSet) {
      if (manifold_) manifold_->chooseManifoldSet(this);
      return 0;
    }
    if (code == ui::BN_CLICKED && id == kHelp) return 0;  // no help pages for this dialog
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editVerteiler(Verteiler& manifold, ui::CWnd* parent) {
  C1988Config& config = getC1988Config();
  CVerteilerDlg dialog(&manifold, componentDialogParent(parent));
  dialog.title = componentDialogTitle(manifold.getDisplayName());
  dialog.searchRadius = storedFloat(config.manifoldSearchRadius);
  dialog.zetaAus = manifold.zetaAus;
  dialog.zetaEin = manifold.zetaEin;
  return runComponentDialog(manifold, dialog, [&] {
    // Both sides are compared as float, so digits beyond float precision do not count as a change.
    // A real change is saved at once and lowers the calculation level to kSized at most; std::min
    // keeps a level that is already lower.
    if (static_cast<float>(dialog.searchRadius) != static_cast<float>(config.manifoldSearchRadius)) {
      config.manifoldSearchRadius = dialog.searchRadius;
      config.Save();
      config.calcLevel = std::min(config.calcLevel, int{C1988Config::kSized});
    }
    manifold.zetaAus = dialog.zetaAus;
    manifold.zetaEin = dialog.zetaEin;
  });
}
