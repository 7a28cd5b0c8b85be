#pragma once
// The installation types of the drinking-water catalogue ("Einbauart Trinkwasser"): entries
// "Einbauart<n>" of the table "DIN1988.Texte" in the article database of the catalogue named by
// "EINBAUART_CATALOGID". One list for the module; entry 0 is always "none" (key "_NONE_").

#include <string>
#include <vector>

std::string getNoInstallationTypeName();
void refreshInstallationTypes();
// The selected key; empty for "none" or no valid selection.
std::string getSelectedInstallationType();
// The selection of the key; -1 (none selected) when no entry has it.
int selectInstallationTypeKey(const std::string& key);
void setInstallationTypeSelection(int selection);
// Before a list shows the names: "none" alone when none are read, the selection in range (else 0);
// the selection.
int prepareInstallationTypeList();
// The "..." button's menu of the drinking-water catalogues (built once) and the index of the one in
// use (-1 when none of them).
const std::string& installationCatalogMenu(int& marked);
// The catalogue offered at index chosen: another one than in use replaces the list (true).
bool chooseInstallationCatalog(int index);

// What the lists hold now (names and keys in order, the selection).
const std::vector<std::string>& installationTypeNames();
const std::vector<std::string>& installationTypeKeys();
int installationTypeSelection();
