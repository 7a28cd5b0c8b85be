// ModelCore's catalogue list ("desktop.info"): read by the catalogue manager, then every catalogue
// listed by kind and looked up by its id as the modules do.
#include "fuzz/FuzzEntry.h"

#include "modelcore/CatalogManager.h"

MVK_FUZZ_TARGET(desktopinfo) {
  mvkfuzz::QuietMessages();
  mvkCatalogManager& manager = *mvkCatalogManager::getInstance();
  if (manager.init(mvkfuzz::ScratchFile(data, size, "desktop.info"), "DE", {})) {
    std::vector<mvkCatalogInfo*> list;
    for (const auto& catalog : manager.getCatalogs()) {
      for (const std::string& kind : catalog->getKinds()) manager.getCatalogList(list, nullptr, kind);
      if (manager.findCatalogInfo(catalog->getStrID()) == nullptr) __builtin_trap();
    }
  }
  manager.close();
  return 0;
}
