#include "TecDataList.h"

#include "CtrString.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "MvkStrUtil.h"
#include "modelcore/CatalogManager.h"
#include "os/Directory.h"

#include <algorithm>

namespace {

constexpr char kTecKind[] = "TEC_GAS";
constexpr char kTecFileLeaf[] = "TecFile_GAS";

// The "*.tec" files of a folder, full paths in name order.
std::vector<std::string> tecFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  os::FindData data;
  os::FileFinder finder;
  if (finder.FindFirst(folder + "*.tec", data)) {
    do {
      if (!data.IsDirectory()) names.push_back(data.name);
    } while (finder.FindNext(data));
  }
  std::sort(names.begin(), names.end());
  for (std::string& name : names) name = folder + name;
  return names;
}

}  // namespace

mvkTecDataList* mvkTecDataList::getInstance() {
  static mvkTecDataList list;
  static const bool loaded = (list.load(), true);
  (void)loaded;
  return &list;
}

void mvkTecDataList::load() {
  paths.clear();
  mvkCatalogManager* manager = mvkCatalogManager::getInstance();
  std::vector<mvkCatalogInfo*> catalogs;
  manager->getCatalogList(catalogs, nullptr, kTecKind);
  const mvkModuleShell& shell = getModuleShell();
  const std::string current = shell.currentCatalogId ? shell.currentCatalogId() : std::string();
  std::stable_partition(catalogs.begin(), catalogs.end(),
                        [&](const mvkCatalogInfo* c) { return c->getStrID() == current; });
  for (const mvkCatalogInfo* catalog : catalogs) {
    const mvkInfoNode* info = catalog->getOrgInfoRootNode();
    const mvkInfoLeaf* leaf = info ? info->FindLeaf(kTecFileLeaf) : nullptr;
    if (leaf) addFolder(catalog->getStrRootPath() + leaf->GetFirstValue(':'));
  }
  for (const std::string& file : tecFilesIn(getModulePaths().userStandardsFolder)) addFolder(file);
  for (const std::string& file : tecFilesIn(getModulePaths().supportFolder)) addFolder(file);
}

void mvkTecDataList::addFolder(const std::string& path) {
  CtrString::scanMiniWordBooks(path.c_str());
  paths.push_back(path);
}

bool mvkTecDataList::findForBlock(const std::string& blockName, mvkTecData& out) const {
  for (const auto& catalog : catalogs) {
    for (const mvkTecData& record : catalog->records) {
      if (record.blockName == blockName) {
        out = record;
        return true;
      }
    }
    for (const mvkTecData& record : catalog->records) {
      if (!record.blockPattern().empty() &&
          mvkStrUtil::MatchesWildcardPattern(blockName.c_str(), record.blockPattern().c_str(), 0)) {
        out = record;
        return true;
      }
    }
  }
  return false;
}
