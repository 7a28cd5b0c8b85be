/*
 * Edits a Druckminderer through one of two dialogs, chosen by whether its series has entries.
 * Without a series the user picks between a set loss and a zeta value; with one, a nominal size is
 * picked or left to the design line. Both dialogs work on copies that the callbacks write back,
 * with pressures converted to the display unit on the way in and to Pa on the way out. The member
 * lossValue holds the zeta value in the first case and the nominal size in the second.
 */
#include "DruckmindererDlg.h"

#include "ArmaturDlgSupport.h"
#include "ComponentDialogs.h"
#include "Druckminderer.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "ui/Dialog.h"

CDruckmindererDlg::CDruckmindererDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CDruckmindererDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  enableDlgItem(this, kSetLoss, lossChoice == 1);
  enableDlgItem(this, kZeta, lossChoice == 0);
  return ui::TRUE;
}

void CDruckmindererDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kSetLoss, setLoss);
  DDX_BFText(dx, kZeta, zeta);
  // The order of the ids fixes the coding: kZetaChoice is 0 and kLossChoice is 1, which
  // OnInitDialog and editDruckminderer rely on.
  ddxRadioPair(dx, kZetaChoice, kLossChoice, lossChoice);
  DDX_PressureUnitText(dx, 30042);
}

ui::LRESULT CDruckmindererDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    const int id = ui::LOWORD(wParam);
    if (id == kZetaChoice || id == kLossChoice) {
      // Reading first keeps what was typed in both fields; the write at the end would otherwise
      // put the old member values back.
      UpdateData(ui::TRUE);
      enableDlgItem(this, kZeta, id == kZetaChoice);
      enableDlgItem(this, kSetLoss, id == kLossChoice);
      UpdateData(ui::FALSE);
    }
  }
  return result;
}

CDruckmindererArtDlg::CDruckmindererArtDlg(Druckminderer* reducer, ui::CWnd* parent)
    : CDllDialog(IDD, parent), reducer_(reducer) {}

ui::BOOL CDruckmindererArtDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  showArmaturType(this, kTypeText, kManufacturer, reducer_->getDisplayName(),
                  reducer_->armaturListe.manufacturer);
  const CArmaturListe& series = reducer_->armaturListe;
  // Zero stands for the design line. A negative size, or one the series lacks, falls back to it: a
  // stored 32 becomes 0 if the series has no DN 32.
  if (nennweite < 0 || (nennweite > 0 && !series.FindByDn(nennweite))) nennweite = 0;
  sizing_.SubclassDlgItem(kSizing, this);
  fillArmaturSizing(sizing_, series, nennweite);
  ShowEntry();
  return ui::TRUE;
}

void CDruckmindererArtDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kSetLoss, setLoss);
  DDX_PressureUnitText(dx, 30043);
}

// A positive nennweite is reported as a manual choice whatever chooseType returns. The type found
// is described only for the design line, and a null result there means that no size fits.
void CDruckmindererArtDlg::ShowEntry() {
  const CArmatur* type = reducer_->chooseType(nennweite);
  if (nennweite > 0)
    SetDlgItemText(kEntryText, langText("Manuell gewählt"));
  else if (type)
    SetDlgItemText(kEntryText,
                   formatLangText("DN %d, kvs = %.1f %s", type->dn, type->kvs, getUnitText("m³/h")));
  else
    SetDlgItemText(kEntryText, langText("Auslegung nicht möglich"));
}

ui::LRESULT CDruckmindererArtDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (message != ui::WM_COMMAND) return result;
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (id == kSizing && code == ui::CBN_SELCHANGE) {
    UpdateData(ui::TRUE);
    nennweite = selectedArmaturSize(sizing_, nennweite);
    ShowEntry();
  } else if (id == kSetLoss && code == ui::EN_KILLFOCUS) {
    // A valid entry is written back in the field's own format; a rejected one is left for the user
    // to correct.
    if (UpdateData(ui::TRUE)) UpdateData(ui::FALSE);
  }
  return result;
}

int editDruckminderer(Druckminderer& reducer, ui::CWnd* parent) {
  ui::CWnd* owner = componentDialogParent(parent);
  if (reducer.armaturListe.entries.empty()) {
    CDruckmindererDlg dialog(owner);
    dialog.title = componentDialogTitle(reducer.getDisplayName());
    dialog.setLoss = convertPressure(reducer.setLoss, -1);
    dialog.zeta = reducer.lossValue;
    // Any flag other than 1 opens as the zeta choice and is stored as 0 by the callback.
    dialog.lossChoice = reducer.lossFlags == 1 ? 1 : 0;
    return runComponentDialog(reducer, dialog, [&] {
      reducer.setLoss = convertPressureToPa(dialog.setLoss, -1);
      reducer.lossValue = dialog.zeta;
      reducer.lossFlags = dialog.lossChoice == 1 ? 1 : 0;
    });
  }
  CDruckmindererArtDlg dialog(&reducer, owner);
  dialog.title = componentDialogTitle(reducer.getDisplayName());
  dialog.setLoss = convertPressure(reducer.setLoss, -1);
  // The nominal size is kept in a float member, so it is cast to int here and back in the
  // callback: 25.0 opens as 25.
  dialog.nennweite = static_cast<int>(reducer.lossValue);
  return runComponentDialog(reducer, dialog, [&] {
    reducer.setLoss = convertPressureToPa(dialog.setLoss, -1);
    reducer.lossValue = static_cast<float>(dialog.nennweite);
  });
}
