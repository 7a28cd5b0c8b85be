/*
 * Holds the module's one progress object. Installing another destroys the previous one, so
 * pointers from getModuleProgress end there; it is null until set.
 */
#include "ModuleProgress.h"

#include <utility>

namespace {

std::unique_ptr<ModuleProgress>& installedModuleProgress() {
  static std::unique_ptr<ModuleProgress> progress;
  return progress;
}

}  // namespace

void setModuleProgress(std::unique_ptr<ModuleProgress> progress) {
  installedModuleProgress() = std::move(progress);
}

ModuleProgress* getModuleProgress() {
  return installedModuleProgress().get();
}
