/*
 * Keeps the list of drinking-water installation types and the selected one in a single state
 * shared by all functions here. A refresh starts from the "none" entry, finds the drawing's
 * catalogue, adds the types of its article database and then restores the stored selection.
 * Normally the stored manufacturer decides which catalogue is used; when the user picks a
 * catalogue, the direction turns round and the catalogue sets the manufacturer.
 */
#include "InstallationTypes.h"

#include "ArticleDbImport.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "modelcore/CatalogManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// The key of entry 0. It is stored in the drawing like any other key, but
// getSelectedInstallationType returns an empty string for it.
constexpr const char* kNoInstallationKey = "_NONE_";
constexpr const char* kInstallationMedium = "RS_TW";

// names and keys run in parallel, one entry each per type, and selection indexes both; -1 means
// that nothing is selected. offeredIds and menuText belong together in the same way and outlive a
// refresh.
struct InstallationTypeState {
  std::vector<std::string> names;
  std::vector<std::string> keys;
  int selection = -1;
  bool syncManufacturer = true;
  std::string catalogId;
  std::string manufacturerId;
  std::vector<std::string> offeredIds;
  std::string menuText;
};

InstallationTypeState& InstallationTypes() {
  static InstallationTypeState state;
  return state;
}

void ResetToNone(InstallationTypeState& state) {
  state.names.assign(1, getNoInstallationTypeName());
  state.keys.assign(1, kNoInstallationKey);
}

// Without a settings store the result is empty, so callers treat it like an unset value.
std::string InstallationSetting(const char* name, int scope) {
  MARVEKVARS* vars = getMarvekVars();
  std::string value;
  if (vars) vars->getString(name, &value, scope);
  return value;
}

// Sets a defined setting; a drawing setting that is missing is defined with the value.
void StoreInstallationSetting(const char* name, const std::string& value, int scope) {
  MARVEKVARS* vars = getMarvekVars();
  // A configuration setting that cannot be set is not added; for the other scopes the new setting
  // goes into the drawing.
  if (!vars || vars->setString(name, &value, scope, 0) || scope == kVarsConfig) return;
  vars->addString(name, &value, kVarsDrawing);
}

// The catalogue's article database and its manufacturer, read into the lists.
void ReadInstallationTable(InstallationTypeState& state, const std::string& manufacturer) {
  // The record has to be selected before its tables are asked for. Each early return here leaves
  // the list with "none" alone.
  if (matdb::MatSelectRecord(manufacturer.c_str()) < 0) return;
  CMatTableBody* table = nullptr;
  if (matdb::MatGetTable(table, nullptr, "DIN1988.Texte") != 0 || !table) return;
  state.manufacturerId = manufacturer;
  // Only while a user's choice of catalogue is carried out: the drawing then takes over the
  // maker's name and key, but only if the name can be read.
  if (!state.syncManufacturer) {
    CMatTableBody* strings = nullptr;
    std::string maker;
    const matdb::MATHANDLE key = matdb::MatStringToHandle("HERSTELLERNAME");
    if (matdb::MatGetTable(strings, nullptr, "StringTable") == 0 && strings && key &&
        matdb::MatGetString(maker, strings, key, 0, 0) == 0) {
      StoreInstallationSetting("HERSTELLER_DIN1988", maker, kVarsDrawingFirst);
      StoreInstallationSetting("HERSTELLER_KATALOG1988", manufacturer, kVarsDrawingFirst);
    }
  }
  // Entries are numbered without gaps: when "Einbauart3" has no key, "Einbauart4" is not looked
  // at. A missing display text or a key already listed skips just that entry.
  for (int i = 0;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Einbauart%d", i);
    const matdb::MATHANDLE handle = matdb::MatStringToHandle(name);
    std::string key, display;
    if (!handle || matdb::MatGetString(key, table, handle, 1, 0) != 0) break;
    if (matdb::MatGetString(display, table, handle, 0, 0) != 0) continue;
    if (std::find(state.keys.begin(), state.keys.end(), key) != state.keys.end()) continue;
    state.names.push_back(display);
    state.keys.push_back(key);
  }
}

void ReadInstallationCatalog(InstallationTypeState& state) {
  mvkCatalogManager* catalogs = mvkCatalogManager::getInstance();
  const std::string id = InstallationSetting("EINBAUART_CATALOGID", kVarsDrawing);
  const mvkCatalogInfo* catalog = catalogs ? catalogs->findCatalogInfo(id) : nullptr;
  if (!catalog) return;
  // Set before the database is known to be usable, so the menu marks the drawing's catalogue even
  // if no types can be read.
  state.catalogId = id;
  std::string manufacturer = catalogs->ensureMMDLoaded(catalog, kInstallationMedium);
  if (manufacturer.empty()) return;
  const std::string wanted = InstallationSetting("HERSTELLER_KATALOG1988", kVarsDrawingFirst);
  // The drawing names another manufacturer than its catalogue has: the first catalogue in the list
  // with the wanted one takes over and is stored. If there is none, the drawing's own catalogue
  // stays in use.
  if (state.syncManufacturer && !wanted.empty() && wanted != manufacturer) {
    std::vector<mvkCatalogInfo*> list;
    catalogs->getCatalogList(list, nullptr, kInstallationMedium);
    for (const mvkCatalogInfo* other : list)
      if (catalogs->ensureMMDLoaded(other, kInstallationMedium) == wanted) {
        state.catalogId = other->getStrID();
        StoreInstallationSetting("EINBAUART_CATALOGID", state.catalogId, kVarsDrawing);
        manufacturer = wanted;
        break;
      }
  }
  ReadInstallationTable(state, manufacturer);
}

