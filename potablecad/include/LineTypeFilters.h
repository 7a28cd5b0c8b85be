#pragma once
// The line-type filters: the names a line type of the ambient data names its media by, each with its
// medium code. Rebuilt by the service set-up, deleted by the tear-down.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct filterEintrag {
  std::string name;  // translated
  int32_t code = 0;  // medium code; -1 every medium
};

// Empties the list and appends the five filters ("alle" -1, "K" 1, "W" 2, "Z" 8, "W+Z" 10).
void fillLineTypeFilters();
void clearLineTypeFilters();
const std::vector<std::unique_ptr<filterEintrag>>& getLineTypeFilters();
