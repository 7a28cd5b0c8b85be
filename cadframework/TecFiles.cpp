/*
 * Collects tec files as display name, full path and bare file name. listTecFiles fixes the order
 * of the result: the current catalogue, the support folder, the user standards folder, then the
 * other catalogues. Both catalogue passes run the same helper and differ just in the current flag,
 * which decides what a pass skips. Nothing is merged, so a file reachable in two ways is listed
 * twice.
 */
#include "TecFiles.h"

#include "ModulePaths.h"
#include "ModuleShell.h"
#include "modelcore/CatalogManager.h"
#include "os/Directory.h"
#include "os/FileSystem.h"

#include <algorithm>

std::vector<std::string> listFolderFiles(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  // Folder and pattern are joined without a separator, so the folder has to end in one. With an
  // empty folder the search would run on the bare pattern.
  if (folder.empty()) return names;
  os::FindData data;
  os::FileFinder finder;
  if (finder.FindFirst(folder + pattern, data)) {
    do {
      if (!data.IsDirectory()) names.push_back(data.name);
    } while (finder.FindNext(data));
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

void tecFilesOfCatalogues(std::vector<mvkTecFileRef>& files, const char* kind, const char* leafName,
                          bool current) {
  std::vector<mvkCatalogInfo*> catalogs;
  mvkCatalogManager::getInstance()->getCatalogList(catalogs, nullptr, kind);
  const mvkModuleShell& shell = getModuleShell();
  const std::string currentId = shell.currentCatalogId ? shell.currentCatalogId() : std::string();
  bool currentTaken = false;
  for (const mvkCatalogInfo* catalog : catalogs) {
    // The current catalogue is the first of that id; every other one counts as not current.
    const bool isCurrent = !currentTaken && catalog->getStrID() == currentId;
    currentTaken = currentTaken || isCurrent;
    if (isCurrent != current) continue;
    const mvkInfoNode* info = catalog->getOrgInfoRootNode();
    if (!info) continue;
    for (const mvkInfoLeaf* leaf = info->FindLeaf(leafName); leaf; leaf = info->FindLeaf(leafName, leaf)) {
      const std::string file = leaf->GetFirstValue(':');
      if (file.empty()) continue;
      const std::string path = catalog->getStrRootPath() + file;
      if (os::FileExists(path)) files.push_back({catalog->getStrDisplayName(), path, file});
    }
  }
}

}  // namespace

std::vector<mvkTecFileRef> listTecFiles(const char* kind, const char* leaf) {
  std::vector<mvkTecFileRef> files;
  tecFilesOfCatalogues(files, kind, leaf, true);
  const mvkModulePaths& paths = getModulePaths();
  // The display name ends at the first dot, so "a.b.tec" is shown as "a".
  for (const std::string& folder : {paths.supportFolder, paths.userStandardsFolder})
    for (const std::string& name : listFolderFiles(folder, "*.tec"))
      if (os::FileExists(folder + name))
        files.push_back({name.substr(0, name.find('.')), folder + name, name});
  tecFilesOfCatalogues(files, kind, leaf, false);
  return files;
}
