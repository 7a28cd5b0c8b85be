/*
 * Helpers shared by the valve dialogs for focus, check boxes and the list of valve sizes. They
 * work on the controls directly, so a dialog that mirrors a control in a member has to run
 * UpdateData itself to bring the two together.
 */
#include "HzValveDialogSupport.h"

#include "HeatingServices.h"
#include "HzValveReplace.h"
#include "VentilDatenbank.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <cstdlib>
#include <string>

void hzFocusAndSelect(ui::CWnd* dialog, int id) {
  ui::CWnd* field = dialog ? dialog->GetDlgItem(id) : nullptr;
  auto* box = dynamic_cast<ui::CDialog*>(dialog);
  if (!field || !box) return;
  box->GotoDlgCtrl(field);
  // The range 0 to -1 selects the whole text, so typing replaces it.
  field->SendMessage(ui::EM_SETSEL, 0, static_cast<ui::LPARAM>(-1));
  field->SendMessage(ui::EM_SCROLLCARET, 0, 0);
}

void hzSetCheck(ui::CWnd* dialog, int id, bool checked) {
  if (ui::HWND button = dialog ? ui::GetDlgItem(dialog->m_hWnd, id) : nullptr)
    ui::SendMessage(button, ui::BM_SETCHECK, checked ? ui::BST_CHECKED : 0, 0);
}

bool hzIsChecked(ui::CWnd* dialog, int id) {
  ui::HWND button = dialog ? ui::GetDlgItem(dialog->m_hWnd, id) : nullptr;
  return button && ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
}

bool hzFillValveSizes(ui::CWnd* dialog, ui::CComboBox& combo, int comboId, int boxId,
                      const VentilDaten& valve, int16_t& fixedDn, bool enable) {
  VentilDatenbank* data = getHzVentilDatenbank();
  if (!data) return false;
  data->FillSerienListe(&valve, &combo);
  if (combo.GetCount() == 0) {
    enableDlgItem(dialog, comboId, false);
    enableDlgItem(dialog, boxId, false);
    return false;
  }
  if (enable) {
    enableDlgItem(dialog, comboId, true);
    enableDlgItem(dialog, boxId, true);
  }
  const bool fixed = fixedDn > 0;
  // Sizes are compared as text, so the list entry must read exactly like the number. Without a
  // fixed size the valve's nominal size is preselected and the box stays clear.
  const std::string wanted = std::to_string(fixed ? fixedDn : valve.nominalSize);
  int found = -1;
  for (int i = 0; i < combo.GetCount() && found < 0; ++i)
    if (combo.GetLBText(i) == wanted) found = i;
  hzSetCheck(dialog, boxId, fixed && found >= 0);
  // A size missing from the list cannot stay fixed: 25 with a list of 15 and 20 resets fixedDn to
  // 0 and selects 15.
  if (found < 0) {
    fixedDn = 0;
    found = 0;
  }
  combo.SetCurSel(found);
  return true;
}

int hzSelectedSize(ui::CComboBox& combo) {
  const int at = combo.GetCurSel();
  // No selection gives 0, the same value that marks a size as not fixed.
  return at < 0 ? 0 : std::atoi(combo.GetLBText(at).c_str());
}

int hzReplaceBoxSwitched(ui::CWnd* dialog, int boxId, int kind) {
  const bool keep = hzSwitchReplaceExisting(kind, hzIsChecked(dialog, boxId));
  // The switch may settle on another state than the one clicked, so its answer is written back to
  // the box.
  hzSetCheck(dialog, boxId, keep);
  return keep ? 1 : 0;
}
