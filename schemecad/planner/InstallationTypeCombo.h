#pragma once
// The installation types (InstallationTypes.h) in a combo box of the sanitary scheme options.

#include <string>

namespace ui {
class CComboBox;
class CWnd;
}  // namespace ui

void fillInstallationTypeCombo(ui::CComboBox& combo);
void storeInstallationTypeSelection(ui::CComboBox& combo);
void selectInstallationType(const std::string& key, ui::CComboBox& combo);
// The "..." button: a menu of the drinking-water catalogues; another one chosen replaces the list.
void chooseInstallationTypeCatalog(ui::CComboBox& combo, ui::CWnd* button);
