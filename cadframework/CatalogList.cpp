/*
 * Builds the module-wide list of catalogues, held in one static vector that getCatalogList hands
 * out by reference. buildCatalogList empties and refills it, with the user catalogue first,
 * followed by those that match the shell's prefix and whose database names a manufacturer. Holders
 * of the reference see each rebuild, but iterators into the list do not survive one.
 */
#include "CatalogList.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "ModuleShell.h"
#include "modelcore/CatalogManager.h"

namespace {

constexpr char kUserCatalog[] = "RN_USER";
constexpr char kUserCatalogName[] = "Benutzerdefiniert";

std::vector<mvkCatalogEntry>& moduleCatalogList() {
  static std::vector<mvkCatalogEntry> list;
  return list;
}

// The manufacturer named in the string table of a material database; empty when there is none.
std::string manufacturerOfDatabase(const std::string& databaseId) {
  CMatTableBody* strings = nullptr;
  std::string name;
  if (matdb::MatGetTable(strings, nullptr, (databaseId + "\\StringTable").c_str()) != MAT_OK) return {};
  if (matdb::MatGetHerstellerName(name, strings) != MAT_OK) return {};
  return name;
}

}  // namespace

const std::vector<mvkCatalogEntry>& getCatalogList() {
  return moduleCatalogList();
}

void clearCatalogList() {
  moduleCatalogList().clear();
}

void buildCatalogList(const std::string&, const std::string& catalogKind, mvkCatalogEntry& defaultCatalog) {
  // This value stands if no catalogue passes the filters in the loop.
  defaultCatalog = {kUserCatalogName, "USER"};
  std::vector<mvkCatalogEntry>& list = moduleCatalogList();
  list.clear();
  mvkCatalogManager* manager = mvkCatalogManager::getInstance();
  if (const mvkCatalogInfo* user = manager->findCatalogInfo(kUserCatalog)) {
    const std::string id = manager->ensureMMDLoaded(user, catalogKind);
    if (!id.empty()) list.push_back({kUserCatalogName, id});
  }
  const mvkModuleShell& shell = getModuleShell();
  const std::string prefix = shell.catalogPrefix ? shell.catalogPrefix() : std::string();
  std::vector<mvkCatalogInfo*> catalogs;
  manager->getCatalogList(catalogs, nullptr, catalogKind);
  for (const mvkCatalogInfo* catalog : catalogs) {
    // The user catalogue was already dealt with above and would otherwise be considered twice.
    if (catalog->getStrID() == kUserCatalog) continue;
    // Loading comes before the prefix test, so catalogues that are then left out of the list get
    // loaded as well.
    const std::string id = manager->ensureMMDLoaded(catalog, catalogKind);
    // An empty prefix admits nothing rather than everything: without one, the list holds at most
    // the user catalogue.
    if (prefix.empty() || catalog->getStrID().compare(0, prefix.size(), prefix) != 0) continue;
    if (id.empty()) continue;
    const std::string manufacturer = manufacturerOfDatabase(id);
    if (manufacturer.empty()) continue;
    list.push_back({manufacturer, id});
    // Overwritten by each accepted entry, so the last one becomes the default.
    defaultCatalog = list.back();
  }
}
