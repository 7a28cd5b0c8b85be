// Project files (".pro"): read into the library's project as the desktop reads them, then stored
// again; a damaged file must leave the project as it was.
#include "fuzz/FuzzEntry.h"

#include "groundwork/Projekt.h"

MVK_FUZZ_TARGET(project) {
  mvkfuzz::QuietMessages();
  gw::CProjekt& project = gw::GetProjekt();
  project.Empty();
  if (project.LoadFromText(mvkfuzz::Text(data, size))) {
    std::string text;
    project.StoreToText(text);
  } else if (!project.IsEmpty()) {
    __builtin_trap();  // a refused file changed the project
  }
  project.Empty();
  return 0;
}
