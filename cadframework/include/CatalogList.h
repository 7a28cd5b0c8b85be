#pragma once
// The module's list of data catalogues (the manufacturers' material databases installed through the
// catalogue manager), as the catalogue choice of the module offers them.

#include <string>
#include <vector>

struct mvkCatalogEntry {
  std::string name;
  std::string id;  // the material database's ID
};

// Rebuilds the module's list from the catalogues of a kind: the user catalogue "RN_USER" first, then
// every catalogue whose id begins with the module's catalogue prefix (none without a prefix) under
// its manufacturer's name; the default becomes the last of these, else {"Benutzerdefiniert", "USER"}.
// The material key is not used.
void buildCatalogList(const std::string& materialKey, const std::string& catalogKind,
                      mvkCatalogEntry& defaultCatalog);
// The list as last built; its entries stay in place until the next build.
const std::vector<mvkCatalogEntry>& getCatalogList();
// Empties the list (a module releasing its services).
void clearCatalogList();
