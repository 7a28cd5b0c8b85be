/*
 * Lets the user edit the loss of one pipe fitting, either as a zeta value or as a fixed pressure
 * loss. editFormstueck copies the fitting into the dialog's fields, with the pressure in the
 * display unit, and hands runComponentDialog the function that copies them back. While the dialog
 * is open, UpdateData carries values between fields and controls, and a changed choice or a left
 * zeta field goes through Refresh, so enabled states and texts follow the new values.
 */
#include "FormstueckDlg.h"

#include "ComponentDialogs.h"
#include "Config1988.h"
#include "Formstueck.h"
#include "InlinerSystem.h"
#include "InlinerTemperaturDlg.h"
#include "ModuleHelpers.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "ui/App.h"
#include "ui/Dialog.h"

CFormstueckDlg::CFormstueckDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CFormstueckDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  fonts_.create(*this);
  // The pipe-in-pipe system's temperatures of the value set the results show.
  const C1988Config& config = getC1988Config();
  // Text and profile button need both a pipe-in-pipe section and its circulation switched on.
  // Otherwise the text is cleared and the button hidden.
  const bool inliner = inlinerSection && config.inlinerZirkulation;
  std::string temperatures;
  if (inliner) {
    const InlinerSystem::Ergebnis& result = inlinerSection->results(config.showDisinfection != 0);
    temperatures = formatLangText("T(ein) = %.2f °C\nT(aus) = %.2f °C", result.tEin, result.tRuecklauf);
  }
  SetDlgItemText(kInlinerText, temperatures);
  showDlgItem(this, kInlinerProfile, inliner);
  UpdateStates();
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CFormstueckDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ddxRadioPair(dx, kZetaChoice, kLossChoice, lossChoice);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  DDX_PressureUnitText(dx, 30042);
  ddxZetaField(dx, fonts_, kZeta, zeta);
  if (!dx->m_bSaveAndValidate) {
    enableDlgItem(this, kReset, zeta.isUserSet());
    UpdateStates();
  }
}

void CFormstueckDlg::UpdateStates() {
  enableDlgItem(this, kZeta, lossChoice == 0);
  enableDlgItem(this, kPressureLoss, lossChoice == 1);
}

void CFormstueckDlg::Refresh() {
  // A failed read writes nothing back, so the user's input stays in the field.
  if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
}

ui::LRESULT CFormstueckDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::BN_CLICKED && (id == kZetaChoice || id == kLossChoice)) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      Refresh();
      return result;
    }
    if (code == ui::BN_CLICKED && id == kReset) {
      // Written out without reading first, because a read would take the old text of the zeta
      // field back into the value just cleared.
      zeta.user = -1;
      UpdateData(ui::FALSE);
      return 0;
    }
    if (code == ui::EN_KILLFOCUS && id == kZeta) {
      Refresh();
      return 0;
    }
    if (code == ui::BN_CLICKED && id == kInlinerProfile) {
      if (inlinerSection && getC1988Config().inlinerZirkulation)
        showInlinerTemperaturDialog(*inlinerSection, ui::AfxGetMainWnd());
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editFormstueck(Formstueck& fitting, ui::CWnd* parent) {
  CFormstueckDlg dialog(componentDialogParent(parent));
  dialog.title = componentDialogTitle(fitting.getDisplayName());
  dialog.pressureLoss = convertPressure(fitting.pressureLoss, -1);
  dialog.zeta = fitting.zeta;
  // Only the value 1 means a fixed pressure loss. Any other value opens as the zeta choice and is
  // stored as 0.
  dialog.lossChoice = fitting.lossFlags == 1 ? 1 : 0;
  dialog.inlinerSection = fitting.inlinerSection;
  return runComponentDialog(fitting, dialog, [&] {
    fitting.pressureLoss = convertPressureToPa(dialog.pressureLoss, -1);
    fitting.lossFlags = dialog.lossChoice == 1 ? 1 : 0;
    fitting.zeta = dialog.zeta;
  });
}
