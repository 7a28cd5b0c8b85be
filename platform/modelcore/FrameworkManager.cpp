#include "modelcore/FrameworkManager.h"

std::string mvkFrameworkManager::composeLayername(const std::string& prefix, const std::string& project,
                                                  const std::string& trade, const std::string& floor,
                                                  const std::string& component, const std::string& medium,
                                                  bool pattern) {
  std::string name;
  for (const std::string* part : {&prefix, &project, &trade, &floor, &component, &medium}) {
    if (part->empty() || *part == "$OHNE$") continue;
    // A name has no wildcards: they are kept only in patterns.
    if (!pattern && part->find_first_of("*?") != std::string::npos) continue;
    if (!name.empty()) name += '_';
    name += *part;
  }
  return name;
}
