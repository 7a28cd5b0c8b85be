/*
 * Hands out one shared, changeable instance of each settings type, created on first use.
 */
#include "groundwork/DrawSettings.h"

namespace gw {

CDrawSettings& GetDrawSettings() {
  static CDrawSettings settings;
  return settings;
}

CProjectSettings& GetProjectSettings() {
  static CProjectSettings settings;
  return settings;
}

}  // namespace gw
