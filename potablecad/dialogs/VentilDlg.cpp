/*
 * Edits how a valve's loss is determined: from the table entry, from an entered zeta or from an
 * entered pressure loss. editVentil fills the dialog's members from the valve, and the lambda it
 * passes to runComponentDialog writes them back. Inside the dialog, lossMode (0 table, 1 zeta, 2
 * pressure loss) ties the parts together: the radio buttons set it, and UpdateStates derives from
 * it which fields are open. The pressure loss is converted for display on the way in and back to
 * Pa on the way out.
 */
#include "VentilDlg.h"

#include "ComponentDialogs.h"
#include "ModuleHelpers.h"
#include "NetContainer.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "Ventil.h"
#include "ui/Dialog.h"

#include <utility>

namespace {
// The position in this array is the loss mode itself, so the order must stay table, zeta, pressure
// loss.
constexpr int kVentilDlgRadios[3] = {CVentilDlg::kTableZeta, CVentilDlg::kGivenZeta, CVentilDlg::kGivenLoss};

void ventilDlgCheck(ui::CWnd* dialog, int mode) {
  for (int i = 0; i < 3; ++i)
    if (ui::HWND radio = ui::GetDlgItem(dialog->m_hWnd, kVentilDlgRadios[i]))
      ui::SendMessage(radio, ui::BM_SETCHECK, i == mode ? ui::BST_CHECKED : 0, 0);
}

// Falls back to the mode passed in when no button reports itself checked, so reading the dialog
// cannot yield a mode outside 0 to 2 by itself.
int ventilDlgChecked(ui::CWnd* dialog, int fallback) {
  for (int i = 0; i < 3; ++i) {
    ui::HWND radio = ui::GetDlgItem(dialog->m_hWnd, kVentilDlgRadios[i]);
    if (radio && ui::SendMessage(radio, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED) return i;
  }
  return fallback;
}
}  // namespace

CVentilDlg::CVentilDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CVentilDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  if (ui::HWND list = ui::GetDlgItem(m_hWnd, kTable)) {
    for (size_t i = 0; i < tableLines.size(); ++i) {
      std::string line = tableLines[i];
      if (static_cast<int>(i) == markedEntry) line += " <";
      ui::SendMessage(list, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(line.c_str()));
    }
  }
  // In table mode the marked entry's values replace the ones copied from the valve, and this has
  // to happen before UpdateData fills the fields.
  if (lossMode == 0 && markedEntry >= 0) {
    zeta = markedZeta;
    pressureLoss = markedThird;
  }
  showDlgItem(this, kLossCheck, false);
  showDlgItem(this, kHidden, false);
  SetDlgItemText(kGivenLoss, "Druckverlust");
  UpdateData(ui::FALSE);
  UpdateStates();
  return ui::TRUE;
}

void CVentilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // The field the mode does not use may be empty: it counts as 0.
  for (auto [id, value] : {std::pair{int(kZeta), &zeta}, std::pair{int(kPressureLoss), &pressureLoss}}) {
    if (dx->m_bSaveAndValidate && GetDlgItemText(id).empty())
      *value = 0;
    else
      DDX_BFText(dx, id, *value);
  }
  DDX_PressureUnitText(dx, 30042);
  if (dx->m_bSaveAndValidate)
    lossMode = ventilDlgChecked(this, lossMode);
  else
    ventilDlgCheck(this, lossMode);
}

void CVentilDlg::UpdateStates() {
  const bool emptyTable = tableLines.empty();
  // With table lines, mode 0 locks both fields, mode 1 opens zeta only and mode 2 the pressure
  // loss only. Without table lines both fields stay open whatever the mode, and the table choice
  // is disabled.
  setDlgItemReadOnly(this, kZeta, !emptyTable && lossMode != 1);
  setDlgItemReadOnly(this, kPressureLoss, !emptyTable && lossMode != 2);
  enableDlgItem(this, kTable, !emptyTable && lossMode == 0);
  enableDlgItem(this, kTableZeta, !emptyTable);
}

ui::LRESULT CVentilDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    const int id = ui::LOWORD(wParam);
    if (id == kGivenZeta || id == kGivenLoss || id == kTableZeta) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      lossMode = id == kTableZeta ? 0 : id == kGivenLoss ? 2 : 1;
      ventilDlgCheck(this, lossMode);
      // Choosing one given value blanks the other field, which the next save then reads as 0.
      if (id == kGivenZeta) SetDlgItemText(kPressureLoss, "");
      if (id == kGivenLoss) SetDlgItemText(kZeta, "");
      if (id == kTableZeta && markedEntry >= 0 && markedZeta > 0) {
        zeta = markedZeta;
        pressureLoss = markedThird;
        UpdateData(ui::FALSE);
      }
      UpdateStates();
      return result;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editVentil(Ventil& valve, ui::CWnd* parent) {
  CVentilDlg dialog(componentDialogParent(parent));
  dialog.title = componentDialogTitle(valve.getDisplayName());
  dialog.lossMode = valve.lossMode == Ventil::kZetaFromTable ? 0 : valve.hasFixedPressureLoss() ? 2 : 1;
  dialog.zeta = valve.zeta;
  dialog.pressureLoss = convertPressure(valve.pressureLoss, -1);
  const int count = valve.tableCount();
  for (int i = 0; i < count; ++i) dialog.tableLines.push_back(valve.formatTableLine(i));
  // Without a captured network the first entry is the valve's.
  dialog.markedEntry = valve.findTableEntry(getNetContainer() ? valve.getNominalSize() : 0);
  // A negative entry means that nothing was found, so it must not be used as an index into the
  // table arrays.
  if (dialog.markedEntry >= 0) {
    dialog.markedZeta = valve.tableZetas[dialog.markedEntry];
    dialog.markedThird = valve.tableThirdValues[dialog.markedEntry];
  }
  return runComponentDialog(valve, dialog, [&] {
    valve.lossMode = dialog.lossMode;
    // Only one of the two quantities is kept and the other is set to 0. In table mode the zeta
    // branch runs too, so the valve also stores the zeta shown.
    if (valve.lossMode == Ventil::kGivenPressureLoss) {
      valve.pressureLoss = convertPressureToPa(dialog.pressureLoss, -1);
      valve.zeta = 0;
    } else {
      valve.zeta = dialog.zeta;
      valve.pressureLoss = 0;
    }
  });
}
