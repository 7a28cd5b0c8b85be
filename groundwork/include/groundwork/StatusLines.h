#pragma once
// The lines of a two-column status panel (StatusPanel.h): a module fills the left and the right
// column; a line's text before its tab stands at the left of the column, the rest at the right.

#include "groundwork/Api.h"

#include <string>
#include <vector>

namespace gw {

struct GW_API CStatusLines {
  std::vector<std::string> left, right;
};

}  // namespace gw
