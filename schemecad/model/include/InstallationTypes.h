#pragma once
// The installation types of the drinking-water catalogue ("Einbauart Trinkwasser"): entries
// "Einbauart<n>" of the table "DIN1988.Texte" in the article database of the catalogue named by
// "EINBAUART_CATALOGID". One list for the module; entry 0 is always "none" (key "_NONE_").

#include <string>
#include <vector>

namespace ui {
class CComboBox;
class CWnd;
}  // namespace ui

std::string getNoInstallationTypeName();
void refreshInstallationTypes();
void fillInstallationTypeCombo(ui::CComboBox& combo);
void storeInstallationTypeSelection(ui::CComboBox& combo);
// The selected key; empty for "none" or no valid selection.
std::string getSelectedInstallationType();
void selectInstallationType(const std::string& key, ui::CComboBox& combo);
// The "..." button: a menu of the drinking-water catalogues; another one chosen replaces the list.
void chooseInstallationTypeCatalog(ui::CComboBox& combo, ui::CWnd* button);

// What the lists hold now (names and keys in order, the selection).
const std::vector<std::string>& installationTypeNames();
const std::vector<std::string>& installationTypeKeys();
int installationTypeSelection();