// The selection follows "EINBAUART_KZL", which is written back (the host keeps no modified mark for the
// drawing's settings, so there is none to restore).
void SelectStoredInstallationType(InstallationTypeState& state) {
  // Needs at least one key, which ResetToNone ensures. A stored key that the catalogue does not
  // have selects entry 0, and writing back then replaces it in the drawing with "_NONE_".
  const std::string stored = InstallationSetting("EINBAUART_KZL", kVarsDrawingFirst);
  const auto found = std::find(state.keys.begin(), state.keys.end(), stored);
  state.selection = found == state.keys.end() ? 0 : static_cast<int>(found - state.keys.begin());
  StoreInstallationSetting("EINBAUART_KZL", state.keys[static_cast<size_t>(state.selection)], kVarsDrawing);
}

// Catalogue ids offered by the "..." menu and the menu's text, built once.
void BuildInstallationCatalogOffer(InstallationTypeState& state) {
  mvkCatalogManager* catalogs = mvkCatalogManager::getInstance();
  if (!catalogs) return;
  // The drawing keeps no list of activated catalogues: every drinking-water catalogue is offered.
  std::vector<mvkCatalogInfo*> list;
  catalogs->getCatalogList(list, nullptr, kInstallationMedium);
  state.menuText = "|CMD|";
  for (const mvkCatalogInfo* catalog : list) {
    char item[32];
    // The number is the catalogue's index in offeredIds, so it must be taken before the push_back.
    // Two catalogues shown as A and B give "|CMD|<0||A><1||B>".
    std::snprintf(item, sizeof item, "<%d||", static_cast<int>(state.offeredIds.size()));
    state.offeredIds.push_back(catalog->getStrID());
    state.menuText += item + catalog->getStrDisplayName() + ">";
  }
}
}  // namespace

std::string getNoInstallationTypeName() {
  return getLangText("@Einbauart@keine");
}

const std::vector<std::string>& installationTypeNames() {
  return InstallationTypes().names;
}

const std::vector<std::string>& installationTypeKeys() {
  return InstallationTypes().keys;
}

int installationTypeSelection() {
  return InstallationTypes().selection;
}

void refreshInstallationTypes() {
  InstallationTypeState& state = InstallationTypes();
  state.catalogId.clear();
  state.manufacturerId.clear();
  // The lists must hold "none" before the catalogue is read: it becomes entry 0, and every failure
  // further on still leaves a valid list.
  ResetToNone(state);
  ReadInstallationCatalog(state);
  SelectStoredInstallationType(state);
}

// Before a list shows the names: "none" alone when none are read, the selection in range (else 0).
int prepareInstallationTypeList() {
  InstallationTypeState& state = InstallationTypes();
  if (state.names.empty()) ResetToNone(state);
  if (!state.names.empty() && (state.selection < 0 || state.selection >= static_cast<int>(state.keys.size())))
    state.selection = 0;
  return state.selection;
}

// Takes any number unchecked; prepareInstallationTypeList and getSelectedInstallationType deal
// with one out of range.
void setInstallationTypeSelection(int selection) {
  InstallationTypes().selection = selection;
}

std::string getSelectedInstallationType() {
  const InstallationTypeState& state = InstallationTypes();
  if (state.selection <= 0 || state.selection >= static_cast<int>(state.keys.size())) return {};
  return state.keys[static_cast<size_t>(state.selection)];
}

// An unknown key gives -1 here, not entry 0 as on a refresh, and the drawing's setting is not
// touched.
int selectInstallationTypeKey(const std::string& key) {
  InstallationTypeState& state = InstallationTypes();
  const auto found = std::find(state.keys.begin(), state.keys.end(), key);
  state.selection = found == state.keys.end() ? -1 : static_cast<int>(found - state.keys.begin());
  return state.selection;
}

const std::string& installationCatalogMenu(int& marked) {
  InstallationTypeState& state = InstallationTypes();
  // An empty offer is built again on the next call, so catalogues that turn up later are still
  // found.
  if (state.offeredIds.empty()) BuildInstallationCatalogOffer(state);
  const auto current = std::find(state.offeredIds.begin(), state.offeredIds.end(), state.catalogId);
  marked = current == state.offeredIds.end() ? -1 : static_cast<int>(current - state.offeredIds.begin());
  return state.menuText;
}

bool chooseInstallationCatalog(int index) {
  InstallationTypeState& state = InstallationTypes();
  // The index is the number from the menu text, so installationCatalogMenu must have run before;
  // without an offer every index is refused.
  if (index < 0 || index >= static_cast<int>(state.offeredIds.size())) return false;
  const std::string& id = state.offeredIds[static_cast<size_t>(index)];
  if (id == state.catalogId) return false;
  StoreInstallationSetting("EINBAUART_CATALOGID", id, kVarsConfig);
  StoreInstallationSetting("EINBAUART_CATALOGID", id, kVarsDrawing);
  // With the flag on, the refresh would see the old manufacturer in the drawing and switch back to
  // that one's catalogue. Off, it keeps the chosen catalogue and stores its manufacturer. It goes
  // on again afterwards for ordinary refreshes.
  state.syncManufacturer = false;
  refreshInstallationTypes();
  state.syncManufacturer = true;
  return true;
}
