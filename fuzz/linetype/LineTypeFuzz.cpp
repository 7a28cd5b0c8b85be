// The line-type file of ModelCore's layer framework ("*NAME,description" lines).
#include "fuzz/FuzzEntry.h"

#include "modelcore/FrameworkManager.h"

MVK_FUZZ_TARGET(linetype) {
  mvkfuzz::QuietMessages();
  if (mvkFrameworkManager::initialize(mvkfuzz::ScratchFile(data, size, "mvk.lin")))
    for (const std::string& name : mvkFrameworkManager::getLineTypeNames())
      mvkFrameworkManager::composeLayername("MVK", name, "", "", "", "$OHNE$", false);
  mvkFrameworkManager::initialize(mvkfuzz::ScratchFile(nullptr, 0, "leer.lin"));  // the process's list again
  return 0;
}
