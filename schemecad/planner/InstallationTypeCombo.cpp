/*
 * Fills a combo box from the shared list of installation types and carries the selection between
 * the two; choosing another catalogue from the menu rebuilds the list and refills the box.
 */
#include "InstallationTypeCombo.h"

#include "CmdLineInput.h"
#include "InstallationTypes.h"
#include "ui/Controls.h"

#include <cstdlib>

void fillInstallationTypeCombo(ui::CComboBox& combo) {
  // The list is prepared before its names are read below; redrawing is off during the refill to
  // avoid flicker.
  const int selection = prepareInstallationTypeList();
  combo.SendMessage(ui::WM_SETREDRAW, ui::FALSE);
  combo.ResetContent();
  for (const std::string& name : installationTypeNames()) combo.AddString(name);
  if (combo.GetCount() > 0) combo.SetCurSel(selection);
  combo.SendMessage(ui::WM_SETREDRAW, ui::TRUE);
  combo.Invalidate();
}

void storeInstallationTypeSelection(ui::CComboBox& combo) {
  setInstallationTypeSelection(combo.GetCurSel());
}

void selectInstallationType(const std::string& key, ui::CComboBox& combo) {
  const int selection = selectInstallationTypeKey(key);
  // A negative index leaves the box's selection as it is.
  if (selection >= 0) combo.SetCurSel(selection);
}

void chooseInstallationTypeCatalog(ui::CComboBox& combo, ui::CWnd* button) {
  int marked = -1;
  CCmdLineInput menu;
  menu.SetKeywords(installationCatalogMenu(marked), false);
  menu.AddMenuKeyword(std::to_string(marked), ui::MF_CHECKED, -1);
  ui::POINT at{};
  const ui::POINT* point = nullptr;
  // Without a button window the menu gets no point and mode 0 instead of the button's lower left
  // corner.
  if (button && button->m_hWnd) {
    ui::RECT rect;
    button->GetWindowRect(&rect);
    at = {rect.left, rect.bottom};
    point = &at;
  }
  const std::string chosen = menu.ShowMenu(point ? 1 : 0, point);
  if (chosen.empty()) return;
  if (chooseInstallationCatalog(std::atoi(chosen.c_str()))) fillInstallationTypeCombo(combo);
}
