#pragma once
// The layer framework: layer names composed from layer parts.

#include "modelcore/Api.h"

#include <string>

class MODELCORE_API mvkFrameworkManager {
 public:
  // The layer name of the parts (prefix, project, trade, floor, component, medium): the parts that are
  // not empty, joined with '_'; the medium "$OHNE$" stands for no medium. With pattern set, the result
  // is a pattern: parts may carry the wildcards '*' and '?'.
  static std::string composeLayername(const std::string& prefix, const std::string& project,
                                      const std::string& trade, const std::string& floor,
                                      const std::string& component, const std::string& medium, bool pattern);
};
