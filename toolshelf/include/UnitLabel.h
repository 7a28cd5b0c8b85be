#pragma once

#include "ToolshelfApi.h"

namespace mvkUnits {

// Unit codes; each family steps by 10.
enum enUnit : int {
  U_NONE = 0,
  U_M = 1010,
  U_IN3 = 1370,
  U_MBAR = 9040,
};

// The translated display symbol of a unit, "" for a code without one. The text lives as long as the
// translation service's word books (or is a constant).
TOOLSHELF_API const char* getUnitLabel(enUnit unit);

}  // namespace mvkUnits
