/*
 * Edits the branch and passage zeta of a Venturi divider. editVenturiDuese sets the divider
 * pointer before the dialog runs, because passageEditable() asks it whether the passage zeta can
 * be changed. That answer governs the field's lock, its range check and the write-back alike.
 */
#include "VenturiDueseDlg.h"

#include "ComponentDialogs.h"
#include "ModuleHelpers.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "VenturiDuese.h"
#include "ui/Dialog.h"

#include <cstdio>

CVenturiDueseDlg::CVenturiDueseDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

bool CVenturiDueseDlg::passageEditable() const {
  return divider && divider->hasManufacturerData(0);
}

ui::BOOL CVenturiDueseDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (divider) SetWindowText(componentDialogTitle(divider->getDisplayName()));
  SetDlgItemText(kKindText, langText("Venturidüse"));
  for (int id : {30165, 210, 30040, int(kKvs), int(kOpeningPressure), 30122, 30042})
    showDlgItem(this, id, true);
  if (passageEditable()) {
    setDlgItemReadOnly(this, kZetaDurchgang, false);
  } else if (divider && divider->hasManufacturerData(2)) {
    // The lookup may find no entry; kvs and opening pressure are then shown as zero.
    const CArmatur* entry = divider->chooseArmatur();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", entry ? entry->kvs : 0.0);
    SetDlgItemText(kKvs, text);
    // The series keeps the opening pressure in mbar.
    std::snprintf(text, sizeof text, "%.1f",
                  entry ? convertPressure(entry->openingPressure * 100.0, -1) : 0.0);
    SetDlgItemText(kOpeningPressure, text);
    setDlgItemReadOnly(this, kZetaDurchgang, true);
  }
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CVenturiDueseDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kZetaAbzweig, zetaAbzweig);
  ui::DDV_MinMaxFloat(dx, zetaAbzweig, 0.0f, 100.0f);
  DDX_BFText(dx, kZetaDurchgang, zetaDurchgang);
  // The range applies only where the user can change the value, so a locked field is not held to
  // these limits.
  if (passageEditable()) ui::DDV_MinMaxFloat(dx, zetaDurchgang, 0.0f, 100.0f);
  DDX_PressureUnitText(dx, 30042);
}

int editVenturiDuese(VenturiDuese& divider, ui::CWnd* parent) {
  CVenturiDueseDlg dialog(componentDialogParent(parent));
  dialog.divider = &divider;
  dialog.zetaAbzweig = divider.zetaAbzweig;
  dialog.zetaDurchgang = divider.zetaDurchgang;
  return runComponentDialog(divider, dialog, [&] {
    divider.zetaAbzweig = dialog.zetaAbzweig;
    // A locked passage zeta keeps the divider's stored value instead of taking the number read
    // back from the field's text.
    if (dialog.passageEditable()) divider.zetaDurchgang = dialog.zetaDurchgang;
  });
}
